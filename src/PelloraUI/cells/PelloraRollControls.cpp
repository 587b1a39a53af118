#include "PelloraUI/cells/PelloraRollControls.h"
#include "design-system/YDDesignSystem/Metrics.h"

#include "PelloraUI/tokens/PelloraBundle.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraSymbol.h"

#include <QPainter>
#include <cmath>
#include <numbers>

namespace PelloraUI {

// The pill's chevron: the kit chevron turned to point down, tinted, turned further by
// the pill's open state.
class PelloraTitlePill::Chevron : public ui::View {
public:
    explicit Chevron(QWidget* parent) : View(parent)
    {
        mask_ = PelloraGlyphs::turned(PelloraIcons::image(PelloraIcon::chevron, chevronPoints, 2));
        setUserInteractionEnabled(false);
    }
    QColor tint;
    double turn = 0;
    QSizeF sizeThatFits(const QSizeF&) const override { return QSizeF(chevronPoints, chevronPoints); }

protected:
    void draw(QPainter& painter) override
    {
        if (mask_.isNull())
            return;
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(turn * 180 / std::numbers::pi);
        painter.drawImage(QRectF(-chevronPoints / 2, -chevronPoints / 2, chevronPoints, chevronPoints), tinted(mask_, tint));
    }

private:
    QImage mask_;
};

PelloraTitlePill::PelloraTitlePill(const ComponentTheme& theme)
    : label_(new PelloraLabel(theme, PelloraType::Style::headline, &ColorTokens::textPrimary)),
      chevron_(new Chevron(this)), colors_(theme.state().colors)
{
    label_->setParent(this);
    label_->setNumberOfLines(1);
    label_->setUserInteractionEnabled(false);
    turn_.setOnChange([this] {
        chevron_->turn = turn_.value();
        chevron_->update();
    });
    setCornerRadius(height / 2);
    setContinuousCorners(true);
    setFixedHeight(int(height));
    setIsAccessibilityElement(true);
    setAccessibilityTraits(ui::AccessibilityTrait::button);
    setAccessibilityHint(kitText(QStringLiteral("Shows your albums"), QStringLiteral("Hint of the album pill of the camera roll.")));
    followTheme(this, theme, colors_, [this] {
        setBackgroundColor(colors_.fillSubtle);
        chevron_->tint = colors_.textPrimary.qColor(traitCollection());
        chevron_->update();
    });
}

std::optional<QString> PelloraTitlePill::title() const
{
    if (!label_->value())
        return std::nullopt;
    return label_->text();
}

void PelloraTitlePill::setTitle(const std::optional<QString>& title)
{
    label_->setText(title);
    setAccessibilityLabel(title.value_or(QString()));
    updateGeometry();
    setNeedsLayout();
}

void PelloraTitlePill::setOpen(bool open)
{
    if (open == open_)
        return;
    open_ = open;
    setAccessibilityValue(open ? kitText(QStringLiteral("Albums shown"),
                                         QStringLiteral("The spoken value of the album pill while the album list is open."))
                               : QString());
    const double target = open ? std::numbers::pi : 0.0;
    if (isVisible() && !ui::isReduceMotionEnabled())
        turn_.animateTo(target, ui::Animation::spring(0.3, 0.9, 0, QStringLiteral("rollPill.chevron")));
    else
        turn_.set(target);
}

QSizeF PelloraTitlePill::sizeThatFits(const QSizeF& size) const
{
    const double text = ui::fittingSize(label_, -1).width();
    double width = sideInset + text + gap + chevronPoints + sideInset;
    if (size.width() > 0)
        width = std::min(width, size.width());
    return QSizeF(width, height);
}

void PelloraTitlePill::layoutSubviews()
{
    // The chevron stays whole; a long name is cut.
    const double chevronX = std::max(sideInset, width() - sideInset - chevronPoints);
    const double textWidth = std::max(0.0, std::min(ui::fittingSize(label_, -1).width(), chevronX - gap - sideInset));
    const double textHeight = ui::fittingSize(label_, textWidth).height();
    ui::setFrame(label_, QRectF(sideInset, (height - textHeight) / 2, textWidth, textHeight));
    ui::setFrame(chevron_, QRectF(sideInset + textWidth + gap, (height - chevronPoints) / 2, chevronPoints, chevronPoints));
}

PelloraCheckToggle::PelloraCheckToggle(const ComponentTheme& theme, const QString& title)
    : mark_(new PelloraSelectionMark(theme)),
      label_(new PelloraLabel(theme, PelloraType::Style::body, &ColorTokens::textPrimary)), row_(new ui::StackView(this))
{
    label_->setNumberOfLines(1);
    label_->setMinimumScaleFactor(minimumTextScale);
    label_->setText(title);
    row_->setAxis(ui::StackView::Axis::horizontal);
    row_->setAlignment(ui::StackView::Alignment::center);
    row_->setSpacing(gap);
    row_->addArrangedSubview(mark_);
    row_->addArrangedSubview(label_);
    row_->setFlexibleView(label_);
    row_->setUserInteractionEnabled(false);
    setMinimumHeight(int(minimumHeight));
    setIsAccessibilityElement(true);
    setAccessibilityTraits(ui::AccessibilityTrait::button);
    setAccessibilityLabel(title);
    setOn(false);
}

void PelloraCheckToggle::setOn(bool on)
{
    on_ = on;
    mark_->setOn(on);
    setAccessibilityValue(on ? kitText(QStringLiteral("On"), QStringLiteral("The spoken value of a check toggle that is on."))
                             : kitText(QStringLiteral("Off"), QStringLiteral("The spoken value of a check toggle that is off.")));
}

QSizeF PelloraCheckToggle::sizeThatFits(const QSizeF& size) const
{
    const QSizeF row = ui::fittingSize(row_, size.width());
    return QSizeF(row.width(), std::max(minimumHeight, row.height()));
}

void PelloraCheckToggle::layoutSubviews()
{
    const double rowHeight = std::min(double(height()), ui::fittingSize(row_, width()).height());
    ui::setFrame(row_, QRectF(0, (height() - rowHeight) / 2, width(), rowHeight));
}

} // namespace PelloraUI
