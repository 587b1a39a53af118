/*
 * Fills a centred vertical stack with a symbol, a heading and a line of text. The constructor only
 * makes the empty stack and keeps the style; setUp builds the parts, so title() and line() are
 * null until it has run. Call setUp once, as each call adds three more parts.
 */
#include "YDCreateOverlay/panels/PhotoIntroPanel.h"

#include "YDCreateOverlay/model/CreateOverlayWords.h"
#include "YDCreateOverlay/style/Localized.h"
#include "YDCreateOverlay/style/SheetImageView.h"
#include "YDCreateOverlay/style/SheetText.h"
#include "platform/ui/parts/StackView.h"

namespace YDCreateOverlay {

namespace {
constexpr double introSpacing = 8;
constexpr double afterSymbol = 16;
constexpr double symbolPoints = 44;
constexpr ui::EdgeInsets introMargins{40, 16, 16, 16};
} // namespace

// The panel never deletes the stack, so the host that places it has to take it over.
PhotoIntroPanel::PhotoIntroPanel(const CreateOverlayStyle& style) : view(new ui::StackView), style_(style) {}

void PhotoIntroPanel::setUp()
{
    view->setAxis(ui::StackView::Axis::vertical);
    view->setSpacing(introSpacing);
    view->setAlignment(ui::StackView::Alignment::center);
    auto* symbol = new SheetImageView;
    symbol->setSymbol(QStringLiteral("person.and.background.dotted"), symbolPoints, ui::SymbolWeight::regular,
                      style_.colors.secondaryText);
    title_ = wrappingLabel(style_.fonts.headline, style_.colors.text);
    title_->setText(localized("Cut out a photo"));
    title_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    title_->setAccessibilityTraits(ui::AccessibilityTrait::header);
    line_ = wrappingLabel(style_.fonts.body, style_.colors.secondaryText);
    line_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    line_->setText(CreateOverlayWords::photoIntro(style_.deviceWords));
    view->addArrangedSubview(symbol);
    view->addArrangedSubview(title_);
    view->addArrangedSubview(line_);
    // Widens the gap under the symbol to 16, while title and line stay 8 apart.
    view->setCustomSpacing(afterSymbol, symbol);
    view->setLayoutMargins(introMargins);
}

} // namespace YDCreateOverlay
