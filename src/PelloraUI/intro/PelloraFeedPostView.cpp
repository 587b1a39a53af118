/*
 * Builds a mock video post once from fixed content, then refreshes its counters and played track
 * as new numbers arrive. setCounts stores the numbers and renderCounts turns them into label texts
 * through countText, resizes the played part and asks for a layout, because the pill and the rail
 * are sized from their texts. applyLook derives the colours from the theme and fills shade_, which
 * the shade view reads through a pointer whenever it paints. layoutSubviews places the parts by
 * hand, working upward from the track at the bottom.
 */
#include "PelloraUI/intro/PelloraFeedPostView.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/runtime/ThreadSafety.h"

#include "PelloraUI/tokens/PelloraPalette.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <algorithm>

namespace PelloraUI {

namespace {

constexpr double feedSideInset = 16;
constexpr double feedPillVertical = 5;
constexpr double feedPillRadius = 12;
constexpr double feedActionRadius = PelloraRadius::control;

// The shade over the video, painted from the view's stops.
class FeedShade : public ui::View {
public:
    // Keeps the address, not a copy, so the stops must outlive this view's painting and stay where
    // they are. New stops need no setter here, just an update().
    explicit FeedShade(const QGradientStops* stops) : stops_(stops) { setUserInteractionEnabled(false); }

protected:
    void draw(QPainter& painter) override
    {
        // The gradient runs over the current height, so stop locations are shares of the view: 0.2
        // is a fifth of the way down.
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setStops(*stops_);
        painter.fillRect(bounds(), gradient);
    }

private:
    const QGradientStops* stops_;
};

// One glyph of the rail: a heart, a speech bubble or an arrow, drawn on a 24-point grid
// scaled to 30 points, in textOnDark with a soft dark shadow.
class FeedGlyphView : public ui::View {
public:
    enum class Kind { likeHeart, commentBubble, shareArrow };

    // The outline depends on the kind alone and is built once; the colours are resolved in the
    // theme callback, so draw() does no token lookup.
    FeedGlyphView(const ComponentTheme& theme, Kind kind) : shape_(path(kind)), colors_(theme.state().colors)
    {
        setFixedSize(int(PelloraFeedPostView::glyphSide), int(PelloraFeedPostView::glyphSide));
        setUserInteractionEnabled(false);
        followTheme(this, theme, colors_, [this] {
            const ui::TraitCollection traits = traitCollection();
            fill_ = colors_.textOnDark.qColor(traits);
            shadow_ = PelloraColors::onWhite(colors_).qColor(traits);
            update();
        });
    }

    QSizeF sizeThatFits(const QSizeF&) const override
    {
        return QSizeF(PelloraFeedPostView::glyphSide, PelloraFeedPostView::glyphSide);
    }
    QSize sizeHint() const override { return sizeThatFits(QSizeF()).toSize(); }

