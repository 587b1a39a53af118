/*
 * Wires a text field to a live preview and a Use button. A user's edit is checked by
 * shouldChange() and then followed by refresh(), which gets the preview line from the asker and
 * sets whether Use is enabled. The button and the Return key both end in use(), which hands over
 * the typed text after the sheet is dismissed. The button and the content are built on first
 * request, so they can be asked for before the view loads.
 */
#include "Pellora/earnings/EarningsCitySheet.h"

#include "Pellora/earnings/model/EarningsWording.h"
#include "PelloraUI/rows/PelloraCardView.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/json/Graphemes.h"
#include "platform/ui/LifeToken.h"

#include <QPointer>

namespace Pellora {

using PelloraUI::ColorTokens;
using PelloraUI::PelloraButton;
using PelloraUI::PelloraLabel;
namespace PelloraType = PelloraUI::PelloraType;

namespace {

ui::StackView* column(std::vector<QWidget*> views, double spacing)
{
    auto* stack = new ui::StackView;
    stack->setAxis(ui::StackView::Axis::vertical);
    stack->setSpacing(spacing);
    for (auto* view : views)
        stack->addArrangedSubview(view);
    return stack;
}

} // namespace

EarningsCitySheet::EarningsCitySheet(std::shared_ptr<EarningsCityAsking> asker, EarningsCityQuestion question,
                                     PelloraUI::ComponentTheme theme)
    : asker_(std::move(asker)), question_(std::move(question)), theme_(std::move(theme)),
      titleLabel_(new PelloraLabel(theme_, PelloraType::Style::title, &ColorTokens::textPrimary)),
      detail_(new PelloraLabel(theme_, PelloraType::Style::body, &ColorTokens::textSecondary)),
      fieldLabel_(new PelloraLabel(theme_, PelloraType::Style::footnoteStrong, &ColorTokens::textPrimary)),
      field_(new PelloraUI::PelloraTextField(theme_, PelloraUI::PelloraTextField::Kind::text(PelloraUI::PelloraSymbol::city),
                                             EarningsWording::cityPlaceholder())),
      firstLineLabel_(new PelloraLabel(theme_, PelloraType::Style::captionStrong, &ColorTokens::textSecondary)),
      firstLine_(new PelloraLabel(theme_, PelloraType::Style::spoken, &ColorTokens::textPrimary))
{
    titleLabel_->setText(EarningsWording::cityQuestionTitle());
    detail_->setText(EarningsWording::cityQuestionDetail());
    fieldLabel_->setText(EarningsWording::yourCityLabel());
    firstLineLabel_->setText(QLocale().toUpper(EarningsWording::firstLineLabel()));
}

PelloraButton* EarningsCitySheet::useButton()
{
    // Built once and kept, so content(), refresh() and use() all work on the same button, and it
    // is made the default button a single time.
    if (!useButton_) {
        useButton_ = new PelloraButton(theme_, EarningsWording::useCityAction(), std::nullopt,
                                       PelloraButton::Treatment::primary, PelloraButton::Size::regular, ui::guarded(this, [this] {
                                           use();
                                       }));
        setDefaultButton(useButton_);
    }
    return useButton_;
}

PelloraUI::PelloraFittedSheetView* EarningsCitySheet::content()
{
    // Building it places the labels and the field in their columns, so it must happen once; later
    // calls return the same view.
    if (!content_) {
        const YDDesignSystem::Spacing spacing;
        auto* entry = column({fieldLabel_, field_}, spacing.half);
        auto* preview = new PelloraUI::PelloraCardView(theme_, PelloraUI::PelloraCardView::Style::plain,
                                                       column({firstLineLabel_, firstLine_}, spacing.quarter),
                                                       PelloraUI::PelloraCardView::standardInsets());
        content_ = new PelloraUI::PelloraFittedSheetView({titleLabel_, detail_, entry, preview}, titleLabel_,
                                                         {useButton()}, spacing.quarter);
    }
    return content_;
}

void EarningsCitySheet::viewDidLoad()
{
    auto* sheet = content();
    sheet->setAccessibilityIdentifier(QStringLiteral("earnings.citySheet"));
    subscriptions().add(theme_.bindToView<ui::View>(sheet, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.secondaryScreenBackground);
    }));
    setView(sheet);

    titleLabel_->setAccessibilityTraits(ui::AccessibilityTrait::header);
    auto* text = field_->field();
    text->setAccessibleName(EarningsWording::yourCityLabel());
    text->setAutocapitalizationType(ui::TextAutocapitalization::words);
    text->setReturnKeyType(ui::ReturnKeyType::done);
    text->setObjectName(QStringLiteral("earnings.citySheet.field"));
    firstLine_->setAccessibilityIdentifier(QStringLiteral("earnings.citySheet.firstLine"));
    useButton()->setAccessibilityIdentifier(QStringLiteral("earnings.citySheet.use"));

    // The starting city goes in before the handlers are attached, and refresh() at the end sets
    // the first preview and button state from it.
    text->setText(asker_->city().value_or(QString()));
    text->shouldChangeCharacters = [this](const QString& current, ui::TextRange range, const QString& replacement) {
        return shouldChange(current, range, replacement);
    };
    text->shouldReturn = [this, alive = ui::watch(this)] {
        if (alive)
            use();
        return false;
    };
    text->addEditingChangedAction(ui::guarded(this, [this] {
        refresh();
    }));
    refresh();
}

void EarningsCitySheet::viewDidAppear(bool) { field_->field()->setFocus(Qt::OtherFocusReason); }

bool EarningsCitySheet::shouldChange(const QString& text, ui::TextRange range, const QString& replacement) const
{
    if (range.location < 0 || range.length < 0 || range.location + range.length > text.size())
        return false;
    QString after = text;
    after.replace(range.location, range.length, replacement);
    // The limit counts graphemes while the range counts QString units, so the edit is applied to a
    // copy and the result is counted. With the limit at 60, pasting 5 plain letters over 2
    // selected ones in a text of 58 gives 61 and is refused; over 3 selected ones it gives 60 and
    // is allowed.
    return json::graphemeCount(after, EarningsScripts::cityLimit + 1) <= EarningsScripts::cityLimit;
}

void EarningsCitySheet::refresh()
{
    const QString typed = field_->field()->text();
    // With no preview for the typed text, the line keeps what it last showed.
    if (const auto preview = asker_->firstLine(typed, question_))
        firstLine_->setValue(PelloraUI::PelloraText(preview->text, preview->markRanges()));
    useButton()->setEnabled(EarningsScripts::cleanCity(typed).has_value());
}

void EarningsCitySheet::use()
{
    const QString typed = field_->field()->text();
    // Checked again here because the Return handler calls this without looking at the button's
    // enabled state. using_ stops a second Return or tap while the sheet is on its way out.
    if (!EarningsScripts::cleanCity(typed) || using_)
        return;
    // Without a presenter there is no dismissal to wait for, so this returns before using_ is set
    // and a later try can still go through.
    auto* presenter = presentingViewController();
    if (!presenter)
        return;
    using_ = true;
    useButton()->setEnabled(false);
    field_->field()->clearFocus();
    // The asker keeps the city and runs the waiting action only once the sheet is gone.
    auto asker = asker_;
    // The completion captures its own copies instead of this, as the sheet may be destroyed by the
    // time it runs. The text is passed as typed, not in its cleaned form.
    auto question = question_;
    dismiss(true, [asker, question, typed] { asker->useCity(typed, question); });
}

} // namespace Pellora
