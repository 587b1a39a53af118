#pragma once
// The big round record button: one of four looks (a white ring round a red dot, the same
// thicker once takes exist, a pale disc with a stop square while a tapped take records,
// a wide pale ring round a white dot while a held one does), a progress sweep in the
// theme's gradient that fills while a take runs against a recording length, a fainter
// goal arc to the countdown sheet's stop, and notches where earlier takes ended. It takes
// no touches: the record zone tracks the finger and the screen sets look and progress.
//
//   button->look = RecordLook::recording;
//   button->fraction = 0.5; button->marks = {1.0 / 6}; button->goal = std::nullopt;
//   button->applyShape(true, recordTransaction());          // looks change over 0.3 s
//   button->runFill(1.0 / 60);                               // the arc fills in real time
//
// Main thread.

#include "YDVideoCapture/views/RecordingTheme.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/View.h"

#include <QPainterPath>

#include <optional>
#include <vector>

namespace YDVideoCapture {

enum class RecordLook { ready, paused, recording, holding };

// The record button's look changes: cubic (0.2, 0.85), (0.2, 1.0) over 0.3 s.
const ui::TimingCurve& recordCurve();
ui::Animation recordTransaction();

class RecordButtonView : public ui::View {
public:
    // Every geometric and colour choice of one look.
    struct Shape {
        double ringDiameter = 0;
        double ringWidth = 0;
        QColor ringColor;
        double discDiameter = 0;
        double coreSide = 0;
        double coreRadius = 0;
        QColor coreColor;
        double arcRadius = 0;
        bool operator==(const Shape&) const = default;
    };

    // What is drawn now (mid-animation, a blend).
    struct Drawn {
        double ringDiameter = 0;
        double ringWidth = 0;
        QColor ringColor;
        double discSide = 0;
        double discOpacity = 0;
        double coreSide = 0;
        double coreRadius = 0;
        QColor coreColor;
        double arcRadius = 0;
        double strokeEnd = 0;
        double progressOpacity = 0;
        double goalStart = 0;
        double goalEnd = 0;
        double goalOpacity = 0;
        double ticksOpacity = 0;
        bool operator==(const Drawn&) const = default;
    };

    explicit RecordButtonView(QWidget* parent = nullptr);

    ui::ValueOut<void> onActivate;
    // +1 for the accessibility increment, -1 for the decrement.
    ui::ValueOut<int> onAdjust;

    RecordLook look = RecordLook::ready;
    std::optional<double> fraction;
    std::vector<double> marks;
    std::optional<double> goal;

    void setUp(const RecordingTheme& theme);
    Shape shape(RecordLook look) const;
    // Lays everything out for look, fraction, marks and goal. `transaction` animates the
    // ring, disc, core and arcs (none: at once); `animated` lets the arc's radius move
    // with it.
    void applyShape(bool animated, std::optional<ui::Animation> transaction = std::nullopt);
    void setAvailability(std::optional<QString> value, bool enabled);
    // Fills the arc to the end at `rate` of it per second (linear), unless it already fills.
    void runFill(double rate);
    void removeFill();
    bool isFilling() const { return filling_; }

    const Drawn& drawn() const { return drawn_; }
    QPainterPath tickPath() const;
    static QPainterPath tickPath(const std::vector<double>& marks, QPointF center, double radius);

    bool isAccessibilityElement() const override { return true; }
    ui::AccessibilityTraits accessibilityTraits() const override;
    bool accessibilityActivate() override;
    void accessibilityIncrement() override;
    void accessibilityDecrement() override;

protected:
    void draw(QPainter& painter) override;

private:
    Drawn target() const;
    Drawn blend(double t) const;

    RecordingTheme theme_;
    Drawn drawn_;
    Drawn from_;
    Drawn to_;
    bool movesArc_ = false;
    ui::AnimatedValue<double> change_;
    ui::AnimatedValue<double> fill_;
    bool filling_ = false;
    std::vector<double> drawnMarks_;
    std::optional<QString> availabilityValue_;
    bool enabled_ = true;
    ui::AnimatedValue<double> availability_;
};

} // namespace YDVideoCapture
