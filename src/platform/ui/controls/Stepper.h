#pragma once
// ui::Stepper: the one minus/plus stepper. Its look is a StepperStyle value: its height
// and each half's width, the pill under it (height, capsule or fixed corners, colour, an
// optional divider), the marks on the halves (drawn strokes or a feature's masks) and
// their colours, and whether each half is a button of its own; the default is the
// platform's 94 x 32 pill. A feature's centre view (a label) may sit between the halves.
// It steps one of two things:
// - its own number (SteppedValue): a tap on a half steps the value by `stepValue` down or
//   up, kept between the bounds, and sends valueChanged when the value moved. Writing the
//   value or a bound clamps the value (the upper bound last) and sends nothing.
// - its owner's Described state, once setDescribed() was called: the text the centre view
//   shows, the text spoken and one closure per direction. A step runs the closure (which
//   usually describes the next state); the stepper never changes itself, and a missing
//   closure disables that side.
// A half that can do nothing is disabled and draws its mark in the disabled colour.
// Assistive technologies see one adjustable element (not enabled while the stepper is
// disabled) whose value is the number in the user's locale, or the spoken text, told to
// them on every change; the halves are not reached on their own.
// Keys (ui::adjustmentForKey) while the stepper, or one of its separate halves, has the
// focus: the arrows step it, Page Up and Down step it by ten steps and Home and End take
// its own number to its bounds (an owner's state steps once on a page and has no ends).
// A stepper of one press target takes the focus itself and rings its pill. Main thread.
//
//   auto* stepper = new ui::Stepper({}, row);
//   stepper->setMinimumValue(1); stepper->setMaximumValue(5); stepper->setStepValue(0.5);
//   stepper->addAction(ui::ControlEvent::valueChanged, [stepper] { use(stepper->value()); });
//
// An owner-driven stepper with a label between its halves:
//   takes->setCentre(label, [label](const QString& text) { label->setText(text); });
//   takes->setDescribed(ui::Stepper::Described{QString::number(n), tr("%n takes", "", n),
//                                              nullptr, [=] { setCount(n + 1); }});

#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/controls/AdjustmentKeys.h"
#include "platform/ui/controls/SteppedValue.h"
#include "platform/ui/controls/StepperDescribed.h"

#include <QImage>

#include <functional>
#include <optional>

namespace ui {

struct StepperStyle {
    // The stepper's height, and each half's width (a centre view's column lies between).
    double height = 32;
    double halfWidth = 47;
    // The centre column is at least this wide (only with a centre view).
    double centreMinimumWidth = 0;
    // The pill under the halves, centred top to bottom: capsule corners (half its height)
    // or `cornerRadius`, continuous corners or circular ones.
    double pillHeight = 32;
    bool capsule = false;
    double cornerRadius = 8;
    bool continuousCorners = true;
    Color pillColor = SystemColor::tertiarySystemFill();
    // A hairline down the middle, `dividerInset` short of the top and the bottom.
    std::optional<Color> dividerColor = SystemColor::separator();
    double dividerInset = 7;
    // The marks, centred in their halves: a minus and a plus `symbolLength` long, stroked
    // `symbolStroke` wide with round caps; or, when set, the alpha mask `symbolMask` gives
    // for a direction (-1 the minus side, +1 the plus side) at a device pixel ratio.
    double symbolLength = 12;
    double symbolStroke = 1.6;
    std::function<QImage(int direction, double devicePixelRatio)> symbolMask;
    Color symbolColor = SystemColor::label();
    // A side that cannot step, or a disabled stepper: the mark in this colour, its alpha
    // times `disabledSymbolAlpha`.
    Color disabledSymbolColor = SystemColor::label();
    double disabledSymbolAlpha = 0.3;
    // Each half a button of its own: it takes keyboard focus while enabled, a tap on it or
    // the space bar (and return, with `returnSteps`) steps it, it is drawn at
    // `pressedAlpha` while held (and while the space bar is held, with `keyHoldShows`),
    // and with `focusRing` it shows the focus ring as a capsule inside its edge; a press
    // elsewhere on the stepper passes on to the view behind. Otherwise the stepper is one
    // press target: a press steps by the half it ends over, and nothing takes focus.
    bool separateHalves = false;
    double pressedAlpha = 1;
    bool keyHoldShows = false;
    bool returnSteps = false;
    bool focusRing = false;
};

class Stepper : public Control {
public:
    // An owner's state: the text shown, the text spoken and what each direction does.
    using Described = StepperDescribed;

    explicit Stepper(StepperStyle style = {}, QWidget* parent = nullptr);

    const StepperStyle& style() const { return style_; }
    void setStyle(StepperStyle style);

    // The number, while the stepper steps its own.
    double value() const { return number_.value; }
    void setValue(double value);
    double minimumValue() const { return number_.minimum; }
    void setMinimumValue(double value);
    double maximumValue() const { return number_.maximum; }
    void setMaximumValue(double value);
    double stepValue() const { return number_.step; }
    void setStepValue(double value) { number_.step = value; }

    // The owner's state; from the first call on, the stepper steps it and not its number
    // (none: nothing to show yet, both sides disabled).
    const std::optional<Described>& described() const { return described_; }
    void setDescribed(std::optional<Described> described);

    // The view between the halves; the stepper takes it as a child (it takes no presses)
    // and hands it each described text through `show`. It centres its content itself.
    View* centre() const { return centre_; }
    void setCentre(View* view, std::function<void(const QString&)> show);

    // Whether a step down, or up, would do something.
    bool canDecrement() const;
    bool canIncrement() const;
    // The halves, to look at their state or tap them through the hit test.
    Control* less() const;
    Control* more() const;

    QSize sizeHint() const override;
    QSizeF sizeThatFits(const QSizeF&) const override;

    QString accessibilityValue() const override;
    AccessibilityTraits accessibilityTraits() const override;
    void accessibilityIncrement() override { step(+1); }
    void accessibilityDecrement() override { step(-1); }
    bool canBecomeFocused() const override;
    // A key's adjustment (see above); what the halves' keys come to as well.
    void adjust(const Adjustment& adjustment);
    // Page Up and Down move the stepper's own number by this many steps.
    static constexpr int pageSteps = 10;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    QPainterPath focusHaloShape() const override;
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    void endTracking(const QPointF& location) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    class Half;
    void step(int direction);
    // After the state changed: the halves' enabled state and the centre's text.
    void refresh();

    StepperStyle style_;
    SteppedValue number_;
    bool describes_ = false;
    std::optional<Described> described_;
    View* centre_ = nullptr;
    std::function<void(const QString&)> showText_;
    Half* less_;
    Half* more_;
};

} // namespace ui
