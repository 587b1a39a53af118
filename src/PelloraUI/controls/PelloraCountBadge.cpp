#include "PelloraUI/controls/PelloraCountBadge.h"
#include <QLocale>
#include <cmath>

namespace PelloraUI {

namespace {

constexpr double badgeMinimumHeight = 18;
constexpr double badgeVerticalPadding = 4;
constexpr double badgeHorizontalPadding = 10;

} // namespace

PelloraCountBadge::PelloraCountBadge(const ComponentTheme& theme, QWidget* parent)
    : View(parent), colors_(theme.state().colors),
      label_(new PelloraLabel(theme, PelloraType::Style::count, &ColorTokens::textOnAccent))
{
    label_->setParent(this);
    label_->setNumberOfLines(1);
    label_->setTextAlignment(Qt::AlignHCenter);
    setUserInteractionEnabled(false);
    hide();
    followTheme(this, theme, colors_, [this] { setBackgroundColor(colors_.accent); });
}

void PelloraCountBadge::setCount(int count)
{
    setVisible(count >= 1);
    label_->setText(QLocale().toString(count));
    updateGeometry();
}

QSizeF PelloraCountBadge::sizeThatFits(const QSizeF&) const
{
    const QSizeF text = label_->sizeThatFits(QSizeF(-1, -1));
    const double height = std::max(text.height() + badgeVerticalPadding, badgeMinimumHeight);
    return QSizeF(std::max(height, text.width() + badgeHorizontalPadding), height);
}

QSize PelloraCountBadge::sizeHint() const
{
    const QSizeF fits = sizeThatFits({});
    return QSize(int(std::ceil(fits.width())), int(std::ceil(fits.height())));
}

void PelloraCountBadge::layoutSubviews()
{
    label_->setGeometry(rect());
    setCornerRadius(height() * 0.5);
}

} // namespace PelloraUI
