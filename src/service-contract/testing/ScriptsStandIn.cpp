/*
 * Registers with a ServiceStandIn the answers to the script requests: the context, the product and
 * its fill, the creator's profile, and the sets and scripts of a project. The answers share one
 * State through a shared pointer and take its mutex once the request body has decoded. A set
 * starts without scripts; reading it with getScriptSet moves it on until its scripts are written
 * or it fails. Those scripts can then be rewritten, remixed, edited or used, each request naming
 * the revision it was made against. A script is held both by its id and inside its set, so every
 * change has to reach both copies. snapshot and restore carry the state over as JSON, and the
 * remaining members set knobs or look at what is held.
 */
#include "service-contract/testing/ScriptsStandIn.h"

#include "platform/json/Json.h"
#include "platform/runtime/ThreadSafety.h"
#include "service-contract/PelloraAPIContract/ScriptSchemas.h"
#include "service-contract/testing/StandInAnswers.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace PelloraAPIContract::Testing {

namespace Schemas = Components::Schemas;
namespace S = SchemaCoding;

namespace {

using namespace answers;

// Small enough that the third set of a project already needs a second page.
constexpr std::int64_t pageSize = 2;

// The card behind every context and every proposed fill. Its "fill" flags decide what proposedFill
// may touch: name, benefits and price, but not tone or gifted. Its limits count there too: 80
// characters for the name, five items for the benefits.
const char* const cardJSON = R"({"kind":"product_card","schema":1,"key":"product","versionId":"6f1c2a7e-3b4d-4e5f-8a9b-0c1d2e3f4a5b","number":3,"fields":[)"
                             R"({"key":"name","kind":"text","label":"Product name","placeholder":"What is it called?","required":true,"more":false,"limits":{"maxLength":80},"options":[],"fill":true,"personal":false,"metadata":{}},)"
                             R"({"key":"benefits","kind":"list","label":"Benefits","required":false,"more":false,"limits":{"maxItems":5},"options":[],"fill":true,"personal":false,"metadata":{}},)"
                             R"({"key":"tone","kind":"choice","label":"Tone","required":false,"more":true,"limits":{},"options":[{"value":"calm","label":"Calm"},{"value":"bold","label":"Bold"}],"fill":false,"personal":false,"metadata":{"display":"chips"}},)"
                             R"({"key":"price","kind":"number","label":"Price","required":false,"more":true,"limits":{"min":0,"step":0.01},"options":[],"fill":true,"personal":false,"metadata":{}},)"
                             R"({"key":"gifted","kind":"toggle","label":"Gifted to you","required":false,"more":true,"limits":{},"options":[],"fill":false,"personal":true,"metadata":{}}],)"
                             R"("metadata":{"copy":{"title":"Your product"}}})";

const char* const scriptAnswerJSON = R"({"id":"3d6f0a52-9b1e-4c7d-a2f3-5e6b7c8d9e0f","setId":"0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b","origin":"rewritten",)"
                                     R"("parentId":"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d","sourceIds":[],)"
                                     R"("framework":{"key":"pas","versionId":"1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d","number":1,"name":"Problem, agitate, solve"},)"
                                     R"("rank":1,"best":true,"state":"ready","parts":[{"id":"p1","beat":{"key":"problem","label":"Problem","frameworkKey":"pas",)"
                                     R"("versionId":"1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d"},"say":"Dry skin all winter?","seconds":2.5,"start":0,"origin":"rewritten",)"
                                     R"("flags":["promise_claim"],"metadata":{"tone":"warm"}},{"id":"p2","beat":{"key":"solve","label":"Solve","marker":"cta",)"
                                     R"("frameworkKey":"pas","versionId":"1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d"},"say":"Try it tonight.","overlay":"product",)"
                                     R"("seconds":1.75,"start":2.5,"origin":"written","flags":[],"metadata":{}}],"checks":[{"code":"too_long"}],)"
                                     R"("text":"Dry skin all winter? Try it tonight.","estimatedSeconds":4.25,"revision":4,"usedAt":"2026-02-01T10:00:00Z",)"
                                     R"("metadata":{"a":null,"b":[1,"x",{"c":true}]},"createdAt":"2026-01-31T12:00:00.250Z"})";

// A caller that passes the script lets the client see the revision it should have named; the other
// conflicts go out with the code alone.
CannedAnswer scriptConflict(Schemas::ScriptConflict::_ErrorPayload::CodePayload code,
                            std::optional<Schemas::Script> script = std::nullopt)
{
    Schemas::ScriptConflict conflict;
    conflict.error.code = code;
    conflict.script = std::move(script);
    return CannedAnswer{.status = 409, .body = encoded(conflict)};
}

// Makes ids that are predictable and shaped like a UUID. The kind is written in hex over eight
// places, the number in decimal over twelve: uuid(0x5c, 12) gives
// "0000005c-0000-4000-8000-000000000012". Different kinds keep equal numbers apart.
QString uuid(int kind, int number)
{
    return QStringLiteral("%1-0000-4000-8000-%2")
        .arg(kind, 8, 16, QLatin1Char('0'))
        .arg(number, 12, 10, QLatin1Char('0'));
}

// The brief's sentences: each line, cut after a ".", "!" or "?" that ends a sentence (a
// decimal point does not); blank ones left out.
QStringList briefSentences(const QString& brief)
{
    // The lookbehind leaves the stop with its sentence, and the blank it asks for afterwards
    // spares decimals: "Costs $4.50. Ships free." becomes "Costs $4.50." and "Ships free.".
    static const QRegularExpression end(QStringLiteral(R"((?<=[.!?])\s+)"));
    QStringList sentences;
    for (const QString& line : brief.split(u'\n'))
        for (const QString& sentence : line.split(end, Qt::SkipEmptyParts))
            if (!sentence.trimmed().isEmpty())
                sentences << sentence.trimmed();
    return sentences;
}

// At most `limit` characters, cut before a word that would not fit.
QString withinLength(const QString& text, std::optional<std::int64_t> limit)
{
    // No limit means no cut, and neither does a text that just fits.
    if (!limit || text.size() <= *limit)
        return text;
    // With a limit of 12, "Thermo Mug Pro" is first cut to "Thermo Mug P" and then back to "Thermo
    // Mug". A single word longer than the limit has no blank to go back to, so it is cut in the
    // middle.
    QString cut = text.left(qsizetype(*limit));
    if (const auto blank = cut.lastIndexOf(u' '); blank > 0)
        cut.truncate(blank);
    return cut.trimmed();
}

// The whole text of a script follows its lines, as the service's does: a use sends it on.
QString wholeText(const std::vector<Schemas::ScriptPart>& parts)
{
    // Has to be called again after any change to a part's line, as write, derive and editScript
    // do, or the text handed on by a use would be out of date.
    QStringList lines;
    for (const auto& part : parts)
        lines << part.say;
    return lines.join(u' ');
}

// Takes off every closing mark, not just one: "Really?!" becomes "Really". A text of nothing but
// marks comes out empty, which callers treat as nothing said.
QString withoutFinalStop(QString text)
{
    while (!text.isEmpty() && QStringLiteral(".!?,;:").contains(text.back()))
        text.chop(1);
    return text.trimmed();
}

// A brief written in labelled parts ("Product: Thermo Mug Pro. Benefits: ... Audience:
// ..."), each running from its label over the sentences and lines up to the next one:
// the labels in lower case, the values without them. None when the brief does not start
// with a label.
struct LabelledPart {
    // Lower case and trimmed, so it can be compared with plain lower-case names.
    QString label;
    // Still has its closing stop, and starts with a blank when the label stood alone on its line;
    // readers clean it with withoutFinalStop.
    QString value;
    // The label and all the sentences under it, joined by blanks even where the brief had line
    // breaks.
    QString excerpt;
};

// "Product: Thermo Mug Pro. Benefits: keeps hot, leak-proof. Fits cup holders." gives two parts:
// "product" with "Thermo Mug Pro.", and "benefits" with "keeps hot, leak-proof. Fits cup
// holders.", because the last sentence has no label of its own. A blank brief gives none.
std::vector<LabelledPart> labelledParts(const QString& brief)
{
    // A label starts with a letter and has at most 31 characters before its colon, which keeps a
    // long sentence with a colon in it from counting as one. The value may be empty, for a label
    // on a line by itself.
    static const QRegularExpression labelled(QStringLiteral(R"(^([A-Za-z][A-Za-z &/'-]{0,30}):\s*(.*)$)"));
    std::vector<LabelledPart> parts;
    for (const QString& sentence : briefSentences(brief)) {
        if (const auto match = labelled.match(sentence); match.hasMatch()) {
            parts.push_back({match.captured(1).trimmed().toLower(), match.captured(2).trimmed(), sentence});
        } else if (!parts.empty()) {
            parts.back().value += u' ' + sentence;
            parts.back().excerpt += u' ' + sentence;
        } else {
            // One unlabelled opening sentence makes the whole brief count as plain, whatever
            // labels come later.
            return {};
        }
    }
    return parts;
}

// The brief's order decides, not the order of the labels asked for, and a part with an empty value
// is passed over. The pointer leads into the given vector, so that vector must outlive it
// unchanged.
const LabelledPart* partLabelled(const std::vector<LabelledPart>& parts, const QStringList& labels)
{
    for (const LabelledPart& part : parts)
        if (labels.contains(part.label) && !withoutFinalStop(part.value).isEmpty())
            return &part;
    return nullptr;
}

// What a fill of a brief proposes unless a test sets its own, field by field of the
// card, for the fields the service fills: a text field takes the product's name, the
// first line's (or sentence's) words before it starts describing the product ("with",
// "for", a comma); a list its benefits, the lines that start with "- ", else what the
// other sentences say, and what the first one says after the name; a number the price,
// a "$" amount. A brief in labelled parts gives the name from its product's part and
// the benefits from its benefits' part, cut at commas and semicolons, without the labels
// (an audience's part fills nothing). Each within the field's limits, with the passage
// it rests on.
std::string proposedFill(const QString& brief, const Schemas::ProductCardDefinition& card)
{
    // "Thermo Mug with a steel lid. Keeps tea hot. Costs $24.50." ends up as the name "Thermo
    // Mug", the benefits "Made with a steel lid" and "Keeps tea hot", and the price 24.5.
    Schemas::ScriptProductFill fill;
    const auto propose = [&](const QString& key, json::Json value, const QString& excerpt) {
        Schemas::ScriptFieldProposal proposal;
        proposal.fieldKey = key;
        proposal.value = S::AnyValue(value);
        proposal.source = Schemas::ScriptFieldProposal::SourcePayload::brief;
        proposal.excerpt = excerpt;
        fill.proposals.push_back(std::move(proposal));
    };
    // The captured group leaves out the dollar sign: "$24.50" gives 24.50 as the value, while the
    // whole match serves as the excerpt.
    static const QRegularExpression amount(QStringLiteral(R"(\$(\d+(?:\.\d+)?))"));
    // The words, and a plain hyphen, count only with blanks on both sides, so "leak-proof" stays
    // in one piece.
    static const QRegularExpression describing(
        QStringLiteral(R"(\s+(?:with|for|that|which|made|to|from)\s+|\s*[,:;(\x{2013}\x{2014}]\s*|\s+-\s+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QStringList lines = brief.split(u'\n');
    // The lines keep their dash here because they are also quoted as the excerpt; the dash comes
    // off when the items are made.
    QStringList listed;
    for (const QString& line : lines)
        if (const QString trimmed = line.trimmed();
            trimmed.startsWith(QStringLiteral("- ")) && !trimmed.mid(2).trimmed().isEmpty())
            listed << trimmed;
    const QStringList sentences = briefSentences(brief);
    // Empty for a blank brief. The name is then empty as well, and no text field is proposed.
    const QString first = sentences.value(0);
    // The name, and what the first sentence goes on to say of the product.
    QString name = first;
    // For "Thermo Mug with a steel lid." the match begins after "Mug": the name is what stands
    // before it and the rest is "with a steel lid", turned into "Made with a steel lid" so that it
    // reads as a benefit. A match at the very start is ignored, since it would leave no name.
    QString rest;
    if (const auto found = describing.match(first); found.hasMatch() && found.capturedStart() > 0) {
        name = first.left(found.capturedStart());
        rest = withoutFinalStop(first.mid(found.capturedStart()).trimmed());
        if (rest.startsWith(QStringLiteral("with "), Qt::CaseInsensitive))
            rest = QStringLiteral("Made ") + rest.left(1).toLower() + rest.mid(1);
    }
    // Needed when nothing describes the product: the first sentence is then the whole name and
    // still carries its stop.
    name = withoutFinalStop(name);
    QString nameExcerpt = first;
    // A labelled brief says outright which part is which.
    const auto parts = labelledParts(brief);
    // The returned pointers lead into parts, which therefore has to stay as it is until the fill
    // is finished.
    const LabelledPart* product = partLabelled(parts, {QStringLiteral("product"), QStringLiteral("product name"),
                                                       QStringLiteral("name"), QStringLiteral("item")});
    const LabelledPart* benefits = partLabelled(
        parts, {QStringLiteral("benefits"), QStringLiteral("benefit"), QStringLiteral("features"), QStringLiteral("pros")});
    // Labels alone are not enough. A brief whose parts are all of other kinds, say an audience, is
    // still read as a plain one.
    const bool labelled = product || benefits;
    if (labelled) {
        // With a benefits part but no product part the name is emptied on purpose; otherwise the
        // words taken from the first sentence, label included, would be proposed as a name.
        name = product ? withoutFinalStop(product->value) : QString();
        nameExcerpt = product ? product->excerpt : QString();
    }

    // Lets the first fillable text field take the name and keeps any later one from repeating it.
    bool named = false;
    for (const auto& field : card.fields) {
        if (!field.fill)
            continue;
        // Field kinds without a case of their own get no proposal, even when the card marks them
        // to be filled.
        switch (field.kind) {
        case Schemas::ScriptField::KindPayload::text:
            if (!name.isEmpty() && !std::exchange(named, true))
                propose(field.key, withinLength(name, field.limits.maxLength).toStdString(), nameExcerpt);
            break;
        case Schemas::ScriptField::KindPayload::list: {
            QStringList said;
            QStringList from;
            if (labelled) {
                // Cuts at commas and semicolons and also between sentences, so "keeps hot,
                // leak-proof. Fits cup holders." yields three items.
                static const QRegularExpression between(QStringLiteral(R"(\s*[,;]\s*|(?<=[.!?])\s+)"));
                if (benefits) {
                    // Items lose their closing stop; one that was only punctuation becomes empty
                    // and is dropped further down.
                    for (const QString& item : benefits->value.split(between, Qt::SkipEmptyParts))
                        said << withoutFinalStop(item);
                    from << benefits->excerpt;
                }
            } else if (!listed.isEmpty()) {
                // Skips the two characters of "- ".
                for (const QString& line : listed)
                    said << line.mid(2).trimmed();
                from = listed;
            } else {
                // What the first sentence says after the name comes first, with that whole
                // sentence as its passage.
                if (!rest.isEmpty()) {
                    said << rest;
                    from << first;
                }
                for (const QString& sentence : sentences.mid(1)) {
                    // A sentence with a price belongs to the number field and would be odd as a
                    // benefit.
                    if (amount.match(sentence).hasMatch())
                        continue;
                    said << withoutFinalStop(sentence);
                    from << sentence;
                }
            }
            // Empty items are skipped before the limit is checked, so they use up no place. Each
            // item kept gets a capital first letter and is then cut to the field's length; with
            // maxItems at 5, a sixth is left out.
            json::Json items = json::Json::array();
            for (const QString& item : said)
                if (!item.isEmpty() && (!field.limits.maxItems || std::int64_t(items.size()) < *field.limits.maxItems))
                    items.push_back(withinLength(item.left(1).toUpper() + item.mid(1), field.limits.maxLength).toStdString());
            // Dash lines are quoted line by line as they stood in the brief; sentences and
            // labelled parts are quoted as running text. An empty list is not proposed at all.
            if (!items.empty())
                propose(field.key, items, from.join(listed.isEmpty() || labelled ? u' ' : u'\n'));
            break;
        }
        // Looks through the whole brief, labelled or not, and takes the first amount it finds.
        case Schemas::ScriptField::KindPayload::number:
            if (const auto match = amount.match(brief); match.hasMatch())
                propose(field.key, match.captured(1).toDouble(), match.captured(0));
            break;
        default:
            break;
        }
    }
    // A blank brief, or one in which no fillable field finds anything, is still a successful
    // answer, with the outcome "nothing" instead of an error.
    fill.outcome = fill.proposals.empty() ? Schemas::ScriptProductFill::OutcomePayload::nothing
                                          : Schemas::ScriptProductFill::OutcomePayload::proposed;
    return encoded(fill);
}

// Starts from the sample of frameworkJSON, so the frameworks share its extras, fit and lesson and
// differ in key, version, name and beats.
Schemas::ScriptFrameworkDefinition framework(const QString& key, const QString& versionId, const QString& name,
                                             std::vector<std::pair<QString, QString>> beats)
{
    auto definition = S::decodeBody<Schemas::ScriptFrameworkDefinition>(
        QByteArray::fromStdString(ScriptsStandIn::frameworkJSON(key.toStdString(), versionId.toStdString())));
    definition.name = name;
    definition.beats.clear();
    for (auto& [beatKey, label] : beats)
        definition.beats.push_back({{}, beatKey, label, 1, std::nullopt, Schemas::ScriptBeat::OverlayPayload::any, {}});
    // The last beat always carries the call to action, which write uses to place the overlay. At
    // least one beat must be given, since back() on an empty list is undefined.
    definition.beats.back().marker = Schemas::ScriptBeat::MarkerPayload::cta;
    return definition;
}

} // namespace

// Each registered answer holds this through its own shared pointer, so it lives on for as long as
// the service keeps an answer, even after the ScriptsStandIn is gone.
struct ScriptsStandIn::State {
    // Set once, before any answer is registered, and only read afterwards; that is why it needs no
    // guard. Its clock is called with the mutex held.
    Options options;
    mutable runtime::Mutex mutex;
    // One counter for several uses: script ids, the order of sets, version ids of changed
    // frameworks and, without a clock, the seconds of a stamp. Numbers therefore skip within each
    // use but never repeat, and a snapshot has to carry the counter along.
    int made TOVO_GUARDED_BY(mutex) = 0;
    // The last stamp given: the next is at least a second later.
    QDateTime stamped TOVO_GUARDED_BY(mutex);
    // Set at construction and not changed later, so snapshots leave it out.
    Schemas::ProductCardDefinition card TOVO_GUARDED_BY(mutex);
    // Must never be empty: a write that names no framework takes the first one. Entries change
    // version but are not removed.
    std::vector<Schemas::ScriptFrameworkDefinition> frameworks TOVO_GUARDED_BY(mutex);
    std::map<std::string, Schemas::ScriptProduct> products TOVO_GUARDED_BY(mutex); // by project
    // Both this and profileAsked are passed over in the context while a profileSource is set.
    Schemas::CreatorProfile profile TOVO_GUARDED_BY(mutex);
    bool profileAsked TOVO_GUARDED_BY(mutex) = false;
    // Sent as the body exactly as given, in place of what proposedFill would work out.
    std::optional<std::string> fill TOVO_GUARDED_BY(mutex);
    // The knobs of the deck's roads (see the header).
    int writingReads TOVO_GUARDED_BY(mutex) = 0;
    // Handed to the next set that is accepted and cleared then; a refused write leaves it waiting.
    std::optional<Schemas::ScriptSet::FailurePayload> nextSetFailure TOVO_GUARDED_BY(mutex);
    // Holds for every rewrite and remix until it is changed, unlike the one-time knobs around it.
    bool revisesWriting TOVO_GUARDED_BY(mutex) = false;
    // Used up by the next write whose body decodes and whose count is in range.
    std::optional<std::string> nextWriteRefusal TOVO_GUARDED_BY(mutex);
    // What the service knows of a set beyond what it sends: its project, its age and how its
    // writing will end.
    struct Set {
        std::string projectId;
        // Sets are kept by ids the client chose, so the map's order says nothing about age; this
        // number does.
        int order = 0;
        Schemas::ScriptSet set;
        // Reads left while the set stays "writing"; then it is written on the next read.
        int readsLeft = 0;
        // Decided when the set is created: with a value the set fails once its reads are used up,
        // without one its scripts are written.
        std::optional<Schemas::ScriptSet::FailurePayload> failure;
    };
    std::map<std::string, Set> sets TOVO_GUARDED_BY(mutex);                 // by set id
    // Requests on a single script look here, while set reads and summaries use the copies inside
    // the set; store updates the two together.
    std::map<std::string, Schemas::Script> scripts TOVO_GUARDED_BY(mutex);  // by script id
    // Called with the project's id and the script's whole text while the mutex is held. The public
    // members take that same mutex, so the callback should not call them.
    std::function<void(const std::string&, const std::string&)> onUse TOVO_GUARDED_BY(mutex);
    // Gives the profile as JSON, or nothing when none is kept. It too runs with the mutex held.
    std::function<std::optional<std::string>()> profileSource TOVO_GUARDED_BY(mutex);

    // The clock's time, at least a second after the last stamp, so later things are always
    // dated later; without a clock a second after the last, from a fixed start.
    QString now() TOVO_REQUIRES(mutex)
    {
        // The counter goes up before it is used, so the earliest stamp without a clock is
        // 09:30:01.
        static const QDateTime start(QDate(2026, 3, 1), QTime(9, 30), QTimeZone::utc());
        ++made;
        QDateTime stamp = start.addSecs(made);
        // A clock may tell whole seconds or fractions; an unreadable time leaves `told` invalid,
        // which the steps below allow for.
        if (options.clock) {
            const QString text = QString::fromStdString(options.clock());
            QDateTime told = QDateTime::fromString(text, Qt::ISODateWithMs);
            if (!told.isValid())
                told = QDateTime::fromString(text, Qt::ISODate);
            told = told.toUTC();
            // Stamps are written in whole seconds, so fractions go before the comparison.
            // Otherwise 10:00:05.7 would count as later than 10:00:05 and yet be written the same.
            told.setTime(QTime(told.time().hour(), told.time().minute(), told.time().second()));
            // After a stamp of 10:00:05, a clock that still says 10:00:05, or has gone back, gives
            // 10:00:06. An unreadable clock also moves on one second from the last stamp.
            stamp = stamped.isValid() && (!told.isValid() || told <= stamped) ? stamped.addSecs(1) : told;
        }
        // Reached when the clock is unreadable and there is no earlier stamp to count from.
        if (!stamp.isValid())
            stamp = start.addSecs(made);
        stamped = stamp;
        return stamp.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
    }

    // Null for an unknown key. The pointer leads into the guarded list, so it is good only while
    // the mutex is held.
    const Schemas::ScriptFrameworkDefinition* frameworkFor(const QString& key) const TOVO_REQUIRES(mutex)
    {
        for (const auto& definition : frameworks)
            if (definition.key == key)
                return &definition;
        return nullptr;
    }

    // Copies the version as it is now. When changeFramework later gives the framework a new one,
    // the script keeps the old, and that difference is what refusal looks for.
    Schemas::ScriptFrameworkRef reference(const Schemas::ScriptFrameworkDefinition& definition) const TOVO_REQUIRES(mutex)
    {
        return {{}, definition.key, definition.versionId, definition.number, definition.name};
    }

    // Writes one part for each beat, with lines that can be told apart, such as "Hook line of
    // script 1.". It only returns the script; the caller has to put it in the set and in the map.
    Schemas::Script write(const Schemas::ScriptSet& set, const Schemas::ScriptFrameworkDefinition& definition, int rank) TOVO_REQUIRES(mutex)
    {
        Schemas::Script script;
        script.id = uuid(0x5c, ++made);
        script.setId = set.id;
        script.framework = reference(definition);
        script.rank = rank;
        // Ranks start at 1, so a freshly written set has exactly one best script.
        script.best = rank == 1;
        script.state = Schemas::Script::StatePayload::ready;
        double start = 0;
        for (const auto& beat : definition.beats) {
            Schemas::ScriptPart part;
            part.id = QStringLiteral("part-%1").arg(script.parts.size() + 1);
            part.beat = {{}, beat.key, beat.label, std::nullopt, definition.key, definition.versionId};
            if (beat.marker)
                part.beat.marker = Schemas::ScriptPartBeat::MarkerPayload::cta;
            part.say = QStringLiteral("%1 line of script %2.").arg(beat.label).arg(rank);
            // The opening line promises; the call to action asks for the product on screen.
            if (script.parts.empty())
                part.flags = {Schemas::ScriptPart::FlagsPayloadPayload::promiseClaim};
            if (beat.marker)
                part.overlay = QStringLiteral("The product up close");
            // Every part lasts 2.5 seconds and starts where the one before it ended. Three beats
            // start at 0, 2.5 and 5 and make 7.5 estimated seconds.
            part.seconds = 2.5;
            part.start = start;
            start += part.seconds;
            script.parts.push_back(std::move(part));
        }
        script.text = wholeText(script.parts);
        script.estimatedSeconds = start;
        script.revision = 1;
        script.createdAt = now();
        return script;
    }

    std::vector<Schemas::ScriptSetSummary> summaries(const std::string& projectId) const TOVO_REQUIRES(mutex)
    {
        // Pointers spare copying whole sets just to sort them; they hold because the mutex keeps
        // the map unchanged.
        std::vector<const Set*> found;
        for (const auto& [id, entry] : sets)
            if (entry.projectId == projectId)
                found.push_back(&entry);
        // Sorted by the higher order first. listScriptSets relies on this newest-first order for
        // its pages.
        std::sort(found.begin(), found.end(), [](const Set* a, const Set* b) { return a->order > b->order; });
        std::vector<Schemas::ScriptSetSummary> list;
        for (const Set* entry : found) {
            const auto& set = entry->set;
            Schemas::ScriptSetSummary summary;
            summary.id = set.id;
            summary.state = set.state;
            summary.count = set.count;
            summary.chosenBy = set.chosenBy;
            summary.createdAt = set.createdAt;
            for (const auto& script : set.scripts) {
                Schemas::ScriptSummary item;
                item.id = script.id;
                item.origin = script.origin;
                item.parentId = script.parentId;
                item.framework = script.framework;
                item.state = script.state;
                item.best = script.best;
                // The first part's line stands for the script in a list; a script without parts
                // has no hook.
                if (!script.parts.empty())
                    item.hook = script.parts.front().say;
                item.estimatedSeconds = script.estimatedSeconds;
                item.usedAt = script.usedAt;
                item.createdAt = script.createdAt;
                summary.scripts.push_back(std::move(item));
            }
            list.push_back(std::move(summary));
        }
        return list;
    }

    // Keeps the set's copy of a script in step with the script itself.
    void store(const Schemas::Script& script) TOVO_REQUIRES(mutex)
    {
        // A derived script keeps the set id of the one it came from, so a rewrite or remix lands
        // in the same set as its source.
        scripts[script.id.toStdString()] = script;
        auto& set = sets[script.setId.toStdString()].set;
        for (auto& held : set.scripts) {
            // Replaced in place, so an edit or a use does not move the script within its set.
            if (held.id == script.id) {
                held = script;
                return;
            }
        }
        set.scripts.push_back(script);
    }

    // The rules every request on one script shares; a refusal, or none.
    std::optional<CannedAnswer> refusal(const QString& scriptId, std::int64_t revision, bool checksFramework) const TOVO_REQUIRES(mutex)
    {
        // The order of the checks decides the answer: an unknown script is 404 before its revision
        // matters, and a stale revision is reported before a changed framework.
        const auto it = scripts.find(scriptId.toStdString());
        if (it == scripts.end())
            return failure(404, "not_found");
        // Only the exact revision passes. A client holding 2 while the script is at 3 gets a 409
        // with the current script, from which it can go on.
        if (it->second.revision != revision)
            return scriptConflict(Schemas::ScriptConflict::_ErrorPayload::CodePayload::scriptChanged, it->second);
        // Rewrites and remixes ask for this because they write from the framework again. Edits and
        // uses do not, so a script stays usable after its framework has changed.
        if (checksFramework) {
            const auto* current = frameworkFor(it->second.framework.key);
            if (!current || current->versionId != it->second.framework.versionId)
                return scriptConflict(Schemas::ScriptConflict::_ErrorPayload::CodePayload::frameworkChanged);
        }
        return std::nullopt;
    }

    // A new script made from another: the picked parts (all when none are named) change.
    Schemas::Script derive(const Schemas::Script& from, const QString& id, const std::optional<std::vector<QString>>& change,
                           Schemas::Script::OriginPayload origin, Schemas::ScriptPart::OriginPayload partOrigin) TOVO_REQUIRES(mutex)
    {
        // Begins as a full copy, so the set, framework, timings, flags and overlays carry over;
        // the lines below reset what belongs to the source alone, such as its rank, its use and
        // its revision.
        Schemas::Script script = from;
        script.id = id;
        script.origin = origin;
        script.parentId = from.id;
        script.best = false;
        script.rank.reset();
        script.usedAt.reset();
        script.revision = 1;
        script.createdAt = now();
        for (auto& part : script.parts) {
            // No list at all changes every part, while an empty list changes none. Ids that match
            // no part are ignored.
            if (change && std::find(change->begin(), change->end(), part.id) == change->end())
                continue;
            // The prefix adds up: rewriting a rewritten part gives "New take: New take: ...".
            part.say = QStringLiteral("New take: ") + part.say;
            part.origin = partOrigin;
        }
        script.text = wholeText(script.parts);
        return script;
    }
};

std::string ScriptsStandIn::productCardJSON()
{
    return cardJSON;
}

// The key and version go into the text unescaped, so neither may contain a quote or a backslash.
std::string ScriptsStandIn::frameworkJSON(const std::string& key, const std::string& versionId)
{
    return R"({"kind":"framework","schema":1,"key":")" + key + R"(","versionId":")" + versionId +
           R"(","number":1,"name":"Problem, agitate, solve","summary":"Name the pain, then the fix.","category":"sales",)"
           R"("fit":{"goodFor":["skincare","gadgets"],"needs":["a clear problem"]},)"
           R"("extras":[{"key":"pain","kind":"paragraph","label":"The pain","required":true,"more":false,"limits":{},"options":[],"fill":false,"personal":false,"metadata":{}}],)"
           R"("beats":[{"key":"problem","label":"Problem","weight":2,"overlay":"none","metadata":{}},)"
           R"({"key":"solve","label":"Solve","weight":1,"marker":"cta","overlay":"product","metadata":{"hint":"show it"}}],)"
           R"("learn":{"whatItIs":"A classic.","whyItWorks":"Tension, then relief.","whenToUse":"A product that fixes something.",)"
           R"("steps":[{"label":"Problem","says":"Name it."}],"example":{"product":"Lip balm","lines":[{"step":"Problem","text":"Cracked lips?"}]}},)"
           R"("metadata":{},"frameworkMetadata":{"family":"direct"}})";
}

