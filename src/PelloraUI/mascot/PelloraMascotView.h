#pragma once
// PelloraMascotView: the animated mascot, `size` points square. It plays a mood at rest,
// once or in a loop, blends 0.4 s between moods, claps on request, and draws every
// display frame from the shared frame clock while it is visible and motion is allowed;
// under Reduce Motion or Low Power Mode it shows the mood's still pose and computes no
// frames. Decoration: it takes no touches and is hidden from accessibility. Main thread.
//
//     auto* mascot = new PelloraMascotView(PelloraMascotView::Mood::thinking, PelloraMascotView::Play::loop, 72);
//     mascot->show(PelloraMascotView::Mood::celebrate, PelloraMascotView::Play::once, true);

#include "PelloraUI/mascot/PelloraMascotDrawing.h"
#include "PelloraUI/mascot/PelloraMascotPlayer.h"
#include "platform/ui/View.h"
#include "platform/ui/parts/FrameClock.h"

#include <QPointer>

namespace PelloraUI {

class PelloraMascotView : public ui::View {
public:
    using Mood = PelloraMascotMood;
    using Play = PelloraMascotPlay;

    // Display frames per second the mascot asks for: 30 to 60, 60 preferred.
    static constexpr int minimumFrameRate = 30;
    static constexpr int preferredFrameRate = 60;

    PelloraMascotView(Mood mood, Play play, double size, QWidget* parent = nullptr);
    ~PelloraMascotView() override;

    Mood mood() const { return player_.shown().target().mood; }
    Play play() const { return player_.shown().target().play; }
    // Asks for a new mood and play; not animated jumps there and drops running claps.
    void show(Mood mood, Play play, bool animated);
    void clap();
    // Starts or stops the frame clock link for the current settings, then draws a frame.
    void refreshLink();

    // Whether frames are being computed (visible and motion allowed).
    bool isAnimating() const { return link_->isLive(); }
    const PelloraMascotDrawing& drawing() const { return drawing_; }
    const PelloraMascotPose& lastPose() const { return lastPose_; }
    // Whether frames are still now: Reduce Motion or Low Power Mode.
    static bool isStill();

    // How far beyond its square the mascot draws its extras (thought bubbles, confetti,
    // voice lines), as a fraction of its size.
    static constexpr double overflowFraction = 0.5;

protected:
    void draw(QPainter& painter) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void renderFrame(double now);
    void placeOverflow();

    double size_;
    PelloraMascotDrawing drawing_;
    PelloraMascotPlayer player_;
    ui::DisplayLink* link_;
    PelloraMascotPose lastPose_;
    // A transparent sibling just under the view that draws what lies outside its square:
    // a widget cannot paint beyond its own bounds, and the extras must not be clipped.
    QPointer<QWidget> overflow_;
};

} // namespace PelloraUI
