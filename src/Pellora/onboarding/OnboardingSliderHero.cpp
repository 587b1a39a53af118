/*
 * Paints an emoji over a disc, both driven by animated values whose changes ask for a repaint.
 * show() settles where the incoming and outgoing emoji start and end, then starts their
 * animations; draw() only reads the current values and paints the disc, the leaving emoji and the
 * shown one. Emoji are drawn through a small store of ready images, so an animation step moves an
 * image instead of laying out text.
 */
#include "Pellora/onboarding/OnboardingSliderHero.h"
#include "platform/ui/Fonts.h"

#include "PelloraUI/tokens/PelloraType.h"
#include "platform/ui/Animator.h"
#include "platform/ui/LifeToken.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Pellora {

// One emoji on the hero: where it moves from and to as its two animations run (a fade,
// and a spring for the move, turn and size).
struct OnboardingSliderHero::Glyph {
    // Both values begin at 1, their end, so a glyph whose animations were never started is simply
    // at rest at its "to" values.
    explicit Glyph(QWidget* owner)
        : alpha(1.0, [owner] { owner->update(); }), move(1.0, [owner] { owner->update(); })
    {
    }
    QString text;
    // Offsets are points from the hero's centre and tilts are degrees. The move value interpolates
    // offset, tilt and scale together.
    QPointF fromOffset, toOffset;
    double fromTilt = 0, toTilt = 0;
    double fromScale = 1, toScale = 1;
    // The scale of the stop the emoji belongs to: its picture is drawn at that scale, so
    // a resting emoji is painted pixel for pixel.
    double restingScale = 1;
    ui::AnimatedValue<double> alpha;
    ui::AnimatedValue<double> move;
};

OnboardingSliderHero::OnboardingSliderHero(const YDDesignSystem::ComponentTheme& theme, int count)
    : OnboardingSliderHero(theme, count, Metrics{})
{
}

// A count of at least 1 keeps count_ - 1 from going negative. The first glyph has no text, so
// emoji_ is never null and drawing before the first show() paints only the disc.
OnboardingSliderHero::OnboardingSliderHero(const YDDesignSystem::ComponentTheme& theme, int count, Metrics metrics)
    : metrics_(metrics), count_(std::max(count, 1)), emoji_(std::make_unique<Glyph>(this))
{
    setUserInteractionEnabled(false);
    PelloraUI::followTheme(this, theme, colors_, [this] { update(); });
    wash_.set(washScale(0));
}

OnboardingSliderHero::~OnboardingSliderHero() = default;

QString OnboardingSliderHero::emoji() const { return emoji_->text; }

double OnboardingSliderHero::scale() const { return width() > 0 ? width() / metrics_.referenceWidth : 1.0; }

// The stop's disc as a share of the last stop's, which is 1. With nine stops and the default
// metrics, stop 3 gives (12 + 112) / (32 + 112), about 0.86, and discDiameter() turns that back
// into 124 points at width 240.
double OnboardingSliderHero::washScale(int i) const
{
    return (metrics_.discPerStop * i + metrics_.baseDisc) / (metrics_.discPerStop * (count_ - 1) + metrics_.baseDisc);
}

double OnboardingSliderHero::discDiameter() const
{
    return (metrics_.discPerStop * (count_ - 1) + metrics_.baseDisc) * scale() * wash_.value();
}

// Makes the emoji the shown one and sends the previous one out. The immediate path replaces
// everything with a resting glyph; the other path hands the old glyph to leaving_, which keeps it
// until its move ends.
void OnboardingSliderHero::show(int index, const QString& emoji, int previous, bool immediate, bool reduced)
{
    index_ = index;
    if (immediate) {
        leaving_.clear();
        emoji_ = std::make_unique<Glyph>(this);
        emoji_->text = emoji;
        emoji_->fromScale = emoji_->toScale = emoji_->restingScale = emojiScale(index);
        wash_.set(washScale(index));
        update();
        return;
    }
    // A change cuts the one before short.
    leaving_.clear();
    // The old glyph itself is kept, because its exit starts from wherever its own animations have
    // brought it.
    auto old = std::move(emoji_);
    emoji_ = std::make_unique<Glyph>(this);
    emoji_->text = emoji;
    // Going from stop 2 to 3 gives 1: at width 240 the new emoji comes from 36 points right and
    // the old one leaves to 36 points left. Right-to-left layouts mirror this. An index equal to
    // previous counts as moving back.
    double direction = index > previous ? 1 : -1;
    if (layoutDirection() == Qt::RightToLeft)
        direction = -direction;
    const double v = travel();
    const double finalScale = emojiScale(index);
    emoji_->toScale = emoji_->restingScale = finalScale;
    if (reduced) {
        emoji_->fromScale = finalScale;
    } else {
        emoji_->fromOffset = QPointF(direction * v, 0);
        emoji_->fromTilt = direction * metrics_.tiltDegrees;
        emoji_->fromScale = metrics_.enteringScale;
    }
    // Freezes the old glyph's present place as its new start, before its move restarts at 0. One
    // caught halfway in from 36 stands at 18 and leaves from there without a jump.
    const QPointF oldAt = ui::lerp(old->fromOffset, old->toOffset, old->move.value());
    const double oldTilt = ui::lerp(old->fromTilt, old->toTilt, old->move.value());
    const double oldScale = ui::lerp(old->fromScale, old->toScale, old->move.value());
    old->fromOffset = oldAt;
    old->fromTilt = oldTilt;
    old->fromScale = oldScale;
    // With equal start and end values the move still runs and ends, but only the fade is seen.
    if (reduced) {
        old->toOffset = oldAt;
        old->toTilt = oldTilt;
        old->toScale = oldScale;
    } else {
        old->toOffset = QPointF(-direction * v, 0);
        old->toTilt = -direction * metrics_.tiltDegrees;
        old->toScale = metrics_.enteringScale;
    }
    // Ownership passes to leaving_, and the callback compares this pointer only to find the entry
    // to remove.
    Glyph* leavingGlyph = old.get();
    leaving_.push_back(std::move(old));

    const auto fade = ui::Animation::easeOut(reduced ? 0.25 : 0.26, QStringLiteral("hero.fade"));
    const auto spring = ui::Animation::spring(reduced ? 0.25 : 0.4, reduced ? 1.0 : 0.88, 0, QStringLiteral("hero.spring"));
    emoji_->alpha.start(0.0, 1.0, fade);
    // Fades from the present opacity, so an emoji still fading in does not flash to full first.
    leavingGlyph->alpha.start(leavingGlyph->alpha.value(), 0.0, fade);
    emoji_->move.start(0.0, 1.0, spring);
    wash_.animateTo(washScale(index), spring);
    leavingGlyph->move.start(0.0, 1.0, spring, ui::guarded(this, [this, leavingGlyph](bool) {
        std::erase_if(leaving_, [&](const std::unique_ptr<Glyph>& g) { return g.get() == leavingGlyph; });
        update();
    }));
}

