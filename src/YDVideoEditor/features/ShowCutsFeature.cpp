/*
 * Runs a mode that draws the footage cut from the script on the timeline, with a panel for one cut
 * line at a time. refresh() rebuilds footage_ from the project, and the header's count, the
 * timeline and the panel are all fed from that list. isShowing_ holds the mode and playing_ the
 * line being played alone; selecting something, playing the edit or covering the editor closes the
 * panel, which also stops that playback. install() needs the object to be owned by a shared_ptr
 * already, because its callbacks are made from weak_from_this().
 */
#include "YDVideoEditor/features/ShowCutsFeature.h"

#include "YDVideoEditor/playback/AlonePlayer.h"
#include "YDVideoEditor/panels/EditorPanelController.h"
#include "YDVideoEditor/panels/PanelTransport.h"
#include "YDVideoEditor/script-panels/ScriptController.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "edit-model/YDVideoEditModel/edits/ScriptRows.h"

#include "YDVideoEditor/store/look/ResizeWatch.h"
#include "platform/ui/Traits.h"
#include <QHash>

namespace YDVideoEditor {

using YDVideoEditModel::CutFootage;
using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditFit;
using YDVideoEditModel::EditProject;
using YDVideoEditorCore::VideoFeel;


// MARK: - Host

ShowCutsHost::ShowCutsHost(EditorContext context, EditorFeatureParts parts)
    : context_(std::move(context)), parts_(std::move(parts))
{
}

const EditProject& ShowCutsHost::project() const { return context_.store->project(); }

bool ShowCutsHost::hasScript() const
{
    // Both an unset getter and a getter that returns null count as having no script.
    ScriptController* script = parts_.script ? parts_.script() : nullptr;
    return script && script->hasScript();
}

EditorSelection ShowCutsHost::selection() const { return context_.store->selection(); }

void ShowCutsHost::clearSelection()
{
    // Does nothing on a closed or dead store, and leaves an empty selection alone so that no
    // needless change goes out.
    if (context_.store->didClose() || context_.store->isDead() || context_.store->selection().kind() == EditorSelection::Kind::none)
        return;
    context_.store->select(EditorSelection::none());
}

void ShowCutsHost::pausePlayback() { PanelTransport::pause(context_); }

void ShowCutsHost::restoreLine(const QUuid& lineID)
{
    if (ScriptController* script = parts_.script ? parts_.script() : nullptr)
        script->toggleLine(lineID, 0, true);
}

void ShowCutsHost::showToast(const QString& text, EditorIcon icon)
{
    YDVideoEditor::showToast(context_, text, icon, QStringLiteral("exclamationmark.circle"));
}

// MARK: - Mode

ShowCutsFeature::ShowCutsFeature(EditorContext context, std::shared_ptr<AlonePlayer> alonePlayer,
                                 std::shared_ptr<ShowCutsEditing> host)
    : context_(std::move(context)), header_(new CutsHeaderView(context_.theme)),
      panel_(new CutPiecePanelView(context_.theme)), host_(std::move(host)), alonePlayer_(std::move(alonePlayer))
{
    // Capturing plain `this` holds because laidHeight_ is a member and goes away with the object.
    laidHeight_.setOnChange([this] {
        if (onHeaderHeightChange)
            onHeaderHeightChange();
    });
}

ShowCutsFeature::~ShowCutsFeature()
{
    // A view with a parent is deleted by that parent; only one without is deleted here, or it
    // would be freed twice.
    if (header_ && !header_->parentWidget())
        delete header_;
    if (panel_ && !panel_->parentWidget())
        delete panel_;
}

// Only the panel is given a parent here; the header gets its callback and starts folded at height
// 0 until foldHeader opens it.
void ShowCutsFeature::install(QWidget* root, QWidget* toast, std::function<QRectF()> bottomPanelGuide)
{
    std::weak_ptr<ShowCutsFeature> weak = weak_from_this();
    header_->setUp();
    header_->onToggle = [weak] {
        if (auto self = weak.lock())
            self->toggle();
    };
    headerHeight_ = 0;
    header_->setFolded(true);
    panel_->setUp();
    panel_->setParent(root);
    if (toast)
        panel_->stackUnder(toast);
    guide_ = std::move(bottomPanelGuide);
    panel_->onAction = [weak](const CutPiecePanelView::Action& action) {
        if (auto self = weak.lock())
            self->handle(action);
    };
    if (root)
        new ResizeWatch(root, [weak] {
            if (auto self = weak.lock())
                self->placePanel();
        });
}

void ShowCutsFeature::placePanel()
{
    if (!panel_ || !guide_)
        return;
    const QRectF guide = guide_();
    const double height = panel_->sizeThatFits({guide.width(), 1e6}).height();
    // The panel stands on the guide's bottom edge and grows upward: with the bottom at 700 and a
    // height of 120 its top is at 580.
    ui::setFrame(panel_, QRectF(guide.left(), guide.bottom() - height, guide.width(), height));
}

// The pointer leads into footage_ and is good only until refresh() next rebuilds the list. Null
// means the line has no cut footage.
const CutFootage* ShowCutsFeature::footageFor(const QUuid& lineID) const
{
    for (const auto& item : footage_)
        if (item.line.id == lineID)
            return &item;
    return nullptr;
}

void ShowCutsFeature::showCuts(bool shows)
{
    if (context_.timeline)
        context_.timeline->setShowsCuts(shows, shows ? footage_ : std::vector<CutFootage>{});
}

// The order matters: footage_ is renewed first, since the header, timeline and panel below read
// it. Without a script it is emptied before leaveMode(), so the header is updated with 0.
void ShowCutsFeature::refresh()
{
    const bool script = host_->hasScript();
    if (script) {
        footage_ = YDVideoEditModel::cutFootage(host_->project());
    } else {
        footage_.clear();
        if (isShowing_)
            leaveMode();
    }
    foldHeader(script);
    header_->update(int(footage_.size()), isShowing_);
    if (isShowing_)
        showCuts(true);
    // The piece being played may no longer match the edit, so its playback ends even if the panel
    // stays open.
    stopCutPlayback();
    if (panel_->content()) {
        // An open panel is filled again from the new footage, or closed when its line is no longer
        // cut, for example after it was restored.
        if (const CutFootage* item = footageFor(panel_->content()->lineID))
            showPanel(*item);
        else
            closePanel();
    }
}

void ShowCutsFeature::foldHeader(bool hasScript)
{
    const double height = hasScript && !sheetShowing_ ? 40 : 0;
    header_->setFolded(height == 0);
    CutsPillButton* pill = header_->pill();
    // A pill that sits outside the header isn't covered by the header's folding, so it has to be
    // hidden itself.
    pill->setVisible(!(header_->isFolded() && !header_->holdsPill()));
    // Compares the target height, not the animated one, so a refresh during the fold doesn't start
    // the spring again.
    if (headerHeight_ == height)
        return;
    headerHeight_ = height;
    // Off screen there is nothing to watch: the header takes its height at once.
    const QWidget* superview = header_->parentWidget();
    if (!superview || !superview->isVisible() || ui::isReduceMotionEnabled())
        laidHeight_.set(height);
    else
        laidHeight_.animateTo(height, ui::Animation::spring(0.3, 0.9, 0, QStringLiteral("cuts.header.fold")));
}

void ShowCutsFeature::toggle()
{
    playFeel(context_, VideoFeel::step);
    closePanel();
    if (isShowing_) {
        isShowing_ = false;
        showCuts(false);
    } else {
        // selectionChanged() ignores an empty selection, so clearing it here doesn't throw the
        // editor out of the mode being entered.
        host_->clearSelection();
        isShowing_ = true;
        showCuts(true);
    }
    const int count = int(footage_.size());
    header_->update(count, isShowing_);
    QString text;
    if (!isShowing_)
        text = QStringLiteral("Cuts hidden");
    else if (count == 0)
        text = QStringLiteral("No cuts");
    else if (count == 1)
        text = QStringLiteral("Showing 1 cut");
    else
        text = QStringLiteral("Showing ") + QString::number(count) + QStringLiteral(" cuts");
    announceForAccessibility(text);
}

void ShowCutsFeature::selectPiece(const QUuid& lineID)
{
    const CutFootage* item = footageFor(lineID);
    if (!item)
        return;
    // Copied because pausing and clearing the selection reach other parts of the editor; if that
    // led to a refresh, the pointer into footage_ would dangle.
    const CutFootage found = *item;
    // Selecting the piece whose panel is already open lets its playback go on; another piece stops
    // it.
    if (!panel_->content() || panel_->content()->lineID != lineID)
        stopCutPlayback();
    host_->pausePlayback();
    host_->clearSelection();
    if (context_.timeline) {
        context_.timeline->selectedCutPiece = lineID;
        context_.timeline->refreshCutPieceSelection();
    }
    showPanel(found);
}

void ShowCutsFeature::showPanel(const CutFootage& footage)
{
    const EditProject& project = host_->project();
    // Maps each line's id to its position in the script; when an id occurs twice the first
    // position is kept.
    QHash<QUuid, int> order;
    for (int i = 0; i < int(project.lines.size()); ++i)
        if (!order.contains(project.lines[std::size_t(i)].id))
            order.insert(project.lines[std::size_t(i)].id, i);
    QStringList words;
    for (const auto& row : YDVideoEditModel::scriptRows(project))
        if (row.id() == footage.line.id) {
            for (const auto& word : row.words)
                words << word.text;
            break;
        }
    panel_->setContent(CutPiecePanelView::makeContent(footage, words, order));
    placePanel();
}

// Can be called with nothing open: stopCutPlayback() returns early and the rest only clears what
// is already clear.
void ShowCutsFeature::closePanel()
{
    stopCutPlayback();
    if (context_.timeline) {
        context_.timeline->selectedCutPiece.reset();
        context_.timeline->refreshCutPieceSelection();
    }
    panel_->setContent(std::nullopt);
}

void ShowCutsFeature::stopCutPlayback()
{
    if (!playing_)
        return;
    // Cleared before the player is stopped, so a finish callback that arrives from stop() no
    // longer matches its line and does nothing.
    playing_.reset();
    if (alonePlayer_)
        alonePlayer_->stop();
    panel_->setPlaying(false);
}

// Ends the mode as toggle() does, but without the haptic and the spoken announcement, as the user
// didn't ask for it directly.
void ShowCutsFeature::leaveMode()
{
    closePanel();
    isShowing_ = false;
    showCuts(false);
    header_->update(int(footage_.size()), false);
}

void ShowCutsFeature::handle(const CutPiecePanelView::Action& action)
{
    switch (action.kind) {
    case CutPiecePanelView::Action::Kind::keep:
        closePanel();
        break;
    case CutPiecePanelView::Action::Kind::play:
        playAlone(action.lineID);
        break;
    case CutPiecePanelView::Action::Kind::restore:
        // The panel isn't closed here; refresh() does that once the line has left the footage.
        host_->restoreLine(action.lineID);
        break;
    }
}

// Builds a throwaway project with one clip per cut piece, in order, at the footage's speed. Only
// aspect and captions come from the shown edit; the other fields keep their defaults, and the
// project itself is not touched.
EditProject ShowCutsFeature::aloneProject(const CutFootage& footage) const
{
    const EditProject& shown = host_->project();
    EditFit fit = EditFit::fill;
    if (!shown.clips.empty()) {
        const int index = footage.slot - 1;
        // The fit is borrowed from the clip just before the slot: slot 3 takes clips[2]. Slot 0
        // gives index -1 and, like a slot past the end, falls back to the first clip. With no
        // clips at all the fit stays fill.
        fit = index >= 0 && index < int(shown.clips.size()) ? shown.clips[std::size_t(index)].fit : shown.clips[0].fit;
    }
    std::vector<EditClip> clips;
    for (const auto& piece : footage.pieces)
        clips.push_back(EditClip{.id = QUuid::createUuid(),
                                 .source = footage.line.source,
                                 .inPoint = piece.lowerBound,
                                 .outPoint = piece.upperBound,
                                 .speed = footage.speed,
                                 .volume = 1,
                                 .audioLead = 0,
                                 .audioTail = 0,
                                 .fit = fit});
    EditProject project;
    project.aspect = shown.aspect;
    project.captions = shown.captions;
    project.clips = std::move(clips);
    return project;
}

void ShowCutsFeature::playAlone(const QUuid& lineID)
{
    // A second tap on the line being played stops it.
    if (playing_ == lineID) {
        stopCutPlayback();
        return;
    }
    const CutFootage* item = footageFor(lineID);
    if (!item || !alonePlayer_)
        return;
    host_->pausePlayback();
    // Set before the player starts, so a stop that comes while it is still getting ready has
    // something to cancel. The panel's button changes only when the player reports the start.
    playing_ = lineID;
    const EditProject project = aloneProject(*item);
    std::weak_ptr<ShowCutsFeature> weak = weak_from_this();
    alonePlayer_->play(
        project, lineID,
        [weak] {
            if (auto self = weak.lock())
                self->panel_->setPlaying(true);
        },
        [](double) {},
        [weak, lineID] {
            auto self = weak.lock();
            // A late finish of an earlier piece is ignored: if A ends after B was started,
            // playing_ holds B and the button stays as it is.
            if (!self || self->playing_ != lineID)
                return;
            self->playing_.reset();
            self->panel_->setPlaying(false);
        },
        [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            self->playing_.reset();
            self->panel_->setPlaying(false);
            playFeel(self->context_, VideoFeel::failure);
            self->host_->showToast(QStringLiteral("Couldn't play that cut"), EditorIcon::notice);
        });
}

// MARK: - Plug-in events

void ShowCutsFeature::projectChanged(bool interactive)
{
    // During an interactive change the list isn't rebuilt, so pieces and panel stay as of the last
    // finished change.
    if (!interactive)
        refresh();
}

void ShowCutsFeature::selectionChanged()
{
    // The feature clears the selection itself in toggle() and selectPiece(), so only a real
    // selection ends the mode.
    if (host_->selection().kind() == EditorSelection::Kind::none)
        return;
    closePanel();
    if (isShowing_)
        leaveMode();
}

void ShowCutsFeature::playingChanged(bool playing)
{
    // Closing the panel also stops the piece, so it doesn't play on over the edit.
    if (playing)
        closePanel();
}

void ShowCutsFeature::panelsChanged(bool covered)
{
    if (covered == sheetShowing_)
        return;
    // Stored before foldHeader(), which reads it to fold the header while a sheet covers the
    // editor.
    sheetShowing_ = covered;
    if (covered)
        closePanel();
    foldHeader(host_->hasScript());
}

} // namespace YDVideoEditor
