/*
 * Wraps one content view in a styled panel and derives its size from that content plus the insets.
 * applyLook maps the style to a background and shadow whenever the theme reports colours. Only sky
 * cards also get a backdrop view, which installSky deletes and rebuilds when the finish changes,
 * while a single glow view is kept and moved between backdrops. The glow's parent therefore
 * records whether it is in use, and both glowPath and layoutSubviews test it.
 */
#include "PelloraUI/rows/PelloraCardView.h"

#include "PelloraUI/controls/PelloraGradientView.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/controls/Shapes.h"

#include <QPainter>
#include <cmath>

namespace PelloraUI {

namespace {

// The glow spot, laid over the gradient backdrop and clipped by its rounded corners.
class CardGlow : public ui::View {
public:
    explicit CardGlow(QWidget* parent) : View(parent) { setUserInteractionEnabled(false); }
    // On a 300 by 200 card the box starts at (180, 90) and ends at (350, 260), so the circle runs
    // 50 points past the right edge and 60 past the bottom.
    QPainterPath circle() const
    {
        return ui::oval(QRectF(width() - PelloraCardView::glowInsetFromRight,
                               height() - PelloraCardView::glowInsetFromBottom, PelloraCardView::glowDiameter,
                               PelloraCardView::glowDiameter));
    }

protected:
    void draw(QPainter& painter) override
    {
        // Cuts the overhanging circle along the card's own corner curve, as this view fills the
        // whole backdrop.
        painter.setClipPath(ui::continuousRoundedRect(bounds(), PelloraCardView::cornerRadius));
        QColor white(Qt::white);
        white.setAlphaF(float(PelloraCardView::glowAlpha));
        painter.fillPath(circle(), white);
    }
};

} // namespace

// Built on the first call and kept, so the spacing scale is read only once.
const ui::EdgeInsets& PelloraCardView::standardInsets()
{
    static const ui::EdgeInsets insets = [] {
        const double regular = YDDesignSystem::spacing().regular;
        return ui::EdgeInsets{regular, regular, regular, regular};
    }();
    return insets;
}

// The content must not be null; it becomes a Qt child of the card, which then deletes it.
PelloraCardView::PelloraCardView(const ComponentTheme& theme, Style style, QWidget* content,
                                 const ui::EdgeInsets& insets)
    : content_(content), style_(style), theme_(theme), insets_(insets), glow_(new CardGlow(this)),
      colors_(theme.state().colors)
{
    glow_->hide();
    setCornerRadius(cornerRadius);
    setContinuousCorners(true);
    installSky();
    content_->setParent(this);
    content_->show();
    content_->raise();
    // applyLook is reached only through this callback, which is why the background and shadow are
    // not set above.
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

// On other styles the finish is just remembered. On a sky card a change deletes the old backdrop,
// so a pointer taken earlier from sky() must not be kept.
void PelloraCardView::setFinish(PelloraFinish finish)
{
    if (finish == finish_)
        return;
    finish_ = finish;
    installSky();
}

void PelloraCardView::installSky()
{
    if (style_ != Style::sky)
        return;
    // The glow outlives each backdrop: it moves into the next gradient.
    glow_->setParent(this);
    // A widget deletes its children, so the glow has to be back under the card before the old
    // backdrop goes. It stays hidden if the next one is anodized.
    glow_->hide();
    if (sky_)
        delete sky_.data();
    if (finish_ == PelloraFinish::anodized) {
        sky_ = new PelloraAnodizedView(PelloraAnodizedView::Kind::card, PelloraCorners::radius(cornerRadius), this);
    } else {
        auto* gradient = new PelloraGradientView(theme_, PelloraCorners::radius(cornerRadius));
        gradient->setParent(this);
        glow_->setParent(gradient);
        // Changing a QWidget's parent hides it, so it must be shown again.
        glow_->show();
        sky_ = gradient;
    }
    sky_->show();
    // A new child starts on top of its siblings and would cover the content.
    sky_->lower();
    // The new backdrop has no proper frame until the next layout.
    setNeedsLayout();
}

// The backdrop and glow both fill the card's bounds, so the circle needs no conversion to card
// coordinates.
QPainterPath PelloraCardView::glowPath() const
{
    if (!sky_ || glow_->parentWidget() != sky_)
        return {};
    return static_cast<CardGlow*>(glow_)->circle();
}

void PelloraCardView::applyLook()
{
    const ui::TraitCollection traits = traitCollection();
    switch (style_) {
    case Style::plain:
        setBackgroundColor(colors_.surfaceBg);
        YDDesignSystem::applyShadow(*this, PelloraElevation::card(colors_), traits);
        break;
    case Style::warning:
        setBackgroundColor(colors_.destructiveMuted);
        YDDesignSystem::applyShadow(*this, std::nullopt, traits);
        break;
    case Style::floating:
        setBackgroundColor(colors_.surfaceBg);
        YDDesignSystem::applyShadow(*this, PelloraElevation::floating(colors_), traits);
        break;
    case Style::sky:
        setBackgroundColor(ui::Color::clear());
        YDDesignSystem::applyShadow(*this, PelloraElevation::accent(colors_), traits);
        break;
    }
}

// A width of zero or less falls back to the natural width. With 16-point insets, a width of 300
// leaves the content 268, and a content height of 50.2 gives 83 after rounding up.
QSizeF PelloraCardView::sizeThatFits(const QSizeF& size) const
{
    const double width = size.width() > 0 ? size.width() : sizeHint().width();
    const double inner = std::max(0.0, width - insets_.left - insets_.right);
    double height = 0;
    // Kit views measure themselves at the inner width; plain widgets go through Qt's
    // height-for-width, or their size hint if they have none.
    if (auto* view = dynamic_cast<ui::View*>(content_))
        height = view->sizeThatFits(QSizeF(inner, -1)).height();
    else
        height = content_->hasHeightForWidth() ? content_->heightForWidth(int(inner)) : content_->sizeHint().height();
    return QSizeF(width, std::ceil(height + insets_.top + insets_.bottom));
}

QSize PelloraCardView::sizeHint() const
{
    const QSize inner = content_->sizeHint();
    return QSize(int(inner.width() + insets_.left + insets_.right), int(inner.height() + insets_.top + insets_.bottom));
}

void PelloraCardView::layoutSubviews()
{
    ui::setFrame(content_, insets_.inset(bounds()));
    if (sky_) {
        ui::setFrame(sky_, bounds());
        if (glow_->parentWidget() == sky_)
            ui::setFrame(glow_, sky_->bounds());
    }
    // The shadow follows the rounded bounds (the default outline of a cornered view).
}

} // namespace PelloraUI
