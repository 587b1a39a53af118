// The camera screen's layout: every view built, styled and wired once, and placed on
// every layout pass in a portrait column as tall as the window (black beside it).

#include "YDVideoCapture/screen/RecordingScreen.h"

#include "YDVideoCapture/screen/RecordingViewController.h"
#include "YDVideoCapture/views/Motion.h"
#include "platform/ui/Accessibility.h"

#include <QDateTime>
#include <QNativeGestureEvent>
#include <QWheelEvent>

#include <algorithm>

namespace YDVideoCapture {

namespace {

// The preview ends where this bar begins. In a column 800 tall the bar runs from 738 to 800 and
// the preview from 0 to 738.
constexpr double kBottomBar = 62;
// The zone takes no room of its own: it lies over the preview's lower end, from 568 to 738 in a
// column 800 tall.
constexpr double kZoneHeight = 170;
// Both the sheet's height and how far its top stands above the column's bottom while sheetOffset
// is 0.
constexpr double kSheetTop = 252;
// The longest gap between two taps that still makes a pair; a gap of exactly 300 counts.
constexpr int kDoubleTapMilliseconds = 300;
// The shade behind the rail, along the preview's trailing edge.
constexpr double kRailShadeWidth = 200;
// The close button and the rail, in the preview's top corners.
constexpr double kCornerSide = 6;
constexpr double kCornerTop = 8;
constexpr double kCloseSide = 44;
// The room the title pill leaves beside it for the close button and the rail.
constexpr double kTitleRoom = 150;
// The quality badge, the tip, the teleprompter, its controls and the voice note stand in
// a stack in from the sides, the tip (or the teleprompter) a little under the badge and
// each of the others just under the one above.
constexpr double kStackInset = 14;
constexpr double kStackTop = 10;
constexpr double kStackGap = 8;
constexpr QSizeF kFootageButton(54, 48);
// Width over height of a 9:16 picture.
constexpr double kSafeZoneAspect = 9.0 / 16.0;

QRectF portrait(const QRectF& bounds)
{
    const double width = std::min(bounds.width(), bounds.height() * 9.0 / 16.0);
    return QRectF(bounds.center().x() - width / 2, bounds.top(), width, bounds.height());
}

// Unlike a frame given by its corner, this one grows evenly on both sides when the size changes,
// which keeps pills in place when their text does.
QRectF centredAt(QPointF centre, QSizeF size)
{
    QRectF rect(QPointF(), size);
    rect.moveCenter(centre);
    return rect;
}

// The 9:16 rectangle that covers `bounds`, centred on them.
QRectF safeZoneFrame(const QRectF& bounds)
{
    // An empty preview, as before the first real layout pass, has no aspect to compare: the
    // division below needs a height above zero.
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return bounds;
    // Covering means that one side matches and the other overhangs. A preview of 450 x 738 is
    // wider than 9:16 (0.61 against 0.5625), so the width stays 450 and the height becomes 800, 31
    // beyond the preview at the top and at the bottom. A narrower preview keeps its height and
    // overhangs at the sides.
    QSizeF size = bounds.width() / bounds.height() > kSafeZoneAspect
                      ? QSizeF(bounds.width(), bounds.width() / kSafeZoneAspect)
                      : QSizeF(bounds.height() * kSafeZoneAspect, bounds.height());
    return centredAt(bounds.center(), size);
}

// Pinches on the preview: the trackpad's zoom gesture, or Ctrl and the wheel.
class PinchFilter : public QObject {
public:
    // The parent owns the filter, so it lives as long as the view it is installed on. The callback
    // gets the scale since the pinch began and whether this call begins one; a call with (1, true)
    // comes before the scales of that pinch.
    PinchFilter(QObject* parent, std::function<void(double, bool)> pinch) : QObject(parent), pinch_(std::move(pinch)) {}

protected:
    // Returning true keeps the event from the watched view; false lets it go on as if there were
    // no filter.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::NativeGesture) {
            auto* gesture = static_cast<QNativeGestureEvent*>(event);
            if (gesture->gestureType() == Qt::BeginNativeGesture) {
                // A new gesture starts from 1 again, or it would go on from the scale the last one
                // ended with.
                scale_ = 1;
                pinch_(1, true);
            } else if (gesture->gestureType() == Qt::ZoomNativeGesture) {
                // Qt reports a zoom as a change since the previous event, so the changes are
                // multiplied up: two events of 0.1 give 1.1 and then 1.21.
                scale_ *= 1 + gesture->value();
                pinch_(scale_, false);
            }
            // Other native gestures, such as a rotation or the end of a gesture, stop here too,
            // though they call nothing.
            return true;
        }
        if (event->type() == QEvent::Wheel) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            // A plain wheel turn is no pinch and goes on to the view.
            if (!(wheel->modifiers() & Qt::ControlModifier))
                return false;
            // Each wheel step is one short pinch of 10 %.
            pinch_(1, true);
            // The two factors are each other's inverse, so a step up followed by a step down
            // multiplies back to 1.
            pinch_(wheel->angleDelta().y() > 0 ? 1.1 : 1 / 1.1, false);
            return true;
        }
        return false;
    }