std::string ScriptsStandIn::scriptJSON()
{
    return scriptAnswerJSON;
}

ScriptsStandIn::ScriptsStandIn(ServiceStandIn& service)
    : ScriptsStandIn(service, Options{})
{
}

// The state is filled before the first answer is registered, since an answer may run on the
// server's thread as soon as the service has it.
ScriptsStandIn::ScriptsStandIn(ServiceStandIn& service, Options options)
    : state_(std::make_shared<State>())
{
    state_->options = std::move(options);
    {
        runtime::MutexLock lock(state_->mutex);
        state_->card = S::decodeBody<Schemas::ProductCardDefinition>(QByteArray(cardJSON));
        state_->frameworks = {framework("pas", uuid(0xf1, 1), "Problem, agitate, solve", {{"problem", "Problem"}, {"solve", "Solve"}}),
                              framework("story", uuid(0xf2, 1), "Story", {{"hook", "Hook"}, {"turn", "Turn"}, {"ask", "Ask"}})};
    }
    // The answers capture this pointer rather than `this`, so they do not depend on the
    // ScriptsStandIn still existing.
    const auto state = state_;

    service.answerWith("getScriptsContext", [state](const RecordedRequest& request) {
        const auto asked = bodyOf<Schemas::ScriptsContextRequest>(request);
        if (!asked)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        const auto project = asked->projectId.toStdString();
        Schemas::ScriptsContext context;
        if (const auto it = state->products.find(project); it != state->products.end())
            context.product = it->second;
        context.productCard = state->card;
        context.profile = state->profile;
        context.profileAsked = state->profileAsked;
        // A profile source wins over the profile saved here. With nothing kept, or something
        // unreadable, the context carries an empty profile and says it was not asked for.
        if (state->profileSource) {
            std::optional<Schemas::CreatorProfile> profile;
            if (const auto kept = state->profileSource()) {
                try {
                    profile = S::decodeBody<Schemas::CreatorProfile>(QByteArray::fromStdString(*kept));
                } catch (const std::exception&) {
                    // Kept answers this side cannot read count as none.
                }
            }
            context.profile = profile.value_or(Schemas::CreatorProfile{});
            context.profileAsked = profile.has_value();
        }
        context.frameworks = state->frameworks;
        context.sets = state->summaries(project);
        return ok(encoded(context));
    });

    service.answerWith("saveScriptProduct", [state](const RecordedRequest& request) {
        const auto save = bodyOf<Schemas::SaveScriptProduct>(request);
        if (!save)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        const auto project = save->projectId.toStdString();
        const auto it = state->products.find(project);
        // A product never saved counts as revision 0, so a first save must send 0. It is then
        // stored as revision 1, and the next save must send 1.
        const std::int64_t stored = it == state->products.end() ? 0 : it->second.revision;
        // The conflict carries the stored product if there is one; a wrong revision for a project
        // without a product gets a 409 with none.
        if (save->revision != stored) {
            Schemas::ScriptProductConflict conflict;
            if (it != state->products.end())
                conflict.product = it->second;
            return CannedAnswer{.status = 409, .body = encoded(conflict)};
        }
        // Built from scratch instead of from the stored product: a save replaces all values and
        // origins, and those it does not send are gone.
        Schemas::ScriptProduct product;
        product.cardVersionId = state->card.versionId;
        product.values = save->values;
        if (save->origins) {
            // The request and the stored product use different origin types. A filled origin keeps
            // its source; one that is not filled is stored as typed.
            for (const auto& [key, origin] : save->origins->additionalProperties) {
                Schemas::ScriptFieldOrigin kept{{}, Schemas::ScriptFieldTyped{}};
                if (const auto* filled = origin.filled())
                    kept.value = Schemas::ScriptFieldFilled{{}, {}, filled->source};
                product.origins.additionalProperties.set(key, kept);
            }
        }
        product.revision = stored + 1;
        product.updatedAt = state->now();
        state->products[project] = product;
        return ok(encoded(product));
    });

    service.answerWith("fillScriptProduct", [state](const RecordedRequest& request) {
        const auto fill = bodyOf<Schemas::FillScriptProduct>(request);
        if (!fill)
            return failure(400, "invalid_body");
        // A way for a test to reach the refusal through the brief alone. The match is
        // case-sensitive and comes before any fill set by setFill.
        if (fill->source.text.contains(QStringLiteral("blocked")))
            return failure(400, "prompt_blocked");
        runtime::MutexLock lock(state->mutex);
        // Only proposes: nothing is stored until the client saves the product.
        return ok(state->fill ? *state->fill : proposedFill(fill->source.text, state->card));
    });

    service.answerWith("saveCreatorProfile", [state](const RecordedRequest& request) {
        const auto save = bodyOf<Schemas::SaveCreatorProfile>(request);
        if (!save)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        // Replaces the whole profile, and from now on the context reports it as asked for.
        const Schemas::CreatorProfile profile{{}, save->ageBand, save->gender};
        state->profile = profile;
        state->profileAsked = true;
        return ok(encoded(profile));
    });

    service.answerWith("writeScripts", [state](const RecordedRequest& request) {
        const auto write = bodyOf<Schemas::WriteScripts>(request);
        if (!write)
            return failure(400, "invalid_body");
        // The same bounds that restore puts on a kept set.
        if (write->count < 1 || write->count > 5)
            return failure(400, "invalid_request");
        runtime::MutexLock lock(state->mutex);
        // The exchange clears the refusal as it is read, so repeating the same write goes through.
        if (auto refused = std::exchange(state->nextWriteRefusal, std::nullopt)) {
            using Code = Schemas::ScriptConflict::_ErrorPayload::CodePayload;
            // A code that names a script conflict is answered as a 409, any other as a 400
            // carrying it as it is.
            if (const auto conflict = S::caseFor<Code>(std::string_view(*refused)))
                return scriptConflict(*conflict);
            return failure(400, *refused);
        }
        // The client chooses the id, so sending the same write twice is refused the second time.
        if (state->sets.contains(write->setId.toStdString()))
            return scriptConflict(Schemas::ScriptConflict::_ErrorPayload::CodePayload::idTaken);
        Schemas::ScriptSet set;
        set.id = write->setId;
        set.count = write->count;
        set.seconds = 30;
        set.createdAt = state->now();
        if (write->frameworks && !write->frameworks->empty()) {
            set.chosenBy = Schemas::ScriptSet::ChosenByPayload::creator;
            for (const auto& picked : *write->frameworks) {
                // One unknown framework refuses the whole write. Nothing has been stored by then;
                // only the counter and the last stamp have moved.
                const auto* definition = state->frameworkFor(picked.key);
                if (!definition)
                    return failure(400, "invalid_request");
                set.picked.push_back({{}, definition->key, definition->versionId, std::nullopt});
            }
        } else {
            // Without a pick the first framework is taken and given a reason, as a suggestion
            // would have.
            const auto& first = state->frameworks.front();
            set.picked.push_back({{}, first.key, first.versionId, QStringLiteral("Fits a product that fixes something.")});
        }
        // The number of reads is copied into the set, so a later setWritingReads affects only
        // later sets. The pending failure moves in and is cleared.
        state->sets[set.id.toStdString()] = {write->projectId.toStdString(), ++state->made, set, state->writingReads,
                                             std::exchange(state->nextSetFailure, std::nullopt)};
        return ok(encoded(set));
    });

    // A set that is still being written is ready (or failed) the next time it is read,
    // after the reads it is kept writing; so are the rewrites and remixes in it.
    service.answerWith("getScriptSet", [state](const RecordedRequest& request) {
        const auto asked = bodyOf<Schemas::ScriptSetId>(request);
        if (!asked)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        const auto it = state->sets.find(asked->setId.toStdString());
        if (it == state->sets.end())
            return failure(404, "not_found");
        auto& set = it->second.set;
        // Rewrites and remixes left writing become ready in both copies before the answer is made,
        // so this very read already shows them ready.
        for (auto& script : set.scripts) {
            if (script.state == Schemas::Script::StatePayload::writing) {
                script.state = Schemas::Script::StatePayload::ready;
                state->scripts[script.id.toStdString()] = script;
            }
        }
        // With two writing reads the first two reads still answer "writing" and the third writes
        // the set; with none the first read does.
        if (set.state == Schemas::ScriptSet::StatePayload::writing && it->second.readsLeft > 0) {
            --it->second.readsLeft;
        } else if (set.state == Schemas::ScriptSet::StatePayload::writing && it->second.failure) {
            set.state = Schemas::ScriptSet::StatePayload::failed;
            set.failure = it->second.failure;
        } else if (set.state == Schemas::ScriptSet::StatePayload::writing) {
            for (int rank = 1; rank <= set.count; ++rank) {
                // Goes round the picked frameworks: five scripts from two of them use the first,
                // second, first, second and first.
                const auto& picked = set.picked[static_cast<std::size_t>(rank - 1) % set.picked.size()];
                // The lookup cannot come back null here: writeScripts and restore accept only
                // frameworks that are held. It gives the current version, which may be newer than
                // the one noted when the set was asked for.
                const auto script = state->write(set, *state->frameworkFor(picked.frameworkKey), rank);
                set.scripts.push_back(script);
                state->scripts[script.id.toStdString()] = script;
            }
            set.state = Schemas::ScriptSet::StatePayload::ready;
        }
        return ok(encoded(set));
    });

    // Newest first, two sets a page; the cursor is the last set's id.
    service.answerWith("listScriptSets", [state](const RecordedRequest& request) {
        const auto asked = bodyOf<Schemas::ListScriptSets>(request);
        if (!asked)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        auto all = state->summaries(asked->projectId.toStdString());
        auto from = all.begin();
        // A cursor that is not a set of this project is refused rather than read as the start of
        // the list.
        if (asked->before) {
            from = std::find_if(all.begin(), all.end(), [&](const auto& set) { return set.id == *asked->before; });
            if (from == all.end())
                return failure(400, "invalid_request");
            ++from;
        }
        Schemas::ScriptSetPage page;
        for (auto it = from; it != all.end() && static_cast<std::int64_t>(page.sets.size()) < pageSize; ++it)
            page.sets.push_back(*it);
        // There is a next page only when this one stops short of the oldest set. Sets C, B and A
        // give C and B with the cursor B, then A with none. The check for an empty page comes
        // first because back() needs an element.
        if (!page.sets.empty() && page.sets.back().id != all.back().id)
            page.next = page.sets.back().id;
        return ok(encoded(page));
    });

    service.answerWith("rewriteScript", [state](const RecordedRequest& request) {
        const auto rewrite = bodyOf<Schemas::RewriteScript>(request);
        if (!rewrite)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        // Once this passes, the script is known to be there, and the lock keeps it there for the
        // lookup below.
        if (auto refused = state->refusal(rewrite->scriptId, rewrite->revision, true))
            return *refused;
        if (state->scripts.contains(rewrite->id.toStdString()))
            return scriptConflict(Schemas::ScriptConflict::_ErrorPayload::CodePayload::idTaken);
        auto script = state->derive(state->scripts.at(rewrite->scriptId.toStdString()), rewrite->id,
                                          rewrite->change, Schemas::Script::OriginPayload::rewritten,
                                          Schemas::ScriptPart::OriginPayload::rewritten);
        // Stored and answered as writing; the next getScriptSet of its set makes it ready.
        if (state->revisesWriting)
            script.state = Schemas::Script::StatePayload::writing;
        state->store(script);
        return ok(encoded(script));
    });

    service.answerWith("remixScript", [state](const RecordedRequest& request) {
        const auto remix = bodyOf<Schemas::RemixScript>(request);
        if (!remix)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        if (auto refused = state->refusal(remix->scriptId, remix->revision, true))
            return *refused;
        // The sources may come from any set, but each must exist.
        for (const auto& source : remix->sourceIds)
            if (!state->scripts.contains(source.toStdString()))
                return failure(404, "not_found");
        if (state->scripts.contains(remix->id.toStdString()))
            return scriptConflict(Schemas::ScriptConflict::_ErrorPayload::CodePayload::idTaken);
        auto script = state->derive(state->scripts.at(remix->scriptId.toStdString()), remix->id, remix->change,
                                    Schemas::Script::OriginPayload::remixed, Schemas::ScriptPart::OriginPayload::remixed);
        // The sources are only recorded. The new lines come from the script being remixed, through
        // derive.
        script.sourceIds = remix->sourceIds;
        if (state->revisesWriting)
            script.state = Schemas::Script::StatePayload::writing;
        state->store(script);
        return ok(encoded(script));
    });

    service.answerWith("editScript", [state](const RecordedRequest& request) {
        const auto edit = bodyOf<Schemas::EditScript>(request);
        if (!edit)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        if (auto refused = state->refusal(edit->scriptId, edit->revision, false))
            return *refused;
        // A copy, so a request that names an unknown part halfway through leaves the stored script
        // as it was.
        auto script = state->scripts.at(edit->scriptId.toStdString());
        for (const auto& item : edit->parts) {
            const auto part = std::find_if(script.parts.begin(), script.parts.end(),
                                           [&](const auto& held) { return held.id == item.id; });
            if (part == script.parts.end())
                return failure(400, "invalid_part");
            // Line and overlay are both overwritten with what the item carries. Parts the request
            // does not name keep their lines and origins.
            part->say = item.say;
            part->overlay = item.overlay;
            part->origin = Schemas::ScriptPart::OriginPayload::edited;
        }
        script.text = wholeText(script.parts);
        // The client has to send this new revision with its next request on the script.
        ++script.revision;
        state->store(script);
        return ok(encoded(script));
    });

    service.answerWith("useScript", [state](const RecordedRequest& request) {
        const auto use = bodyOf<Schemas::UseScript>(request);
        if (!use)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        if (auto refused = state->refusal(use->scriptId, use->revision, false))
            return *refused;
        auto script = state->scripts.at(use->scriptId.toStdString());
        // A second use is allowed; it dates the script anew and needs the revision that the first
        // one answered with.
        script.usedAt = state->now();
        ++script.revision;
        state->store(script);
        if (state->onUse) {
            // The script knows only its set, and the set knows the project the callback is told
            // about.
            const auto set = state->sets.find(script.setId.toStdString());
            if (set != state->sets.end())
                state->onUse(set->second.projectId, script.text.value_or(QString()).toStdString());
        }
        return ok(encoded(script));
    });
}

