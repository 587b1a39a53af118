#pragma once
// The picker that cuts new material to a clip's length: a window exactly as long as the
// clip, fixed in the middle, over a strip of picture tiles (black seams where takes
// join) and the sound's bars, which the user slides under it; a 9:16 preview loops the
// stretch under the window; "Record more" (for takes) and a round check mark that uses
// the window. The material is the camera's kept takes joined back to back, or one
// footage file. It reports only through its callbacks and never dismisses itself.
//
//   auto* picker = new ClipWindowViewController({.files = takes, .source = Source::recording,
//                                                .accent = accent, .haptics = haptics, .length = 12.5});
//   picker->onUse = [this](const RecordedWindow& window) { ... };
//
// Main thread. The loading task (joining the files, then the strip's pictures and bars)
// holds the screen weakly and ends when its view has disappeared.

#include "YDVideoCapture/clip-window/HatchView.h"
#include "YDVideoCapture/clip-window/WaveformBarsView.h"
#include "YDVideoCapture/clip-window/WindowAdjusterView.h"
#include "YDVideoCapture/clip-window/WindowPreviewView.h"
#include "YDVideoCapture/session/CameraHaptics.h"
#include "YDVideoCapture/views/LookButton.h"
#include "YDVideoCapture/views/RecordingTheme.h"
#include "YDVideoCapture/windows/JoinedRecording.h"
#include "YDVideoCapture/windows/RecordedWindow.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Task.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/parts/Label.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace YDVideoCapture {

class ClipWindowViewController : public ui::ViewController, private ui::ScrollViewDelegate {
public:
    enum class Source { recording, footage };
    enum class Phase { loading, ready, failed };

    struct Options {
        std::vector<QUrl> files;
        // None: open on the newest take.
        std::optional<double> windowStart;
        Source source = Source::recording;
        QColor accent = Qt::white;
        std::shared_ptr<YDVideoEditorCore::VideoHaptics> haptics;
        double length = 0;
        // Makes the preview's player (the sound device's by default).
        std::function<std::shared_ptr<player::Player>()> makePlayer;
    };

    explicit ClipWindowViewController(Options options);
    ~ClipWindowViewController() override;

    ui::ValueOut<RecordedWindow> onUse;
    ui::ValueOut<void> onRecordMore;
    ui::ValueOut<void> onClose;

    CameraHaptics& haptics() { return *haptics_; }
    Phase phase() const { return phase_; }
    double windowStart() const { return windowStart_; }
    double length() const { return length_; }
    // The material's length (0 until loaded).
    double total() const;
    bool isTooShort() const;
    bool hasSlid() const { return hasSlid_; }
    bool wasUsed() const { return used_; }

    // Moves the window (clamped); returns the previous start.
    double setWindowStart(double start);
    void use();

    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void buildViews();
    void render();
    void layOut();
    void layOutStrip();
    void scrollToWindow();
    void playWindow();
    void step(double seconds);
    runtime::Task<void> load();
    runtime::Task<void> loadMedia();
    double pointsPerSecond() const;
    double inset() const;

    // ui::ScrollViewDelegate
    void scrollViewWillBeginDragging(ui::ScrollView* scrollView) override;
    void scrollViewDidScroll(ui::ScrollView* scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView* scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView* scrollView) override;

    const std::vector<QUrl> files_;
    const double length_;
    const Source source_;
    const RecordingTheme theme_;
    const std::shared_ptr<CameraHaptics> haptics_;
    std::function<std::shared_ptr<player::Player>()> makePlayer_;
    double windowStart_ = 0;
    const bool startsAtNewest_;
    Phase phase_ = Phase::loading;
    std::optional<JoinedRecording> joined_;
    bool hasSlid_ = false;
    bool used_ = false;
    double builtWidth_ = 0;
    std::optional<runtime::TaskHandle<void>> loading_;
    std::shared_ptr<player::Player> player_;
    runtime::AnyCancellable endObserver_;

    ui::LayoutCallbackView* root_ = nullptr;
    LookButton* closeButton_ = nullptr;
    ui::Label* pill_ = nullptr;
    WindowPreviewView* previewView_ = nullptr;
    ui::ScrollView* scroller_ = nullptr;
    ui::View* strip_ = nullptr;
    WaveformBarsView* waveform_ = nullptr;
    HatchView* missing_ = nullptr;
    ui::View* leftShade_ = nullptr;
    ui::View* rightShade_ = nullptr;
    ui::View* windowFrame_ = nullptr;
    ui::Label* windowTag_ = nullptr;
    WindowAdjusterView* adjuster_ = nullptr;
    ui::Label* hint_ = nullptr;
    LookButton* recordMoreButton_ = nullptr;
    LookButton* useButton_ = nullptr;
    std::vector<IconView*> tiles_;
    std::vector<ui::View*> seams_;
};

} // namespace YDVideoCapture
