/*
 * Builds the sheet's labels, fact rows and two buttons in the constructor, so the accessors have
 * pieces to return before the view loads, then keeps them in step with the earnings model.
 * loadView() installs the fitted content as the view, and viewDidLoad() draws the model's current
 * state and subscribes to later changes. Taps go the other way: both buttons call the model, and
 * the outcome comes back through render(). The model is reached through a weak pointer, with a
 * strong one kept from construction until binding is done.
 */
#include "Pellora/earnings/EarningsBankPrompt.h"

#include "Pellora/earnings/EarningsInsetView.h"
#include "Pellora/earnings/model/EarningsWording.h"
#include "PelloraUI/controls/PelloraGradientView.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/parts/StackView.h"

#include <QLocale>
#include <QPointer>

namespace Pellora {

using PelloraUI::ColorTokens;
using PelloraUI::PelloraButton;
using PelloraUI::PelloraLabel;
namespace PelloraType = PelloraUI::PelloraType;

namespace {

// The credits tile at the leading edge of its row.
class MarkRow final : public ui::View {
public:
    MarkRow(const PelloraUI::ComponentTheme& theme, double side, double radius)
        : side_(side), mark_(new PelloraUI::PelloraGradientView(theme, PelloraUI::PelloraCorners::radius(radius))),
          symbol_(new PelloraUI::PelloraSymbolView(theme, PelloraUI::PelloraSymbol::earnings,
                                                   PelloraUI::PelloraSymbolSize::large, &ColorTokens::textOnDark))
    {
        mark_->setParent(this);
        symbol_->setParent(mark_);
        // The tile keeps its side at every text size; a larger symbol is drawn to fit it.
        symbol_->setScalesToFit(true);
    }
    // Takes the whole width on offer but a fixed height: offered a width of 300 with a side of 56
    // it answers 300 by 56, and with no width (zero or less) 56 by 56.
    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width() > 0 ? size.width() : side_, side_); }

protected:
    void layoutSubviews() override
    {
        ui::setFrame(mark_, QRectF(0, 0, side_, side_));
        // The symbol is bounded by the tile's side and then centred. A 24 by 24 symbol in a tile
        // of 56 lands at (16, 16); one that wants 70 by 70 gets 56 by 56 at (0, 0).
        const QSizeF symbol = QSizeF(symbol_->sizeHint()).boundedTo(QSizeF(side_, side_));
        ui::setFrame(symbol_, QRectF(QPointF((side_ - symbol.width()) / 2, (side_ - symbol.height()) / 2), symbol));
    }

private:
    double side_;
    PelloraUI::PelloraGradientView* mark_;
    PelloraUI::PelloraSymbolView* symbol_;
};

// One fact: a check beside its text, read as the text.
class FactRow final : public ui::StackView {
public:
    explicit FactRow(QString text) : text_(std::move(text)) {}
    bool isAccessibilityElement() const override { return true; }
    QString accessibilityLabel() const override { return text_; }

private:
    QString text_;
};

} // namespace

