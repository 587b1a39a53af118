#include "PelloraUI/cells/PelloraRollCells.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/runtime/ThreadSafety.h"

#include "PelloraUI/tokens/PelloraBundle.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/parts/Bundle.h"
#include "platform/ui/parts/StackView.h"

#include <QFontMetricsF>
#include <QPainter>

namespace PelloraUI {

namespace {

constexpr double rollEdgeInset = 7;
constexpr double rollLengthBottomInset = 6;
constexpr double rollAlbumInset = 16;
constexpr double rollAlbumVertical = 10;
constexpr double rollAlbumTextGap = 2;
// The platform's own blue, until the theme's accent is known.
const QColor rollSystemBlue(0, 122, 255);

} // namespace

// MARK: - Text

void PelloraRollText::setText(const QString& text)
{
    text_ = text;
    update();
}

void PelloraRollText::setFont(const QFont& font)
{
    font_ = font;
    update();
}

void PelloraRollText::setFill(const QColor& fill)
{
    fill_ = fill;
    update();
}

void PelloraRollText::setBorder(const QColor& color, double width)
{
    border_ = color;
    borderWidth_ = width;
    update();
}

QSizeF PelloraRollText::sizeThatFits(const QSizeF&) const
{
    const QFontMetricsF metrics(font_);
    return QSizeF(metrics.horizontalAdvance(text_), metrics.height());
}

void PelloraRollText::draw(QPainter& painter)
{
    const QRectF box = bounds();
    if (fill_.alpha() > 0 || borderWidth_ > 0) {
        const double half = borderWidth_ / 2;
        painter.setPen(borderWidth_ > 0 ? QPen(border_, borderWidth_) : QPen(Qt::NoPen));
        painter.setBrush(fill_);
        painter.drawEllipse(box.adjusted(half, half, -half, -half));
    }
    if (text_.isEmpty())
        return;
    painter.setFont(font_);
    if (textShadow_) {
        // A soft shadow 1 point down: the text smeared over its 3-point radius, faint.
        painter.setPen(QColor(0, 0, 0, 40));
        for (const QPointF offset : {QPointF(0, 1), QPointF(-1, 1), QPointF(1, 1), QPointF(0, 2), QPointF(0, 0)})
            painter.drawText(box.translated(offset), Qt::AlignCenter, text_);
        painter.setPen(QColor(0, 0, 0, 90));
        painter.drawText(box.translated(0, 1), Qt::AlignCenter, text_);
    }
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text_);
}

// MARK: - Video cell

PelloraRollVideoCell::PelloraRollVideoCell(QWidget* parent)
    : CollectionViewCell(parent), content_(new ui::View(this)), accent_(rollSystemBlue)
{
}

void PelloraRollVideoCell::configure(const PelloraRollVideo& video, const ComponentTheme& theme)
{
    runtime::assertMainThread("PelloraRollVideoCell::configure");
    if (!parts_) {
        auto* poster = new PelloraPosterView(theme, 0);
        poster->setParent(content_);
        auto* veil = new ui::View(content_);
        veil->setBackgroundColor(QColor::fromRgbF(1, 1, 1, veilAlpha));
        veil->setUserInteractionEnabled(false);
        auto* length = new PelloraRollText(content_);
        length->setFont(ui::systemFont(13, QFont::DemiBold));
        length->setTextShadow(true);
        auto* circle = new PelloraRollText(content_);
        circle->setFont(ui::systemFont(12, QFont::DemiBold));
        parts_ = Parts{poster, veil, length, circle};
        for (QWidget* view : {static_cast<QWidget*>(poster), static_cast<QWidget*>(veil),
                              static_cast<QWidget*>(length), static_cast<QWidget*>(circle)})
            view->show();
        colors_ = theme.state().colors;
        followTheme(this, theme, colors_, [this] {
            accent_ = colors_.accent.qColor(traitCollection());
            applyPick();
        });
    }
    parts_->poster->setImage(video.poster);
    parts_->poster->setTone(video.tone);
    parts_->length->setText(video.length);
    pick_ = video.pick;
    applyPick();
    setAccessibilityLabel(video.spokenLength);
    setNeedsLayout();
}

