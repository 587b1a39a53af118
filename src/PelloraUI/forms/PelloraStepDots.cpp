/*
 * Lays out a row of dots from a count and a current step, and paints the frames that dotFrames()
 * computes. A new step or theme goes through applyLook(), which renews the spoken label, the size
 * hint and the picture together.
 */
#include "PelloraUI/forms/PelloraStepDots.h"
#include "platform/ui/parts/Bundle.h"
#include <QCoreApplication>
#include <QPainter>
#include <cmath>

namespace PelloraUI {

PelloraStepDots::PelloraStepDots(const ComponentTheme& theme, int count, int current)
    : count_(std::max(0, count)), current_(current), colors_(theme.state().colors)
{
    setIsAccessibilityElement(true);
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

void PelloraStepDots::setCurrent(int current)
{
    // Stored as given: a value outside 1 to count_ highlights no dot, though the spoken label
    // still carries it.
    current_ = current;
    applyLook();
}

void PelloraStepDots::applyLook()
{
    setAccessibilityLabel(ui::formatLocalized(QCoreApplication::translate("PelloraStepDots", "Step %lld of %lld"),
                                              std::vector<std::int64_t>{current_, count_}));
    updateGeometry();
    update();
}

std::vector<QRectF> PelloraStepDots::dotFrames() const
{
    std::vector<QRectF> frames;
    double x = 0;
    const double y = (height() - dotSide) / 2;
    for (int i = 0; i < count_; ++i) {
        const double w = i + 1 == current_ ? currentWidth : dotSide;
        frames.emplace_back(x, y, w, dotSide);
        x += w + spacing;
    }
    return frames;
}

QSize PelloraStepDots::sizeHint() const
{
    // Without this case the gaps term below would be -6 for an empty row.
    if (count_ == 0)
        return QSize(0, int(dotSide));
    const bool highlighted = current_ >= 1 && current_ <= count_;
    // Five dots with one highlighted take 40 + 24 + 14 = 78 points.
    const double width = count_ * dotSide + (count_ - 1) * spacing + (highlighted ? currentWidth - dotSide : 0);
    return QSize(int(std::ceil(width)), int(dotSide));
}

void PelloraStepDots::draw(QPainter& painter)
{
    const ui::TraitCollection traits = traitCollection();
    painter.setPen(Qt::NoPen);
    const auto frames = dotFrames();
    for (int i = 0; i < int(frames.size()); ++i) {
        painter.setBrush((i + 1 == current_ ? colors_.accent : colors_.surfaceBgSecondary).qColor(traits));
        painter.drawRoundedRect(frames[std::size_t(i)], dotSide / 2, dotSide / 2);
    }
}

} // namespace PelloraUI
