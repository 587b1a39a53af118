#pragma once
// The editor's one document holder and the only way the edit changes. It keeps the
// project as stored (with its J/L overlaps: what is saved), a cached view of it as the
// user sees it (overlaps folded away unless J/L cuts are on and offered), undo history,
// the selection, the sources the edit may place, and at most one open interactive change
// (a drag, trim or slider that writes the document many times and commits once).
//
// Every change is a Step: a function from a project to a new project that may refuse by
// throwing. The store runs it, drops a refusal or an invalid or unchanged result
// silently, records history, re-checks the selection, and tells its single listener
// what changed (EditorStoreChange) before the operation returns. Main thread only; no
// locks, no guard against re-entry (a listener calling back sees the new state).
//
// The store is dead once closed or once `editorIsGone` answers true; a dead store
// ignores every change (beginInteractiveChange still hands out a fresh number).
//
//     auto store = std::make_shared<EditorStore>(project, sources, features);
//     store->onChange = [](const EditorStoreChange& change) { ... };
//     store->apply([&](const EditProject& p) { return p.splitClip(t, QUuid::createUuid()); });

#include "YDVideoEditor/store/EditorSelection.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/EditorSource.h"
#include "edit-model/YDVideoEditModel/edits/EditHistory.h"

#include <QHash>
#include <QUuid>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace YDVideoEditor {

// One interactive change, by its number; numbers are never reused.
struct InteractiveChange {
    std::int64_t number = 0;
    bool operator==(const InteractiveChange&) const = default;
};

// What the store's listener hears.
struct EditorStoreChange {
    enum class Kind { project, selection, history, restored };
    Kind kind = Kind::project;
    // For project: true while the change is a step of an open interactive change.
    bool interactive = false;

    static EditorStoreChange project(bool interactive) { return {Kind::project, interactive}; }
    static EditorStoreChange selection() { return {Kind::selection, false}; }
    static EditorStoreChange history() { return {Kind::history, false}; }
    static EditorStoreChange restored() { return {Kind::restored, false}; }
    bool operator==(const EditorStoreChange&) const = default;
};

// Counters of the expensive derivations the store made (diagnostics and tests).
struct EditorWork {
    int timelines = 0;      // timelines built to check a cut selection
    int captionLines = 0;   // caption line layouts made to check a caption selection
    int wordsValidated = 0; // transcript words validated with a project
    bool operator==(const EditorWork&) const = default;
};

class EditorStore {
public:
    using Step = std::function<YDVideoEditModel::EditProject(const YDVideoEditModel::EditProject&)>;

    EditorStore(YDVideoEditModel::EditProject project, const std::vector<YDVideoEditModel::EditorSource>& sources,
                YDVideoEditModel::VideoEditorFeatures features);

    // The single listener; called synchronously from inside operations.
    std::function<void(const EditorStoreChange&)> onChange;
    // True once the editor screen no longer exists.
    std::function<bool()> editorIsGone = [] { return false; };

    // Reading.
    // The project as the user sees it (cached per stored version).
    const YDVideoEditModel::EditProject& project() const;
    const YDVideoEditModel::EditProject& stored() const { return stored_; }
    const YDVideoEditModel::EditHistory& history() const { return history_; }
    const EditorSelection& selection() const { return selection_; }
    const QHash<QUuid, double>& sourceDurations() const { return sourceDurations_; }
    const QHash<QUuid, YDVideoEditModel::EditorSource>& sources() const { return sources_; }
    YDVideoEditModel::VideoEditorFeatures features() const { return features_; }
    const EditorWork& work() const { return work_; }
    bool didClose() const { return didClose_; }
    bool isDead() const;
    bool hasInteractiveEdits() const;
    bool isOpen(const InteractiveChange& change) const;

    void close();

    // One-shot changes; true when the document changed. apply hands the step the shown
    // view (J/L rule), applyToStored the stored project with its overlaps.
    bool apply(const Step& step);
    bool applyToStored(const Step& step);

    // Interactive changes: every step is applied to the project from when the change
    // began, so a step describes the whole change so far.
    InteractiveChange beginInteractiveChange();
    InteractiveChange resumeInteractiveChange(const std::optional<InteractiveChange>& change);
    void updateInteractiveChange(const InteractiveChange& change, const Step& step);
    // Puts the open change back where it began (updates with the identity step).
    void revertInteractiveChange(const InteractiveChange& change);
    // A step applied only when the change commits (a gesture that draws its own effect).
    void holdStep(const InteractiveChange& change, const Step& step);
    bool commitInteractiveChange();

    void select(const EditorSelection& selection);
    void validateSelection();

    void undo();
    void redo();

    // From the host and the media.
    void replaceProject(YDVideoEditModel::EditProject project, const std::vector<YDVideoEditModel::EditorSource>& sources);
    void addSources(const std::vector<YDVideoEditModel::EditorSource>& sources);
    void addTranscript(const YDVideoEditModel::TranscriptWords& words, const QUuid& source);
    // A duration learned from loaded media replaces any known one (positive only).
    void learnDuration(const QUuid& source, double duration);

private:
    struct Interaction {
        InteractiveChange change;
        YDVideoEditModel::EditProject start;
        std::optional<Step> heldStep;
    };

    std::optional<YDVideoEditModel::EditProject> candidate(const YDVideoEditModel::EditProject& base,
                                                           const Step& step) const;
    bool checkProject(const YDVideoEditModel::EditProject& candidate);
    bool applyOneShot(const Step& step, bool toStored);
    void setStored(YDVideoEditModel::EditProject project);
    void stepHistory(bool forward);
    void send(const EditorStoreChange& change);

    YDVideoEditModel::EditProject stored_;
    YDVideoEditModel::EditHistory history_;
    EditorSelection selection_;
    QHash<QUuid, double> sourceDurations_;
    QHash<QUuid, YDVideoEditModel::EditorSource> sources_;
    YDVideoEditModel::VideoEditorFeatures features_;
    EditorWork work_;
    bool didClose_ = false;
    std::optional<Interaction> interaction_;
    std::int64_t changesBegun_ = 0;
    mutable std::optional<YDVideoEditModel::EditProject> shown_;
    std::optional<YDVideoEditModel::Transcripts> checkedTranscripts_;
};

} // namespace YDVideoEditor
