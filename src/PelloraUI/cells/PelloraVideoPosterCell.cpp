#include "PelloraUI/cells/PelloraVideoPosterCell.h"

#include "PelloraUI/tokens/PelloraMetrics.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/FocusVisibility.h"

#include <QPainter>
#include <QStringList>
#include <cmath>

namespace PelloraUI {

namespace {
// A view that draws an outline over its area: the drop target's border on the poster.
class PosterBorder : public ui::View {
public:
    using View::View;
    void set(const QColor& color, double width, double radius)
    {
        color_ = color;
        width_ = width;
        radius_ = radius;
        update();
    }

protected:
    void draw(QPainter& painter) override
    {
        if (width_ <= 0)
            return;
        const double half = width_ / 2;
        painter.setPen(QPen(color_, width_));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bounds().adjusted(half, half, -half, -half), radius_ - half, radius_ - half);
    }

private:
    QColor color_;
    double width_ = 0;
    double radius_ = 0;
};
} // namespace

PelloraVideoPosterCell::PelloraVideoPosterCell(QWidget* parent) : CollectionViewCell(parent), content_(new ui::View(this))
{
    content_->setUserInteractionEnabled(false);
}

void PelloraVideoPosterCell::buildParts(const ComponentTheme& theme)
{
    Parts parts{};
    parts.poster = new PelloraPosterView(theme, metrics_.posterRadius);
    parts.length = new PaddedLabel(theme);
    parts.versions = new PaddedLabel(theme);
    parts.dropMark = new ui::View;
    parts.dropSymbol =
        new PelloraSymbolView(theme, PelloraSymbol::folderAdd, PelloraSymbolSize::tiny, &ColorTokens::textOnAccent);
    parts.pickMark = new PelloraSelectionMark(theme);
    parts.name = new PelloraLabel(theme, PelloraType::Style::footnoteStrong, &ColorTokens::textPrimary);
    parts.meta = new PelloraLabel(theme, PelloraType::Style::caption, &ColorTokens::textSecondary);
    parts.meta->setNumberOfLines(1);
    // Accessibility text sizes do not grow the plates on the poster any further.
    for (PaddedLabel* pill : {parts.length, parts.versions})
        pill->label()->setMaximumContentSizeCategory(ui::ContentSizeCategory::extraExtraExtraLarge);
    parts.dropMark->setCornerRadius(metrics_.posterRadius);
    parts.dropMark->setContinuousCorners(true);
    parts.dropMark->hide();
    parts.dropSymbol->setParent(parts.dropMark);
    parts.pickMark->hide();
    parts.poster->setParent(content_);
    auto* border = new PosterBorder(parts.poster);
    border->setObjectName(QStringLiteral("posterBorder"));
    border->setUserInteractionEnabled(false);
    for (QWidget* view : std::initializer_list<QWidget*>{parts.length, parts.versions, parts.dropMark, parts.pickMark})
        view->setParent(parts.poster);
    parts.name->setParent(content_);
    parts.meta->setParent(content_);
    parts_ = parts;
    applyNameLines();
    followTextSize(this, [this] {
        applyNameLines();
        setNeedsLayout();
    });
    followTheme(this, theme, following_, [this] {
        colors_ = following_;
        applyMarks();
    });
}

void PelloraVideoPosterCell::applyNameLines()
{
    if (parts_)
        parts_->name->setNumberOfLines(traitCollection().preferredContentSizeCategory >= ui::ContentSizeCategory::accessibilityMedium ? 2
                                                                                                                    : 1);
}

void PelloraVideoPosterCell::configure(const PelloraVideoPoster& poster, const ComponentTheme& theme)
{
    if (!parts_)
        buildParts(theme);
    const Parts& parts = *parts_;
    parts.poster->setTone(poster.tone);
    if (!poster.image.isNull() || !poster.loadImage)
        parts.poster->setImage(poster.image);
    else
        parts.poster->loadImage(poster.loadImage);
    parts.length->label()->setText(poster.length);
    parts.length->setVisible(poster.length.has_value());
    parts.versions->label()->setText(poster.versions ? std::optional<QString>(poster.versions->figure) : std::nullopt);
    hasVersions_ = poster.versions.has_value();
    parts.name->setText(poster.name);
    parts.meta->setText(poster.meta);

    setIsAccessibilityElement(true);
    setAccessibilityLabel(poster.name);
    QStringList value;
    if (poster.versions)
        value << poster.versions->spoken;
    if (poster.length)
        value << *poster.length;
    value << poster.meta;
    setAccessibilityValue(value.join(QStringLiteral(", ")));
    applyMarks();
    setNeedsLayout();
}

void PelloraVideoPosterCell::setDropTarget(bool target)
{
    if (target == dropTarget_)
        return;
    dropTarget_ = target;
    applyMarks();
}