// Takes no answer back from the service; those registered keep the shared state alive.
ScriptsStandIn::~ScriptsStandIn() = default;

// The text is not checked here, so a malformed one shows only when a client reads the answer. It
// stays in force for every fill until replaced.
void ScriptsStandIn::setFill(std::string fillJSON)
{
    runtime::MutexLock lock(state_->mutex);
    state_->fill = std::move(fillJSON);
}

void ScriptsStandIn::setOnUse(std::function<void(const std::string&, const std::string&)> used)
{
    runtime::MutexLock lock(state_->mutex);
    state_->onUse = std::move(used);
}

void ScriptsStandIn::setProfileSource(std::function<std::optional<std::string>()> profileJSON)
{
    runtime::MutexLock lock(state_->mutex);
    state_->profileSource = std::move(profileJSON);
}

// A negative number counts as none.
void ScriptsStandIn::setWritingReads(int reads)
{
    runtime::MutexLock lock(state_->mutex);
    state_->writingReads = std::max(0, reads);
}

// Checks the name before taking the lock, so an unknown failure throws and leaves the state as it
// was.
void ScriptsStandIn::failNextSet(const std::string& failure)
{
    const auto found = S::caseFor<Schemas::ScriptSet::FailurePayload>(std::string_view(failure));
    if (!found)
        throw std::invalid_argument("not a set failure: " + failure);
    runtime::MutexLock lock(state_->mutex);
    state_->nextSetFailure = *found;
}

