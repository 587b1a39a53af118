/*
 * Runs edit steps on the stored project, records undo history, keeps the selection pointing at
 * items that still exist, and reports changes through onChange. A one-shot edit is computed,
 * checked, pushed to history, stored and then announced. An interactive change stores each update
 * at once but reaches history as a single step, on commit. One-shot edits, undo, redo, a new
 * selection and a new interactive change commit the open one first, so two edits never merge into
 * one step. Once the store is dead, these calls leave the project and selection as they are.
 */
#include "YDVideoEditor/store/EditorStore.h"

#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"
#include "edit-model/YDVideoEditModel/edits/ClipReplacement.h"
#include "edit-model/YDVideoEditModel/edits/VideoLayerEdits.h"

#include "platform/runtime/ThreadSafety.h"

#include <algorithm>

namespace YDVideoEditor {

using YDVideoEditModel::EditProject;
using YDVideoEditModel::VideoEditorFeatures;

namespace {

template <typename List>
bool hasItem(const List& items, const QUuid& id)
{
    return std::any_of(items.begin(), items.end(), [&](const auto& item) { return item.id == id; });
}

} // namespace

EditorStore::EditorStore(EditProject project, const std::vector<YDVideoEditModel::EditorSource>& sources,
                         VideoEditorFeatures features)
    : stored_(std::move(project))
    , features_(features)
{
    for (const auto& source : sources) {
        sources_.insert(source.id, source);
        sourceDurations_.insert(source.id, source.duration);
    }
}

// The shown view is built on first use and cached until setStored clears it. The returned
// reference points into that cache, so don't hold it across a change to the project.
const EditProject& EditorStore::project() const
{
    if (!shown_) {
        const bool keepsOverlaps = stored_.jlCuts && features_.contains(VideoEditorFeatures::jlCuts);
        shown_ = keepsOverlaps ? stored_ : stored_.withoutJLCuts();
    }
    return *shown_;
}

bool EditorStore::isDead() const { return didClose_ || (editorIsGone && editorIsGone()); }

bool EditorStore::hasInteractiveEdits() const { return interaction_ && !(stored_ == interaction_->start); }

// A handle from an ended change no longer matches, so late updates from an old gesture are
// ignored.
bool EditorStore::isOpen(const InteractiveChange& change) const
{
    return interaction_ && interaction_->change == change;
}

// Drops the open change without committing it: its updates stay in the stored project but get no
// history step. Commit first if the step matters.
void EditorStore::close()
{
    didClose_ = true;
    interaction_.reset();
}

// The step sees the overlaps only while they are in effect; otherwise it edits the
// folded view and its result is carried back so the kept overlaps survive.
std::optional<EditProject> EditorStore::candidate(const EditProject& base, const Step& step) const
{
    // A step refuses an edit by throwing; that becomes an empty result, and callers leave the
    // project untouched.
    try {
        if (base.jlCuts && features_.contains(VideoEditorFeatures::jlCuts))
            return step(base);
        return base.applyingThroughFold(step);
    } catch (...) {
        return std::nullopt;
    }
}

bool EditorStore::checkProject(const EditProject& candidate)
{
    bool validatedWords = false;
    try {
        validatedWords = candidate.validate(checkedTranscripts_);
    } catch (...) {
        return false;
    }
    // Updated after a pass, so a rejected candidate leaves the last accepted transcripts in place
    // for the next validate call.
    checkedTranscripts_ = candidate.transcripts;
    if (validatedWords) {
        for (const auto& [source, words] : candidate.transcripts)
            work_.wordsValidated += int(words.size());
    }
    return true;
}

void EditorStore::setStored(EditProject project)
{
    stored_ = std::move(project);
    shown_.reset();
}

void EditorStore::send(const EditorStoreChange& change)
{
    // A copy: the listener may replace itself while it runs.
    if (auto listener = onChange)
        listener(change);
}

bool EditorStore::apply(const Step& step) { return applyOneShot(step, false); }

// Here the step receives the stored project itself, overlaps included, even while the J/L feature
// is off; apply would give it the folded view then.
bool EditorStore::applyToStored(const Step& step) { return applyOneShot(step, true); }

bool EditorStore::applyOneShot(const Step& step, bool toStored)
{
    runtime::assertMainThread("EditorStore::apply");
    commitInteractiveChange();
    if (isDead())
        return false;
    std::optional<EditProject> result;
    if (toStored) {
        try {
            result = step(stored_);
        } catch (...) {
        }
    } else {
        result = candidate(stored_, step);
    }
    // Refused, unchanged and invalid results all leave here, before history is touched, so undo
    // gains no empty steps.
    if (!result || *result == stored_ || !checkProject(*result))
        return false;
    history_.push(stored_);
    setStored(std::move(*result));
    // Runs after the new project is in place and before it is announced, so listeners to the
    // project change don't find a selection whose item is gone.
    validateSelection();
    send(EditorStoreChange::project(false));
    send(EditorStoreChange::history());
    return true;
}

InteractiveChange EditorStore::beginInteractiveChange()
{
    runtime::assertMainThread("EditorStore::beginInteractiveChange");
    // The number goes up even when the store is dead, so the caller still gets a handle, but one
    // that isOpen never matches.
    const InteractiveChange change{++changesBegun_};
    if (isDead())
        return change;
    commitInteractiveChange();
    interaction_ = Interaction{change, stored_, std::nullopt};
    return change;
}

InteractiveChange EditorStore::resumeInteractiveChange(const std::optional<InteractiveChange>& change)
{
    if (change && isOpen(*change))
        return *change;
    return beginInteractiveChange();
}

// Each step runs on the project as it was when the change began, not on the previous update. A
// drag that reports 3 and then 5 ends 5 from the start, not 8, so steps must carry the total
// change.
void EditorStore::updateInteractiveChange(const InteractiveChange& change, const Step& step)
{
    runtime::assertMainThread("EditorStore::updateInteractiveChange");
    if (!isOpen(change) || isDead())
        return;
    std::optional<EditProject> result = candidate(interaction_->start, step);
    if (!result || *result == stored_ || !checkProject(*result))
        return;
    setStored(std::move(*result));
    validateSelection();
    send(EditorStoreChange::project(true));
}

void EditorStore::revertInteractiveChange(const InteractiveChange& change)
{
    // The identity step yields the starting project again. The change stays open and can take
    // further updates.
    updateInteractiveChange(change, [](const EditProject& project) { return project; });
}

void EditorStore::holdStep(const InteractiveChange& change, const Step& step)
{
    if (isOpen(change))
        interaction_->heldStep = step;
}

bool EditorStore::commitInteractiveChange()
{
    runtime::assertMainThread("EditorStore::commitInteractiveChange");
    if (!interaction_)
        return false;
    // The held step also starts from the beginning of the change, so its result replaces what the
    // updates stored. If it is refused or invalid, the last update stands.
    if (interaction_->heldStep) {
        std::optional<EditProject> result = candidate(interaction_->start, *interaction_->heldStep);
        if (result && !(*result == stored_) && checkProject(*result)) {
            setStored(std::move(*result));
            validateSelection();
        }
    }
    EditProject start = std::move(interaction_->start);
    // Closed before anything is sent, so a listener that edits or commits again doesn't find this
    // change still open.
    interaction_.reset();
    // A change that ended where it began adds no undo step and sends nothing here.
    if (stored_ == start)
        return false;
    history_.push(std::move(start));
    send(EditorStoreChange::project(false));
    send(EditorStoreChange::history());
    return true;
}

void EditorStore::select(const EditorSelection& selection)
{
    runtime::assertMainThread("EditorStore::select");
    if (isDead() || selection == selection_)
        return;
    commitInteractiveChange();
    selection_ = selection;
    validateSelection();
    send(EditorStoreChange::selection());
}

void EditorStore::validateSelection()
{
    const EditProject& shown = project();
    std::optional<EditorSelection> replacement;
    switch (selection_.kind()) {
    case EditorSelection::Kind::clip:
        if (!hasItem(shown.clips, selection_.id()))
            replacement = EditorSelection::none();
        break;
    // Select mode survives losing its clips: with A and B picked, deleting B leaves A, and
    // deleting both leaves an empty clips selection rather than none.
    case EditorSelection::Kind::clips: {
        QSet<QUuid> kept;
        for (const auto& clip : shown.clips) {
            if (selection_.ids().contains(clip.id))
                kept.insert(clip.id);
        }
        if (kept != selection_.ids())
            replacement = EditorSelection::clips(kept);
        break;
    }
    case EditorSelection::Kind::cut: {
        ++work_.timelines;
        const auto cuts = YDVideoEditModel::timeline(shown).cuts();
        const bool found = std::any_of(cuts.begin(), cuts.end(), [&](const YDVideoEditModel::TimelineCut& cut) {
            return cut.cut == selection_.editCut();
        });
        if (!found)
            replacement = EditorSelection::none();
        break;
    }
    case EditorSelection::Kind::audio:
        if (!hasItem(shown.audio, selection_.id()))
            replacement = EditorSelection::none();
        break;
    case EditorSelection::Kind::text:
        if (!hasItem(shown.texts, selection_.id()))
            replacement = EditorSelection::none();
        break;
    case EditorSelection::Kind::image:
        if (!hasItem(shown.images, selection_.id()))
            replacement = EditorSelection::none();
        break;
    case EditorSelection::Kind::video:
        if (!YDVideoEditModel::videoLayer(shown, selection_.id()))
            replacement = EditorSelection::none();
        break;
    // Lines are counted with disabled features taken out, as the views show them. Index 3 needs at
    // least four lines; with captions off, no index survives.
    case EditorSelection::Kind::caption: {
        const EditProject limited = shown.limitedToFeatures(features_);
        bool kept = false;
        if (limited.captions.enabled) {
            ++work_.captionLines;
            // The lines the views show of this state, worked out once for all of them.
            kept = selection_.captionIndex() < int(YDVideoEditModel::captionLineCount(limited));
        }
        if (!kept)
            replacement = EditorSelection::none();
        break;
    }
    case EditorSelection::Kind::none:
        break;
    }
    if (replacement && !(*replacement == selection_)) {
        selection_ = std::move(*replacement);
        send(EditorStoreChange::selection());
    }
}

void EditorStore::undo() { stepHistory(false); }

void EditorStore::redo() { stepHistory(true); }

void EditorStore::stepHistory(bool forward)
{
    runtime::assertMainThread("EditorStore::undo");
    // An open change becomes its own step first, so undo in the middle of a drag takes back that
    // drag.
    commitInteractiveChange();
    if (isDead())
        return;
    std::optional<EditProject> next = forward ? history_.redo(stored_) : history_.undo(stored_);
    if (!next)
        return;
    setStored(std::move(*next));
    // A caption index means nothing across history: the lines may have moved.
    if (selection_.kind() == EditorSelection::Kind::caption) {
        selection_ = EditorSelection::none();
        send(EditorStoreChange::selection());
    }
    validateSelection();
    send(EditorStoreChange::project(false));
    send(EditorStoreChange::history());
    send(EditorStoreChange::restored());
}

void EditorStore::replaceProject(EditProject project, const std::vector<YDVideoEditModel::EditorSource>& sources)
{
    runtime::assertMainThread("EditorStore::replaceProject");
    if (isDead())
        return;
    // The open change belongs to the old project; committing it would push a state into history
    // that is about to be cleared.
    interaction_.reset();
    setStored(std::move(project));
    history_ = {};
    addSources(sources);
    validateSelection();
    send(EditorStoreChange::project(false));
    send(EditorStoreChange::history());
    send(EditorStoreChange::restored());
}

void EditorStore::addSources(const std::vector<YDVideoEditModel::EditorSource>& sources)
{
    if (isDead())
        return;
    for (const auto& source : sources) {
        sources_.insert(source.id, source);
        // A length learned from the loaded media beats the one the host guessed.
        if (!sourceDurations_.contains(source.id))
            sourceDurations_.insert(source.id, source.duration);
    }
}

void EditorStore::addTranscript(const YDVideoEditModel::TranscriptWords& words, const QUuid& source)
{
    runtime::assertMainThread("EditorStore::addTranscript");
    if (isDead())
        return;
    // The source keeps the words even when the project doesn't change and the method returns
    // below.
    if (auto found = sources_.find(source); found != sources_.end())
        found->words = words;
    const auto adding = [&](const EditProject& project) {
        return YDVideoEditModel::addingTranscript(project, words, source);
    };
    EditProject result = adding(stored_);
    if (result == stored_)
        return;
    setStored(std::move(result));
    // Undo must never bring back a state without the words.
    history_.updatingAll(adding);
    // Updates and the held step rebuild from this start, so without the words here the next one
    // would drop them. It would also differ from the stored project, and committing an idle change
    // would add an undo step for the transcript alone.
    if (interaction_)
        interaction_->start = adding(interaction_->start);
    send(EditorStoreChange::project(hasInteractiveEdits()));
    send(EditorStoreChange::restored());
}

void EditorStore::learnDuration(const QUuid& source, double duration)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative lengths.
    if (isDead() || !(duration > 0))
        return;
    sourceDurations_.insert(source, duration);
}

} // namespace YDVideoEditor
