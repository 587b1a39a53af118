#pragma once
// Doubles for the editor host model's tests: an edit store whose saves and renames a
// test scripts or holds, a drafts store in memory, a router that records what it was
// asked, and ports whose answers a test sets.

#include "RUZadedaDUR/APIFailure.h"
#include "YDAutoEdits/host/EditorHostViewModel.h"
#include "platform/runtime/Continuation.h"

#include <deque>
#include <variant>

namespace YDAutoEdits::test {

class ScriptedDocuments final : public EditDocumentStoring {
public:
    runtime::Task<Edit> document(QString) override
    {
        ++reads;
        co_return readEdit;
    }
    runtime::Task<EditSaveResult> save(QString, std::int64_t version, std::optional<QString> name,
                                       YDVideoEditModel::EditProject project) override
    {
        saves.push_back({version, name, project});
        if (holdSaves)
            co_return co_await runtime::withContinuation<EditSaveResult>(
                [this](runtime::Continuation<EditSaveResult> c) { heldSaves.push_back(c); });
        if (saveAnswers.empty())
            throw RUZadedaDUR::APIFailure::invalidResponse();
        auto answer = saveAnswers.front();
        saveAnswers.pop_front();
        if (const auto* failure = std::get_if<RUZadedaDUR::APIFailure>(&answer))
            throw *failure;
        co_return std::get<EditSaveResult>(answer);
    }
    // Held until the test answers through `renaming`.
    runtime::Task<std::optional<Edit>> rename(QString, QString name) override
    {
        renamedTo.push_back(name);
        co_return co_await runtime::withContinuation<std::optional<Edit>>(
            [this](runtime::Continuation<std::optional<Edit>> c) { renaming.push_back(c); });
    }

    struct Save {
        std::int64_t baseVersion;
        std::optional<QString> name;
        YDVideoEditModel::EditProject project;
    };
    Edit readEdit;
    int reads = 0;
    std::deque<std::variant<EditSaveResult, RUZadedaDUR::APIFailure>> saveAnswers;
    std::vector<Save> saves;
    // Saves wait for the test's answer through `heldSaves`.
    bool holdSaves = false;
    std::vector<runtime::Continuation<EditSaveResult>> heldSaves;
    std::vector<QString> renamedTo;
    std::vector<runtime::Continuation<std::optional<Edit>>> renaming;
};

class MemoryDrafts final : public EditDraftStoring {
public:
    std::optional<EditDraft> draft(const QString&) override { return kept; }
    void save(const EditDraft& draft) override { kept = draft; }
    void remove(const QString&) override
    {
        kept.reset();
        ++removals;
    }
    void pause() override {}
    void resume() override {}
    void wipe() override { kept.reset(); }
    std::optional<EditDraft> kept;
    int removals = 0;
};

class RecordingRouter final : public EditorHostRouting {
public:
    void closeEditor() override { calls.push_back("closeEditor"); }
    runtime::Task<std::vector<QString>> pickMainTrackClips(QSet<QString> inUse, std::optional<QString> videoId) override
    {
        pickedWith = {inUse, videoId};
        co_return pickedClips;
    }
    runtime::Task<std::optional<QString>> pickLayerVideo(QSet<QString> inUse, std::optional<QString> videoId) override
    {
        pickedWith = {inUse, videoId};
        co_return pickedLayer;
    }
    runtime::Task<std::optional<QString>> pickOverlayImage(QString line) override
    {
        lines.push_back(line);
        co_return pickedImage;
    }
    runtime::Task<std::optional<QString>> makeOverlay(QString line) override
    {
        lines.push_back(line);
        co_return pickedImage;
    }
    runtime::Task<std::optional<QString>> pickReplacementTake(YDVideoEditor::ClipReplacement) override
    {
        co_return pickedFootage;
    }
    runtime::Task<std::optional<QUrl>> pickFontFile() override { co_return fontFile; }
    void askNewName(QString current, std::function<void(QString)> completion) override
    {
        askedName = current;
        nameCompletion = std::move(completion);
    }
    runtime::Task<bool> askRestoreDraft(QDateTime changedAt, bool changedSince) override
    {
        restoreAsked.emplace_back(changedAt, changedSince);
        co_return true;
    }
    void showFeedback(FeedbackEdit edit, QImage) override { feedback.push_back(edit); }
    void startRecut(PelloraCore::Edit edit) override { recuts.push_back(edit); }
    void openNext(QString editId) override { calls.push_back("openNext " + editId); }
    void showSavedFile(QUrl file) override { shownFiles.push_back(file); }
    runtime::Task<YDVideoEditor::EditorOriginalsAnswer> findOriginals(std::vector<QString> clipIds,
                                                                     YDVideoEditor::EditorOriginalsMoment) override
    {
        originalsAsked = clipIds;
        co_return YDVideoEditor::EditorOriginalsAnswer::export_;
    }

    std::vector<QString> calls;
    std::vector<std::pair<QDateTime, bool>> restoreAsked;
    std::pair<QSet<QString>, std::optional<QString>> pickedWith;
    std::vector<QString> pickedClips;
    std::optional<QString> pickedLayer;
    std::optional<QString> pickedImage;
    std::optional<QString> pickedFootage;
    std::optional<QUrl> fontFile;
    std::vector<QString> lines;
    QString askedName;
    std::function<void(QString)> nameCompletion;
    std::vector<FeedbackEdit> feedback;
    std::vector<PelloraCore::Edit> recuts;
    std::vector<QUrl> shownFiles;
    std::vector<QString> originalsAsked;
};

// Answers every asked id it knows, in the order asked.
class KnownSources final : public EditorSourceCatalog {
public:
    runtime::Task<std::vector<YDVideoEditModel::EditorSource>> sources(
        std::vector<QUuid> ids, std::optional<YDVideoEditModel::EditProject>) override
    {
        asked.push_back(ids);
        std::vector<YDVideoEditModel::EditorSource> found;
        for (const QUuid& id : ids)
            for (const auto& source : known)
                if (source.id == id)
                    found.push_back(source);
        co_return found;
    }
    runtime::Task<SourceWords> words(QUuid source) override
    {
        wordsAsked.push_back(source);
        if (wordAnswers.empty())
            co_return SourceWords::waiting();
        auto answer = wordAnswers.front();
        wordAnswers.pop_front();
        co_return answer;
    }
    std::vector<YDVideoEditModel::EditorSource> known;
    std::vector<std::vector<QUuid>> asked;
    std::deque<SourceWords> wordAnswers;
    std::vector<QUuid> wordsAsked;
};

} // namespace YDAutoEdits::test
