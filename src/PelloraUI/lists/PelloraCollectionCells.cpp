/*
 * Wraps kit views as collection view items. A hosting cell takes a view from outside and finds it
 * again among its children, while a configured cell makes its view once and keeps a pointer to it.
 * In both kinds sizeThatFits() and layoutSubviews() must use the same insets, or the item gets a
 * height that doesn't match its content. A cell that has no view yet still answers with a size.
 */
#include "PelloraUI/lists/PelloraCollectionCells.h"

#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/parts/StackView.h"

namespace PelloraUI {

namespace {

// The first direct child of `cell` of type T.
template <class T>
T* hostedChild(const QWidget* cell)
{
    for (QObject* child : cell->children()) {
        // Children can be plain QObjects, so they are narrowed to widgets first; dynamic_cast then
        // tests for T without needing Qt's meta-object for it.
        if (auto* widget = qobject_cast<QWidget*>(child); widget && dynamic_cast<T*>(widget))
            return dynamic_cast<T*>(widget);
    }
    return nullptr;
}

void moveInto(QWidget* cell, QWidget* view)
{
    view->setParent(cell);
    // Changing a widget's parent hides it, so it has to be shown again.
    view->show();
}

} // namespace

void PelloraChipBarCell::host(PelloraChipBar* chipBar)
{
    // Hosting the same bar again leaves it alone, which keeps the user's scroll position; the
    // lines below would reset it.
    if (chipBar->parentWidget() == this)
        return;
    chipBar->setContentInset(ui::EdgeInsets{0, sideInset, 0, sideInset});
    // The offset matches the left inset, so the first chip rests 16 in from the edge.
    chipBar->setContentOffset(QPointF(-sideInset, 0));
    moveInto(this, chipBar);
    setNeedsLayout();
}

// Looked up at each call and not stored, because another cell may have taken the bar since.
PelloraChipBar* PelloraChipBarCell::chipBar() const { return hostedChild<PelloraChipBar>(this); }

QSizeF PelloraChipBarCell::sizeThatFits(const QSizeF& size) const
{
    const PelloraChipBar* bar = chipBar();
    return QSizeF(size.width(), std::max(minimumHeight, bar ? double(bar->sizeHint().height()) : 0.0));
}

void PelloraChipBarCell::layoutSubviews()
{
    if (PelloraChipBar* bar = chipBar())
        ui::setFrame(bar, bounds());
}

void PelloraViewCell::host(QWidget* view)
{
    if (view->parentWidget() == this)
        return;
    // Whatever the cell showed before leaves it.
    for (QObject* child : children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            widget->hide();
            widget->setParent(nullptr);
        }
    }
    moveInto(this, view);
    setNeedsLayout();
}

QWidget* PelloraViewCell::hosted() const { return hostedChild<QWidget>(this); }

QSizeF PelloraViewCell::sizeThatFits(const QSizeF& size) const
{
    const QWidget* view = hosted();
    if (!view)
        return QSizeF(size.width(), 0);
    // Measured at the width the layout will give: 375 leaves 343 between the two insets. Below 32
    // the width is held at 0 and doesn't go negative.
    return QSizeF(size.width(), ui::fittingSize(view, std::max(0.0, size.width() - 2 * sideInset)).height());
}

void PelloraViewCell::layoutSubviews()
{
    if (QWidget* view = hosted())
        ui::setFrame(view, bounds().adjusted(sideInset, 0, -sideInset, 0));
}

void PelloraFootnoteCell::configure(const QString& text, Qt::Alignment alignment, const ComponentTheme& theme)
{
    // A reused cell changes the existing footnote. The theme matters at the first call, when the
    // footnote is made; later ones are not read.
    if (footnote_) {
        footnote_->label()->setTextAlignment(alignment);
        footnote_->label()->setText(text);
        setNeedsLayout();
        return;
    }
    footnote_ = new PelloraFootnote(theme, text);
    footnote_->label()->setTextAlignment(alignment);
    moveInto(this, footnote_);
    setNeedsLayout();
}

QSizeF PelloraFootnoteCell::sizeThatFits(const QSizeF& size) const
{
    return footnote_ ? footnote_->sizeThatFits(size) : QSizeF(size.width(), 0);
}

void PelloraFootnoteCell::layoutSubviews()
{
    if (footnote_)
        ui::setFrame(footnote_, bounds());
}

double PelloraStateCell::topInset() { return YDDesignSystem::spacing().double_; }

void PelloraStateCell::configure(const PelloraStateView::State& state, const ComponentTheme& theme)
{
    if (!state_) {
        state_ = new PelloraStateView(theme);
        moveInto(this, state_);
    }
    state_->setState(state);
    setNeedsLayout();
}

QSizeF PelloraStateCell::sizeThatFits(const QSizeF& size) const
{
    if (!state_)
        return QSizeF(size.width(), 0);
    // Adds the same top inset that layoutSubviews() takes off, so the state view gets the height
    // it asked for.
    return QSizeF(size.width(), topInset() + state_->sizeThatFits(size).height());
}

void PelloraStateCell::layoutSubviews()
{
    if (state_)
        ui::setFrame(state_, bounds().adjusted(0, topInset(), 0, 0));
}

} // namespace PelloraUI
