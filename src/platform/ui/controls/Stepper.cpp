/*
 * Draws a pill with a minus and a plus half and steps a value when either is used. The value is
 * either number_, clamped and moved here, or an owner's state given to setDescribed() as text and
 * closures, in which case a step runs a closure instead. With separate halves each half is a
 * button of its own; otherwise the stepper tracks the press and picks the half by position.
 * refresh() brings the halves' enabled state and the centre's text in line after a change.
 */
#include "platform/ui/controls/Stepper.h"

#include "platform/ui/controls/AdjustmentKeys.h"

#include "platform/ui/Geometry.h"
#include "platform/ui/controls/Shapes.h"
#include "platform/ui/parts/SystemSymbols.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui {

// One half: it draws its mark and, in a style of separate halves, is the button that
// steps its way.
class Stepper::Half final : public Control {
public:
    Half(Stepper* stepper, int direction) : Control(stepper), stepper_(stepper), direction_(direction)
    {
        setIsAccessibilityElement(false);
        setAccessibilityElementsHidden(true); // the stepper is the one element
        // A child of the stepper: the action cannot outlive it.
        addAction(ControlEvent::touchUpInside, [this] { stepper_->step(direction_); });
    }

    // After the stepper's style changed.
    void restyle()
    {
        // The mask comes from the style, so dropping it makes the next draw ask the new style for
        // one.
        mask_ = QImage();
        setUserInteractionEnabled(look().separateHalves);
        stateDidChange();
    }

    // The counterpart of Stepper::canBecomeFocused(): the style decides whether the halves or the
    // stepper take focus, not both.
    bool canBecomeFocused() const override { return look().separateHalves && isEnabled(); }

protected:
    void stateDidChange() override
    {
        refreshFocusability();
        setAlpha(isHighlighted() ? look().pressedAlpha : 1.0);
        update();
    }

    void pressesBegan(QKeyEvent* event) override
    {
        // An adjustment key acts on the whole stepper, whichever half has focus, so the key's
        // direction counts here and not direction_.
        if (const auto adjustment = adjustmentForKey(event, layoutDirection())) {
            event->accept();
            stepper_->adjust(*adjustment);
            return;
        }
        if (look().separateHalves && look().keyHoldShows && hasFocus() && isEnabled() && isActivationKey(event)) {
            // Only shows the press; the step itself comes on release, in pressesEnded().
            setHighlighted(true);
            event->accept();
            return;
        }
        Control::pressesBegan(event);
    }

    void pressesEnded(QKeyEvent* event) override
    {
        const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (look().separateHalves && isEnabled() && (isActivationKey(event) || (look().returnSteps && returnKey))) {
            setHighlighted(false);
            event->accept();
            stepper_->step(direction_);
            return;
        }
        Control::pressesEnded(event);
    }

    QPainterPath focusHaloShape() const override
    {
        return look().focusRing ? capsule(bounds().adjusted(1, 1, -1, -1)) : QPainterPath();
    }