    static QPainterPath path(Kind kind)
    {
        QPainterPath p;
        switch (kind) {
        case Kind::likeHeart:
            p.moveTo(12, 21);
            p.cubicTo(7, 17.5, 2.5, 13, 2.5, 8.5);
            p.cubicTo(2.5, 3.5, 9.5, 2.5, 12, 6);
            p.cubicTo(14.5, 2.5, 21.5, 3.5, 21.5, 8.5);
            p.cubicTo(21.5, 13, 17, 17.5, 12, 21);
            p.closeSubpath();
            break;
        case Kind::commentBubble:
            p.addEllipse(QRectF(2, 3, 20, 16));
            p.moveTo(6, 16);
            p.lineTo(4.5, 21.5);
            p.lineTo(10, 18.5);
            p.closeSubpath();
            break;
        case Kind::shareArrow:
            p.moveTo(13.5, 4);
            p.lineTo(22, 11.5);
            p.lineTo(13.5, 19);
            p.lineTo(13.5, 14.5);
            p.cubicTo(8, 14.5, 4.5, 16.5, 2.5, 20);
            p.cubicTo(3.5, 13, 7.5, 9, 13.5, 8.5);
            p.closeSubpath();
            break;
        }
        p.setFillRule(Qt::WindingFill);
        return p;
    }

protected:
    void draw(QPainter& painter) override
    {
        QTransform scale;
        // 24 grid units times 1.25 make the 30 points of glyphSide; changing that constant means
        // changing this factor too.
        scale.scale(1.25, 1.25);
        const QPainterPath shape = scale.map(shape_);
        ui::Shadow shadow;
        shadow.color = shadow_;
        shadow.opacity = 0.35;
        shadow.radius = 2;
        shadow.offset = QPointF(0, 1);
        // The shadow is painted before the fill so that the glyph covers it and just the soft edge
        // shows, one point lower.
        ui::paintShadow(painter, shape, shadow);
        painter.fillPath(shape, fill_);
    }

private:
    QPainterPath shape_;
    ColorTokens colors_;
    QColor fill_;
    QColor shadow_;
};

PelloraLabel* feedOnDark(const ComponentTheme& theme, PelloraType::Style style)
{
    return new PelloraLabel(theme, style, &ColorTokens::textOnDark);
}

} // namespace

// Members are initialised in the order the header declares them, not the order written here. post_
// precedes everything that reads it, and track_ precedes played_, which takes it as parent. shade_
// is constructed after the shade view that receives its address, which works because the address
// is merely stored until painting.
PelloraFeedPostView::PelloraFeedPostView(const ComponentTheme& theme, Post post)
    : post_(std::move(post)), video_(new PelloraVideoFrameView(theme, 0)), shadeView_(new FeedShade(&shade_)),
      viewsLabel_(feedOnDark(theme, PelloraType::Style::captionStrong)), viewsPill_(new ui::View()),
      rail_(new ui::StackView()), likes_(feedOnDark(theme, PelloraType::Style::captionStrong)),
      comments_(feedOnDark(theme, PelloraType::Style::captionStrong)), shares_(feedOnDark(theme, PelloraType::Style::captionStrong)),
      actionBar_(new ui::StackView()), info_(new ui::StackView()), track_(new ui::View()), played_(new ui::View(track_)),
      colors_(theme.state().colors)
{
    const auto& spacing = YDDesignSystem::spacing();
    video_->setImage(post_.image);
    video_->setCaption(post_.caption);

    auto* handle = feedOnDark(theme, PelloraType::Style::headline);
    handle->setText(post_.handle);
    auto* line = feedOnDark(theme, PelloraType::Style::footnote);
    line->setText(post_.label);
    auto* action = new PelloraLabel(theme, PelloraType::Style::footnoteStrong, ColorKey::kit(QStringLiteral("pellora.onWhite")));
    action->setText(post_.action);
    action->setNumberOfLines(1);
    auto* chevron = new PelloraSymbolView(theme, PelloraSymbol::chevron, PelloraSymbolSize::tiny,
                                          ColorKey::kit(QStringLiteral("pellora.onWhite")));

    actionBar_->setAxis(ui::StackView::Axis::horizontal);
    actionBar_->setAlignment(ui::StackView::Alignment::center);
    actionBar_->setLayoutMargins(ui::EdgeInsets{spacing.threeQuarters, spacing.threeQuarters, spacing.threeQuarters,
                                                spacing.threeQuarters});
    actionBar_->addArrangedSubview(action);
    actionBar_->addArrangedSubview(chevron);
    actionBar_->setFlexibleView(action);
    actionBar_->setCornerRadius(feedActionRadius);
    actionBar_->setContinuousCorners(true);

    info_->setAxis(ui::StackView::Axis::vertical);
    info_->setSpacing(spacing.quarter);
    info_->addArrangedSubview(handle);
    info_->addArrangedSubview(line);
    info_->addArrangedSubview(actionBar_);
    // The text line gets its own, larger spacing, setting the call to action apart from the
    // closely stacked handle and text.
    info_->setCustomSpacing(spacing.threeQuarters, line);

    rail_->setAxis(ui::StackView::Axis::vertical);
    rail_->setSpacing(spacing.regularAndHalf);
    // Pairs each glyph with the label member that shows its count, so renderCounts can later
    // rewrite the text without searching the rail. The order here is the order from top to bottom.
    const std::vector<std::pair<FeedGlyphView::Kind, PelloraLabel*>> items{
        {FeedGlyphView::Kind::likeHeart, likes_},
        {FeedGlyphView::Kind::commentBubble, comments_},
        {FeedGlyphView::Kind::shareArrow, shares_}};
    for (const auto& [kind, count] : items) {
        count->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        count->setNumberOfLines(1);
        auto* item = new ui::StackView();
        item->setAxis(ui::StackView::Axis::vertical);
        item->setAlignment(ui::StackView::Alignment::center);
        item->setSpacing(spacing.quarter);
        item->addArrangedSubview(new FeedGlyphView(theme, kind));
        item->addArrangedSubview(count);
        rail_->addArrangedSubview(item);
    }

    viewsLabel_->setNumberOfLines(1);
    viewsLabel_->setParent(viewsPill_);
    viewsPill_->setCornerRadius(feedPillRadius);
    viewsPill_->setContinuousCorners(true);
    // Half the height gives round ends: 1.5 for a track 3 high.
    track_->setCornerRadius(trackHeight / 2);

    // Back to front: the video, the shade, the words, the rail, the pill, the track.
    for (QWidget* view : std::vector<QWidget*>{video_, shadeView_, info_, rail_, viewsPill_, track_}) {
        // Qt hides a widget when its parent changes, so each one is shown again. A newly parented
        // child goes on top of its siblings, which is why the list order decides what covers what.
        view->setParent(this);
        view->show();
    }
    setUserInteractionEnabled(true);

    // The post is spoken as one element: the caption's words if there are any, then handle and
    // text, as in "Look @maya, New in". The counts aren't part of it, so setCounts leaves the
    // label alone.
    QStringList spoken;
    if (post_.caption)
        spoken << post_.caption->words;
    spoken << post_.handle + QStringLiteral(", ") + post_.label;
    setAccessibilityLabel(spoken.join(QLatin1Char(' ')));

    // Runs once every label exists, with counts_ still at its defaults, so the post starts with
    // zeros and countRenders() is already 1 before the first setCounts.
    renderCounts();
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

QString PelloraFeedPostView::countText(long long count)
{
    // The default locale supplies the digits and the decimal sign, so the trimming below also
    // works where 2,000 first reads 2,0.
    const QLocale locale;
    if (count < 1000)
        return locale.toString(count);
    // Thousands with at most one fraction digit: 48,200 reads 48.2K, 1,000 reads 1K.
    QString text = locale.toString(double(count) / 1000, 'f', 1);
    // Sign and zero are removed together, so a zero that belongs to the whole number stays: 20,000
    // becomes 20.0 and then 20K. The value is already rounded here, so 1,999 becomes 2.0 and reads
    // 2K.
    const QString zero = QString(locale.decimalPoint()) + locale.zeroDigit();
    if (text.endsWith(zero))
        text.chop(zero.size());
    return text + QStringLiteral("K");
}

void PelloraFeedPostView::setCounts(const Counts& counts)
{
    runtime::assertMainThread("PelloraFeedPostView::setCounts");
    // The comparison includes played, so a step of the track alone passes it and renders all four
    // texts again.
    if (counts == counts_)
        return;
    counts_ = counts;
    renderCounts();
}

void PelloraFeedPostView::renderCounts()
{
    ++renders_;
    viewsLabel_->setText(countText(counts_.views) + QLatin1Char(' ') + post_.viewsWord);
    likes_->setText(countText(counts_.likes));
    comments_->setText(countText(counts_.comments));
    shares_->setText(countText(counts_.shares));
    // The played part is resized at once against the track's present width; the layout requested
    // next repeats it after the track has its new frame.
    layOutPlayed();
    setNeedsLayout();
}

void PelloraFeedPostView::layOutPlayed()
{
    // Clamped for drawing alone; counts() still returns the value as given. On a track 288 wide,
    // 0.25 fills 72 and 1.5 fills all 288.
    const double fraction = std::clamp(counts_.played, 0.0, 1.0);
    ui::setFrame(played_, QRectF(0, 0, track_->width() * fraction, track_->height()));
    played_->setCornerRadius(track_->height() / 2.0);
}

void PelloraFeedPostView::applyLook()
{
    const ui::Color ink = PelloraColors::onWhite(colors_);
    const QColor c = ink.qColor(traitCollection());
    // Replaces the ink's alpha instead of multiplying it, so the stops have exactly the strengths
    // listed below.
    auto at = [&](double alpha) {
        QColor color = c;
        color.setAlphaF(float(alpha));
        return color;
    };
    // Darkest at the edges, where the words and the pill lie, and clear in between: in a view 600
    // high the top shade ends at 120 and the bottom one begins at 330.
    shade_ = {{0, at(0.35)}, {0.2, at(0)}, {0.55, at(0)}, {1, at(0.55)}};
    // The shade view can't notice that the stops behind its pointer changed, so it has to be told
    // to repaint.
    shadeView_->update();
    viewsPill_->setBackgroundColor(ink.withAlphaComponent(0.4));
    actionBar_->setBackgroundColor(colors_.textOnDark.withAlphaComponent(0.92));
    track_->setBackgroundColor(colors_.textOnDark.withAlphaComponent(0.3));
    played_->setBackgroundColor(colors_.textOnDark);
}

void PelloraFeedPostView::layoutSubviews()
{
    const auto& spacing = YDDesignSystem::spacing();
    const double w = width();
    const double h = height();
    ui::setFrame(video_, bounds());
    ui::setFrame(shadeView_, bounds());
    // The views pill.
    const QSizeF views = ui::fittingSize(viewsLabel_, -1);
    // The pill wraps the measured text: a label 14 high gives 14 + 2 * 5 = 24, which the corner
    // radius of 12 rounds completely.
    ui::setFrame(viewsPill_, QRectF(feedSideInset, spacing.half, views.width() + 2 * spacing.threeQuarters,
                                    views.height() + 2 * feedPillVertical));
    // The label is a child of the pill, so its frame starts from the pill's corner, not from this
    // view's.
    ui::setFrame(viewsLabel_, QRectF(spacing.threeQuarters, feedPillVertical, views.width(), views.height()));
    // The track, the words above it and the rail above them.
    const double trackTop = h - spacing.half - trackHeight;
    // A view 320 wide leaves 288 for the track; below 32 the width stops at 0 instead of turning
    // negative.
    ui::setFrame(track_, QRectF(feedSideInset, trackTop, std::max(0.0, w - 2 * feedSideInset), trackHeight));
    const double infoWidth = std::max(0.0, w - 2 * feedSideInset);
    // The height is measured for the width the words will really get, since wrapped text grows
    // taller. That height fixes infoTop, which the rail then stands on, so this order of steps
    // matters.
    const double infoHeight = ui::fittingSize(info_, infoWidth).height();
    const double infoTop = trackTop - spacing.threeQuarters - infoHeight;
    ui::setFrame(info_, QRectF(feedSideInset, infoTop, infoWidth, infoHeight));
    const QSizeF rail = ui::fittingSize(rail_, -1);
    ui::setFrame(rail_, QRectF(w - spacing.threeQuarters - rail.width(), infoTop - spacing.regular - rail.height(),
                               rail.width(), rail.height()));
    // Has to follow the track's new frame, because the played width is a share of the track's
    // width.
    layOutPlayed();
}

} // namespace PelloraUI
