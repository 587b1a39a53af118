/*
 * Builds a list of action rows under an optional title and subtitle and presents it as a popover
 * or as a sheet sized to its content. The presenter picks the form before presenting. The stack is
 * filled in the constructor, so its height can be measured before the view loads. Layout places it
 * in a scroll view, and a new width or text size goes through refit(), which asks the popover or
 * sheet for a new height. A tapped row signals the controller, which dismisses itself and hands
 * the action's handler to that dismissal.
 */
#include "YDPresentationUI/pages/YDActionSheet.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/SheetPresentationController.h"

#include <QPainter>
#include <cmath>

namespace YDPresentationUI {

namespace {

const QString detentIdentifier = QStringLiteral("yd.actionSheet.fit");

// A one-point line in the theme's border colour.
class YDActionSheetHairline : public ui::View {
public:
    explicit YDActionSheetHairline(const YDDesignSystem::ComponentTheme& theme)
    {
        setObjectName(QStringLiteral("YDPresentationUI.actionSheet.hairline"));
        subscriptions().add(theme.bindToView<YDActionSheetHairline>(
            this, [](YDActionSheetHairline* view, const YDDesignSystem::ThemeState& state) {
                view->setBackgroundColor(state.colors.border);
            }));
    }
    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(std::max(0.0, size.width()), 1); }
};

// A header label inside the sheet's horizontal header margins.
ui::StackView* header(QWidget* label, double margin)
{
    auto* wrapper = new ui::StackView();
    wrapper->setLayoutMargins(ui::EdgeInsets{0, margin, 0, margin});
    wrapper->addArrangedSubview(label);
    return wrapper;
}

} // namespace

// MARK: Row

YDActionSheetRow::YDActionSheetRow(YDActionSheet::Action action, const YDDialogStyle& style,
                                   const YDActionSheetMetrics& metrics)
    : action_(std::move(action)),
      metrics_(metrics),
      label_(style.makeLabel(action_.title, action_.isDestructive ? YDDialogText::sheetDestructiveAction
                                                                  : YDDialogText::sheetAction)),
      colors_(style.theme().state().colors)
{
    label_->setParent(this);
    // Presses on the text go through to the row, which handles highlighting and the tap for its
    // whole area.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // An image that is present but null counts as no icon, so no column is kept free for it and
    // applyLook() does not try to paint into it.
    iconShown_ = action_.image.has_value() && !action_.image->isNull();
    setCornerRadius(metrics_.rowCornerRadius);
    setContinuousCorners(true);
    setIsAccessibilityElement(true);
    behaveAsButton();
    setAccessibilityIdentifier(action_.accessibilityIdentifier);
    setPrimaryAction([this] { onSelect.send(); });
    subscriptions().add(style.theme().bindToView<YDActionSheetRow>(
        this, [](YDActionSheetRow* row, const YDDesignSystem::ThemeState& state) {
            row->colors_ = state.colors;
            row->applyLook();
        }));
}

void YDActionSheetRow::applyLook()
{
    const ui::TraitCollection traits = traitCollection();
    setBackgroundColor(isHighlighted() ? colors_.fillFaint : ui::Color::clear());
    if (iconShown_) {
        // A template image: its shape in the tint.
        const QColor tint = (action_.isDestructive ? colors_.destructive : colors_.textPrimary).qColor(traits);
        // Starts from the action's own image each time, so that tints do not build up. SourceIn
        // keeps the alpha of what is already there and replaces the colour, which is why the
        // format needs an alpha channel.
        tintedIcon_ = action_.image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&tintedIcon_);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(tintedIcon_.rect(), tint);
    }
    update();
}

void YDActionSheetRow::stateDidChange()
{
    // The base class handles the new state first; the row then takes the matching background.
    YDControl::stateDidChange();
    applyLook();
}

QSizeF YDActionSheetRow::sizeThatFits(const QSizeF& size) const
{
    const YDActionSheetMetrics& m = metrics_;
    const double width = size.width() > 0 ? size.width() : m.fallbackWidth;
    // Suppose a width of 300, margins of 16, an icon column of 24 and a spacing of 12: the label
    // gets 300 - 32 - 36 = 232. This has to agree with layoutSubviews(), or text would wrap
    // differently from how it was measured.
    const double labelWidth = std::max(0.0, width - 2 * m.rowMargin - (iconShown_ ? m.iconWidth + m.rowSpacing : 0));
    const double labelHeight = ui::fittingSize(label_, labelWidth).height();
    return QSizeF(width, std::max(m.rowMinimumHeight, labelHeight + 2 * m.rowMargin));
}

void YDActionSheetRow::layoutSubviews()
{
    const YDActionSheetMetrics& m = metrics_;
    const double left = m.rowMargin + (iconShown_ ? m.iconWidth + m.rowSpacing : 0);
    const double labelWidth = std::max(0.0, width() - left - m.rowMargin);
    const double labelHeight = std::min(double(height()), ui::fittingSize(label_, labelWidth).height());
    QRectF frame(left, (height() - labelHeight) / 2, labelWidth, labelHeight);
    // Mirrors the frame about the row's middle. With the same numbers the label runs from 52 to
    // 284, so it moves to 300 - 284 = 16 and leaves the 52 points on the right to the icon and its
    // margins.
    if (layoutDirection() == Qt::RightToLeft)
        frame.moveLeft(width() - frame.right());
    ui::setFrame(label_, frame);
}

