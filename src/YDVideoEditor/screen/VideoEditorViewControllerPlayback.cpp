// The editor screen's playback: the bridge's answers for the transport and the preview
// pipeline, and the control bar under the preview (play, time, fit, undo and redo) with its
// place in either layout.

#include "YDVideoEditor/screen/VideoEditorViewController.h"

#include "YDVideoEditor/screen/VideoEditorBridge.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/preview-gestures/PreviewGestures.h"
#include "YDVideoEditor/screen/EditorCommands.h"
#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/playback/Transport.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/View.h"
#include "YDVideoEditor/playback/AlonePlayer.h"
#include "YDVideoEditor/features/CutoutQueue.h"
#include "YDVideoEditor/preview/SafeZonePreview.h"
#include "YDVideoEditor/script-panels/ScriptController.h"

namespace YDVideoEditor {

using YDVideoEditorCore::VideoFeel;

namespace {

// Where the control bar's views go, in points. Every button is as tall as a touch and
// centred on the bar.
struct ControlBarMetrics {
    double buttonHeight = 44;
    // Undo, redo, the safe-zone button and fit.
    double rowButtonWidth = 38;
    // Column: play in the middle, the time from the leading edge up to play, the row of
    // buttons from the trailing edge.
    double columnPlayWidth = 48;
    double columnTimeInset = 18;
    double columnTrailingInset = 8;
    // Wide: undo and redo from the leading edge, play (round) and the time centred as one
    // group, the safe-zone button at the trailing edge.
    double wideInset = 20;
    double widePlaySide = 36;
    double widePlayToTime = 12;
};

constexpr ControlBarMetrics controlBarMetrics;

} // namespace

// The bridge: the transport.
EditorPlayback* VideoEditorViewController::Bridge::playback() const
{
    return screen ? screen->playback_.get() : nullptr;
}

bool VideoEditorViewController::Bridge::hasItem() const { return playback() && playback()->item; }

double VideoEditorViewController::Bridge::position() const
{
    const double time = playback() ? playback()->position() : 0;
    return std::isfinite(time) ? time : 0;
}

double VideoEditorViewController::Bridge::rate() const { return playback() ? playback()->player()->rate() : 0; }

void VideoEditorViewController::Bridge::tickPlayback()
{
    if (playback())
        playback()->tick();
}

bool VideoEditorViewController::Bridge::isInteracting() const { return timeline() && timeline()->isInteracting(); }

void VideoEditorViewController::Bridge::followPlayhead()
{
    if (timeline())
        timeline()->followPlayback();
}

void VideoEditorViewController::Bridge::fadePlayBadge(bool playing)
{
    if (screen && screen->preview_)
        screen->preview_->setPlaying(playing);
}

void VideoEditorViewController::Bridge::setPreviewAccessibilityValue(const QString& value)
{
    if (screen && screen->preview_)
        screen->preview_->setAccessibilityValue(value);
}

void VideoEditorViewController::Bridge::setPill(const std::optional<QString>& text)
{
    if (screen && screen->preview_)
        screen->preview_->setPill(text);
}

void VideoEditorViewController::Bridge::followPlayheadInPreview(double time)
{
    if (screen && screen->previewGestures_)
        screen->previewGestures_->followPlayhead(time);
}

void VideoEditorViewController::Bridge::followPlayheadInScript(double seconds)
{
    if (screen && screen->script_)
        screen->script_->followPlayhead(seconds);
}

void VideoEditorViewController::Bridge::stopAlonePlayer()
{
    if (screen && screen->alonePlayer_)
        screen->alonePlayer_->stop();
}

void VideoEditorViewController::Bridge::finishInlineCaptionEdit()
{
    if (screen && screen->captions_)
        screen->captions_->finishInlineEdit();
}

bool VideoEditorViewController::Bridge::hasCutoutNeeds() const
{
    return screen && screen->cutoutQueue_ && !screen->cutoutQueue_->needs().isEmpty();
}

std::optional<TransportWork> VideoEditorViewController::Bridge::cutoutWork(const QUuid& itemID) const
{
    if (!screen || !screen->cutoutState)
        return std::nullopt;
    const auto state = screen->cutoutState(itemID);
    if (!state || !state->isBusy())
        return std::nullopt;
    return TransportWork{state->phase == ClipCutoutState::Phase::paused ? TransportWork::Kind::paused
                                                                        : TransportWork::Kind::working,
                         state->fraction};
}

// The bridge: the preview pipeline.
void VideoEditorViewController::Bridge::mediaDidLoad()
{
    if (screen)
        screen->recheckCloudCopies();
    if (screen && screen->script_)
        screen->script_->loadSpokenOverlayNames();
    if (screen)
        screen->loadImageOverlayNames();
}

void VideoEditorViewController::Bridge::refreshTools()
{
    if (screen && screen->tools_)
        screen->tools_->refresh();
}

void VideoEditorViewController::Bridge::editorDidOpen()
{
    if (screen)
        screen->markOpened();
}

void VideoEditorViewController::buildControlBar()
{
    controlBar_ = new ui::View(view());
    // A new text in the time label (the clock, or Select mode's count) asks the bar to
    // place its views again, so the label gets the width the text needs.
    controlBar_->installEventFilter(this);
    timeLabel_ = new ui::Label(QString(), controlBar_);
    timeLabel_->setFont(theme_.uiFont(13, QFont::Medium));
    timeLabel_->setTextColor(theme_.appearance.colors.textSecondary);
    timeLabel_->setAccessibilityLabel(QStringLiteral("Time"));
    timeLabel_->setAccessibilityIdentifier(QStringLiteral("editor_time"));
    const auto makeButton = [this](EditorIcon icon, double points, const char* fallback, ui::SymbolWeight weight,
                                   const QString& label, ui::Color foreground) {
        auto* button = new EditorButton(controlBar_);
        EditorButton::Configuration look;
        look.image = theme_.image(icon, points, QString::fromLatin1(fallback), weight);
        look.imagePoints = points;
        look.foreground = foreground;
        button->setConfiguration(look);
        button->setAccessibilityLabel(label);
        return button;
    };
    const auto& colors = theme_.appearance.colors;
    playButton_ = makeButton(EditorIcon::play, 20, "play.fill", ui::SymbolWeight::semibold, QStringLiteral("Play"),
                             colors.textPrimary);
    playButton_->setAccessibilityIdentifier(QStringLiteral("editor_play"));
    fitButton_ = makeButton(EditorIcon::fitTimeline, 17, "arrow.left.and.right.square", ui::SymbolWeight::regular,
                            QStringLiteral("Fit timeline"), colors.textSecondary);
    undoButton_ = makeButton(EditorIcon::undo, 17, "arrow.uturn.backward", ui::SymbolWeight::medium,
                             QStringLiteral("Undo"), colors.textPrimary);
    redoButton_ = makeButton(EditorIcon::redo, 17, "arrow.uturn.forward", ui::SymbolWeight::medium,
                             QStringLiteral("Redo"), colors.textPrimary);
    fitButton_->setAccessibilityIdentifier(QStringLiteral("editor_fit_timeline"));
    fitButton_->setAccessibilityHint(QStringLiteral("Zooms the timeline to show the whole video"));
    undoButton_->setAccessibilityIdentifier(QStringLiteral("editor_undo"));
    redoButton_->setAccessibilityIdentifier(QStringLiteral("editor_redo"));
    // Enabled history buttons read primary, disabled ones tertiary.
    for (EditorButton* button : {undoButton_, redoButton_}) {
        button->configurationUpdateHandler = [primary = colors.textPrimary,
                                              tertiary = colors.textTertiary](EditorButton& b) {
            auto look = b.configuration();
            look.foreground = b.isEnabled() ? primary : tertiary;
            b.setConfiguration(look);
        };
    }
    fitButton_->addAction(ui::ControlEvent::primaryActionTriggered, ui::guarded(this, [this] {
        if (theme_.haptics)
            theme_.haptics->play(VideoFeel::step);
        timeline_->zoomToFit();
    }));
    undoButton_->addAction(ui::ControlEvent::primaryActionTriggered, ui::guarded(this, [this] {
        undo();
    }));
    redoButton_->addAction(ui::ControlEvent::primaryActionTriggered, ui::guarded(this, [this] {
        redo();
    }));
}

void VideoEditorViewController::refreshHistoryButtons()
{
    undoButton_->setEnabled(store_->history().canUndo());
    redoButton_->setEnabled(store_->history().canRedo());
}

void VideoEditorViewController::placeControlBar()
{
    const ControlBarMetrics& m = controlBarMetrics;
    const double w = controlBar_->width();
    const double h = controlBar_->height();
    const double mid = h / 2;
    const double buttonTop = mid - m.buttonHeight / 2;
    const QSizeF time = timeLabel_->sizeHint();
    if (layout_ == EditorLayout::Kind::column) {
        const double playLeft = w / 2 - m.columnPlayWidth / 2;
        ui::setFrame(playButton_, QRectF(playLeft, buttonTop, m.columnPlayWidth, m.buttonHeight));
        ui::setFrame(timeLabel_, QRectF(m.columnTimeInset, mid - time.height() / 2,
                                        std::min(time.width(), playLeft - m.columnTimeInset), time.height()));
        // Undo, redo, the safe-zone button when there is one, fit, from the trailing edge.
        std::vector<EditorButton*> row{undoButton_, redoButton_};
        if (safeZones_ && safeZones_->button())
            row.push_back(safeZones_->button());
        row.push_back(fitButton_);
        double x = w - m.columnTrailingInset - double(row.size()) * m.rowButtonWidth;
        for (EditorButton* b : row) {
            ui::setFrame(b, QRectF(x, buttonTop, m.rowButtonWidth, m.buttonHeight));
            x += m.rowButtonWidth;
        }
    } else {
        ui::setFrame(undoButton_, QRectF(m.wideInset, buttonTop, m.rowButtonWidth, m.buttonHeight));
        ui::setFrame(redoButton_, QRectF(m.wideInset + m.rowButtonWidth, buttonTop, m.rowButtonWidth, m.buttonHeight));
        // Play and time together are centred.
        const double timeLeft = m.widePlaySide + m.widePlayToTime;
        const double group = timeLeft + time.width();
        const double left = w / 2 - group / 2;
        ui::setFrame(playButton_, QRectF(left, mid - m.widePlaySide / 2, m.widePlaySide, m.widePlaySide));
        ui::setFrame(timeLabel_, QRectF(left + timeLeft, mid - time.height() / 2, time.width(), time.height()));
        if (safeZones_ && safeZones_->button())
            ui::setFrame(safeZones_->button(), QRectF(w - m.wideInset - m.rowButtonWidth, buttonTop, m.rowButtonWidth,
                                                      m.buttonHeight));
    }
    // Only a new layout changes the button's look. A configuration set anyway asks the bar
    // to lay out again, and this runs on that request: the bar would place itself, and
    // repaint, for ever.
    const auto background = layout_ == EditorLayout::Kind::wide ? std::optional(theme_.appearance.colors.raised)
                                                                : std::nullopt;
    const double cornerRadius = layout_ == EditorLayout::Kind::wide ? m.widePlaySide / 2 : 0;
    auto look = playButton_->configuration();
    if (look.background == background && look.cornerRadius == cornerRadius)
        return;
    look.background = background;
    look.cornerRadius = cornerRadius;
    playButton_->setConfiguration(look);
}

} // namespace YDVideoEditor