void PelloraVideoPosterCell::setPicked(std::optional<bool> picked)
{
    if (picked == picked_)
        return;
    picked_ = picked;
    applyMarks();
}

void PelloraVideoPosterCell::applyMarks()
{
    if (!parts_)
        return;
    ++markApplications_;
    const Parts& parts = *parts_;
    const bool inPickMode = picked_.has_value();
    borderWidth_ = dropTarget_ ? metrics_.borderWidth : 0;
    parts.dropMark->setVisible(dropTarget_);
    parts.pickMark->setVisible(!dropTarget_ && inPickMode);
    parts.versions->setVisible(!dropTarget_ && !inPickMode && !parts.versions->label()->text().isEmpty() &&
                               hasVersions_);
    parts.pickMark->setOn(picked_ == true);
    if (colors_) {
        borderColor_ = colors_->accent.qColor(traitCollection());
        parts.dropMark->setBackgroundColor(colors_->accent);
    }
    if (auto* border = parts.poster->findChild<PosterBorder*>(QStringLiteral("posterBorder"))) {
        border->set(borderColor_, borderWidth_, metrics_.posterRadius);
        border->raise();
    }
    update();
}

ui::AccessibilityTraits PelloraVideoPosterCell::accessibilityTraits() const
{
    ui::AccessibilityTraits traits = ui::AccessibilityTrait::button;
    if (picked_ == true)
        traits |= ui::AccessibilityTrait::selected;
    return traits;
}

void PelloraVideoPosterCell::updateConfiguration()
{
    content_->setAlpha(isHighlighted() ? PelloraMotion::pressOpacity() : 1.0);
}

QRectF PelloraVideoPosterCell::posterFrame() const
{
    return QRectF(0, 0, width(), std::round(width() * metrics_.aspect));
}

QPainterPath PelloraVideoPosterCell::liftPath() const
{
    QPainterPath path;
    path.addRoundedRect(parts_ ? posterFrame() : bounds(), metrics_.posterRadius, metrics_.posterRadius);
    return path;
}

QPainterPath PelloraVideoPosterCell::focusHaloShape() const
{
    // Round the whole cell the ring would cross the first letters of the name and the meta,
    // which run to the cell's edges.
    if (!parts_)
        return CollectionViewCell::focusHaloShape();
    return ui::focusRingShape(posterFrame(), metrics_.posterRadius, false);
}

QSizeF PelloraVideoPosterCell::sizeThatFits(const QSizeF& size) const
{
    const double width = size.width() > 0 ? size.width() : 110;
    if (!parts_)
        return QSizeF(width, 0);
    const double poster = std::round(width * metrics_.aspect);
    return QSizeF(width, poster + metrics_.inset + parts_->name->sizeThatFits(QSizeF(width, -1)).height() +
                             parts_->meta->sizeThatFits(QSizeF(width, -1)).height());
}

void PelloraVideoPosterCell::layoutSubviews()
{
    ui::setFrame(content_, bounds());
    if (!parts_)
        return;
    const Parts& parts = *parts_;
    const QRectF poster = posterFrame();
    ui::setFrame(parts.poster, poster);
    if (auto* border = parts.poster->findChild<PosterBorder*>(QStringLiteral("posterBorder")))
        ui::setFrame(border, QRectF(QPointF(), poster.size()));
    const double inset = metrics_.inset;
    const QSizeF length = parts.length->sizeThatFits(QSizeF(-1, -1));
    ui::setFrame(parts.length, QRectF(inset, poster.height() - inset - length.height(),
                                      std::min(length.width(), std::max(0.0, poster.width() - 2 * inset)),
                                      length.height()));
    const QSizeF versions = parts.versions->sizeThatFits(QSizeF(-1, -1));
    ui::setFrame(parts.versions, QRectF(poster.width() - inset - versions.width(), inset, versions.width(),
                                        versions.height()));
    const double side = metrics_.dropMarkSide;
    ui::setFrame(parts.dropMark, QRectF(poster.width() - inset - side, inset, side, side));
    const QSizeF symbol = parts.dropSymbol->sizeThatFits(QSizeF(-1, -1));
    ui::setFrame(parts.dropSymbol, QRectF((side - symbol.width()) / 2, (side - symbol.height()) / 2, symbol.width(),
                                          symbol.height()));
    const QSizeF pick = QSizeF(parts.pickMark->sizeHint());
    ui::setFrame(parts.pickMark, QRectF(poster.width() - inset - pick.width(), inset, pick.width(), pick.height()));
    double y = poster.bottom() + inset;
    const double name = parts.name->sizeThatFits(QSizeF(width(), -1)).height();
    ui::setFrame(parts.name, QRectF(0, y, width(), name));
    y += name;
    ui::setFrame(parts.meta, QRectF(0, y, width(), parts.meta->sizeThatFits(QSizeF(width(), -1)).height()));
}

} // namespace PelloraUI