void YDActionSheetRow::draw(QPainter& painter)
{
    if (!iconShown_ || tintedIcon_.isNull())
        return;
    QRectF column(metrics_.rowMargin, 0, metrics_.iconWidth, height());
    if (layoutDirection() == Qt::RightToLeft)
        column.moveLeft(width() - column.right());
    // Pixels divided by the ratio give points: 48 pixels at a ratio of 2 are drawn 24 wide. The
    // icon is centred in its column, not scaled to fit it.
    const QSizeF size = QSizeF(tintedIcon_.size()) / tintedIcon_.devicePixelRatio();
    painter.drawImage(QPointF(column.center().x() - size.width() / 2, column.center().y() - size.height() / 2),
                      tintedIcon_);
}

// MARK: Controller

YDActionSheetViewController::YDActionSheetViewController(YDActionSheet sheet, const YDDialogStyle& style,
                                                         const YDActionSheetMetrics& metrics)
    : sheet_(std::move(sheet)), metrics_(metrics), theme_(style.theme()), stack_(new ui::StackView()),
      stackTop_(metrics.sheetTopInset)
{
    stack_->setSpacing(metrics_.stackSpacing);
    if (sheet_.title) {
        QWidget* title = style.makeLabel(*sheet_.title, YDDialogText::sheetTitle);
        // Marks the title as a heading for assistive technology while keeping the traits the label
        // already has.
        if (auto* view = dynamic_cast<ui::View*>(title))
            view->setAccessibilityTraits(view->accessibilityTraits() | ui::AccessibilityTrait::header);
        stack_->addArrangedSubview(header(title, metrics_.headerMargin));
    }
    if (sheet_.subtitle)
        stack_->addArrangedSubview(
            header(style.makeLabel(*sheet_.subtitle, YDDialogText::sheetSubtitle), metrics_.headerMargin));
    // The gap before the first action belongs to the last header label, be it the subtitle or the
    // title. With neither there is nothing to attach it to.
    if (!stack_->arrangedSubviews().empty())
        stack_->setCustomSpacing(metrics_.headerSpacing, stack_->arrangedSubviews().back());
    for (std::size_t j = 0; j < sheet_.actions.size(); ++j) {
        auto* row = new YDActionSheetRow(sheet_.actions[j], style, metrics_);
        // The line goes where ordinary actions give way to destructive ones. Two ordinary actions
        // followed by two destructive ones get a single line, before the third; a destructive
        // action in first place gets none.
        if (j > 0 && sheet_.actions[j].isDestructive && !sheet_.actions[j - 1].isDestructive) {
            QWidget* before = stack_->arrangedSubviews().back();
            auto* hairline = new YDActionSheetHairline(theme_);
            stack_->addArrangedSubview(hairline);
            stack_->setCustomSpacing(metrics_.hairlineSpacing, hairline);
            // A custom spacing applies after its view, so the row above the line needs one as well
            // for the gaps on both sides to match.
            stack_->setCustomSpacing(metrics_.hairlineSpacing, before);
            hairlines_.push_back(hairline);
        }
        // The row lives in this controller's view, so it goes before the controller.
        row->onSelect = [this, row] { select(row); };
        stack_->addArrangedSubview(row);
        rows_.push_back(row);
    }
}

std::vector<QWidget*> YDActionSheetViewController::hairlines() const { return hairlines_; }

double YDActionSheetViewController::fittingHeight(double width) const
{
    // A row takes a width of zero as unspecified and measures at its fallback width, so the width
    // passed on is at least one.
    return stack_->sizeThatFits(QSizeF(std::max(1.0, width), 0)).height();
}

double YDActionSheetViewController::topInset() const
{
    return modalPresentationStyle() == ui::ModalPresentationStyle::popover ? metrics_.popoverTopInset
                                                                         : metrics_.sheetTopInset;
}

double YDActionSheetViewController::availableWidth()
{
    // Sources are tried from the most exact to the least: the view's own width, the sheet's
    // container, the presenter's window, then a fixed width. The height may be asked for before
    // the view exists or has a size.
    if (isViewLoaded() && view()->width() > 0)
        return view()->width();
    if (auto* sheet = sheetPresentationController(); sheet && sheet->containerView())
        return sheet->containerView()->width();
    if (presentingViewController() && presentingViewController()->isViewLoaded())
        return presentingViewController()->view()->window()->width();
    return metrics_.fallbackWidth;
}

void YDActionSheetViewController::configurePopover(QWidget* source)
{
    // Set first, because topInset() reads the style, and both stackTop_ and the content size
    // depend on it.
    setModalPresentationStyle(ui::ModalPresentationStyle::popover);
    stackTop_ = topInset();
    setPreferredContentSize(popoverContentSize());
    ui::PopoverPresentationController* popover = popoverPresentationController();
    popover->setSourceView(source);
    popover->setSourceRect(source ? QRectF(source->rect()) : QRectF());
}