void ScriptsStandIn::setRevisesWriting(bool writing)
{
    runtime::MutexLock lock(state_->mutex);
    state_->revisesWriting = writing;
}

// Any code is accepted here; writeScripts decides whether it is answered as a conflict or as a
// plain refusal.
void ScriptsStandIn::refuseNextWrite(const std::string& code)
{
    runtime::MutexLock lock(state_->mutex);
    state_->nextWriteRefusal = code;
}

// Scripts already written keep the old version, so rewriting or remixing them now answers a
// conflict. An unknown key changes nothing.
void ScriptsStandIn::changeFramework(const std::string& key)
{
    runtime::MutexLock lock(state_->mutex);
    for (auto& definition : state_->frameworks) {
        if (definition.key == QString::fromStdString(key)) {
            definition.versionId = uuid(0xf9, ++state_->made);
            ++definition.number;
        }
    }
}

// Raises the revision behind the client's back, so its next save with the old one meets the
// conflict. Other values of the product stay; a project without a product gets one.
void ScriptsStandIn::saveProductElsewhere(const std::string& projectId)
{
    runtime::MutexLock lock(state_->mutex);
    auto& product = state_->products[projectId];
    product.cardVersionId = state_->card.versionId;
    product.values.additionalProperties.set(QStringLiteral("name"), S::AnyValue(json::Json("Set on another device")));
    product.revision += 1;
    product.updatedAt = state_->now();
}

