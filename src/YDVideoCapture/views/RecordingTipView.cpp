#include "YDVideoCapture/views/RecordingTipView.h"

#include <QFontMetricsF>

#include <algorithm>

namespace YDVideoCapture {

namespace {
constexpr double kVertical = 8;
constexpr double kTipLeading = 12;
constexpr double kTipCloseSide = 44;
} // namespace

RecordingTipView::RecordingTipView(QWidget* parent)
    : ui::View(parent), label_(new ui::Label({}, this)), close_(new LookButton(this))
{
    label_->setNumberOfLines(0);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    close_->setAccessibilityLabel(QStringLiteral("Hide tip"));
    close_->setPrimaryAction([this] { onClose.send(); });
}

void RecordingTipView::configure(const RecordingTheme& theme)
{
    const bool compact = theme.appearance.controls == RecordingControlsLook::compact;
    const QColor text = compact ? QColor(Qt::white) : theme.accentText();
    setBackgroundColor(compact ? QColor::fromRgbF(0.07f, 0.07f, 0.08f, 0.72f) : theme.appearance.accent);
    setCornerRadius(compact ? 10 : 12);
    setContinuousCorners(true);
    label_->setFont(ui::systemFont(13, compact ? QFont::Medium : QFont::DemiBold));
    label_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::footnote);
    label_->setTextColor(text);
    close_->setLook({.image = theme.icon(RecordingIcon::close, 12, ui::SymbolWeight::bold), .foreground = text});
}

QSizeF RecordingTipView::sizeThatFits(const QSizeF& size) const
{
    const double textWidth = std::max(1.0, size.width() - kTipLeading - kTipCloseSide);
    return {size.width(), std::max(label_->textSize(textWidth).height() + 2 * kVertical, kTipCloseSide)};
}

void RecordingTipView::layoutSubviews()
{
    const double textWidth = std::max(1.0, width() - kTipLeading - kTipCloseSide);
    ui::setFrame(label_, QRectF(kTipLeading, kVertical, textWidth, std::max(0.0, height() - 2 * kVertical)));
    // Centred on the first line's middle, never above the top or below the bottom.
    const QFontMetricsF metrics(label_->font());
    const double lineMiddle = kVertical + metrics.ascent() - metrics.capHeight() / 2;
    const double top = std::clamp(lineMiddle - kTipCloseSide / 2, 0.0, std::max(0.0, height() - kTipCloseSide));
    ui::setFrame(close_, QRectF(width() - kTipCloseSide, top, kTipCloseSide, kTipCloseSide));
}

} // namespace YDVideoCapture
