/*
 * Lays out a pin, a pair of labels and a button inside a rounded, themed background. show() sets
 * the city's text, the button's words and the spoken label together, then asks for a new layout.
 * Measuring and placing the labels both go through one function, place(), so the size CityWords
 * reports agrees with where it puts them. The outer view adds its insets around the row when
 * measured and takes them off again when laid out.
 */
#include "Pellora/earnings/EarningsCityRow.h"

#include "Pellora/earnings/model/EarningsWording.h"
#include "platform/ui/Geometry.h"

namespace Pellora {

using PelloraUI::ColorKey;
using PelloraUI::ColorTokens;
using PelloraUI::PelloraButton;
using PelloraUI::PelloraLabel;
namespace PelloraType = PelloraUI::PelloraType;

namespace {

// The words of the row, one element that reads "Your city, …": the city beside the lead,
// first lines level, or under it when one of its words would not fit beside.
class CityWords final : public ui::View {
public:
    CityWords(PelloraLabel* lead, PelloraLabel* city, double spacing) : lead_(lead), city_(city), spacing_(spacing)
    {
        lead_->setParent(this);
        city_->setParent(this);
    }

    bool isAccessibilityElement() const override { return true; }
    ui::AccessibilityTraits accessibilityTraits() const override { return ui::AccessibilityTrait::staticText; }

    // The size reaches from the origin to the far edges of both frames: beside each other the
    // height is the taller label's, and with the city underneath it is the sum.
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        const Placement placed = place(size.width());
        const QRectF both = placed.lead.united(placed.city);
        return QSizeF(both.right(), both.bottom());
    }

protected:
    void layoutSubviews() override
    {
        // place() works left to right, and for right to left each frame is mirrored inside the
        // width. In a width of 300, a lead at 0 to 60 moves to 240 to 300.
        Placement placed = place(width());
        if (layoutDirection() == Qt::RightToLeft)
            for (QRectF* frame : {&placed.lead, &placed.city})
                frame->moveLeft(width() - frame->right());
        ui::setFrame(lead_, placed.lead);
        ui::setFrame(city_, placed.city);
    }

private:
    struct Placement {
        QRectF lead;
        QRectF city;
    };

    // Within `width` (none when not above zero).
    Placement place(double width) const
    {
        const QSizeF lead = lead_->sizeThatFits(QSizeF(-1, -1));
        const double left = lead.width() + spacing_;
        // Without a width limit, or with no city to wrap, both labels take their natural sizes
        // side by side.
        if (width <= 0 || city_->text().isEmpty()) {
            const QSizeF city = city_->sizeThatFits(QSizeF(-1, -1));
            return {QRectF(QPointF(), lead), QRectF(QPointF(left, 0), city)};
        }
        // With a width of 200, a lead of 70 and a spacing of 4, 126 is left. A city that comes
        // back 110 wide stays beside the lead; one that comes back 140 wide has a word that cannot
        // break, and goes under the lead with all 200.
        const double beside = std::max(0.0, width - left);
        // A word wider than its room comes back wider than asked.
        if (const QSizeF city = city_->sizeThatFits(QSizeF(beside, -1)); city.width() <= beside)
            return {QRectF(QPointF(), lead), QRectF(left, 0, beside, city.height())};
        const QSizeF city = city_->sizeThatFits(QSizeF(width, -1));
        return {QRectF(QPointF(), lead), QRectF(0, lead.height(), width, city.height())};
    }

    PelloraLabel* lead_;
    PelloraLabel* city_;
    double spacing_;
};

} // namespace

EarningsCityRow::EarningsCityRow(const PelloraUI::ComponentTheme& theme, std::function<void()> onChange)
    : pin_(new PelloraUI::PelloraSymbolView(theme, PelloraUI::PelloraSymbol::city, PelloraUI::PelloraSymbolSize::small,
                                           ColorKey::kit(QStringLiteral("pellora.tint")))),
      lead_(new PelloraLabel(theme, PelloraType::Style::body, &ColorTokens::textSecondary)),
      city_(new PelloraLabel(theme, PelloraType::Style::body, &ColorTokens::textPrimary)),
      words_(new CityWords(lead_, city_, metrics_.wordSpacing)),
      line_(new ui::StackView),
      changeButton_(new PelloraButton(theme, EarningsWording::changeAction(), std::nullopt, PelloraButton::Treatment::text,
                                      PelloraButton::Size::small, std::move(onChange))),
      row_(new ui::StackView(this))
{
    setAccessibilityIdentifier(QStringLiteral("earnings.script.city"));
    changeButton_->setAccessibilityIdentifier(QStringLiteral("earnings.script.changeCity"));
    lead_->setText(EarningsWording::yourCityLabel());

    // Gives the element its words for a missing city before the first show().
    words_->setAccessibilityLabel(EarningsWording::cityAccessibilityLabel(std::nullopt));

    line_->setAxis(ui::StackView::Axis::horizontal);
    line_->setSpacing(8);
    line_->setAlignment(ui::StackView::Alignment::center);
    line_->addArrangedSubview(pin_);
    line_->addArrangedSubview(words_);
    line_->setFlexibleView(words_);

    row_->setAxis(ui::StackView::Axis::horizontal);
    row_->setSpacing(8);
    row_->addArrangedSubview(line_);
    row_->addArrangedSubview(changeButton_);
    row_->setFlexibleView(line_);

    setCornerRadius(metrics_.cornerRadius);
    setContinuousCorners(true);
    subscriptions().add(theme.bindToView<ui::View>(this, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.background);
    }));
}

void EarningsCityRow::show(const std::optional<QString>& city)
{
    const QString shown = city.value_or(QString());
    PelloraUI::PelloraText value(shown);
    // An empty city gets no strong range; otherwise one range covers the whole text, counted in
    // QString units.
    if (!shown.isEmpty())
        value.strongs.push_back({0, int(shown.size())});
    city_->setValue(value);
    changeButton_->setTitle(city ? EarningsWording::changeAction() : EarningsWording::addAction());
    changeButton_->setAccessibilityLabel(city ? EarningsWording::changeCityLabel() : EarningsWording::addCityLabel());
    words_->setAccessibilityLabel(EarningsWording::cityAccessibilityLabel(city));
    // Longer or shorter text can move the city beside or under the lead, which changes the height
    // too, so the words, the row and this view's own geometry are all refreshed.
    words_->setNeedsLayout();
    row_->setNeedsLayout();
    updateGeometry();
}

QSizeF EarningsCityRow::sizeThatFits(const QSizeF& size) const
{
    // The insets come off the offered width first, floored at zero, and -1 passes on "no limit".
    // The offered width is then returned as it is, while the height is the row's plus its insets.
    const double inner = size.width() > 0 ? std::max(0.0, size.width() - metrics_.insets.left - metrics_.insets.right) : -1;
    const QSizeF content = row_->sizeThatFits(QSizeF(inner, -1));
    return QSizeF(size.width() > 0 ? size.width() : content.width() + metrics_.insets.left + metrics_.insets.right,
                  content.height() + metrics_.insets.top + metrics_.insets.bottom);
}

void EarningsCityRow::layoutSubviews() { ui::setFrame(row_, metrics_.insets.inset(QRectF(0, 0, width(), height()))); }

} // namespace Pellora
