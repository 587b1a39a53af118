#include "PelloraUI/mascot/PelloraEmptyArt.h"

#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/controls/Shapes.h"

#include <QPainter>
#include <cmath>
#include <numbers>

namespace PelloraUI {

namespace {

// The round badge: accent fill, a ring in the screen's background colour, the glyph.
class Badge : public ui::View {
public:
    using View::View;
    QColor border;
    QColor ink;
    QImage glyph;

protected:
    void draw(QPainter& painter) override
    {
        const double half = PelloraEmptyArt::badgeBorder / 2;
        painter.setPen(QPen(border, PelloraEmptyArt::badgeBorder));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(bounds().adjusted(half, half, -half, -half));
        if (glyph.isNull())
            return;
        const QSizeF size = glyph.deviceIndependentSize();
        painter.drawImage(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size),
                          tinted(glyph, ink));
    }
};

} // namespace

const std::vector<PelloraEmptyArt::CardPlacement>& PelloraEmptyArt::placements()
{
    // Left, right, front: also their stacking order.
    static const std::vector<CardPlacement> table{
        {2, QSizeF(64, 86), -0.16, QPointF(-50, 61)},
        {3, QSizeF(64, 86), 0.16, QPointF(50, 61)},
        {0, QSizeF(76, 102), 0, QPointF(0, 51)},
    };
    return table;
}

PelloraEmptyArt::Card::Card(const ComponentTheme& theme, int tone, double width, double height, double angle)
    : poster_(new PelloraPosterView(theme, posterCornerRadius)), head_(new ui::View), shoulders_(new ui::View),
      angle_(angle)
{
    poster_->setTone(tone);
    resize(int(width), int(height));
    setCornerRadius(cornerRadius);
    setContinuousCorners(true);
    poster_->setParent(this);
    ui::setFrame(poster_, bounds().adjusted(posterInset, posterInset, -posterInset, -posterInset));
    const double pw = width - 2 * posterInset, ph = height - 2 * posterInset;
    const double s = 0.34 * pw;
    const QRectF head((pw - s) / 2, 0.26 * ph, s, s);
    const double t = 0.78 * pw;
    const QRectF shoulders((pw - t) / 2, head.bottom() + 0.05 * ph, t, t);
    shoulders_->setParent(poster_);
    head_->setParent(poster_);
    ui::setFrame(shoulders_, shoulders);
    ui::setFrame(head_, head);
    head_->setCornerRadius(s / 2);
    shoulders_->setCornerRadius(t / 2);
    // Frames are kept to the fraction for drawing (whole-point widgets would round them).
    head_->setProperty("pelloraFrame", head);
    shoulders_->setProperty("pelloraFrame", shoulders);
}

void PelloraEmptyArt::Card::paintInto(QPainter& painter, const QPointF& centre) const
{
    painter.save();
    painter.translate(centre);
    painter.rotate(angle_ * 180.0 / std::numbers::pi);
    const QRectF box(-width() / 2.0, -height() / 2.0, width(), height());
    const QPainterPath card = ui::continuousRoundedRect(box, cornerRadius);
    for (const ui::Shadow& shadow : shadows())
        ui::paintShadow(painter, card, shadow);
    painter.fillPath(card, backgroundColor().qColor(traitCollection()));
    const QRectF posterBox = box.adjusted(posterInset, posterInset, -posterInset, -posterInset);
    const QPainterPath posterShape = ui::continuousRoundedRect(posterBox, posterCornerRadius);
    painter.fillPath(posterShape, poster_->backgroundColor().qColor(traitCollection()));
    painter.setClipPath(posterShape);
    const QColor silhouette = head_->backgroundColor().qColor(traitCollection());
    const auto at = [&](const ui::View* part) {
        return part->property("pelloraFrame").toRectF().translated(posterBox.topLeft());
    };
    painter.fillPath(ui::oval(at(shoulders_)), silhouette);
    painter.fillPath(ui::oval(at(head_)), silhouette);
    painter.restore();
}

PelloraEmptyArt::PelloraEmptyArt(const ComponentTheme& theme, std::optional<PelloraSymbol> symbol)
    : colors_(theme.state().colors)
{
    if (!symbol)
        mascot_ = new PelloraMascotView(PelloraMascotView::Mood::sleepy, PelloraMascotView::Play::rest, mascotSize);
    for (const CardPlacement& placement : placements()) {
        auto* card = new Card(theme, placement.tone, placement.size.width(), placement.size.height(), placement.angle);
        card->setParent(this);
        // Cards are turned, which widgets cannot be: the art draws them.
        card->hide();
        cards_.push_back(card);
    }
    setIsAccessibilityElement(false);
    setAccessibilityElementsHidden(true);
    setUserInteractionEnabled(false);
    if (mascot_) {
        mascot_->setParent(this);
        mascot_->setVisible(true);
    } else {
        auto* badge = new Badge(this);
        badge->resize(int(badgeSide), int(badgeSide));
        badge->setCornerRadius(badgeSide / 2);
        // At 20 points whatever the text size.
        badge->glyph = PelloraSymbols::image(*symbol, PelloraSymbolSize::regular, ui::TraitCollection{},
                                             devicePixelRatioF());
        glyph_ = badge->glyph;
        badge->show();
        badge_ = badge;
    }
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

void PelloraEmptyArt::applyLook()
{
    const ui::TraitCollection traits = traitCollection();
    const bool dark = traits.userInterfaceStyle == ui::UserInterfaceStyle::dark;
    silhouette_ = PelloraColors::posterLabel(colors_).qColor(traits);
    silhouette_.setAlphaF(float(dark ? silhouetteAlphaDark : silhouetteAlphaLight));
    for (Card* card : cards_) {
        card->setBackgroundColor(colors_.surfaceBg);
        card->head()->setBackgroundColor(silhouette_);
        card->shoulders()->setBackgroundColor(silhouette_);
        YDDesignSystem::applyShadow(*card, PelloraElevation::card(colors_), traits);
    }
    if (auto* badge = static_cast<Badge*>(badge_)) {
        badge->setBackgroundColor(colors_.accent);
        badge->border = colors_.background.qColor(traits);
        badge->ink = colors_.textOnAccent.qColor(traits);
        YDDesignSystem::applyShadow(*badge, PelloraElevation::accent(colors_), traits);
        badge->update();
    }
    update();
}

QSize PelloraEmptyArt::sizeHint() const
{
    return QSize(int(width), int(mascot_ ? heightWithMascot : heightWithBadge));
}

void PelloraEmptyArt::layoutSubviews()
{
    const double midX = bounds().center().x();
    if (badge_)
        ui::setFrame(badge_, QRectF(midX - badgeSide / 2, badgeCentreY - badgeSide / 2, badgeSide, badgeSide));
    if (mascot_)
        ui::setFrame(mascot_, QRectF(midX - mascotSize / 2, mascotCentreY - mascotSize / 2, mascotSize, mascotSize));
}

void PelloraEmptyArt::draw(QPainter& painter)
{
    const double midX = bounds().center().x();
    for (std::size_t i = 0; i < cards_.size(); ++i)
        cards_[i]->paintInto(painter, QPointF(midX, 0) + placements()[i].centre);
}

} // namespace PelloraUI