// Members are initialised in declared order: viewModel_ copies the pointer before held_ takes it
// by move, and theme_ is ready before the labels built from it.
EarningsBankPrompt::EarningsBankPrompt(std::shared_ptr<EarningsViewModel> viewModel,
                                       [[maybe_unused]] PelloraUI::ComponentTheme theme)
    // The prompt is dark whatever the application's appearance: its own dark theme.
    : viewModel_(viewModel), held_(std::move(viewModel)),
      theme_(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::dark)),
      titleLabel_(new PelloraLabel(theme_, PelloraType::Style::title, &ColorTokens::textPrimary)),
      detail_(new PelloraLabel(theme_, PelloraType::Style::body, &ColorTokens::textSecondary)),
      toaster_(new PelloraUI::PelloraToaster(theme_, this))
{
    // The action captures a weak pointer, since a strong one stored in the button would keep the
    // model alive as long as the button, past the release in viewDidLoad().
    std::weak_ptr<EarningsViewModel> model = viewModel_;
    addButton_ = new PelloraButton(theme_, EarningsWording::addBankAction(), std::nullopt, PelloraButton::Treatment::record,
                                   PelloraButton::Size::regular, [model] {
                                       if (auto held = model.lock())
                                           held->linkBank();
                                   });
    notNowButton_ = new PelloraButton(theme_, EarningsWording::notNowAction(), std::nullopt,
                                      PelloraButton::Treatment::text, PelloraButton::Size::regular, ui::guarded(this, [this] {
                                          notNow();
                                      }));
    // Return is Add my bank, as on the application's other asks, where the focus rests on
    // the sheet itself; Escape is Not now.
    setDefaultButton(addButton_);
    auto* facts = new ui::StackView;
    facts->setAxis(ui::StackView::Axis::vertical);
    facts->setSpacing(12);
    for (const QString& text :
         {EarningsWording::bankFactTime(), EarningsWording::bankFactDetails(), EarningsWording::bankFactLater()}) {
        auto* label = new PelloraLabel(theme_, PelloraType::Style::body, &ColorTokens::textPrimary);
        label->setText(text);
        facts_.push_back(label);
        auto* check = new PelloraUI::PelloraSymbolView(theme_, PelloraUI::PelloraSymbol::check,
                                                       PelloraUI::PelloraSymbolSize::small,
                                                       PelloraUI::ColorKey::kit(QStringLiteral("pellora.tint")));
        auto* row = new FactRow(text);
        row->setAxis(ui::StackView::Axis::horizontal);
        row->setAlignment(ui::StackView::Alignment::leading);
        row->setSpacing(12);
        row->addArrangedSubview(check);
        row->addArrangedSubview(label);
        row->setFlexibleView(label);
        facts->addArrangedSubview(row);
    }
    fittedContent_ = new PelloraUI::PelloraFittedSheetView(
        {new MarkRow(theme_, metrics_.markSide, metrics_.markCornerRadius), titleLabel_, detail_, facts}, titleLabel_,
        {addButton_, notNowButton_}, 4);
}

void EarningsBankPrompt::loadView()
{
    setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    fittedContent_->setAccessibilityIdentifier(QStringLiteral("earnings.bankPrompt"));
    subscriptions().add(theme_.bindToView<ui::View>(fittedContent_, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.surfaceBg);
    }));
    setView(fittedContent_);
}

void EarningsBankPrompt::viewDidLoad()
{
    titleLabel_->setAccessibilityTraits(ui::AccessibilityTrait::header);
    addButton_->setAccessibilityIdentifier(QStringLiteral("earnings.bankPrompt.addBank"));
    notNowButton_->setAccessibilityIdentifier(QStringLiteral("earnings.bankPrompt.notNow"));
    auto model = viewModel_.lock();
    if (!model)
        return;
    // Drawn once by hand so that the sheet has its words and flags before a publisher delivers;
    // dropFirst() below then passes over the opening pair, which would draw the same thing again.
    render(model->state(), model->bankPrompt());
    // State and flags are joined so that a change in either redraws with the latest of both, and
    // equal pairs in a row are dropped before they reach render().
    bind(model->statePublisher()
             .combineLatest(model->bankPromptPublisher())
             .removeDuplicates()
             .dropFirst(),
         [this](const std::tuple<PelloraCore::Affiliate, EarningsViewModel::BankPrompt>& pair) {
             render(std::get<0>(pair), std::get<1>(pair));
         });
    // The prompt holds the model only until it is bound; the screen owns it.
    held_.reset();
}

// The title and detail come from the affiliate's summary, the buttons and the swipe lock from the
// flags. Everything is set on each call, so a link that ends gives back "Not now" and the swipe
// without a separate reset.
void EarningsBankPrompt::render(const PelloraCore::Affiliate& affiliate, const EarningsViewModel::BankPrompt& prompt)
{
    ++renders_;
    const QLocale locale;
    const auto& summary = affiliate.summary();
    titleLabel_->setText(EarningsWording::bankPromptTitle(summary.totals.earnedCents, locale));
    detail_->setText(EarningsWording::bankPromptDetail(summary.nextPayoutDate, locale));
    addButton_->setLoading(prompt.isLinking);
    notNowButton_->setEnabled(!prompt.isLinking);
    setModalInPresentation(prompt.isLinking);
    // New words can change the content's height, so the geometry is refreshed first and the
    // sheet's detents after it. The detents are left alone while nothing presents the prompt.
    fittedContent_->updateGeometry();
    if (auto* sheet = sheetPresentationController(); sheet && presentingViewController())
        sheet->invalidateDetents();
}

// Does not dismiss the sheet here: it asks the model to close the prompt, and does nothing once
// the model is gone.
void EarningsBankPrompt::notNow()
{
    if (auto model = viewModel_.lock())
        model->closeBankPrompt();
}

} // namespace Pellora
