/*
 * Gathers the state that layout, rendering and the control handlers share, open to all of them as
 * plain members. A gesture or button calls an action, the action changes the model, and the
 * model's onChange leads to render, which brings the views up to date. The order of calls is
 * fixed: the constructor makes the model, loadView the root, and viewDidLoad the views, so the
 * view pointers are null until then and methods that use them must not run earlier.
 */
#pragma once
// The camera screen's parts behind RecordingViewController: every view, the model, the
// session, the timers and the screen's own flags, with the layout (building and placing
// the views), the rendering (the model's state onto every view, in one pass), the
// handlers of the controls and gestures, and the clip-window hosting. Each of those
// lives in its own file (RecordingScreenLayout.cpp, RecordingScreenRendering.cpp,
// RecordingScreenActions.cpp); this one makes and wires the parts.
//
// Main thread only. Tasks hold the controller weakly (QPointer) and stop once it is gone.

#include "YDVideoCapture/clip-window/ClipWindowViewController.h"
#include "YDVideoCapture/model/RecordingModel.h"
#include "YDVideoCapture/screen/CameraPreviewView.h"
#include "YDVideoCapture/screen/RecordingClocks.h"
#include "YDVideoCapture/session/CameraHaptics.h"
#include "YDVideoCapture/settings/RecordingConfiguration.h"
#include "YDVideoCapture/settings/RecordingDelegate.h"
#include "YDVideoCapture/model/VoiceNote.h"
#include "YDVideoCapture/screen/TeleprompterControlsView.h"
#include "YDVideoCapture/teleprompter/TeleprompterView.h"
#include "YDVideoCapture/views/CaptureRail.h"
#include "YDVideoCapture/views/CountdownSheetView.h"
#include "YDVideoCapture/views/FootageButton.h"
#include "YDVideoCapture/views/GridView.h"
#include "YDVideoCapture/views/IconView.h"
#include "YDVideoCapture/views/LookButton.h"
#include "YDVideoCapture/views/PermissionView.h"
#include "YDVideoCapture/views/PillLabel.h"
#include "YDVideoCapture/views/RailShadeView.h"
#include "YDVideoCapture/views/RecordZoneView.h"
#include "YDVideoCapture/views/RecordingTheme.h"
#include "YDVideoCapture/views/RecordingTipView.h"
#include "YDVideoCapture/views/RewatchView.h"
#include "YDVideoCapture/views/UndoPill.h"
#include "YDPresentationUI/YDAlert.h"
#include "YDVideoEditorCore/safezone/SafeZoneOverlay.h"
#include "platform/runtime/Task.h"
#include "platform/ui/parts/FrameClock.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/parts/Label.h"

#include <QPointer>

#include <map>
#include <memory>
#include <optional>

namespace YDVideoCapture {

class RecordingViewController;

class RecordingScreen {
public:
    RecordingScreen(RecordingViewController& controller, RecordingConfiguration configuration,
                    std::shared_ptr<CaptureSessionControlling> session, std::shared_ptr<VoiceListening> listener,
                    RecordingClocks clocks);
    ~RecordingScreen();

    // MARK: Life cycle (RecordingScreen.cpp)
    void loadView();
    void viewDidLoad();
    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();
    void layOutRoot();
    void modelChanged();
    void handleEvent(const RecordingModel::Event& event);
    void attachPreviewLayer();
    void becameActive();
    void makeThumbnail(const RecordedTake& take);
    bool isIdle() const;
    // `point` is in root's coordinates. True means that the screen is idle and nothing at that
    // point wants the touch.
    bool allowsPassThrough(QPointF point);
    void setActive(bool active);
    bool isInWindow() const;
    bool replacing() const { return configuration.replacement.has_value(); }

    // MARK: Layout (RecordingScreenLayout.cpp)
    void buildViews();
    void layOut();
    void showQuality(const RecordingSettings& settings);
    void hideSheet();