private:
    std::function<void(double, bool)> pinch_;
    // The running scale of the trackpad gesture under way, measured from its start. The wheel
    // doesn't use it, since its steps are whole pinches in themselves.
    double scale_ = 1;
};

// Shared by the close and the start-over buttons, which take turns in the same corner and so
// should look alike.
ButtonLook topButtonLook(const RecordingTheme& theme, RecordingIcon icon)
{
    return ButtonLook{.image = theme.icon(icon, 22, ui::SymbolWeight::semibold), .foreground = Qt::white};
}

} // namespace

// Runs once root, configuration, theme, model, haptics and clocks are in place, since the views
// and their handlers take them from the screen. Views are created from back to front: Qt stacks a
// new child above its siblings, so moving a block changes what covers what. Much starts hidden or
// at alpha 0, and render() decides later what is seen.
void RecordingScreen::buildViews()
{
    // This copy settles what is built or hidden for good. The handlers that check a feature read
    // the configuration again when they run.
    const RecordingFeatures features = configuration.features;
    column = new ui::View(root);
    column->setBackgroundColor(Qt::black);

    // 1-3: the bottom bar, the preview with its held frame, grid and safe zone, the rail's shade.
    bottomBar = new ui::View(column);
    bottomBar->setBackgroundColor(Qt::black);
    preview = new CameraPreviewView(column);
    preview->setBackgroundColor(QColor::fromRgbF(0.06f, 0.06f, 0.06f, 1));
    preview->setCornerRadius(22);
    preview->setContinuousCorners(true);
    preview->setIsAccessibilityElement(true);
    preview->setAccessibilityLabel(QStringLiteral("Camera"));
    preview->setAccessibilityIdentifier(QStringLiteral("recording.preview"));
    // The held frame, the grid and the safe zone are children of the preview, so layOut() places
    // them in the preview's coordinates. The held frame starts at alpha 0 rather than hidden,
    // because renderHeldFrame() reads that alpha to tell whether it covers the picture.
    heldFrame = new IconView(preview);
    heldFrame->setMode(IconView::Mode::fill);
    heldFrame->setAlpha(0);
    grid = new GridView(preview);
    grid->configure();
    safeZone = new YDVideoEditorCore::SafeZoneOverlayView(preview);
    safeZone->setUp();
    safeZone->setHidden(true);
    // The gestures: a single tap always, Ctrl and the wheel or the trackpad's pinch with
    // zoom, a double tap with flip.
    tap = new ui::TapGestureRecognizer(preview, [this](ui::GestureRecognizer&) {
        // A single tap acts at once instead of waiting to see whether a second follows. The second
        // tap of a pair therefore calls tappedPreview() again and then doubleTappedPreview().
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        tappedPreview();
        if (configuration.features.contains(RecordingFeatures::flip) && lastPreviewTap > 0 &&
            now - lastPreviewTap <= kDoubleTapMilliseconds) {
            // Zero means that no tap is waiting for a partner. With taps at 0, 200 and 400
            // milliseconds, the second completes a pair and the third begins a new one; without
            // the reset the third would count as another double tap.
            lastPreviewTap = 0;
            doubleTappedPreview();
            return;
        }
        lastPreviewTap = now;
    });
    if (features.contains(RecordingFeatures::zoom)) {
        preview->setAttribute(Qt::WA_AcceptTouchEvents);
        // The filter is installed with the zoom feature alone; without it, pinches and Ctrl with
        // the wheel reach the preview like other events. The preview owns it and deletes it.
        preview->installEventFilter(new PinchFilter(preview, [this](double scale, bool began) { pinched(scale, began); }));
    }
    railShade = new RailShadeView(column);
    railShade->setAlpha(0);

    // 4-7: the tip, the teleprompter with its controls, the voice note.
    tip = new RecordingTipView(column);
    tip->configure(theme);
    tip->setHidden(true);
    tip->setAccessibilityIdentifier(QStringLiteral("recording.tip"));
    tip->onClose = [this] {
        haptics->play(YDVideoEditorCore::VideoFeel::tap);
        model->closeTip();
    };
    teleprompter = new TeleprompterView(column);
    teleprompter->setUp(configuration.appearance.accent);
    teleprompter->setHidden(true);
    teleprompterControls = new TeleprompterControlsView(column);
    teleprompterControls->setUp(theme);
    teleprompterControls->setHidden(true);
    teleprompterControls->onStep = [this](TeleprompterStep step) { stepTeleprompter(step); };
    teleprompterControls->onVoice = [this] { voiceTapped(); };
    voiceNote = new PillLabel(column);
    voiceNote->setFont(ui::systemFont(12.5, QFont::Medium));
    voiceNote->label()->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::footnote);
    voiceNote->setNumberOfLines(0);
    voiceNote->setInsets({6, 11, 6, 11});
    voiceNote->setHidden(true);
    voiceNote->setAlpha(0);

    // 8-11: the top bar.
    closeButton = new LookButton(column);
    closeButton->setLook(topButtonLook(theme, RecordingIcon::close));
    closeButton->setAccessibilityLabel(QStringLiteral("Close"));
    closeButton->setAccessibilityIdentifier(QStringLiteral("recording.close"));
    closeButton->setPrimaryAction([this] { closeTapped(); });
    startOverButton = new LookButton(column);
    startOverButton->setLook(topButtonLook(theme, RecordingIcon::startOver));
    startOverButton->setAccessibilityLabel(QStringLiteral("Discard all takes"));
    startOverButton->setAccessibilityIdentifier(QStringLiteral("recording.startOver"));
    startOverButton->setPrimaryAction([this] { startOverTapped(); });
    titlePill = new PillLabel(column);
    titlePill->setFont(ui::systemFont(15, QFont::DemiBold));
    titlePill->setTextColor(Qt::white);
    titlePill->setBackgroundColor(theme.control);
    titlePill->setInsets({8, 16, 8, 16});
    titlePill->setAccessibilityIdentifier(QStringLiteral("recording.title"));
    qualityBadge = new LookButton(column);
    qualityBadge->setAccessibilityLabel(QStringLiteral("Video quality"));
    qualityBadge->setAccessibilityHint(QStringLiteral("Switches between 1080p and 4K."));
    qualityBadge->setAccessibilityIdentifier(QStringLiteral("recording.quality"));
    // This hides the badge for good when the feature is off: render() touches the badge only when
    // the feature is on.
    qualityBadge->setHidden(!features.contains(RecordingFeatures::quality));
    qualityBadge->setPrimaryAction([this] { qualityTapped(); });

    // 12: the rail.
    rail = new CaptureRail(column);
    rail->setUp(theme);
    rail->flip->setPrimaryAction([this] { flipTapped(); });
    rail->torch->setPrimaryAction([this] { torchTapped(); });
    rail->countdown->setPrimaryAction([this] { countdownTapped(); });
    rail->safeZone->setPrimaryAction([this] {
        haptics->play(YDVideoEditorCore::VideoFeel::step);
        model->cycleSafeZone();
    });
    rail->grid->setPrimaryAction([this] {
        haptics->play(YDVideoEditorCore::VideoFeel::step);
        if (configuration.features.contains(RecordingFeatures::grid))
            model->toggleGrid();
    });
    rail->script->setPrimaryAction([this] {
        haptics->play(YDVideoEditorCore::VideoFeel::step);
        model->toggleTeleprompter();
    });
    rail->more->setPrimaryAction([this] { moreTapped(); });

    // 13-14: the record zone and the footage button.
    zone = new RecordZoneView(column);
    zone->setUp(theme);
    // The zone plays its own feedback and runs on the screen's timers, so both must be handed over
    // before it is used.
    zone->haptics = haptics;
    zone->clock = clocks.timers;
    zone->delegate = zoneReports;
    zone->setAccessibilityIdentifier(QStringLiteral("recording.zone"));
    zone->button()->onActivate = [this] {
        // The rail shows as open when railOpen is set and the idle controls are visible. Clearing
        // it before the take starts keeps the rail from springing open again once the take has
        // ended.
        railOpen = false;
        model->toggleRecording();
    };
    zone->button()->onAdjust = [this](int by) { stepLength(by); };
    zone->lastTake()->setPrimaryAction([this] { lastTakeTapped(); });
    zone->deleteButton()->setPrimaryAction([this] { deleteLastTapped(); });
    zone->finish()->setPrimaryAction([this] { finishTapped(); });
    footageButton = new FootageButton(column);
    footageButton->setUp(theme);
    footageButton->setPrimaryAction([this] { footageTapped(); });

    // 15-21: the overlays.
    countdown = new ui::Label({}, column);
    // The display font is an optional function from size to font; an empty one can't be called, so
    // the system font stands in.
    countdown->setFont(configuration.appearance.displayFont ? configuration.appearance.displayFont(160) : ui::systemFont(160, QFont::Bold));
    countdown->setTextColor(Qt::white);
    countdown->setAlignment(Qt::AlignCenter);
    countdown->setHidden(true);
    countdown->setUserInteractionEnabled(false);
    countdown->setAccessibilityIdentifier(QStringLiteral("recording.countdownNumber"));
    zoomLabel = new PillLabel(column);
    QFont zoomFont = ui::systemFont(14, QFont::Bold);
    zoomFont.setStyleHint(QFont::Monospace);
    zoomLabel->setFont(zoomFont);
    zoomLabel->setTextColor(Qt::white);
    zoomLabel->setBackgroundColor(configuration.appearance.note);
    zoomLabel->setInsets({6, 10, 6, 10});
    // The pill is never hidden, only transparent: showZoom() raises the alpha and a timer fades
    // it.
    zoomLabel->setAlpha(0);
    zoomLabel->setUserInteractionEnabled(false);
    rewatch = new RewatchView(column);
    rewatch->setUp(theme);
    rewatch->haptics = haptics;
    rewatch->setHidden(true);
    rewatch->onKeep = [this] { keepTapped(); };
    rewatch->onDiscard = [this] { discardReviewedTake(); };
    banner = new PillLabel(column);
    banner->setFont(ui::systemFont(14, QFont::DemiBold));
    banner->setTextColor(Qt::white);
    banner->setNumberOfLines(0);
    banner->setBackgroundColor(configuration.appearance.note);
    banner->setAlpha(0);
    banner->setUserInteractionEnabled(false);
    banner->setAccessibilityIdentifier(QStringLiteral("recording.banner"));
    undo = new UndoPill(column);
    undo->setUp(theme);
    undo->setAccessibilityIdentifier(QStringLiteral("recording.undoPill"));
    // The pill starts out of reach as well as transparent; setShown() turns both around when there
    // is a discarded take to bring back.
    undo->setUserInteractionEnabled(false);
    undo->setAlpha(0);
    undo->onUndo = [this] { undoTapped(); };
    sheet = new CountdownSheetView(column);
    sheet->setUp(theme);
    sheet->haptics = haptics;
    // The limit bar inside the sheet plays feedback by itself and needs its own reference besides
    // the sheet's.
    sheet->limitBar()->haptics = haptics;
    sheet->setHidden(true);
    sheet->onStart = [this](CountdownSheetView::Start start) { sheetStarted(start); };
    sheet->onSwitch = [this](CountdownLength length) { sheetSwitched(length); };
    sheet->onEscape = [this] {
        if (sheetShown)
            hideSheet();
    };
    permission = new PermissionView(column);
    permission->configure(theme, configuration.exit == RecordingExit::close);
    permission->setHidden(true);
    permission->setAccessibilityIdentifier(QStringLiteral("recording.permission"));
    // The computer has no settings page for the camera: the button stays hidden.
    permission->settings()->setHidden(true);
    permission->onOpenSettings = [this] { openSettings(); };
    // The lambda captures nothing and takes the screen as a parameter. A coroutine keeps its
    // parameters in its frame but not the lambda's captures, which would dangle if the lambda were
    // gone before cancel() finished.
    permission->onClose = [this] { spawn([](RecordingScreen& screen) -> runtime::Task<void> { co_await screen.model->cancel(); }); };
    // This comes last because layOut() measures and places all the views above without checking
    // them for null. A new view that it places must be created before this call.
    layOut();
}