// Answers 0 for a project never saved, the revision a first save has to send.
std::int64_t ScriptsStandIn::productRevision(const std::string& projectId) const
{
    runtime::MutexLock lock(state_->mutex);
    const auto it = state_->products.find(projectId);
    return it == state_->products.end() ? 0 : it->second.revision;
}

// In the order the set holds them: by rank, then rewrites and remixes as they were made. Empty for
// an unknown set and for one not written yet.
std::vector<std::string> ScriptsStandIn::scriptIds(const std::string& setId) const
{
    runtime::MutexLock lock(state_->mutex);
    std::vector<std::string> ids;
    if (const auto it = state_->sets.find(setId); it != state_->sets.end())
        for (const auto& script : it->second.set.scripts)
            ids.push_back(script.id.toStdString());
    return ids;
}

std::optional<std::string> ScriptsStandIn::script(const std::string& scriptId) const
{
    runtime::MutexLock lock(state_->mutex);
    const auto it = state_->scripts.find(scriptId);
    if (it == state_->scripts.end())
        return std::nullopt;
    return encoded(it->second);
}

// MARK: Kept state

namespace {

// Gives a JSON tree to nest in the snapshot, where encoded gives the finished text of an answer.
template <class T>
json::Json scriptsTree(const T& value)
{
    return S::encode(value);
}

template <class T>
T scriptsValue(const json::Json& tree)
{
    return S::decode<T>(tree);
}

} // namespace