    // MARK: Rendering (RecordingScreenRendering.cpp)
    void render(bool animated);
    void renderTime();
    void showBanner(const QString& text, bool sticky);
    void hideBanner();
    void showZoom();
    void showVoiceNote(VoiceNote note);
    void setShown(ui::View* view, bool shown, bool pops, bool animated);
    void renderPermission();
    void renderHeldFrame(bool animated);
    void releaseHeldFrame(bool animated);
    void renderRecordZone(bool recording, bool settled, bool countingDown, bool reviewing, bool animated);
    void renderRewatch(std::optional<QUuid> reviewing);
    void showCountdownNumber(int number);
    void renderTeleprompter(bool animated);
    void renderVoiceNote(bool shown, bool animated);
    void renderNote();
    std::optional<double> recordFraction(bool recording) const;
    std::vector<double> recordMarks() const;
    std::optional<double> recordGoal() const;
    bool canShowWayToScreens() const;
    std::optional<QImage> posterImage(const RecordedTake& take) const;

    // MARK: Actions (RecordingScreenActions.cpp)
    void closeTapped();
    void startOverTapped();
    void qualityTapped();
    void flipTapped();
    void showCountdownSheet();
    void moreTapped();
    void stepTeleprompter(TeleprompterStep step);
    void voiceTapped();
    void stepLength(int by);
    void lastTakeTapped();
    void deleteLastTapped();
    void finishTapped();
    void footageTapped();
    void discardReviewedTake();
    void undoTapped();
    void keepTapped();
    void torchTapped();
    void countdownTapped();
    void sheetStarted(const CountdownSheetView::Start& start);
    void sheetSwitched(CountdownLength length);
    void tappedPreview();
    void doubleTappedPreview();
    void pinched(double scale, bool began);
    void requestZoom(double factor);
    void openClipWindow(double length);
    void closeClipWindow();
    void openSettings();
    std::optional<YDPresentationUI::YDAlert> discardAlert() const;
    YDPresentationUI::YDAlert startOverAlert(int count) const;
    YDPresentationUI::YDAlert deleteLastAlert() const;
    void present(const YDPresentationUI::YDAlert& alert);
    // The record zone's reports.
    void recordZoneTapped();
    void recordZoneHoldBegan();
    void recordZoneHoldMoved(double up);
    void recordZoneHoldEnded();
    void recordZonePicked(RecordingLength length);
    bool recordZoneCanSlide() const;

    // Starts a main-thread task that stops once the controller is gone.
    void spawn(std::function<runtime::Task<void>(RecordingScreen&)> body);
    // Keep the handle when the delay may have to be called off; cancelling it before the delay
    // ends keeps `body` from running.
    std::optional<runtime::TaskHandle<void>> after(std::chrono::milliseconds delay, std::function<void(RecordingScreen&)> body);

    // MARK: Parts
    RecordingViewController& controller;
    // Becomes null by itself when the controller is destroyed, which is how tasks, dialogs and
    // model hooks learn that the screen is gone.
    QPointer<RecordingViewController> weakController;
    // Not owned: locked for each report, and the report is dropped if it has expired.
    std::weak_ptr<RecordingDelegate> delegate;
    // The narrowed copy, which can have fewer features than the one passed in. It must stay
    // declared before `theme` and `haptics`, since members are initialised in declaration order
    // and both are built from it.
    RecordingConfiguration configuration;
    RecordingTheme theme;
    std::shared_ptr<CaptureSessionControlling> session;
    std::shared_ptr<VoiceListening> listener;
    RecordingClocks clocks;
    std::shared_ptr<CameraHaptics> haptics;
    // Shared so that a running task can hold it across a wait and finish with it even if the
    // screen goes away meanwhile.
    std::shared_ptr<RecordingModel> model;
    std::shared_ptr<RecordZoneDelegate> zoneReports;