// Works from the top down, most frames being measured from ones set before. All but the preview's
// children and the clip window are in the column's coordinates. It only sets frames and reads
// state, so it can run on each step of an animation, as it does while the sheet slides; render(),
// showBanner() and showZoom() call it too when sizes may have changed.
void RecordingScreen::layOut()
{
    // Before the views are built there is nothing to place. This is the only check; the other
    // views must exist once the column does.
    if (!root || !column)
        return;
    const QRectF bounds = root->bounds();
    const QRectF area = portrait(bounds);
    ui::setFrame(column, area);
    const double width = area.width(), height = area.height();
    const QRectF bar(0, height - kBottomBar, width, kBottomBar);
    ui::setFrame(bottomBar, bar);
    const QRectF previewFrame(0, 0, width, bar.top());
    ui::setFrame(preview, previewFrame);
    // Same size as the preview, but from a zero origin, for the views that are its children.
    const QRectF inPreview(QPointF(), previewFrame.size());
    ui::setFrame(heldFrame, inPreview);
    ui::setFrame(grid, inPreview);
    ui::setFrame(safeZone, safeZoneFrame(inPreview));
    ui::setFrame(railShade,
                 QRectF(previewFrame.right() - kRailShadeWidth, previewFrame.top(), kRailShadeWidth, previewFrame.height()));
    const QRectF close(previewFrame.left() + kCornerSide, previewFrame.top() + kCornerTop, kCloseSide, kCloseSide);
    ui::setFrame(closeButton, close);
    // Both buttons get the same corner. render() never shows them together: start over needs takes
    // and no replacement, close needs no takes or a replacement.
    ui::setFrame(startOverButton, close);
    // In a column 450 wide the title gets at most 300. The width is capped again below in case the
    // text asks for more, and the pill is at least 36 high, centred level with the close button.
    const QSizeF title = titlePill->sizeThatFits({width - kTitleRoom, 200});
    ui::setFrame(titlePill, centredAt({width / 2, close.center().y()},
                                      {std::min(title.width(), width - kTitleRoom), std::max(36.0, title.height())}));
    const QSizeF badge = qualityBadge->sizeThatFits({});
    // Its top tucks 4 under the close button's bottom edge: the button runs from 8 to 52 and the
    // badge from 48 to 92.
    const QRectF badgeFrame(previewFrame.left() + kStackInset, close.bottom() - 4, badge.width(), 44);
    ui::setFrame(qualityBadge, badgeFrame);
    // Asks for the feature, not whether the badge is visible right now, so the stack below doesn't
    // jump when the badge hides during a take. Without the feature the stack moves up from 92 to
    // 52.
    const double underTop = (configuration.features.contains(RecordingFeatures::quality) ? badgeFrame.bottom() : close.bottom());
    // Leaves 62 free at the trailing side: 374 in a column 450 wide. A window narrower than 76
    // would give a negative width, hence the floor at zero.
    const double sideWidth = std::max(0.0, width - kStackInset - 62);
    const QSizeF tipSize = tip->sizeThatFits({sideWidth, 400});
    const QRectF tipFrame(kStackInset, underTop + kStackTop, sideWidth, tipSize.height());
    ui::setFrame(tip, tipFrame);
    // The teleprompter takes the tip's place when there is no tip. renderTeleprompter() sets the
    // flag, so it has to run before the layout that ends render().
    const double teleprompterTop = teleprompterBelowTip ? tipFrame.bottom() + kStackGap : underTop + kStackTop;
    // A long script may not cover the picture: its view stops at 30 % of the preview, which is
    // 221.4 of 738.
    const double teleprompterHeight = std::min(teleprompter->sizeThatFits({sideWidth, 0}).height(), 0.3 * previewFrame.height());
    const QRectF prompter(kStackInset, teleprompterTop, sideWidth, teleprompterHeight);
    ui::setFrame(teleprompter, prompter);
    const QSizeF controls = teleprompterControls->sizeThatFits({});
    const QRectF controlsFrame(prompter.left(), prompter.bottom() + kStackGap,
                               std::min(controls.width(), width - 2 * kStackInset), controls.height());
    ui::setFrame(teleprompterControls, controlsFrame);
    // The note hangs from the controls and the controls from the teleprompter, so a taller script
    // pushes both down.
    const QSizeF note = voiceNote->sizeThatFits({width - kStackInset - controlsFrame.left(), 200});
    ui::setFrame(voiceNote, QRectF(controlsFrame.left(), controlsFrame.bottom() + kStackGap, note.width(), note.height()));
    const QSizeF railSize = rail->sizeThatFits({});
    ui::setFrame(rail, QRectF(previewFrame.right() - kCornerSide - railSize.width(), previewFrame.top() + kCornerTop,
                              railSize.width(), railSize.height()));
    const QRectF zoneFrame(0, previewFrame.bottom() - kZoneHeight, width, kZoneHeight);
    ui::setFrame(zone, zoneFrame);
    // Centred on the bottom bar.
    ui::setFrame(footageButton, QRectF(QPointF(22, bar.top() + kBottomBar / 2 - kFootageButton.height() / 2), kFootageButton));
    const QSizeF number = countdown->textSize(-1);
    ui::setFrame(countdown, centredAt(previewFrame.center() - QPointF(0, 40), number + QSizeF(40, 20)));
    const QSizeF zoom = zoomLabel->sizeThatFits({width, 100});
    // The pill's bottom edge stays 4 above the record zone however tall its text is.
    ui::setFrame(zoomLabel, QRectF(width / 2 - zoom.width() / 2, zoneFrame.top() - 4 - zoom.height(), zoom.width(), zoom.height()));
    const QSizeF bannerSize = banner->sizeThatFits({width - 48, 400});
    ui::setFrame(banner, centredAt(previewFrame.center() - QPointF(0, 70), bannerSize));
    const QSizeF undoSize = undo->sizeThatFits({});
    ui::setFrame(undo, QRectF(width / 2 - undoSize.width() / 2, close.bottom() + 6, undoSize.width(), undoSize.height()));
    // Once the rewatch is up or on its way in, its frame belongs to its own animation, which
    // starts from the last take's picture. Setting it here would make it jump, since layout passes
    // also run in the middle of that.
    if (!rewatch->isShowing() && !ui::isAnimating(rewatch, "present"))
        ui::setFrame(rewatch, previewFrame);
    // At offset 0 the sheet's top is at 548 in a column 800 tall; at 292 it is at 840, out of
    // sight below the edge.
    ui::setFrame(sheet, QRectF(0, height - kSheetTop + sheetOffset, width, kSheetTop));
    ui::setFrame(permission, QRectF(0, 0, width, height));
    // The clip window covers the whole window, not only the portrait column.
    if (clipWindow && clipWindow->isViewLoaded())
        ui::setFrame(clipWindow->view(), bounds);
}

