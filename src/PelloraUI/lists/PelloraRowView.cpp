/*
 * Turns one PelloraRow into a pressable, focusable and accessible control around a content view
 * that does the drawing. apply() copies the row, has the content drawn, then derives label, value,
 * traits, fill and focus from it; taps, menu requests and focus checks later read that stored
 * copy. The state of a switch is the exception: toggle rows ask the live switch, so a flip is
 * reported without another apply(). Before the first apply() there is no row, and the paths that
 * need one test for that.
 */
#include "PelloraUI/lists/PelloraRowView.h"

#include "PelloraUI/haptics/PelloraHaptics.h"
#include "platform/ui/Control.h"
#include "platform/ui/FocusVisibility.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace PelloraUI {

using RowTrailing = PelloraRow::Trailing::Kind;

PelloraRowView::PelloraRowView(const ComponentTheme& theme)
    : content_(new PelloraRowContentView(theme)), colors_(theme.state().colors)
{
    content_->setParent(this);
    addAction(ui::ControlEvent::primaryActionTriggered, [this] { primaryAction(); });
    // Runs at touch down, ahead of the primary action that flips the switch, so the haptics are
    // prepared by the time the flip plays its feedback.
    addAction(ui::ControlEvent::touchDown, [this] {
        if (isToggleRow())
            PelloraHaptics::shared().prepare();
    });
    followTheme(this, theme, colors_, [this] { applyBackground(); });
}

const PelloraRow& PelloraRowView::row() const
{
    // Static, so the returned reference stays valid while the view has no row.
    static const PelloraRow empty;
    return row_ ? *row_ : empty;
}

bool PelloraRowView::isToggleRow() const { return row_ && row_->trailing.kind == RowTrailing::toggle; }

void PelloraRowView::apply(const PelloraRow& row)
{
    // Stored before the steps below, because applyBackground() and canBecomeFocused() read `row_`
    // and not the argument.
    row_ = row;
    ++applies_;
    // Has to run before the switch is looked up below: the first toggle row makes it in here.
    content_->apply(row);
    const RowTrailing kind = row.trailing.kind;
    // Rows whose trailing element is a control of its own let VoiceOver visit it; a
    // toggle row speaks for its switch.
    element_ = kind == RowTrailing::toggle || !row.trailing.isInteractiveControl();
    // The switch is made by the first toggle row and never speaks for itself; nor is it a
    // stop of Tab of its own: the row takes the focus (Space flips it) and shows the ring.
    if (YDControls::SoftSwitch* toggle = content_->madeToggle()) {
        toggle->setIsAccessibilityElement(false);
        toggle->setFocusProxy(this);
    }
    // A toggle row adds its subtitle to the label: a spoken label "Sync" with the subtitle "Daily"
    // reads "Sync, Daily". Other kinds use the spoken label as it is.
    if (kind == RowTrailing::toggle && row.subtitle)
        label_ = row.spokenLabel() + QStringLiteral(", ") + *row.subtitle;
    else
        label_ = row.spokenLabel();
    value_ = row.spokenValue();
    // Absent texts are written as empty strings, so a view reused for another row drops the hint
    // and identifier of the last one.
    setAccessibilityHint(row.accessibilityHint.value_or(QString()));
    setAccessibilityIdentifier(row.accessibilityIdentifier.value_or(QString()));
    // A row's own button is found under the row's name, as "account.id.button".
    if (PelloraIconButton* button = content_->symbolButton())
        button->setAccessibilityIdentifier(row.accessibilityIdentifier ? *row.accessibilityIdentifier + QStringLiteral(".button")
                                                                       : QString());
    setAccessibilityCustomActions(row.customActions().value_or(std::vector<ui::AccessibilityCustomAction>{}));
    // Starts from nothing on each apply; otherwise a reused view would keep `selected` or
    // `notEnabled` from its previous row.
    traits_ = {};
    if (row.action || kind == RowTrailing::menu)
        traits_ |= ui::AccessibilityTrait::button;
    if (kind == RowTrailing::selection && row.trailing.isOn)
        traits_ |= ui::AccessibilityTrait::selected;
    // Only the content fades. The fill belongs to the row view itself and keeps its full strength.
    content_->setAlpha(row.isDimmed ? PelloraRowContentView::Metrics{}.dimmedAlpha : 1.0);
    if (row.isDimmed)
        traits_ |= ui::AccessibilityTrait::notEnabled;
    applyBackground();
    refreshFocusability();
    updateGeometry();
    setNeedsLayout();
}

void PelloraRowView::setRoundedEnds(double radius, bool top, bool bottom)
{
    if (endRadius_ == radius && roundedTop_ == top && roundedBottom_ == bottom)
        return;
    endRadius_ = radius;
    roundedTop_ = top;
    roundedBottom_ = bottom;
    refreshFocusHalo();
}