// Keeps what requests have built up, along with the frameworks, whose versions may have changed.
// The card, the options, the knobs and the callbacks are left out and have to be set again by
// whoever restores.
json::Json ScriptsStandIn::snapshot() const
{
    runtime::MutexLock lock(state_->mutex);
    json::Json frameworks = json::Json::array();
    for (const auto& definition : state_->frameworks)
        frameworks.push_back(scriptsTree(definition));
    json::Json products = json::Json::object();
    for (const auto& [project, product] : state_->products)
        products[project] = scriptsTree(product);
    json::Json sets = json::Json::array();
    for (const auto& [id, entry] : state_->sets) {
        json::Json kept{{"projectId", entry.projectId}, {"order", entry.order}, {"set", scriptsTree(entry.set)},
                        {"readsLeft", entry.readsLeft}};
        // Written only when the set is due to fail, so a missing key means it will be written
        // normally.
        if (entry.failure)
            kept["failure"] = S::rawText(*entry.failure).toStdString();
        sets.push_back(std::move(kept));
    }
    // Kept apart from the copies inside the sets, because restore fills the two maps separately
    // and does not go through store.
    json::Json scripts = json::Json::array();
    for (const auto& [id, script] : state_->scripts)
        scripts.push_back(scriptsTree(script));
    json::Json kept{{"made", state_->made},         {"frameworks", std::move(frameworks)},
                    {"products", std::move(products)}, {"profile", scriptsTree(state_->profile)},
                    {"profileAsked", state_->profileAsked}, {"sets", std::move(sets)},
                    {"scripts", std::move(scripts)}};
    // Left out until something has been dated. Whole seconds lose nothing, since stamps have no
    // fractions.
    if (state_->stamped.isValid())
        kept["stamped"] = state_->stamped.toUTC().toString(Qt::ISODate).toStdString();
    return kept;
}