    // Deleted by the destructor. It reads as null before loadView, or if something else has
    // destroyed the view first, and deleting it is then harmless.
    QPointer<ui::LayoutCallbackView> root;
    // The portrait column everything is placed in.
    ui::View* column = nullptr;
    ui::View* bottomBar = nullptr;
    CameraPreviewView* preview = nullptr;
    IconView* heldFrame = nullptr;
    GridView* grid = nullptr;
    YDVideoEditorCore::SafeZoneOverlayView* safeZone = nullptr;
    RailShadeView* railShade = nullptr;
    RecordingTipView* tip = nullptr;
    TeleprompterView* teleprompter = nullptr;
    TeleprompterControlsView* teleprompterControls = nullptr;
    PillLabel* voiceNote = nullptr;
    LookButton* closeButton = nullptr;
    LookButton* startOverButton = nullptr;
    PillLabel* titlePill = nullptr;
    LookButton* qualityBadge = nullptr;
    CaptureRail* rail = nullptr;
    RecordZoneView* zone = nullptr;
    FootageButton* footageButton = nullptr;
    ui::Label* countdown = nullptr;
    PillLabel* zoomLabel = nullptr;
    RewatchView* rewatch = nullptr;
    PillLabel* banner = nullptr;
    UndoPill* undo = nullptr;
    CountdownSheetView* sheet = nullptr;
    PermissionView* permission = nullptr;
    // Set from openClipWindow until closeClipWindow, or until the picker is destroyed. While it is
    // set the screen doesn't count as idle.
    QPointer<ClipWindowViewController> clipWindow;
    ui::TapGestureRecognizer* tap = nullptr;
    // Null until the first viewDidAppear.
    ui::DisplayLink* ticker = nullptr;
    // Timestamp of the last tick acted on, in seconds; negative means none since the screen
    // appeared.
    double lastTick = -1;

    // Keyed by take id. Entries arrive some time after the take does and may not arrive at all, so
    // a lookup has to cope with a missing one; DeletedTake removes the entry.
    std::map<QUuid, QImage> thumbnails;
    // Zoom when the pinch began. Each pinch report multiplies it by the whole scale so far: from
    // 2.0, a scale of 1.5 asks for 3.0.
    double pinchStart = 1.0;
    std::optional<runtime::TaskHandle<void>> bannerHide;
    std::optional<runtime::TaskHandle<void>> zoomHide;
    // Runs while a discarded take can still be brought back; its end makes the model forget that
    // take.
    std::optional<runtime::TaskHandle<void>> undoTimer;
    // At most one zoom loop runs at a time; requestZoom leaves new values in `pendingZoom` for it.
    std::optional<runtime::TaskHandle<void>> zoomTask;
    std::optional<runtime::TaskHandle<void>> voiceNoteHide;
    std::optional<QString> modelNote;
    // Flipped by moreTapped; starting a take, opening the countdown sheet or reviewing the last
    // take closes it.
    bool railOpen = false;
    bool sheetShown = false;
    bool showsWayToScreens = false;
    // The zoom that a hold with no upward travel stands for. After a camera flip in mid-hold it is
    // worked out backwards and can drop below 1.
    double holdZoom = 1.0;
    // Latest upward travel of the hold, kept so that a flip can work out `holdZoom` anew.
    double holdUp = 0;
    // The newest zoom not yet sent to the model. A later request overwrites it, and the zoom loop
    // ends when it finds it empty.
    std::optional<double> pendingZoom;
    std::optional<VoiceNote> voiceTapNote;
    bool teleprompterBelowTip = false;
    // Set at the first appearance so that coming back to the screen doesn't start the model again.
    bool started = false;
    // The last tap on the preview, for telling a double tap.
    qint64 lastPreviewTap = 0;
    // How far the countdown sheet is from its open place: 0 is fully open, and it starts out at
    // 600.
    double sheetOffset = 600;
};

} // namespace YDVideoCapture
