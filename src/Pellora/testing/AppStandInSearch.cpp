// The stand-in's footage search. "words" finds whole words of the query, ignoring case,
// in each clip's stored words: one speech moment per sentence that holds one. "meaning"
// also finds clips whose name shares a word with the query, as a frame moment at 0 with
// the clip's poster link as its picture. A video and tags narrow both.
#include "Pellora/testing/AppStandIn.h"

#include "service-contract/PelloraAPIContract/FootageSchemas.h"
#include "service-contract/testing/StandInAnswers.h"

#include <QRegularExpression>
#include <QSet>

#include <nlohmann/json.hpp>

namespace Pellora::testing {

namespace {

namespace Schemas = PelloraAPIContract::Components::Schemas;

// The lower-case words of a text, punctuation left out.
QSet<QString> searchWordsOf(const QString& text)
{
    // A set, so repeats count once and word order is lost: "Stop, don't stop!" gives "stop" and
    // "don't".
    QSet<QString> words;
    for (const QString& word : text.toLower().split(QRegularExpression(QStringLiteral("[^\\p{L}\\p{N}']+")), Qt::SkipEmptyParts))
        words.insert(word);
    return words;
}

// Looks at the last character alone, so "3.5" does not end a sentence and "done." does.
bool endsSentence(const QString& word)
{
    return word.endsWith(QLatin1Char('.')) || word.endsWith(QLatin1Char('!')) || word.endsWith(QLatin1Char('?'));
}

} // namespace

void AppStandIn::serveFootageSearch()
{
    using PelloraAPIContract::Testing::answers::bodyOf;
    // Taken once, when the handler is set up, so the service must have its port by then. The path
    // is removed because the poster's path is appended to it below.
    const std::string origin = service.origin().toString(QUrl::RemovePath).toStdString();
    service.answerWith("searchFootage", [this, origin](const http::testing::RecordedRequest& request) {
        const auto asked = bodyOf<Schemas::SearchRequest>(request);
        if (!asked)
            return PelloraAPIContract::Testing::answers::failure(400, "invalid_body");
        const QSet<QString> query = searchWordsOf(asked->query);
        // The search needs the clips' facts and not their bytes, so the callback that would name
        // stored bytes keeps nothing.
        const auto held = footage.snapshot([](const PelloraAPIContract::Testing::HeldBytes&) { return std::string(); });
        Schemas::SearchResults results;
        for (const auto& clip : held.at("clips")) {
            const QString id = QString::fromStdString(clip.value("id", std::string()));
            const QString name = QString::fromStdString(clip.value("name", std::string()));
            const QString projectId = clip.contains("projectId") && clip.at("projectId").is_string()
                ? QString::fromStdString(clip.at("projectId").get<std::string>())
                : QString();
            if (asked->projectId && *asked->projectId != projectId)
                continue;
            // One shared tag is enough, and an empty list narrows nothing. A clip must pass this
            // as well as the project check above.
            if (asked->tagIds && !asked->tagIds->empty()) {
                bool tagged = false;
                if (clip.contains("tagIds"))
                    for (const auto& tag : clip.at("tagIds"))
                        if (tag.is_string() && std::find(asked->tagIds->begin(), asked->tagIds->end(),
                                                         QString::fromStdString(tag.get<std::string>())) != asked->tagIds->end())
                            tagged = true;
                if (!tagged)
                    continue;
            }
            Schemas::SearchHit hit;
            hit.clipId = id;
            if (const auto stored = footage.words(id.toStdString())) {
                // Parses without exceptions: words that cannot be read give a value that is not an
                // array, so the clip has no speech moments but can still be found by name.
                const auto words = nlohmann::json::parse(*stored, nullptr, false);
                QStringList sentence;
                double start = 0;
                double end = 0;
                bool matches = false;
                // Ends the sentence gathered so far and records it if one of its words matched. It
                // resets both either way, so a match does not carry over into the next sentence.
                const auto close = [&] {
                    if (!sentence.isEmpty() && matches) {
                        Schemas::SearchMoment moment;
                        moment.kind = Schemas::SearchMoment::KindPayload::speech;
                        moment.start = start;
                        moment.end = end;
                        moment.text = sentence.join(QLatin1Char(' '));
                        hit.moments.push_back(moment);
                    }
                    sentence.clear();
                    matches = false;
                };
                if (words.is_array())
                    for (const auto& word : words) {
                        const QString text = QString::fromStdString(word.value("text", std::string()));
                        if (sentence.isEmpty())
                            start = word.value("start", 0.0);
                        // Overwritten by each word, so the moment runs from the first word's start
                        // to the last one's end. With "Hi" 0.0–0.4, "Sam." 0.5–0.9 and "Bye."
                        // 1.0–1.3, the query "sam" gives one moment, "Hi Sam.", from 0.0 to 0.9.
                        end = word.value("end", 0.0);
                        sentence << text;
                        // Stored words carry their punctuation, so each goes through the same
                        // splitting as the query; "Sam." would not equal "sam" otherwise.
                        if (searchWordsOf(text).intersects(query))
                            matches = true;
                        if (endsSentence(text))
                            close();
                    }
                // Closes a last sentence that has no end mark, which would be lost without this.
                // After a finished sentence it does nothing.
                close();
            }
            // Adds to the speech moments instead of replacing them, so one clip can have both
            // kinds. Names match by whole words here, unlike the overlay search, where shared
            // beginnings count.
            if (asked->mode == Schemas::SearchRequest::ModePayload::meaning && searchWordsOf(name).intersects(query)) {
                Schemas::SearchMoment moment;
                moment.kind = Schemas::SearchMoment::KindPayload::frame;
                moment.text = name;
                moment.image = QString::fromStdString(origin + "/stand-in-media/poster/" + id.toStdString());
                hit.moments.push_back(moment);
            }
            // Clips without a moment are left out, and the others keep the snapshot's order, with
            // no ranking by number of matches.
            if (!hit.moments.empty())
                results.results.push_back(hit);
        }
        return PelloraAPIContract::Testing::answers::ok(PelloraAPIContract::Testing::answers::encoded(results));
    });
}

} // namespace Pellora::testing