// Finds or draws the image for this exact text, size, scale, pixel ratio and colour. The oldest
// image made is dropped first, at eleven for nine stops. The returned reference holds only until
// the next call, which may shift or reallocate the vector.
const QImage& OnboardingSliderHero::picture(const QString& text, double scale, double ratio, const QColor& ink) const
{
    const double points = emojiPointSize();
    const QRgb rgba = ink.rgba();
    for (const Picture& kept : pictures_)
        if (kept.text == text && kept.points == points && kept.scale == scale && kept.ratio == ratio && kept.ink == rgba)
            return kept.image;
    // A stop each, and the last few sizes or looks: a drag reuses them all.
    if (pictures_.size() >= std::size_t(count_) + 2)
        pictures_.erase(pictures_.begin());
    // The box is twice the point size, leaving room for glyphs larger than their nominal size. At
    // width 240, stop 3 needs 64 * 2 * 1.045 = 133.76 points, which at pixel ratio 2 rounds up to
    // 268 pixels.
    const double box = points * 2 * scale;
    const int side = std::max(1, int(std::ceil(box * ratio)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter drawing(&image);
    drawing.setRenderHint(QPainter::Antialiasing);
    drawing.setRenderHint(QPainter::TextAntialiasing);
    // Taken from the rounded-up side and in points, 67 in that example, so the emoji sits in the
    // middle of the real image.
    const double centre = side / ratio / 2;
    drawing.translate(centre, centre);
    drawing.scale(scale, scale);
    drawing.setFont(ui::emojiFont(PelloraUI::PelloraType::baseFont(PelloraUI::PelloraType::Style::numeral, points)));
    drawing.setPen(ink);
    drawing.drawText(QRectF(-points, -points, 2 * points, 2 * points), Qt::AlignCenter, text);
    // The painter has to let go of the image before it is moved into the store.
    drawing.end();
    pictures_.push_back(Picture{text, points, scale, ratio, rgba, std::move(image)});
    return pictures_.back().image;
}

void OnboardingSliderHero::drawGlyph(QPainter& painter, const Glyph& glyph) const
{
    if (glyph.text.isEmpty())
        return;
    const double t = glyph.move.value();
    const QPointF offset = ui::lerp(glyph.fromOffset, glyph.toOffset, t);
    const double tilt = ui::lerp(glyph.fromTilt, glyph.toTilt, t);
    const double size = ui::lerp(glyph.fromScale, glyph.toScale, t);
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The resting scale, not the animated one, is the key; otherwise each step of a move would
    // draw a new image. The colour comes from the pen the caller has set.
    const QImage& image = picture(glyph.text, glyph.restingScale, ratio, painter.pen().color());
    painter.save();
    painter.setOpacity(painter.opacity() * std::clamp(glyph.alpha.value(), 0.0, 1.0));
    // Moving first, then turning and scaling, keeps the turn and the size change about the emoji's
    // own centre.
    painter.translate(rect().center() + offset);
    painter.rotate(tilt);
    // The picture is at the stop's own scale: between stops it is drawn a little larger
    // or smaller, and turned, as it moves.
    // At rest exactly 1 for the shown emoji (the spring's last step can miss its end by a
    // rounding), so it is painted pixel for pixel.
    const double drawnScale = (t >= 1 ? glyph.toScale : size) / glyph.restingScale;
    // Smoothing is needed only when the image is resampled; at rest it would gain nothing.
    if (drawnScale != 1 || tilt != 0)
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(drawnScale, drawnScale);
    const QSizeF drawn = image.deviceIndependentSize();
    painter.drawImage(QRectF(QPointF(-drawn.width() / 2, -drawn.height() / 2), drawn), image);
    painter.restore();
}

void OnboardingSliderHero::draw(QPainter& painter)
{
    const double side = discDiameter();
    QRectF disc(0, 0, side, side);
    disc.moveCenter(QRectF(rect()).center());
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors_.accentMuted.withAlphaComponent(metrics_.washAlpha).qColor(traitCollection()));
    painter.drawEllipse(disc);
    // drawGlyph() takes its text colour from this pen, so it is set again after the disc was
    // painted without one.
    painter.setPen(colors_.textPrimary.qColor(traitCollection()));
    for (const auto& glyph : leaving_)
        drawGlyph(painter, *glyph);
    drawGlyph(painter, *emoji_);
}

} // namespace Pellora
