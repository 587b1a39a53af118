/*
 * Builds the covering page in viewDidLoad: an opaque root, a scroll view filling it, and a
 * vertical stack with the word mark, two texts and the button. The root's layout callback then
 * sizes and centres the stack whenever it runs, and makes the content taller than the window when
 * the text doesn't fit.
 */
#include "Pellora/desktop/windows/MacUpdateRequiredViewController.h"

#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/parts/StackView.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

QString coverWords(const char* text) { return QCoreApplication::translate("MacUpdateRequiredViewController", text); }

} // namespace

MacUpdateRequiredViewController::MacUpdateRequiredViewController(YDDesignSystem::ComponentTheme theme, QString buttonTitle,
                                                                 std::function<void()> action)
    : theme_(std::move(theme)), buttonTitle_(std::move(buttonTitle)), action_(std::move(action))
{
}

// The constructor just stores its arguments, so button() is null until this has run.
void MacUpdateRequiredViewController::viewDidLoad()
{
    auto* root = new ui::LayoutCallbackView();
    setView(root);
    root->setAccessibilityIdentifier(QStringLiteral("macUpdate.required"));
    root->setAccessibilityViewIsModal(true);
    // The cover fills the whole window with the opaque background and never fades, so Qt
    // need not paint the window underneath it first.
    root->setAttribute(Qt::WA_OpaquePaintEvent);
    // The subscription is kept by root, the view it colours, so the two share a lifetime.
    root->subscriptions().add(theme_.bindToView<ui::View>(root, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.background);
    }));
    auto* mark = PelloraUI::PelloraLabel::wordMark(theme_);
    auto* headline = new PelloraUI::PelloraLabel(theme_, PelloraUI::PelloraType::Style::tagline, &YDDesignSystem::ColorTokens::textPrimary);
    headline->setText(coverWords("Time to update Tovo AI."));
    headline->setAccessibilityTraits(ui::AccessibilityTrait::header);
    auto* detail = new PelloraUI::PelloraLabel(theme_, PelloraUI::PelloraType::Style::body, &YDDesignSystem::ColorTokens::textSecondary);
    detail->setText(coverWords("This version has stopped working. Update to keep making videos. Your videos and takes are safe."));
    button_ = new PelloraUI::PelloraButton(theme_, buttonTitle_, std::nullopt, PelloraUI::PelloraButton::Treatment::primary,
                                           PelloraUI::PelloraButton::Size::regular, action_);
    setDefaultButton(button_);
    button_->setAccessibilityIdentifier(QStringLiteral("macUpdate.button"));

    auto* scroll = new ui::ScrollView(root);
    auto* stack = new ui::StackView(scroll->contentView());
    stack->setAxis(ui::StackView::Axis::vertical);
    stack->setSpacing(style_.spacing);
    for (QWidget* child : std::initializer_list<QWidget*>{mark, headline, detail, button_})
        stack->addArrangedSubview(child);
    // These two gaps replace the general spacing: with the default style the gaps from top to
    // bottom are 24, 16 and 32.
    stack->setCustomSpacing(style_.afterMark, mark);
    stack->setCustomSpacing(style_.afterDetail, detail);
    // The callback is held by root and refers to views inside root, and it copies the style, so it
    // needs nothing from the controller.
    root->onLayout = [root, scroll, stack, style = style_] {
        const double width = root->width();
        const double height = root->height();
        ui::setFrame(scroll, QRectF(0, 0, width, height));
        // A window 800 wide gives a column of 440 starting at 180; one 400 wide gives 336 starting
        // at 32. Below 64 the inner width stays at 0 instead of going negative.
        const double inner = std::min(style.maximumWidth, std::max(0.0, width - 2 * style.side));
        const double block = stack->sizeThatFits(QSizeF(inner, 0)).height();
        // For a block 300 high, a window of 600 keeps content at 600 and puts the block at 150. A
        // window of 300 gets content of 364 with the block at 32, so it scrolls and the margins
        // remain.
        const double content = std::max(height, block + 2 * style.vertical);
        ui::setFrame(stack, QRectF((width - inner) / 2, (content - block) / 2, inner, block));
        scroll->setContentSize(QSizeF(width, content));
    };
}

} // namespace Pellora
