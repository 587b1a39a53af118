#include "service-contract/testing/autoedit/AutoEditStandIn.h"

#include "platform/json/Json.h"
#include "platform/runtime/ThreadSafety.h"
#include "platform/speech/Recognizer.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"
#include "service-contract/testing/autoedit/CutWriter.h"

#include <QTemporaryFile>

namespace PelloraAPIContract::Testing {

namespace Schemas = Components::Schemas;
using json::Json;

struct AutoEditStandIn::State {
    EditsAndSyncStandIn& edits;
    FootageStandIn& footage;
    Options options;
    // One edit moves on at a time, whether from the server's thread or runCuts.
    runtime::Mutex working;
    std::unique_ptr<speech::Recognizer> recognizer TOVO_GUARDED_BY(working);

    State(EditsAndSyncStandIn& edits, FootageStandIn& footage, Options options)
        : edits(edits)
        , footage(footage)
        , options(options)
    {
    }

    struct ClipFacts {
        bool known = false;
        bool uploaded = false;
        std::optional<double> durationSeconds;
    };

    ClipFacts facts(const QString& clipId) const
    {
        const auto record = footage.clipJSON(clipId.toStdString());
        if (!record)
            return {};
        const Json clip = json::parse(*record);
        ClipFacts facts{.known = true, .uploaded = clip.value("state", std::string()) == "ready"};
        if (const auto it = clip.find("durationSeconds"); it != clip.end() && it->is_number())
            facts.durationSeconds = it->get<double>();
        return facts;
    }

    // The clip's words: set ones, else heard in its uploaded sound (and set from then
    // on). None while it is still uploading.
    std::optional<std::vector<Schemas::Word>> words(const QString& clipId) TOVO_REQUIRES(working)
    {
        const std::string id = clipId.toStdString();
        if (const auto set = footage.words(id)) {
            try {
                return SchemaCoding::decode<std::vector<Schemas::Word>>(json::parse(*set));
            } catch (const std::exception&) {
                return std::vector<Schemas::Word>();
            }
        }
        if (!facts(clipId).uploaded)
            return std::nullopt;
        std::vector<Schemas::Word> heard;
        std::string media = footage.audio(id);
        if (media.empty())
            media = footage.file(id);
        QTemporaryFile file;
        if (!media.empty() && file.open() && file.write(media.data(), qint64(media.size())) == qint64(media.size()) &&
            file.flush()) {
            try {
                if (!recognizer)
                    recognizer = std::make_unique<speech::Recognizer>();
                for (const auto& word : recognizer->recognizeFile(file.fileName()))
                    heard.push_back(Schemas::Word{.text = word.text, .start = word.start, .end = word.end});
            } catch (const speech::SpeechError&) {
                // Sound that cannot be heard has no words.
            }
        }
        footage.setWords(id, json::dump(SchemaCoding::encode(heard)));
        return heard;
    }

    static void fail(Schemas::Edit& edit, Schemas::EditFailure failure)
    {
        edit.state = Schemas::EditState::failed;
        edit.failure = failure;
    }

    // One phase of one edit; false when it cannot move on now.
    bool step(const Schemas::Edit& edit) TOVO_REQUIRES(working)
    {
        const std::string id = edit.id.toStdString();
        if (edit.state == Schemas::EditState::transcribing) {
            std::int64_t ready = 0;
            bool missing = false;
            for (const auto& clip : edit.clipIds) {
                if (!facts(clip).known)
                    missing = true;
                else if (words(clip))
                    ++ready;
            }
            if (!missing && ready == edit.progress.clipsReady && ready < std::int64_t(edit.clipIds.size()))
                return false;
            return edits.changeEdit(id, [&](Schemas::Edit& changed) {
                if (missing)
                    return fail(changed, Schemas::EditFailure::clipsMissing);
                changed.progress = {.clipsReady = ready, .clipsTotal = std::int64_t(changed.clipIds.size())};
                if (ready == changed.progress.clipsTotal)
                    changed.state = Schemas::EditState::cutting;
            });
        }
        if (edit.state != Schemas::EditState::cutting)
            return false;
        std::vector<CutSource> sources;
        bool missing = false;
        for (const auto& clip : edit.clipIds) {
            const auto known = facts(clip);
            missing = missing || !known.known;
            sources.push_back({.clipId = clip, .words = words(clip).value_or(std::vector<Schemas::Word>()),
                               .durationSeconds = known.durationSeconds});
        }
        std::optional<Cut> cut;
        bool failed = false;
        if (!missing) {
            try {
                cut = CutWriter::write(edit.id, sources, edit.options);
            } catch (const CutFailed&) {
                failed = true;
            }
        }
        return edits.changeEdit(id, [&](Schemas::Edit& changed) {
            if (missing)
                return fail(changed, Schemas::EditFailure::clipsMissing);
            if (failed)
                return fail(changed, Schemas::EditFailure::cutFailed);
            if (!cut)
                return fail(changed, Schemas::EditFailure::noFootage);
            changed.state = Schemas::EditState::ready;
            changed.failure.reset();
            changed.project = cut->document;
            changed.summary = cut->summary;
            changed.durationSeconds = cut->summary.keptSeconds;
            changed.documentVersion = changed.documentVersion.value_or(0) + 1;
        });
    }

    void run(bool toTheEnd)
    {
        runtime::MutexLock lock(working);
        for (const auto& edit : edits.edits()) {
            if (!toTheEnd) {
                step(edit);
                continue;
            }
            for (auto current = std::optional(edit); current && step(*current);) {
                current.reset();
                for (const auto& now : edits.edits())
                    if (now.id == edit.id)
                        current = now;
            }
        }
    }
};

AutoEditStandIn::AutoEditStandIn(EditsAndSyncStandIn& edits, FootageStandIn& footage)
    : AutoEditStandIn(edits, footage, Options{})
{
}

AutoEditStandIn::AutoEditStandIn(EditsAndSyncStandIn& edits, FootageStandIn& footage, Options options)
    : edits_(edits)
    , state_(std::make_shared<State>(edits, footage, options))
{
    if (options.pace == Pace::manual)
        return;
    edits_.beforeAnswering("cutting", [state = state_](std::string_view operationID) {
        if (state->options.pace == Pace::atOnce)
            state->run(true);
        else if (operationID == "sync")
            state->run(false);
    });
}

AutoEditStandIn::~AutoEditStandIn()
{
    edits_.beforeAnswering("cutting", {});
}

void AutoEditStandIn::runCuts()
{
    state_->run(true);
}

} // namespace PelloraAPIContract::Testing
