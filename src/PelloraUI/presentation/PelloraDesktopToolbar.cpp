#include "PelloraUI/presentation/PelloraDesktopToolbar.h"

#include "platform/ui/TabOrder.h"

#include "platform/ui/Gestures.h"

#include <algorithm>
#include <cmath>

namespace PelloraUI {

PelloraDesktopToolbar::PelloraDesktopToolbar(const ComponentTheme& theme, QWidget* parent)
    : ui::View(parent),
      titleLabel_(new PelloraLabel(theme, PelloraType::Style::toolbarTitle, ColorKey(&ColorTokens::textPrimary))),
      breadcrumbLabel_(new PelloraLabel(theme, PelloraType::Style::caption, ColorKey(&ColorTokens::textSecondary))),
      controls_(new ui::StackView())
{
    // At least the strip's height; taller where its text needs it (sizeThatFits).
    setMinimumHeight(int(style_.height));
    // A page's own bar: a navigation to the page puts the focus on its content.
    ui::setArrivalChrome(this);
    breadcrumbLabel_->setNumberOfLines(1);
    breadcrumbLabel_->hide();
    titleLabel_->setNumberOfLines(1);
    titleLabel_->setAccessibilityTraits(ui::AccessibilityTrait::header);
    titleLabel_->setUserInteractionEnabled(false);
    new ui::TapGestureRecognizer(titleLabel_, [this](ui::GestureRecognizer&) { tappedTitle(); });
    controls_->setAxis(ui::StackView::Axis::horizontal);
    controls_->setAlignment(ui::StackView::Alignment::center);
    controls_->setSpacing(style_.controlSpacing);
    for (QWidget* view : std::initializer_list<QWidget*>{titleLabel_, breadcrumbLabel_, controls_})
        ui::addSubview(this, view);
    rebuildLeading();
}

void PelloraDesktopToolbar::setTitle(const std::optional<QString>& title)
{
    const QString before = titleLabel_->text();
    titleLabel_->setText(title);
    setNeedsLayout();
    if (titleLabel_->text() != before)
        titleChanges_.send(titleLabel_->text());
}

void PelloraDesktopToolbar::setBreadcrumb(const std::optional<QString>& breadcrumb)
{
    breadcrumbLabel_->setText(breadcrumb);
    // An empty breadcrumb is no breadcrumb: the title centres again.
    breadcrumbLabel_->setVisible(breadcrumb && !breadcrumb->isEmpty());
    setNeedsLayout();
}

void PelloraDesktopToolbar::setTitleAction(std::function<void()> action)
{
    titleTaps_.setHandler(std::move(action));
    const bool tappable = bool(titleTaps_.handler());
    titleLabel_->setUserInteractionEnabled(tappable);
    titleLabel_->setAccessibilityTraits(tappable ? ui::AccessibilityTrait::header | ui::AccessibilityTrait::button
                                                 : ui::AccessibilityTraits(ui::AccessibilityTrait::header));
}

void PelloraDesktopToolbar::setLeadingInset(double inset)
{
    leadingInset_ = inset;
    rebuildLeading();
}

void PelloraDesktopToolbar::setLeadingControl(QWidget* control)
{
    if (control == leadingControl_)
        return;
    // The toolbar owns its controls: a replaced one goes.
    if (leadingControl_) {
        leadingControl_->setParent(nullptr);
        leadingControl_->deleteLater();
    }
    leadingControl_ = control;
    if (control)
        ui::addSubview(this, control);
    rebuildLeading();
}

void PelloraDesktopToolbar::setControls(const std::vector<QWidget*>& controls)
{
    for (QWidget* view : std::vector<QWidget*>(controls_->arrangedSubviews())) {
        controls_->removeArrangedSubview(view);
        view->setParent(nullptr);
        view->deleteLater();
    }
    for (QWidget* view : controls)
        controls_->addArrangedSubview(view);
    setNeedsLayout();
}

void PelloraDesktopToolbar::tappedTitle()
{
    titleTaps_.send();
}

void PelloraDesktopToolbar::rebuildLeading()
{
    ++leadingRebuilds_;
    setNeedsLayout();
}

QSizeF PelloraDesktopToolbar::sizeThatFits(const QSizeF& size) const
{
    double tallest = controls_->sizeThatFits(QSizeF(-1, style_.height)).height();
    if (leadingControl_)
        tallest = std::max(tallest, double(leadingControl_->sizeHint().height()));
    double title = titleLabel_->sizeThatFits(QSizeF(-1, -1)).height();
    if (breadcrumbLabel_->isVisibleTo(this))
        title += breadcrumbLabel_->sizeThatFits(QSizeF(-1, -1)).height();
    tallest = std::max(tallest, title);
    return QSizeF(size.width(), std::max(style_.height, std::ceil(tallest + 2 * style_.growMargin)));
}

void PelloraDesktopToolbar::layoutSubviews()
{
    const double mid = height() / 2;
    double x = leadingInset_ + style_.leadingMargin;
    if (leadingControl_) {
        // The control's own size, else what it asks for.
        QSizeF size = QSizeF(leadingControl_->size());
        if (size.isEmpty())
            size = QSizeF(leadingControl_->sizeHint());
        ui::setFrame(leadingControl_, QRectF(x, mid - size.height() / 2, size.width(), size.height()));
        x += size.width() + style_.gap;
    }
    // The controls at their natural width; the title takes what is left.
    const QSizeF controls = controls_->sizeThatFits(QSizeF(-1, height()));
    const double controlsLeft = width() - style_.trailingMargin - controls.width();
    ui::setFrame(controls_, QRectF(controlsLeft, mid - controls.height() / 2, controls.width(), controls.height()));
    // The labels truncate before the controls give way.
    const double available = std::max(0.0, controlsLeft - style_.gap - x);
    const QSizeF title = titleLabel_->sizeThatFits(QSizeF(available, height()));
    const double titleWidth = std::min(title.width(), available);
    if (breadcrumbLabel_->isVisibleTo(this)) {
        const QSizeF crumb = breadcrumbLabel_->sizeThatFits(QSizeF(available, height()));
        const double top = mid - (crumb.height() + title.height()) / 2;
        ui::setFrame(breadcrumbLabel_, QRectF(x, top, std::min(crumb.width(), available), crumb.height()));
        ui::setFrame(titleLabel_, QRectF(x, top + crumb.height(), titleWidth, title.height()));
    } else {
        ui::setFrame(titleLabel_, QRectF(x, mid - title.height() / 2, titleWidth, title.height()));
    }
}

} // namespace PelloraUI