    void draw(QPainter& painter) override
    {
        const StepperStyle& style = look();
        const TraitCollection traits = traitCollection();
        QColor ink = (isEnabled() ? style.symbolColor : style.disabledSymbolColor).qColor(traits);
        // Scales the colour's own alpha: a disabled colour at 0.5 with a factor of 0.4 is drawn at
        // 0.2.
        if (!isEnabled())
            ink.setAlphaF(float(ink.alphaF() * style.disabledSymbolAlpha));
        const QPointF centre = QRectF(rect()).center();
        if (style.symbolMask) {
            // The mask is kept for one device pixel ratio and requested again when the ratio
            // changes, as on moving to another screen. A null mask draws nothing and is requested
            // again at the next draw.
            if (mask_.isNull() || maskRatio_ != devicePixelRatioF()) {
                maskRatio_ = devicePixelRatioF();
                mask_ = style.symbolMask(direction_, maskRatio_);
            }
            if (mask_.isNull())
                return;
            // From pixels to points: a mask 24 pixels wide at a ratio of 2 is drawn 12 wide.
            const QSizeF side = QSizeF(mask_.size()) / mask_.devicePixelRatio();
            painter.drawImage(QRectF(centre - QPointF(side.width() / 2, side.height() / 2), side), tintedMask(mask_, ink));
            return;
        }
        const double half = style.symbolLength / 2;
        painter.setPen(QPen(ink, style.symbolStroke, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre - QPointF(half, 0), centre + QPointF(half, 0));
        if (direction_ > 0)
            painter.drawLine(centre - QPointF(0, half), centre + QPointF(0, half));
    }

private:
    const StepperStyle& look() const { return stepper_->style_; }

    Stepper* stepper_;
    int direction_;
    QImage mask_;
    double maskRatio_ = 0;
};

Stepper::Stepper(StepperStyle style, QWidget* parent)
    : Control(parent), style_(std::move(style)), less_(new Half(this, -1)), more_(new Half(this, +1))
{
    setIsAccessibilityElement(true);
    // The halves read their look through the stepper's style_, so they are styled here, once it is
    // set, and not in their own constructor.
    less_->restyle();
    more_->restyle();
    refresh();
    refreshFocusability();
    resize(sizeHint());
}

void Stepper::setStyle(StepperStyle style)
{
    style_ = std::move(style);
    less_->restyle();
    more_->restyle();
    refreshFocusability();
    updateGeometry();
    setNeedsLayout();
    update();
}

void Stepper::setValue(double value)
{
    // Setting the value or a bound from code refreshes the halves but sends no valueChanged;
    // step() and adjust() send it.
    number_.setValue(value);
    refresh();
}

void Stepper::setMinimumValue(double value)
{
    number_.setMinimum(value);
    refresh();
}

void Stepper::setMaximumValue(double value)
{
    number_.setMaximum(value);
    refresh();
}

void Stepper::setDescribed(std::optional<Described> described)
{
    // Passing no description still leaves number_ out of use: both halves are then disabled and
    // the centre's text is empty.
    describes_ = true;
    described_ = std::move(described);
    refresh();
    updateGeometry();
    setNeedsLayout();
}

void Stepper::setCentre(View* view, std::function<void(const QString&)> show)
{
    // The stepper owns its centre: the previous view is deleted and the new one becomes a child.
    delete centre_;
    centre_ = view;
    showText_ = std::move(show);
    if (centre_) {
        centre_->setParent(this);
        centre_->setUserInteractionEnabled(false);
        // Setting a widget's parent hides it in Qt, so it has to be shown again.
        centre_->show();
    }
    refresh();
    updateGeometry();
    setNeedsLayout();
}

bool Stepper::canDecrement() const
{
    // A closure left empty means that no step is possible that way, which disables the half.
    if (describes_)
        return described_ && bool(described_->decrease);
    return number_.canDecrement();
}

bool Stepper::canIncrement() const
{
    if (describes_)
        return described_ && bool(described_->increase);
    return number_.canIncrement();
}

Control* Stepper::less() const { return less_; }
Control* Stepper::more() const { return more_; }

void Stepper::step(int direction)
{
    if (describes_) {
        if (!described_)
            return;
        // A copy: the closure usually describes the next state, replacing this one.
        const std::function<void()> action = direction < 0 ? described_->decrease : described_->increase;
        if (action)
            action();
        return;
    }
    // At a bound nothing moves and nothing is sent: with a maximum of 5 and a step of 1, 4.5 goes
    // to 5 and the next step up ends here.
    if (!number_.stepBy(direction))
        return;
    // Comes before the actions, so that their handlers find the halves already matching the new
    // value.
    refresh();
    postAccessibilityValueChange(this);
    sendActions(ControlEvent::valueChanged);
}

void Stepper::adjust(const Adjustment& adjustment)
{
    if (!isEnabled())
        return;
    // An owner's state knows only its next step either way.
    if (describes_ || adjustment.kind == Adjustment::Kind::step) {
        step(adjustment.direction);
        // step() returns before its own accessibility notice when an owner describes the state, so
        // the notice is posted here; for number_ it has already been posted.
        if (describes_)
            postAccessibilityValueChange(this);
        return;
    }
    const double before = number_.value;
    // A page is pageSteps steps in one move, clamped at the bound it would pass. The remaining
    // kind jumps straight to a bound.
    if (adjustment.kind == Adjustment::Kind::page)
        number_.setValue(before + pageSteps * number_.step * adjustment.direction);
    else
        number_.setValue(adjustment.direction < 0 ? number_.minimum : number_.maximum);
    if (number_.value == before)
        return;
    refresh();
    postAccessibilityValueChange(this);
    sendActions(ControlEvent::valueChanged);
}

bool Stepper::canBecomeFocused() const { return !style_.separateHalves && isEnabled(); }

void Stepper::keyPressEvent(QKeyEvent* event)
{
    if (const auto adjustment = adjustmentForKey(event, layoutDirection())) {
        event->accept();
        adjust(*adjustment);
        return;
    }
    Control::keyPressEvent(event);
}

void Stepper::changeEvent(QEvent* event)
{
    Control::changeEvent(event);
    // canBecomeFocused() depends on the enabled state, so it has to be evaluated again.
    if (event->type() == QEvent::EnabledChange)
        refreshFocusability();
}

QPainterPath Stepper::focusHaloShape() const
{
    if (!(focusPolicy() & Qt::TabFocus))
        return {};
    const QRectF pill = QRectF(0, (height() - style_.pillHeight) / 2, width(), style_.pillHeight).adjusted(1.25, 1.25, -1.25, -1.25);
    if (style_.capsule)
        return capsule(pill);
    // The outline lies 1.25 inside the pill, so the radius shrinks by as much to keep the curves
    // parallel: 8 becomes 6.75, and anything under 1.25 becomes 0.
    const double radius = std::max(0.0, style_.cornerRadius - 1.25);
    return style_.continuousCorners ? continuousRoundedRect(pill, radius) : roundedRect(pill, radius);
}

void Stepper::refresh()
{
    less_->setEnabled(canDecrement());
    more_->setEnabled(canIncrement());
    if (centre_ && showText_)
        showText_(described_ ? described_->text : QString());
    update();
}

void Stepper::mousePressEvent(QMouseEvent* event)
{
    // Separate halves take their own presses; the rest of the stepper is only drawn.
    if (style_.separateHalves) {
        // An ignored mouse event goes on to the parent widget, so a press beside the halves
        // reaches whatever holds the stepper.
        event->ignore();
        return;
    }
    Control::mousePressEvent(event);
}

void Stepper::endTracking(const QPointF& location)
{
    // Letting go outside cancels the step.
    if (!pointInside(location))
        return;
    // The exact middle counts as plus: at a width of 94, x = 46 steps down and x = 47 steps up.
    step(location.x() < width() / 2.0 ? -1 : +1);
}

QSizeF Stepper::sizeThatFits(const QSizeF&) const
{
    double middle = 0;
    // With halves 40 wide, a centre measuring 23.2 and a minimum of 30, the middle is 30 and the
    // whole 110.
    if (centre_)
        middle = std::max(style_.centreMinimumWidth, std::ceil(centre_->sizeThatFits(QSizeF(-1, -1)).width()));
    return QSizeF(2 * style_.halfWidth + middle, style_.height);
}

QSize Stepper::sizeHint() const
{
    const QSizeF size = sizeThatFits(QSizeF(-1, -1));
    return QSize(int(size.width()), int(size.height()));
}

QString Stepper::accessibilityValue() const
{
    if (describes_)
        return described_ ? described_->spokenText : QString();
    return QLocale().toString(number_.value);
}

AccessibilityTraits Stepper::accessibilityTraits() const
{
    AccessibilityTraits traits = AccessibilityTrait::adjustable;
    if (!isEnabled())
        traits |= AccessibilityTrait::notEnabled;
    return traits;
}

void Stepper::layoutSubviews()
{
    setFrame(less_, QRectF(0, 0, style_.halfWidth, height()));
    setFrame(more_, QRectF(width() - style_.halfWidth, 0, style_.halfWidth, height()));
    // The centre gets what the halves leave, held at 0 when the stepper is narrower than both
    // together.
    if (centre_)
        setFrame(centre_, QRectF(style_.halfWidth, 0, std::max(0.0, width() - 2 * style_.halfWidth), height()));
}

void Stepper::draw(QPainter& painter)
{
    const TraitCollection traits = traitCollection();
    // The pill may be lower than the view and is centred in it: 32 in a height of 44 starts at 6.
    // The halves are child widgets, so their marks are painted over it.
    const QRectF pill(0, (height() - style_.pillHeight) / 2, width(), style_.pillHeight);
    const double radius = style_.capsule ? pill.height() / 2 : style_.cornerRadius;
    QPainterPath shape;
    if (style_.continuousCorners)
        shape = continuousRoundedRect(pill, radius);
    else
        shape.addRoundedRect(pill, radius, radius);
    painter.fillPath(shape, style_.pillColor.brush(traits));
    if (style_.dividerColor) {
        painter.setPen(QPen(style_.dividerColor->qColor(traits), 1));
        const double middle = width() / 2.0;
        painter.drawLine(QPointF(middle, style_.dividerInset), QPointF(middle, height() - style_.dividerInset));
    }
}

} // namespace ui