// Writes the badge's text and what a screen reader says for it. 2160p at 30 gives "4K · 30",
// spoken as "4K, 30 frames a second"; any other resolution is shown as "HD" and spoken as "1080p".
void RecordingScreen::showQuality(const RecordingSettings& settings)
{
    const bool is4K = settings.resolution == CaptureResolution::p2160;
    const QString rate = QString::number(settings.frameRate);
    const bool compact = theme.appearance.controls == RecordingControlsLook::compact;
    // Two runs in one look: "4K" in the lit colour, or "HD" in white, then " · 30".
    ButtonLook look{.title = (is4K ? QStringLiteral("4K") : QStringLiteral("HD")) + QStringLiteral(" · ") + rate,
                    .font = ui::systemFont(13, QFont::Bold),
                    .foreground = is4K ? theme.appearance.lit : QColor(Qt::white),
                    .background = compact ? QColor::fromRgbF(0.08f, 0.08f, 0.09f, 0.62f) : theme.control,
                    .cornerRadius = compact ? 8.0 : 14.0,
                    .backgroundInsets = {8, 0, 8, 0},
                    .contentInsets = {5, 10, 5, 10}};
    qualityBadge->setLook(look);
    qualityBadge->setAccessibilityValue((is4K ? QStringLiteral("4K") : QStringLiteral("1080p")) + QStringLiteral(", ") + rate +
                                        QStringLiteral(" frames a second"));
}