void PelloraRollVideoCell::applyPick()
{
    if (!parts_)
        return;
    setAccessibilityValue({});
    PelloraRollText* circle = parts_->circle;
    const double border = YDDesignSystem::spacing().borderDouble;
    switch (pick_.kind) {
    case PelloraRollVideo::Pick::Kind::single:
        circle->setVisible(false);
        parts_->veil->setVisible(false);
        setAccessibilityTraits(ui::AccessibilityTrait::button);
        break;
    case PelloraRollVideo::Pick::Kind::open:
        circle->setVisible(true);
        circle->setText({});
        circle->setFill(QColor::fromRgbF(0, 0, 0, openFillAlpha));
        circle->setBorder(Qt::white, border);
        parts_->veil->setVisible(false);
        setAccessibilityTraits(ui::AccessibilityTrait::button);
        break;
    case PelloraRollVideo::Pick::Kind::picked: {
        circle->setVisible(true);
        circle->setText(QString::number(pick_.number));
        circle->setFill(accent_);
        circle->setBorder(accent_, border);
        parts_->veil->setVisible(true);
        const QString format = kitText(QStringLiteral("Picked %lld"),
                                       QStringLiteral("The spoken value of a picked video: its place in the order of picking."));
        setAccessibilityValue(ui::formatLocalized(format, std::vector<std::int64_t>{pick_.number}));
        setAccessibilityTraits(ui::AccessibilityTrait::button | ui::AccessibilityTrait::selected);
        break;
    }
    }
}

void PelloraRollVideoCell::updateConfiguration()
{
    content_->setAlpha(isHighlighted() ? PelloraMotion::pressOpacity() : 1.0);
}

void PelloraRollVideoCell::layoutSubviews()
{
    ui::setFrame(content_, bounds());
    if (!parts_)
        return;
    ui::setFrame(parts_->poster, bounds());
    ui::setFrame(parts_->veil, bounds());
    const QSizeF length = parts_->length->sizeThatFits(QSizeF());
    ui::setFrame(parts_->length, QRectF(width() - rollEdgeInset - length.width(), height() - rollLengthBottomInset - length.height(),
                                        length.width(), length.height()));
    ui::setFrame(parts_->circle, QRectF(width() - rollEdgeInset - discSide, rollEdgeInset, discSide, discSide));
}

// MARK: - Album cell

PelloraRollAlbumCell::PelloraRollAlbumCell(QWidget* parent) : CollectionViewCell(parent), content_(new ui::View(this)) {}

void PelloraRollAlbumCell::configure(const QString& name, const QString& count, const QImage& poster, int tone,
                                     const ComponentTheme& theme)
{
    runtime::assertMainThread("PelloraRollAlbumCell::configure");
    if (!parts_) {
        auto* posterView = new PelloraPosterView(theme, posterRadius);
        auto* nameLabel = new PelloraLabel(theme, PelloraType::Style::bodyLarge, &ColorTokens::textPrimary);
        nameLabel->setNumberOfLines(1);
        auto* countLabel = new PelloraLabel(theme, PelloraType::Style::body, &ColorTokens::textSecondary);
        countLabel->setNumberOfLines(1);
        for (QWidget* view : {static_cast<QWidget*>(posterView), static_cast<QWidget*>(nameLabel),
                              static_cast<QWidget*>(countLabel)}) {
            view->setParent(content_);
            view->show();
        }
        parts_ = Parts{posterView, nameLabel, countLabel};
    }
    parts_->name->setText(name);
    parts_->count->setText(count);
    parts_->poster->setImage(poster);
    parts_->poster->setTone(tone);
    setAccessibilityLabel(name + QStringLiteral(", ") + count);
    setAccessibilityTraits(ui::AccessibilityTrait::button);
    setNeedsLayout();
}

void PelloraRollAlbumCell::updateConfiguration()
{
    content_->setAlpha(isHighlighted() ? PelloraMotion::pressOpacity() : 1.0);
}

QSizeF PelloraRollAlbumCell::sizeThatFits(const QSizeF& size) const
{
    if (!parts_)
        return QSizeF(size.width(), posterSide + 2 * rollAlbumVertical);
    const double textWidth = std::max(0.0, size.width() - 3 * rollAlbumInset - posterSide);
    const double texts = ui::fittingSize(parts_->name, textWidth).height() + rollAlbumTextGap +
                         ui::fittingSize(parts_->count, textWidth).height();
    return QSizeF(size.width(), std::max(posterSide, texts) + 2 * rollAlbumVertical);
}

void PelloraRollAlbumCell::layoutSubviews()
{
    ui::setFrame(content_, bounds());
    if (!parts_)
        return;
    ui::setFrame(parts_->poster, QRectF(rollAlbumInset, rollAlbumVertical, posterSide, posterSide));
    const double x = rollAlbumInset + posterSide + rollAlbumInset;
    const double w = std::max(0.0, width() - x - rollAlbumInset);
    const double nameHeight = ui::fittingSize(parts_->name, w).height();
    const double countHeight = ui::fittingSize(parts_->count, w).height();
    const double stack = nameHeight + rollAlbumTextGap + countHeight;
    // Centred on the poster.
    const double top = rollAlbumVertical + (posterSide - stack) / 2;
    ui::setFrame(parts_->name, QRectF(x, top, w, nameHeight));
    ui::setFrame(parts_->count, QRectF(x, top + nameHeight + rollAlbumTextGap, w, countHeight));
}

} // namespace PelloraUI
