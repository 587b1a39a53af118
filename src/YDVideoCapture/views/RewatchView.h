#pragma once
// The take shown back: it covers the camera screen, grows out of the last-take button
// and loops the take. A tap pauses or plays, the bar scrubs; "Keep" (also a swipe down
// past 120 pt or a fast flick, the collapse button, the escape gesture) and "Discard"
// go to the owner, which decides and then lets the view shrink into a button.
//
//   rewatch->setUp(theme);
//   rewatch->load(take, 3);                      // "Take 3 · 1:02"
//   rewatch->present(lastTakeFrame);
//   rewatch->onKeep = [this] { model->endReview(); };
//
// Main thread. Its frame is the screen's: the grow, shrink and swipe move that frame.

#include "YDVideoCapture/session/CameraHaptics.h"
#include "YDVideoCapture/settings/RecordedTake.h"
#include "YDVideoCapture/views/IconView.h"
#include "YDVideoCapture/views/LookButton.h"
#include "YDVideoCapture/views/PillLabel.h"
#include "YDVideoCapture/views/RecordingTheme.h"
#include "YDVideoCapture/views/ReviewPlayerView.h"
#include "YDVideoCapture/views/ScrubberView.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/parts/Label.h"

#include <memory>
#include <optional>

namespace YDVideoCapture {

class RewatchView : public ui::View {
public:
    explicit RewatchView(QWidget* parent = nullptr);

    ui::ValueOut<void> onKeep;
    ui::ValueOut<void> onDiscard;
    std::shared_ptr<CameraHaptics> haptics;

    void setUp(const RecordingTheme& theme);
    void load(const RecordedTake& take, int number);
    // Shows itself growing out of `from` (in the parent's coordinates) into `frame`.
    void present(const QRectF& from, const QRectF& frame);
    void dismiss(const QRectF& to);

    bool isShowing() const { return isShowing_; }
    const std::optional<RecordedTake>& take() const { return take_; }
    ReviewPlayerView* player() const { return player_; }
    PillLabel* pill() const { return pill_; }
    ui::Label* length() const { return length_; }
    ui::Label* now() const { return now_; }
    ScrubberView* scrubber() const { return scrubber_; }
    LookButton* keep() const { return keep_; }
    LookButton* discard() const { return discard_; }
    LookButton* close() const { return close_; }

    void togglePlay();
    void showTime(double seconds);
    // The vertical drag of a swipe: `y` down (negative counts as 0), ended with `velocity`.
    void swipeChanged(double y);
    void swipeEnded(double y, double velocity);

    bool accessibilityPerformEscape() override;

protected:
    void layoutSubviews() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updatePlayMark();
    void beginScrub();
    void scrubbed();
    void endScrub();
    // The frame scaled by `scale` about its centre and moved by `offset`.
    static QRectF transformed(const QRectF& frame, double scale, QPointF offset);

    std::optional<RecordingTheme> theme_;
    std::optional<RecordedTake> take_;
    bool isShowing_ = false;
    bool resumesAfterScrub_ = false;
    bool feltKeepSwipe_ = false;
    QRectF restFrame_;
    std::optional<QPointF> pressAt_;
    bool panning_ = false;
    qint64 lastMoveAt_ = 0;
    double lastY_ = 0;
    double velocity_ = 0;
    ReviewPlayerView* player_;
    LookButton* close_;
    PillLabel* pill_;
    IconView* playMark_;
    ScrubberView* scrubber_;
    ui::Label* now_;
    ui::Label* length_;
    LookButton* discard_;
    LookButton* keep_;
    ui::Label* hint_;
    ui::View* topShade_;
    ui::View* bottomShade_;
};

} // namespace YDVideoCapture
