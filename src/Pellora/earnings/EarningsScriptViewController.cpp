/*
 * Shows one script in a scrolling column above two fixed buttons, and carries out what the model
 * asks of the screen. The constructor makes the controls, and viewDidLoad arranges them and then
 * subscribes to the city store and to the model's requests. Cities lead to a redraw from freshly
 * computed content; button taps go to the model, whose requests come back here as a clipboard copy
 * or a city sheet. That sheet is given the same model, so its answer returns through the store and
 * the request stream.
 */
#include "Pellora/earnings/EarningsScriptViewController.h"

#include "Pellora/earnings/EarningsCitySheet.h"
#include "Pellora/earnings/model/EarningsWording.h"
#include "PelloraUI/presentation/PelloraBarItem.h"
#include "PelloraUI/rows/PelloraCardView.h"
#include "PelloraUI/sheets/PelloraSheet.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/Traits.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>

namespace Pellora {

using PelloraUI::ColorTokens;
using PelloraUI::PelloraButton;
using PelloraUI::PelloraLabel;
namespace PelloraType = PelloraUI::PelloraType;

namespace {

// The stack is made without a parent; the caller has to place it in a view.
ui::StackView* stack(ui::StackView::Axis axis, double spacing)
{
    auto* made = new ui::StackView;
    made->setAxis(axis);
    made->setSpacing(spacing);
    return made;
}

} // namespace

// The labels are built from the theme_ member, because the parameter has been moved from by then.
// This depends on theme_ being declared before them in the class, as members are initialised in
// declaration order.
EarningsScriptViewController::EarningsScriptViewController(std::shared_ptr<EarningsScriptViewModel> viewModel,
                                                           YDDesignSystem::ComponentTheme theme)
    : viewModel_(std::move(viewModel)),
      theme_(std::move(theme)),
      length_(new PelloraLabel(theme_, PelloraType::Style::captionStrong, &ColorTokens::textSecondary)),
      titleLabel_(new PelloraLabel(theme_, PelloraType::Style::title, &ColorTokens::textPrimary)),
      script_(new PelloraLabel(theme_, PelloraType::Style::spokenLine, &ColorTokens::textPrimary)),
      cityRow_(nullptr),
      tipSymbol_(new PelloraUI::PelloraSymbolView(theme_, PelloraUI::PelloraSymbol::tip, PelloraUI::PelloraSymbolSize::small,
                                                  &ColorTokens::textSecondary)),
      tip_(new PelloraLabel(theme_, PelloraType::Style::footnote, &ColorTokens::textSecondary)),
      copyButton_(nullptr),
      recordButton_(nullptr),
      toaster_(new PelloraUI::PelloraToaster(theme_, this))
{
    // The city row and the buttons are made in the body, where their callbacks can be wrapped with
    // ui::guarded around the screen.
    cityRow_ = new EarningsCityRow(theme_, ui::guarded(this, [this] {
        viewModel_->changeCity();
    }));
    copyButton_ = new PelloraButton(theme_, EarningsWording::copyScriptAction(), std::nullopt,
                                    PelloraButton::Treatment::secondary, PelloraButton::Size::regular, ui::guarded(this, [this] {
                                        viewModel_->copy();
                                    }));
    copyButton_->setAccessibilityIdentifier(QStringLiteral("earnings.script.copy"));
    recordButton_ = new PelloraButton(theme_, EarningsWording::recordItAction(), std::nullopt,
                                      PelloraButton::Treatment::primary, PelloraButton::Size::regular, ui::guarded(this, [this] {
                                          viewModel_->record();
                                      }));
    recordButton_->setAccessibilityIdentifier(QStringLiteral("earnings.script.record"));
    titleLabel_->setAccessibilityTraits(titleLabel_->accessibilityTraits() | ui::AccessibilityTrait::header);
    script_->setAccessibilityIdentifier(QStringLiteral("earnings.script.text"));
    navigationItem().leftBarButtonItem = std::make_shared<PelloraUI::PelloraBackBarItem>(this, theme_);
    // The place in the list does not depend on the city, so the title is set once.
    if (const auto content = viewModel_->content(std::nullopt))
        navigationItem().title = content->position;
}

void EarningsScriptViewController::viewDidLoad()
{
    // Goes before the subscriptions: draw uses the scroll view, the tip row and the button stack,
    // which are null until layout has made them.
    layout();
    bind(viewModel_->actions().cityStore->subject().publisher().receiveOnMain(), [this](const std::optional<QString>& city) {
        draw(city);
    });
    bind(viewModel_->requests().receiveOnMain(), [this](const EarningsScriptRequest& request) {
        handleRequest(request);
    });
}

// Builds the view tree once. The column lives inside the scroll view's content, while the buttons
// are children of the root and so stay in place when the script scrolls.
void EarningsScriptViewController::layout()
{
    const auto& spacing = YDDesignSystem::spacing();
    auto* root = new ui::LayoutCallbackView;
    root->setAccessibilityIdentifier(QStringLiteral("earnings.script"));
    subscriptions().add(theme_.bindToView<ui::View>(root, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.background);
    }));

    tipRow_ = stack(ui::StackView::Axis::horizontal, spacing.half);
    tipRow_->setAlignment(ui::StackView::Alignment::leading);
    tipRow_->addArrangedSubview(tipSymbol_);
    tipRow_->addArrangedSubview(tip_);
    tipRow_->setFlexibleView(tip_);

    auto* head = stack(ui::StackView::Axis::vertical, spacing.quarter);
    head->setLayoutMargins({.top = 0, .left = 4, .bottom = 0, .right = 4});
    head->addArrangedSubview(length_);
    head->addArrangedSubview(titleLabel_);

    auto* body = stack(ui::StackView::Axis::vertical, spacing.threeQuarters);
    body->addArrangedSubview(script_);
    body->addArrangedSubview(cityRow_);
    body->addArrangedSubview(tipRow_);
    auto* card = new PelloraUI::PelloraCardView(theme_, PelloraUI::PelloraCardView::Style::plain, body,
                                                {.top = 16, .left = 16, .bottom = 16, .right = 16});

    scroll_ = new ui::ScrollView(root);
    column_ = stack(ui::StackView::Axis::vertical, spacing.threeQuarters);
    column_->addArrangedSubview(head);
    column_->addArrangedSubview(card);
    column_->setParent(scroll_->contentView());

    buttons_ = stack(ui::StackView::Axis::horizontal, spacing.half);
    buttons_->setDistribution(ui::StackView::Distribution::fillEqually);
    buttons_->addArrangedSubview(copyButton_);
    buttons_->addArrangedSubview(recordButton_);
    buttons_->setParent(root);

    // Works from the bottom up: the buttons are measured first, and the scroll view gets the
    // height left above them. With a root of 390 by 800, an inset of 16, a gap of 8 and buttons 50
    // high, the width is 358, the buttons start at 742 and the scroll view is 734 high. The height
    // of 1e6 stands for no limit when measuring, and the lower bounds of zero keep a very small
    // window from giving negative sizes.
    root->onLayout = ui::guarded(this, [root, this, gap = spacing.half, inset = spacing.regular] {
        const double width = std::max(0.0, root->width() - 2 * inset);
        const double buttonsHeight = buttons_->sizeThatFits(QSizeF(width, 1e6)).height();
        const double buttonsTop = root->height() - gap - buttonsHeight;
        ui::setFrame(buttons_, QRectF(inset, buttonsTop, width, buttonsHeight));
        ui::setFrame(scroll_, QRectF(0, 0, root->width(), std::max(0.0, buttonsTop - gap)));
        const double columnHeight = column_->sizeThatFits(QSizeF(width, 1e6)).height();
        ui::setFrame(column_, QRectF(inset, gap, width, columnHeight));
        // Counts the gap above the column and the inset below it, so a column 900 high with those
        // numbers scrolls over 924. The content is as wide as the root, which leaves nothing to
        // scroll sideways.
        scroll_->setContentSize(QSizeF(root->width(), gap + columnHeight + inset));
    });
    // The view is set before the text size is fitted, because fitTextSize reads the traits through
    // viewIfLoaded.
    setView(root);
    fitTextSize();
    ui::registerForTraitChanges(root, ui::Trait::preferredContentSizeCategory, ui::guarded(this, [this](QWidget*, const ui::TraitCollection&) {
        fitTextSize();
    }));
}

