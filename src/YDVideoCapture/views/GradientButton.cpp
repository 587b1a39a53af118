/*
 * Draws a centred title on a horizontal gradient. configure sets the colours and the text,
 * sizeThatFits measures that text, and draw paints nothing before colours arrive.
 */
#include "YDVideoCapture/views/GradientButton.h"

#include "platform/ui/Geometry.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace YDVideoCapture {

namespace {
constexpr double kRadius = 16;
constexpr double kTitleInset = 20;
constexpr double kHighlightedAlpha = 0.8;
} // namespace

GradientButton::GradientButton(QWidget* parent) : YDDesignSystem::YDControl(parent), title_(new ui::Label({}, this))
{
    title_->setAlignment(Qt::AlignCenter);
    // The button reports the title's text as its own accessibility label, so the label stays out
    // of the tree to avoid a second element with the same words.
    title_->setIsAccessibilityElement(false);
    title_->setUserInteractionEnabled(false);
    setIsAccessibilityElement(true);
    setMinimumHeight(44);
    behaveAsButton();
}

void GradientButton::configure(const QString& text, const RecordingTheme& theme)
{
    fill_ = theme.gradientColors();
    title_->setText(text);
    title_->setFont(theme.appearance.displayFont ? theme.appearance.displayFont(17) : ui::systemFont(17, QFont::Bold));
    title_->setTextColor(Qt::white);
    setNeedsLayout();
    update();
}

QSizeF GradientButton::sizeThatFits(const QSizeF&) const
{
    const QSizeF title = title_->textSize(-1);
    // The offered size is ignored. A 100 by 20 title gives 148 by 52, because 20 + 28 falls short
    // of the minimum; titles taller than 24 make the button grow.
    return {title.width() + 48, std::max(title.height() + 28, 52.0)};
}

void GradientButton::layoutSubviews()
{
    ui::setFrame(title_, bounds().adjusted(kTitleInset, 0, -kTitleInset, 0));
}

void GradientButton::draw(QPainter& painter)
{
    if (fill_.empty())
        return;
    QLinearGradient gradient(bounds().left(), bounds().center().y(), bounds().right(), bounds().center().y());
    // Stops are spread evenly, 0, 0.5 and 1 for three colours. A single colour goes to 0, as the
    // division would be zero by zero.
    for (std::size_t i = 0; i < fill_.size(); ++i)
        gradient.setColorAt(fill_.size() == 1 ? 0 : double(i) / double(fill_.size() - 1), fill_[i]);
    painter.fillPath(ui::continuousRoundedRect(bounds(), kRadius), gradient);
}

void GradientButton::stateDidChange()
{
    setAlpha(isHighlighted() ? kHighlightedAlpha : 1);
    update();
}

} // namespace YDVideoCapture