QPainterPath PelloraRowView::focusHaloShape() const
{
    QPainterPath square = PelloraPressable::focusHaloShape();
    if (square.isEmpty() || endRadius_ <= 0 || !(roundedTop_ || roundedBottom_))
        return square;
    // The group's corners, on a rectangle stretched past the ends that stay square, cut
    // to the row's own ring.
    const double reach = roundedTop_ && roundedBottom_ ? 0 : 2 * endRadius_;
    // With radius 12 and only the top rounded, `reach` is 24: the bottom edge moves down by 24, so
    // its 12 high curves start 12 below the row, and the intersection keeps the plain ring's own
    // lower end. With both ends rounded nothing is stretched.
    const QRectF stretched = bounds().adjusted(0, roundedTop_ ? 0 : -reach, 0, roundedBottom_ ? 0 : reach);
    return ui::focusRingShape(stretched, endRadius_, true).intersected(square).simplified();
}

bool PelloraRowView::canBecomeFocused() const
{
    if (!PelloraPressable::canBecomeFocused() || !row_)
        return false;
    const RowTrailing kind = row_->trailing.kind;
    // An `action` is enough whatever the trailing kind. The answer changes with the row, which is
    // why apply() calls refreshFocusability().
    return row_->action || kind == RowTrailing::toggle || kind == RowTrailing::menu;
}

QString PelloraRowView::accessibilityValue() const
{
    if (isToggleRow())
        return content_->toggle()->isOn() ? QStringLiteral("1") : QStringLiteral("0");
    return value_;
}

ui::AccessibilityTraits PelloraRowView::accessibilityTraits() const
{
    if (isToggleRow()) {
        // The switch's traits stand in for the row's; of `traits_` only `notEnabled` is carried
        // over, since dimming is known to the row alone.
        ui::AccessibilityTraits traits = content_->toggle()->accessibilityTraits();
        if (traits_.testFlag(ui::AccessibilityTrait::notEnabled))
            traits |= ui::AccessibilityTrait::notEnabled;
        return traits;
    }
    return traits_;
}

bool PelloraRowView::accessibilityActivate()
{
    if (isToggleRow())
        return content_->toggle()->accessibilityActivate();
    return PelloraPressable::accessibilityActivate();
}

void PelloraRowView::primaryAction()
{
    if (!row_)
        return;
    // The trailing kind decides before the action does: a toggle or menu row that also has an
    // `action` does not run it here.
    switch (row_->trailing.kind) {
    case RowTrailing::toggle:
        // The switch plays its feedback and reports the change; the content view hands
        // it to the row's `changed`.
        content_->toggle()->flip();
        return;
    case RowTrailing::menu:
        openRowMenu(mapToGlobal(QPoint(0, height())));
        return;
    default:
        if (row_->action)
            row_->action();
        return;
    }
}

void PelloraRowView::openRowMenu(const QPoint& at)
{
    if (!row_ || row_->trailing.kind != RowTrailing::menu)
        return;
    // At most one menu exists per row view. `openMenu_` is a QPointer, so it is null if the menu
    // is already gone, and deleting null does nothing.
    delete openMenu_;
    openMenu_ = new QMenu(this);
    for (const PelloraMenuItem& item : row_->trailing.menu) {
        QAction* entry = openMenu_->addAction(item.title);
        // The handler is copied into the connection because popup() returns at once: a new row may
        // be applied while the menu is still open, replacing the items this loop reads.
        QObject::connect(entry, &QAction::triggered, openMenu_, [handler = item.handler] {
            if (handler)
                handler();
        });
    }
    openMenu_->popup(at);
}

void PelloraRowView::contextMenuEvent(QContextMenuEvent* event)
{
    if (row_ && row_->trailing.kind == RowTrailing::menu) {
        openRowMenu(event->globalPos());
        event->accept();
        return;
    }
    PelloraPressable::contextMenuEvent(event);
}

void PelloraRowView::stateDidChange()
{
    PelloraPressable::stateDidChange();
    applyBackground();
}

void PelloraRowView::applyBackground()
{
    // Chosen wins over pressed, so a chosen row shows no change of fill while held. A pressed
    // toggle row without an `action` stays clear as well.
    if (row_ && row_->isChosen)
        setBackgroundColor(colors_.accentMuted);
    else if (row_ && isHighlighted() && (row_->action || row_->trailing.kind == RowTrailing::menu))
        setBackgroundColor(colors_.fillFaint);
    else
        setBackgroundColor(ui::Color::clear());
}

QWidget* PelloraRowView::hitTest(const QPointF& point)
{
    // Walks from the deepest view hit up towards the row. A label inside a button meets the button
    // first and keeps the touch; a plain label meets no control and the row takes it. The row is
    // tested before the cast because it is a control too, and would otherwise make the label the
    // target.
    QWidget* hit = PelloraPressable::hitTest(point);
    if (!hit || hit == this)
        return hit;
    // Inner controls keep their touches; labels, pictures and pills hand them to the row.
    for (QWidget* view = hit; view; view = view->parentWidget()) {
        if (view == this)
            return this;
        if (dynamic_cast<ui::Control*>(view))
            return hit;
    }
    return this;
}

void PelloraRowView::layoutSubviews() { ui::setFrame(content_, bounds()); }

} // namespace PelloraUI
