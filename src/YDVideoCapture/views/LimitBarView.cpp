/*
 * Lets the user pick where a recording stops by dragging along a row of bars. The limit is kept as
 * a fraction of the span, and touches and accessibility steps alike go through moveLimit(), which
 * bounds it, plays the step feel, refreshes the text and reports the change. Layout places the
 * handle and value from the fraction, and draw() colours the bars from it and from the recorded
 * seconds. configure() sets the span and puts the limit back at the far right.
 */
#include "YDVideoCapture/views/LimitBarView.h"

#include "YDVideoCapture/views/RecordingTexts.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace YDVideoCapture {

namespace {
constexpr int kBars = 62;
constexpr double kBarWidth = 2.6;
constexpr double kNoStop = 0.995;
constexpr double kStep = 0.05;
} // namespace

LimitBarView::LimitBarView(QWidget* parent)
    : YDDesignSystem::YDControl(parent), handle_(new ui::View(this)), value_(new ui::Label({}, this))
{
    setIsAccessibilityElement(true);
    setAccessibilityLabel(QStringLiteral("Recording limit"));
    setAccessibilityIdentifier(QStringLiteral("recording.countdown.limit"));
    handle_->setUserInteractionEnabled(false);
    value_->setUserInteractionEnabled(false);
    value_->setIsAccessibilityElement(false);
}

void LimitBarView::setUp(const RecordingTheme& theme)
{
    gradient_ = theme.gradientColors();
    handle_->setBackgroundColor(Qt::white);
    handle_->setCornerRadius(2.5);
    handle_->setLayerShadow({.color = Qt::black, .opacity = 0.3, .radius = 2, .offset = {0, 0}});
    QFont font = ui::systemFont(11, QFont::DemiBold);
    font.setStyleHint(QFont::Monospace);
    value_->setFont(font);
    value_->setTextColor(Qt::white);
    value_->setAlignment(Qt::AlignCenter);
}

void LimitBarView::configure(const QString& end, double span, double recordedSeconds)
{
    // The span is a divisor in moveLimit() and draw(), so it is kept at 1 or more.
    span_ = span <= 1 ? 1 : span;
    end_ = end;
    recordedSeconds_ = recordedSeconds;
    fraction_ = 1;
    setNeedsLayout();
    // Comes last because the text is built from the fields set above. No valueChanged is sent, as
    // the user moved nothing.
    refreshTexts();
}

std::optional<double> LimitBarView::limit() const
{
    // On a 60 s span this is reached at 59.7 s, so the handle needn't sit exactly on the edge to
    // mean no early stop.
    if (fraction_ >= kNoStop)
        return std::nullopt;
    return fraction_ * span_;
}

void LimitBarView::moveLimit(double x)
{
    // With 10 s recorded of 60 the limit can't go below 11/60, about 0.183. With less than a
    // second left the minimum becomes 1, which leaves no early stop as the only choice.
    const double least = std::min((recordedSeconds_ + 1) / span_, 1.0);
    // At a width of 1 or less x is taken as the fraction itself, which also avoids dividing by
    // zero.
    const double wanted = std::min(width() > 1 ? x / width() : x, 1.0);
    const double next = std::max(wanted, least);
    // Dragging on beyond either end gives the same bounded fraction, so no action or feel is
    // repeated.
    if (next == fraction_)
        return;
    const double step = span_ > 180 ? 30 : 5;
    // Compares whole steps before and after: going from 30 s to 28.8 s changes 6 to 5 and plays
    // once. A jump over several steps also plays once.
    if (std::trunc(next * span_ / step) != std::trunc(fraction_ * span_ / step) && haptics)
        haptics->play(YDVideoEditorCore::VideoFeel::step);
    fraction_ = next;
    refreshTexts();
    sendActions(ui::ControlEvent::valueChanged);
}

void LimitBarView::refreshTexts()
{
    if (fraction_ >= kNoStop) {
        value_->setText(end_);
    } else {
        const double seconds = fraction_ * span_;
        value_->setText(seconds < 60 ? QString::asprintf("%.1fs", seconds) : clockText(seconds));
    }
    setNeedsLayout();
}

QString LimitBarView::accessibilityValue() const
{
    if (fraction_ >= kNoStop)
        return QStringLiteral("No stop before the length");
    return spokenLength(fraction_ * span_);
}

void LimitBarView::accessibilityIncrement()
{
    // A step is a twentieth of the span, 3 s of 60, turned into points because moveLimit() takes a
    // position.
    moveLimit((fraction_ + kStep) * width());
}

void LimitBarView::accessibilityDecrement()
{
    moveLimit((fraction_ - kStep) * width());
}

bool LimitBarView::beginTracking(const QPointF& location)
{
    moveLimit(location.x());
    return true;
}

bool LimitBarView::continueTracking(const QPointF& location)
{
    moveLimit(location.x());
    return true;
}

QPainterPath LimitBarView::bars(QSizeF size)
{
    QPainterPath path;
    const double slot = size.width() / kBars;
    const double bandTop = size.height() - 48;
    for (int i = 0; i < kBars; ++i) {
        // The heights come from fixed waves of the index, so every repaint gives the same bars.
        // Bar 0 has both sines at zero and gets the minimum of 7.
        const double height = std::abs(std::sin(0.52 * i) * std::cos(0.19 * i + 0.6)) * 34 + 7 + std::abs(std::sin(1.7 * i)) * 4;
        const double x = i * slot + (slot - kBarWidth) / 2;
        path.addRoundedRect(QRectF(x, bandTop + (44 - height) / 2, kBarWidth, height), 1.3, 1.3);
    }
    return path;
}

void LimitBarView::layoutSubviews()
{
    const double w = width(), h = height();
    ui::setFrame(handle_, QRectF(w * fraction_ - 2.5, h - 52, 5, 52));
    const QSizeF text = value_->textSize(-1);
    const double half = std::ceil(text.width()) / 2;
    // The value follows the handle but stays inside the view: 40 wide in 300, it stops at centre
    // 280 while the handle goes on to 300. The inner max keeps the upper bound from dropping below
    // the lower one, which std::clamp requires.
    const double centre = std::clamp(w * fraction_, half, std::max(half, w - half));
    ui::setFrame(value_, QRectF(centre - half, h - 60 - text.height() / 2, 2 * half, text.height()));
}

void LimitBarView::draw(QPainter& painter)
{
    const QPainterPath path = bars(size());
    const double w = width(), h = height();
    painter.fillPath(path, QColor::fromRgbF(1, 1, 1, 0.26f));
    painter.save();
    painter.setClipRect(QRectF(0, 0, w * fraction_, h));
    painter.fillPath(path, Qt::white);
    painter.restore();
    painter.save();
    // Painted last so that it covers the white. With 15 s recorded of 60 and a limit of 30, the
    // first quarter has the gradient colour, the second is white and the right half stays dim.
    painter.setClipRect(QRectF(0, 0, w * std::min(recordedSeconds_ / span_, 1.0), h));
    painter.fillPath(path, gradient_.empty() ? QColor(Qt::white) : gradient_.back());
    painter.restore();
}

} // namespace YDVideoCapture
