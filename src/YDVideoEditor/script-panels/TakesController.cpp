/*
 * Works out which lines of the project have several takes and keeps that list in choices_, from
 * which the timeline's counts, the takes panel, swapping and playing a take alone are all served.
 * refresh() rebuilds the list and brings the timeline and the open panel up to date; the other
 * methods look choices up by id in the list as it last stood. content_ holds the contents of the
 * latest panel until that panel is dismissed, and playback reports its progress there. Callbacks
 * reach the controller through weak_from_this(), so it has to be owned by a shared_ptr for them to
 * do anything.
 */
#include "YDVideoEditor/script-panels/TakesController.h"

#include "YDVideoEditor/playback/AlonePlayer.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "edit-model/YDVideoEditModel/edits/ScriptRows.h"
#include "platform/ui/Accessibility.h"

#include <QSet>
#include <algorithm>

namespace YDVideoEditor {

using YDVideoEditModel::ClosedRange;
using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditFit;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::LinePiece;
using YDVideoEditModel::LineTake;
using YDVideoEditModel::ProjectLine;
using YDVideoEditModel::ScriptRow;
using YDVideoEditModel::TakeChoice;
using YDVideoEditModel::VideoEditorFeatures;
using YDVideoEditorCore::VideoFeel;

TakesController::TakesController(EditorContext context, EditorSheetHost* sheets,
                                 std::shared_ptr<AlonePlayer> alonePlayer)
    : context_(std::move(context)), sheets_(sheets), alonePlayer_(std::move(alonePlayer))
{
}

TakesController::~TakesController() = default;

// Choices, playing ranges and a clip's fit are all read from this limited project, so they agree
// with each other on which features count.
EditProject TakesController::reducedEdit() const
{
    return context_.store->project().limitedToFeatures(context_.configuration.features);
}

void TakesController::play(VideoFeel feel) const
{
    if (context_.theme.haptics)
        context_.theme.haptics->play(feel);
}

// The pointer leads into choices_ and dangles once refresh() replaces the list; callers copy the
// choice before doing anything that may refresh.
const TakeChoice* TakesController::choice(const QUuid& choiceID) const
{
    const auto found = std::find_if(choices_.begin(), choices_.end(),
                                    [&](const TakeChoice& candidate) { return candidate.id == choiceID; });
    return found == choices_.end() ? nullptr : &*found;
}

void TakesController::stopAndPause()
{
    if (alonePlayer_)
        alonePlayer_->stop();
    if (context_.playback)
        context_.playback->pause();
}

void TakesController::refresh()
{
    // With the feature off the list is emptied and the rest still runs, so counts already on the
    // timeline are cleared and an open panel is closed.
    if (!context_.configuration.features.contains(VideoEditorFeatures::takes))
        choices_.clear();
    else
        choices_ = YDVideoEditModel::takeChoices(reducedEdit());

    // The first choice of a clip gives its count.
    QHash<QUuid, int> counts;
    // A clip with two choices, of 3 and then 2 takes, is counted as 3.
    for (const TakeChoice& each : choices_)
        if (!counts.contains(each.clip))
            counts.insert(each.clip, int(each.takes.size()));
    // The clip blocks and their accessibility are rebuilt only when a count differs, as refresh()
    // may run for changes that touch no takes.
    if (context_.timeline && counts != context_.timeline->takeCounts) {
        context_.timeline->takeCounts = std::move(counts);
        context_.timeline->refreshClipBlocks();
        context_.timeline->refreshAccessibility();
    }
    refreshPanel();
}

void TakesController::openTakes(const QUuid& clipID)
{
    // Comes before the lookup, so that if the commit refreshes the choices, the search runs on the
    // new list.
    context_.store->commitInteractiveChange();
    const auto found = std::find_if(choices_.begin(), choices_.end(),
                                    [&](const TakeChoice& candidate) { return candidate.clip == clipID; });
    if (found == choices_.end())
        return;
    // Copied because select() below may refresh choices_ and leave the iterator dangling.
    const TakeChoice opened = *found;
    stopAndPause();
    context_.store->select(EditorSelection::clip(clipID));
    EditorPanelController* panel = makePanel(opened);
    if (sheets_)
        sheets_->show(panel);
}

EditorPanelController* TakesController::makePanel(const TakeChoice& choice)
{
    auto content = std::make_shared<TakesPanelContent>(choice.id, context_.theme);
    auto* panel = new EditorPanelController(QStringLiteral("Takes"), std::nullopt, context_.theme, {});
    panel->setRowSpacing(0); // rows lie edge to edge and draw their own dividers
    content->panel = panel;
    const std::weak_ptr<TakesController> weak = weak_from_this();
    const QUuid choiceID = choice.id;
    content->onSwap = [weak, choiceID](const QUuid& take) {
        if (auto self = weak.lock())
            self->swapFromPanel(take, choiceID);
    };
    content->onPlay = [weak, choiceID](const QUuid& take) {
        if (auto self = weak.lock())
            self->playTake(take, choiceID);
    };
    // The panel refers to its content weakly here, so this callback does not keep the content
    // alive after content_ lets go of it.
    const std::weak_ptr<TakesPanelContent> weakContent = content;
    panel->onDismiss = [weak, weakContent] {
        if (auto self = weak.lock())
            self->panelDismissed(weakContent);
    };
    // Replaces the content of any earlier panel; panelDismissed() relies on this to tell an old
    // panel's dismissal from the current one's.
    content_ = content;
    content->update(choice);
    return panel;
}

void TakesController::refreshPanel()
{
    if (!content_)
        return;
    const TakeChoice* found = choice(content_->choiceID);
    // The choice went away, for instance with its clip. content_ is left for the dismiss callback
    // to clear.
    if (!found) {
        if (content_->panel)
            content_->panel->dismiss(true);
        return;
    }
    // The sheet is fitted again only when update() returns true and this panel is the one showing,
    // so another panel's height is left alone.
    if (content_->update(*found) && content_->panel && sheets_ && sheets_->activePanel() == content_->panel)
        sheets_->fit(content_->panel);
}

// True only when the project changed. Picking the take that already plays returns early, before
// playback is stopped or any haptic is played.
bool TakesController::swapTake(const QUuid& takeID, const QUuid& choiceID)
{
    const TakeChoice* found = choice(choiceID);
    if (!found || found->playing.id() == takeID)
        return false;
    const std::shared_ptr<TakesHost> strongHost = host.lock();
    if (!strongHost)
        return false;
    stopAndPause();
    const bool changed = strongHost->applyChange(
        [choiceID, takeID](const EditProject& project) {
            return YDVideoEditModel::choosingTake(project, choiceID, takeID, [] { return QUuid::createUuid(); });
        },
        false);
    if (!changed)
        return false;
    play(VideoFeel::snap);
    return true;
}

void TakesController::swapFromPanel(const QUuid& takeID, const QUuid& choiceID)
{
    if (!swapTake(takeID, choiceID))
        return;
    // A copy: the selection's notice may refresh the choices.
    const TakeChoice* found = choice(choiceID);
    // Looked up anew since the swap may have refreshed choices_, and the choice may no longer be
    // in it.
    if (!found)
        return;
    const TakeChoice swapped = *found;
    context_.store->select(EditorSelection::clip(swapped.clip));
    // The range follows the choice's playing take, so it shows the new take only if choices_ was
    // refreshed while the change was applied.
    if (const auto range = playingRange(swapped)) {
        if (context_.playback) {
            context_.playback->seek(range->lowerBound, true);
            context_.playback->pendingPreview = PlaybackPreview{PlaybackPreview::Range{*range}};
        }
        if (context_.timeline)
            context_.timeline->setPlayheadTime(range->lowerBound);
    }
    // Searched for after the swap and the selection, either of which may have rebuilt the rows. It
    // stays null when the panel is closed or has no row for the take.
    QWidget* element = nullptr;
    if (content_)
        for (const QPointer<TakeRow>& row : content_->rows())
            if (row && row->content().id == takeID)
                element = row;
    ui::postAccessibilityNotification(ui::AccessibilityNotification::layoutChanged, element);
    announceForAccessibility(QStringLiteral("Take swapped"));
}

// Gives the one span that covers every playing line of the take: lines at 4 to 6 and 9 to 11
// seconds give 4 to 11, the gap included. Empty when none of them plays.
std::optional<ClosedRange<double>> TakesController::playingRange(const TakeChoice& choice) const
{
    QSet<QUuid> lines;
    for (const ProjectLine& line : choice.playing.lines)
        lines.insert(line.id);
    std::optional<ClosedRange<double>> result;
    for (const ScriptRow& row : YDVideoEditModel::scriptRows(reducedEdit())) {
        if (!lines.contains(row.id()) || !row.state.playing)
            continue;
        const ClosedRange<double>& range = *row.state.playing;
        result = result ? ClosedRange<double>{std::min(result->lowerBound, range.lowerBound),
                                              std::max(result->upperBound, range.upperBound)}
                        : range;
    }
    return result;
}

void TakesController::playTake(const QUuid& takeID, const QUuid& choiceID)
{
    if (!alonePlayer_)
        return;
    // The id is copied before stop(), since afterwards the player may no longer have a current
    // take to compare with.
    const std::optional<QUuid> playingNow =
        alonePlayer_->current() ? std::optional<QUuid>(alonePlayer_->current()->id) : std::nullopt;
    alonePlayer_->stop();
    if (playingNow == takeID)
        return; // a second tap stops it
    const TakeChoice* found = choice(choiceID);
    if (!found)
        return;
    const auto take = std::find_if(found->takes.begin(), found->takes.end(),
                                   [&](const LineTake& candidate) { return candidate.id() == takeID; });
    if (take == found->takes.end())
        return;
    if (context_.playback)
        context_.playback->pause();

    // The take is framed as the choice's clip is in the edit; fill stands when that clip is not
    // found.
    EditFit fit = EditFit::fill;
    const EditProject shown = reducedEdit();
    for (const EditClip& clip : shown.clips)
        if (clip.id == found->clip)
            fit = clip.fit;
    // Playback can outlast both the controller and the panel, so each callback that updates the
    // panel checks for the two of them when it runs.
    const std::weak_ptr<TakesController> weak = weak_from_this();
    alonePlayer_->play(
        aloneProject(*take, fit), takeID,
        [weak, takeID] {
            if (auto self = weak.lock(); self && self->content_)
                self->content_->setPlaying(takeID);
        },
        // The player reports the fraction of the whole play, which is the take's length.
        [weak](double fraction) {
            if (auto self = weak.lock(); self && self->content_)
                self->content_->setProgress(fraction);
        },
        [weak] {
            if (auto self = weak.lock(); self && self->content_)
                self->content_->setPlaying(std::nullopt);
        },
        [weak] {
            if (auto self = weak.lock())
                self->showPlayFailure();
        });
}

// Builds a throwaway project with one clip per piece. Lines keep the take's order, and the pieces
// within a line are sorted by in point, so pieces starting at 8 and 3 play as 3, then 8. The
// store's project is only read, for its aspect and captions.
EditProject TakesController::aloneProject(const LineTake& take, EditFit fit) const
{
    const EditProject& shown = context_.store->project();
    std::vector<EditClip> clips;
    for (const ProjectLine& line : take.lines) {
        std::vector<LinePiece> pieces(line.pieces.begin(), line.pieces.end());
        std::stable_sort(pieces.begin(), pieces.end(),
                         [](const LinePiece& a, const LinePiece& b) { return a.inPoint < b.inPoint; });
        for (const LinePiece& piece : pieces)
            clips.push_back(EditClip{.id = QUuid::createUuid(), .source = line.source, .inPoint = piece.inPoint,
                                     .outPoint = piece.outPoint, .fit = fit});
    }
    EditProject project;
    project.aspect = shown.aspect;
    project.captions = shown.captions;
    project.clips = std::move(clips);
    project.jlCuts = true;
    project.captionsFollowClips = false;
    return project;
}

void TakesController::panelDismissed(const std::weak_ptr<TakesPanelContent>& dismissed)
{
    // If a second panel opens while the first is closing, content_ already belongs to the second,
    // and the first one's dismissal must neither stop its playback nor clear its content.
    if (content_ != dismissed.lock())
        return; // an older panel whose content was already replaced
    if (alonePlayer_)
        alonePlayer_->stop();
    content_.reset();
}

void TakesController::showPlayFailure()
{
    play(VideoFeel::failure);
    if (context_.toast)
        context_.toast->show(QStringLiteral("Couldn't play that take"),
                             context_.theme.image(EditorIcon::notice, 14, QStringLiteral("exclamationmark.circle"),
                                                  ui::SymbolWeight::regular));
}

} // namespace YDVideoEditor
