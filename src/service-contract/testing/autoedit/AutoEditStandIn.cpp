#include "service-contract/testing/autoedit/AutoEditStandIn.h"

#include "platform/json/Json.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/ThreadSafety.h"
#include "platform/speech/Recognizer.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"
#include "service-contract/testing/autoedit/CutWriter.h"

#include <QTemporaryFile>

#include <atomic>
#include <condition_variable>
#include <set>

namespace PelloraAPIContract::Testing {

namespace Schemas = Components::Schemas;
using json::Json;

namespace {

// The speech layer's hearing, with one recognizer kept for the thread that hears.
AutoEditStandIn::Hear recognizerHearing()
{
    auto recognizer = std::make_shared<std::unique_ptr<speech::Recognizer>>();
    return [recognizer](const QString& file, const std::function<bool()>& cancelled) {
        if (!*recognizer)
            *recognizer = std::make_unique<speech::Recognizer>();
        std::vector<Schemas::Word> heard;
        for (const auto& word : (*recognizer)->recognizeFile(file, cancelled))
            heard.push_back(Schemas::Word{.text = word.text, .start = word.start, .end = word.end});
        return heard;
    };
}

} // namespace

struct AutoEditStandIn::State {
    EditsAndSyncStandIn& edits;
    FootageStandIn& footage;
    Options options;
    // One edit moves on at a time, whether from the server's thread or runCuts.
    runtime::Mutex working;

    // The clips being heard or waiting to be, by id.
    runtime::Mutex hearingMutex;
    std::condition_variable heardChanged;
    std::set<std::string> unheard TOVO_GUARDED_BY(hearingMutex);
    // Set as the stand-in goes: a hearing under way stops, those waiting are left.
    std::atomic<bool> stopping = false;
    // Last, so that it goes first: its thread is joined while the rest still stands.
    runtime::ThreadExecutor hearing{"stand-in-hear"};

    State(EditsAndSyncStandIn& edits, FootageStandIn& footage, Options options)
        : edits(edits)
        , footage(footage)
        , options(std::move(options))
    {
        if (!this->options.hear)
            this->options.hear = recognizerHearing();
    }

    void stop() { stopping = true; }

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
    // on). None while it is still uploading or being heard: its hearing is started then,
    // on the stand-in's own thread, and this returns at once.
    std::optional<std::vector<Schemas::Word>> words(const QString& clipId)
    {
        const std::string id = clipId.toStdString();
        if (const auto set = footage.words(id)) {
            try {
                return SchemaCoding::decode<std::vector<Schemas::Word>>(json::parse(*set));
            } catch (const std::exception&) {
                return std::vector<Schemas::Word>();
            }
        }
        if (facts(clipId).uploaded)
            hear(id);
        return std::nullopt;
    }

    // Queues the clip's hearing unless it is queued already.
    void hear(const std::string& id)
    {
        {
            runtime::MutexLock lock(hearingMutex);
            if (!unheard.insert(id).second)
                return;
        }
        hearing.enqueue([this, id] {
            if (!stopping)
                listen(id);
            {
                runtime::MutexLock lock(hearingMutex);
                unheard.erase(id);
            }
            heardChanged.notify_all();
        });
    }

    // On the hearing thread: the clip's uploaded sound (else its file) heard and its words
    // set. A hearing cut short as the stand-in goes sets nothing.
    void listen(const std::string& id)
    {
        std::vector<Schemas::Word> heard;
        std::string media = footage.audio(id);
        if (media.empty())
            media = footage.file(id);
        QTemporaryFile file;
        std::optional<std::vector<QuietStretch>> quiet;
        if (!media.empty() && file.open() && file.write(media.data(), qint64(media.size())) == qint64(media.size()) &&
            file.flush()) {
            media = {};
            try {
                heard = options.hear(file.fileName(), [this] { return stopping.load(); });
            } catch (const speech::SpeechError&) {
                // Sound that cannot be heard has no words.
                heard.clear();
            }
            // Where the words' sound is quiet: the cut takes out only that.
            try {
                if (!heard.empty())
                    quiet = QuietStretches::of(file.fileName(), [this] { return stopping.load(); });
            } catch (const QuietUnknown&) {
                quiet.reset();
            }
        }
        if (stopping)
            return;
        if (quiet) {
            Json stretches = Json::array();
            for (const auto& stretch : *quiet)
                stretches.push_back(Json::array({stretch.start, stretch.end}));
            footage.setQuiet(id, json::dump(stretches));
        }
        footage.setWords(id, json::dump(SchemaCoding::encode(heard)));
    }

    // Every uploaded clip of an edit still waiting for words heard, waited for here (the
    // caller's thread, outside `working`, so that the server answers meanwhile).
    void hearEveryWaitingClip()
    {
        std::vector<std::string> waitingFor;
        for (const auto& edit : edits.edits()) {
            if (edit.state != Schemas::EditState::transcribing && edit.state != Schemas::EditState::cutting)
                continue;
            for (const auto& clip : edit.clipIds)
                if (!words(clip) && facts(clip).uploaded)
                    waitingFor.push_back(clip.toStdString());
        }
        runtime::UniqueLock lock(hearingMutex);
        for (const auto& id : waitingFor)
            while (unheard.contains(id) && !stopping)
                lock.wait(heardChanged);
    }

    // Where the clip's sound is quiet, when it was read beside its words.
    std::optional<std::vector<QuietStretch>> quiet(const QString& clipId) const
    {
        const auto kept = footage.quiet(clipId.toStdString());
        if (!kept)
            return std::nullopt;
        try {
            std::vector<QuietStretch> stretches;
            for (const Json& pair : json::parse(*kept))
                stretches.push_back({pair.at(0).get<double>(), pair.at(1).get<double>()});
            return stretches;
        } catch (const std::exception&) {
            return std::nullopt;
        }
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
                               .durationSeconds = known.durationSeconds, .quiet = quiet(clip)});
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
        if (toTheEnd)
            hearEveryWaitingClip();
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
    , state_(std::make_shared<State>(edits, footage, std::move(options)))
{
    if (state_->options.pace == Pace::manual)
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
    state_->stop();
}

void AutoEditStandIn::runCuts()
{
    state_->run(true);
}

} // namespace PelloraAPIContract::Testing