// Expects the shape that snapshot gives. Missing keys, unreadable values and states the answers
// could not work with throw, and the state then stays as it was.
void ScriptsStandIn::restore(const json::Json& snapshot)
{
    // Read whole before anything changes.
    const int made = snapshot.at("made").get<int>();
    std::vector<Schemas::ScriptFrameworkDefinition> frameworks;
    for (const json::Json& definition : snapshot.at("frameworks"))
        frameworks.push_back(scriptsValue<Schemas::ScriptFrameworkDefinition>(definition));
    // writeScripts takes the first framework when none is picked, so there has to be one.
    if (frameworks.empty())
        throw std::invalid_argument("the scripts' state has no frameworks");
    std::map<std::string, Schemas::ScriptProduct> products;
    for (const auto& [project, product] : snapshot.at("products").items())
        products[project] = scriptsValue<Schemas::ScriptProduct>(product);
    const auto profile = scriptsValue<Schemas::CreatorProfile>(snapshot.at("profile"));
    const bool profileAsked = snapshot.at("profileAsked").get<bool>();
    std::map<std::string, State::Set> sets;
    for (const json::Json& kept : snapshot.at("sets")) {
        State::Set entry{kept.at("projectId").get<std::string>(), kept.at("order").get<int>(),
                         scriptsValue<Schemas::ScriptSet>(kept.at("set")), kept.at("readsLeft").get<int>(), std::nullopt};
        if (const auto failure = kept.find("failure"); failure != kept.end()) {
            // An unknown failure is refused, not dropped: without it the set would be written
            // where it was meant to fail.
            entry.failure = S::caseFor<Schemas::ScriptSet::FailurePayload>(std::string_view(failure->get<std::string>()));
            if (!entry.failure)
                throw std::invalid_argument("a set's failure is not a set failure");
        }
        // A set is written from its picked frameworks; one that names none could never be.
        for (const auto& picked : entry.set.picked)
            if (std::none_of(frameworks.begin(), frameworks.end(),
                             [&](const auto& definition) { return definition.key == picked.frameworkKey; }))
                throw std::invalid_argument("a set picks a framework the state does not hold");
        // getScriptSet divides by the number of picked frameworks, so none would mean a division
        // by zero.
        if (entry.set.picked.empty())
            throw std::invalid_argument("a set without a framework");
        // As many scripts as a write may ask for.
        if (entry.set.count < 1 || entry.set.count > 5)
            throw std::invalid_argument("a set of a count no write asks for");
        // The map is rebuilt from each set's own id; if an id occurs twice, the later entry wins.
        sets[entry.set.id.toStdString()] = std::move(entry);
    }
    std::map<std::string, Schemas::Script> scripts;
    for (const json::Json& script : snapshot.at("scripts")) {
        auto decoded = scriptsValue<Schemas::Script>(script);
        scripts[decoded.id.toStdString()] = std::move(decoded);
    }
    // Stays invalid when the snapshot has no stamp, just as in a state where nothing has been
    // dated.
    QDateTime stamped;
    if (const auto found = snapshot.find("stamped"); found != snapshot.end()) {
        stamped = QDateTime::fromString(QString::fromStdString(found->get<std::string>()), Qt::ISODate).toUTC();
        if (!stamped.isValid())
            throw std::invalid_argument("the scripts' last stamp is not a time");
    }

    // Everything that can be refused has been read by now, so the swap happens in one go under the
    // lock and no request sees half of it.
    runtime::MutexLock lock(state_->mutex);
    // Going on from the kept counter stops new scripts from taking the ids of restored ones.
    state_->made = made;
    state_->stamped = stamped;
    state_->frameworks = std::move(frameworks);
    state_->products = std::move(products);
    state_->profile = profile;
    state_->profileAsked = profileAsked;
    state_->sets = std::move(sets);
    state_->scripts = std::move(scripts);
}

// Leaves the counter, the last stamp, the frameworks and the knobs alone, so ids made afterwards
// do not repeat erased ones. A profile source still answers if one is set.
void ScriptsStandIn::erase()
{
    runtime::MutexLock lock(state_->mutex);
    state_->products.clear();
    state_->profile = {};
    state_->profileAsked = false;
    state_->sets.clear();
    state_->scripts.clear();
}

} // namespace PelloraAPIContract::Testing