void YDActionSheetViewController::configureSheet()
{
    // The sheet controller is this controller's child: the detent cannot outlive it.
    ui::SheetPresentationController* sheet = ui::SheetPresentationController::configurePageSheet(
        this, {ui::SheetPresentationController::Detent::custom(
                  detentIdentifier,
                  [this](const ui::SheetPresentationController::DetentResolutionContext& context) -> std::optional<double> {
                      // Worked out anew whenever the detent is resolved, so refit() has just to
                      // invalidate it. Content taller than the maximum leaves the sheet at that
                      // maximum, and the scroll view reaches the rest.
                      const double width = std::max(availableWidth() - 2 * metrics_.sideInset, 0.0);
                      return std::min(context.maximumDetentValue,
                                      std::ceil(fittingHeight(width) + topInset() + metrics_.bottomInset));
                  })});
    stackTop_ = topInset();
    sheet->setPrefersScrollingExpandsWhenScrolledToEdge(false);
}

void YDActionSheetViewController::loadView()
{
    auto* root = new ui::LayoutCallbackView();
    root->setAccessibilityIdentifier(sheet_.accessibilityIdentifier);
    root->setAccessibilityViewIsModal(true);
    scroll_ = new ui::ScrollView(root);
    // The stack has had no parent until now, though configurePopover() may already have measured
    // it.
    stack_->setParent(scroll_->contentView());
    root->onLayout = [this, root] { layOut(root); };
    setView(root);
    // Subscribed after setView(), so that the callback finds the root in place when it asks for
    // view().
    subscriptions().add(theme_.bind<QObject>(this, [](QObject* object, const YDDesignSystem::ThemeState& state) {
        auto* controller = static_cast<YDActionSheetViewController*>(object);
        if (auto* background = dynamic_cast<ui::View*>(controller->view()))
            background->setBackgroundColor(state.colors.surfaceBg);
    }));
    ui::registerForTraitChanges(root, ui::Trait::preferredContentSizeCategory, [this](QWidget*, const ui::TraitCollection&) {
        refit();
    });
}

void YDActionSheetViewController::layOut(QWidget* root)
{
    scroll_->setGeometry(root->rect());
    const double width = std::max(0.0, double(root->width()) - 2 * metrics_.sideInset);
    const double height = fittingHeight(width);
    ui::setFrame(stack_, QRectF(metrics_.sideInset, stackTop_, width, height));
    scroll_->setContentSize(QSizeF(root->width(), stackTop_ + height + metrics_.bottomInset));
    // refit() can change the size and so cause another layout. Comparing with the width last
    // measured ends that cycle: a pass that changes just the height does not ask again.
    if (root->width() > 0 && root->width() != measuredWidth_)
        refit();
}

void YDActionSheetViewController::refit()
{
    // Recorded before the new size is requested, so that a layout set off by the request already
    // sees this width as measured.
    measuredWidth_ = isViewLoaded() ? view()->width() : 0;
    if (modalPresentationStyle() == ui::ModalPresentationStyle::popover) {
        setPreferredContentSize(popoverContentSize());
    } else if (auto* sheet = sheetPresentationController()) {
        sheet->animateChanges([sheet] { sheet->invalidateDetents(); });
    }
}

QSizeF YDActionSheetViewController::popoverContentSize() const
{
    const double width = metrics_.popoverWidth;
    // Rounded up so that a fractional height does not leave the content slightly taller than its
    // popover: 301.2 becomes 302.
    return QSizeF(width,
                  std::ceil(fittingHeight(width - 2 * metrics_.sideInset) + topInset() + metrics_.bottomInset));
}

void YDActionSheetViewController::select(YDActionSheetRow* row)
{
    // The handler is copied out because the row and this controller may be gone when it runs. The
    // lambda therefore captures neither, and an action without a handler just closes the sheet.
    const std::function<void()> handler = row->action().handler;
    dismiss(true, [handler] {
        if (handler)
            handler();
    });
}

bool YDActionSheetViewController::accessibilityPerformEscape()
{
    // Closes without running a handler, as for a cancelled choice; true reports the gesture as
    // handled.
    dismiss(true);
    return true;
}

YDActionSheetViewController* YDActionSheetPresenter::present(const YDActionSheet& sheet, ui::ViewController* presenting,
                                                             QWidget* source, const YDDialogStyle& style)
{
    // Null tells the caller that nothing was shown: there is no presenter, it is already
    // presenting something, or there are no actions to offer. The checks come before the
    // controller is created, so none is left without an owner.
    if (!presenting || presenting->presentedViewController() || sheet.actions.empty())
        return nullptr;
    auto* controller = new YDActionSheetViewController(sheet, style);
    // A regular width gets a popover pointing at the source; other widths get the sheet, which
    // does not use the source. Either is configured before present(), which needs the presentation
    // style.
    if (presenting->traitCollection().horizontalSizeClass == ui::SizeClass::regular)
        controller->configurePopover(source);
    else
        controller->configureSheet();
    presenting->present(controller, true);
    return controller;
}

} // namespace YDPresentationUI