void EarningsScriptViewController::draw(const std::optional<QString>& city)
{
    // No content means the script is not among the usable ones; the column and the buttons are
    // then hidden and the old texts stay untouched behind them.
    const auto content = viewModel_->content(city);
    scroll_->setHidden(!content);
    buttons_->setHidden(!content);
    if (!content)
        return;
    length_->setText(QLocale().toUpper(content->length));
    // Gives accessibility the spoken wording in place of the capitals set above.
    length_->setAccessibilityLabel(content->lengthLabel);
    titleLabel_->setText(content->title);
    // Text and mark ranges come from the same filled script, and have to, since the ranges are
    // positions in that text.
    script_->setValue(PelloraUI::PelloraText(content->script.text, content->script.markRanges()));
    cityRow_->setHidden(!content->showsCity);
    cityRow_->show(content->city);
    tip_->setText(content->tip);
    tipRow_->setHidden(content->tip.isEmpty());
    if (auto* root = dynamic_cast<ui::View*>(viewIfLoaded()))
        root->setNeedsLayout();
}

void EarningsScriptViewController::handleRequest(const EarningsScriptRequest& request)
{
    // Copying is handled before the check for a presented screen, so a copy that follows from an
    // answer in the city sheet still goes through while the sheet is up.
    if (const auto* copy = std::get_if<EarningsScriptRequest::Copy>(&request.value)) {
        QGuiApplication::clipboard()->setText(copy->text);
        toaster_->show(EarningsWording::scriptCopiedNotice(), PelloraUI::PelloraToaster::Feel::neutral, std::nullopt,
                       view());
        return;
    }
    // A second question while a sheet is up is dropped.
    if (presentedViewController())
        return;
    // Any request other than a copy is taken to be a city question; std::get throws for another
    // kind, so a new kind needs its own branch before this line.
    const auto& ask = std::get<EarningsScriptRequest::AskCity>(request.value);
    auto* sheet = new EarningsCitySheet(viewModel_, ask.question, theme_);
    PelloraUI::PelloraSheet::configure(sheet, {ui::SheetPresentationController::Detent::large()});
    present(sheet, true);
}

// Switches the buttons and the city row between side by side and stacked. It needs the button
// stack, so it can run only after layout has made it, and it asks for a new layout because the
// stacked buttons change the height left to the scroll view.
void EarningsScriptViewController::fitTextSize()
{
    const bool large =
        ui::traitCollection(viewIfLoaded()).preferredContentSizeCategory >= ui::ContentSizeCategory::accessibilityMedium;
    buttons_->setAxis(large ? ui::StackView::Axis::vertical : ui::StackView::Axis::horizontal);
    cityRow_->row()->setAxis(large ? ui::StackView::Axis::vertical : ui::StackView::Axis::horizontal);
    cityRow_->row()->setAlignment(large ? ui::StackView::Alignment::leading : ui::StackView::Alignment::center);
    cityRow_->setNeedsLayout();
    if (auto* root = dynamic_cast<ui::View*>(viewIfLoaded()))
        root->setNeedsLayout();
}

} // namespace Pellora