// Closes the countdown sheet; a second call while it slides away does nothing. The flag changes
// first, so the controls come back while the sheet is still moving.
void RecordingScreen::hideSheet()
{
    if (!sheetShown)
        return;
    sheetShown = false;
    // The sheet may be opened again before the slide ends. The flag is therefore checked anew, or
    // the end of the old slide would hide a sheet that is in use.
    const auto finish = [this] {
        if (!sheetShown)
            sheet->setHidden(true);
    };
    // Starts from the present offset, so a sheet caught halfway in turns back without a jump. The
    // target is its height and 40 more, which puts it clear of the bottom edge.
    const double from = sheetOffset, to = sheet->height() + 40;
    if (animates(sheet)) {
        ui::animate(sheet, "slide", curveAnimation(0.28, ui::TimingCurve::easeIn(), QStringLiteral("sheet.hide")),
                    [this, from, to](double t) {
                        // The position is kept in a member rather than set on the view, so a
                        // layout pass from elsewhere during the slide leaves the sheet where it
                        // is.
                        sheetOffset = ui::lerp(from, to, t);
                        layOut();
                    },
                    [finish](bool) { finish(); });
    } else {
        sheetOffset = to;
        layOut();
        finish();
    }
    // Needs sheetShown to be false already: the rail, the top bar and the record zone stay away
    // while it is true. The pass animates only if the screen is in a window.
    render(isInWindow());
    ui::postAccessibilityNotification(ui::AccessibilityNotification::screenChanged, nullptr);
}

} // namespace YDVideoCapture
