/*
 * Draws one clip's block on the timeline as a stack: the frame tiles and shade at the bottom, then
 * waveform, cutout progress and badges, then the border, the keyframe diamonds and the dashed
 * outline of a cloud copy. The configure and set methods store what they are given, compare it
 * with what is shown, and ask for a repaint when it differs. refreshPartsShown() then hides the
 * layers that have nothing to draw. Costly pixels are kept between paints: the tiles and shade as
 * one picture, the shade as a column of pixels, the waveform as a strip. Each has its own test for
 * when it must be made again, so new drawing input has to be added to that test too.
 */
#include "YDVideoEditor/timeline/ClipBlockView.h"

#include "YDVideoEditor/host/EditorFormatting.h"
#include "YDVideoEditor/timeline/PictureLayers.h"
#include "YDVideoEditor/timeline/TimelineDrawnNode.h"

#include <QDataStream>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>
#include <functional>
#include <vector>

namespace YDVideoEditor {

namespace {
// The height in points of a peak at full level; the band drawn is 1 pt taller, for the gap under
// the baseline.
constexpr double waveformHeight = 18;
constexpr double badgeHeight = 14;
constexpr double takesBadgeMinimumWidth = 34;

// Rounds to the nearest whole percent: 0.426 gives "43%".
QString blockPercentText(double fraction)
{
    return QString::number(std::lround(fraction * 100)) + QStringLiteral("%");
}

// The shade's column of `rows` pixels, the same for every block of a height: made once
// for all of them (a long timeline's first paint made one per block, each with a painter
// of its own). Main thread only, as painting is; a few heights are kept.
QImage sharedShadeColumn(int rows, const QColor& top, const QColor& bottom)
{
    // The colours are part of the match, so a theme with another scrim gets a column of its own.
    struct Made {
        int rows;
        QRgba64 top, bottom;
        QImage column;
    };
    static std::vector<Made> made;
    // The returned image shares its pixels with the kept one, so a match costs no copying.
    for (const Made& kept : made)
        if (kept.rows == rows && kept.top == top.rgba64() && kept.bottom == bottom.rgba64())
            return kept.column;
    QImage column(1, rows, QImage::Format_ARGB32_Premultiplied);
    column.fill(Qt::transparent);
    QLinearGradient shade(0, 0, 0, rows);
    // For 100 rows the top colour fades out by row 40, rows 40 to 60 stay clear, and the bottom
    // colour grows from there to row 100.
    shade.setColorAt(0, top);
    shade.setColorAt(0.4, Qt::transparent);
    shade.setColorAt(0.6, Qt::transparent);
    shade.setColorAt(1, bottom);
    QPainter painter(&column);
    painter.fillRect(column.rect(), shade);
    painter.end();
    // At most four columns are kept and the one made first goes. Blocks that still hold it are
    // unaffected, since QImage shares its pixels by reference count.
    if (made.size() == 4)
        made.erase(made.begin());
    made.push_back({rows, top.rgba64(), bottom.rgba64(), column});
    return column;
}

} // namespace

// Makes no children. setUp() has to run before the block is configured, because the other methods
// use decor_, border_ and overlay_ without a null check.
ClipBlockView::ClipBlockView(QUuid clipID, EditorTheme theme)
    : clipID_(std::move(clipID))
    , theme_(std::move(theme))
{
}

// Builds the children once; a second call returns at the first line. The order of the add() calls
// is the stacking order, so moving one changes what covers what.
void ClipBlockView::setUp()
{
    if (filmstrip_)
        return;
    const auto& colors = theme_.colors();
    const double radius = theme_.appearance.radii.clip;
    setBackgroundColor(colors.raisedHigh);
    setCornerRadius(radius);
    setClipsToBounds(true);
    filmstrip_ = add<ui::Node>();
    filmstrip_->setUserInteractionEnabled(false);
    filmstrip_->setIsAccessibilityElement(false);
    // The block draws its tiles itself, into its kept picture (see draw()).
    filmstrip_->setHidden(true);
    decor_ = add<TimelineDrawnNode>([this](QPainter& painter, const QRectF& box) { drawDecor(painter, box); });
    border_ = add<ui::Node>();
    border_->setUserInteractionEnabled(false);
    border_->setIsAccessibilityElement(false);
    border_->setCornerRadius(radius);
    overlay_ = add<TimelineDrawnNode>([this](QPainter& painter, const QRectF& box) { drawOverlay(painter, box); });
    refreshPartsShown();
    muteGlyph_ = ui::tintedMask(theme_.image(EditorIcon::muted, 9, QStringLiteral("speaker.slash.fill"),
                                             ui::SymbolWeight::bold, 2),
                                colors.textPrimary.qColor());
    cutoutGlyph_ = ui::tintedMask(theme_.image(EditorIcon::removeBackground, 9,
                                               QStringLiteral("person.and.background.dotted"), ui::SymbolWeight::bold, 2),
                                  colors.textPrimary.qColor());
    setIsAccessibilityElement(true);
    setAccessibilityTraits(ui::AccessibilityTrait::button);
}

// For changes to the badges, texts or cutout: repaints the decor and works out again which parts
// show. The filmstrip and the overlay are not touched.
void ClipBlockView::requestLayout()
{
    ++layoutRequests_;
    decor_->setNeedsDisplay();
    refreshPartsShown();
}

// Has to run after every change to what a part draws, and to the width, which decides on the
// waveform and some badges.
void ClipBlockView::refreshPartsShown()
{
    // A part with nothing to draw is hidden, so the block's rounded clip is set only
    // for parts that draw: most blocks of a long edit at a fitting zoom, before their
    // waveforms come, have none.
    using Phase = ClipCutoutState::Phase;
    // These conditions mirror drawDecor(). Something drawn there but missing here would not appear
    // on a block that has nothing else to show, as the whole node stays hidden.
    const bool decorDraws = (peaks_.size() >= 2 && frame().width() > 0) || cutout_.phase != Phase::none ||
                            showsTakesBadge() || !speedHidden_ || !muteHidden_ || showsDuration() ||
                            (!checkGlyph_.isNull() && !cutout_.isBusy());
    decor_->setHidden(!decorDraws);
    border_->setHidden(!(border_->border().width > 0));
    overlay_->setHidden(!cloudCopy_);
}

QString ClipBlockView::accessibilityIdentifier() const
{
    return QStringLiteral("timeline.clip.") + QString::number(index_);
}

// Takes the clip's number, speed, volume and length. A negative duration is shown as zero. The
// spoken label is refreshed each time, while a repaint is asked for only if a drawn text or badge
// changed.
void ClipBlockView::configure(const YDVideoEditModel::EditClip& clip, int index, double duration)
{
    index_ = index;
    // The spaces at both ends are the badge's side padding, because drawDecor() measures this text
    // for the badge's width.
    const QString speed = QStringLiteral(" ") + multiplierText(clip.speed) + QStringLiteral(" ");
    const QString length = QString::asprintf("%.1fs", std::max(duration, 0.0));
    // A speed within 0.001 of normal counts as normal: 1.0005 shows no badge, 1.01 does.
    const bool speedHidden = std::abs(clip.speed - 1) <= 0.001;
    const bool muteHidden = clip.volume > 0;
    // The index counts from zero and the label from one, so index 0 is read as "Clip 1".
    QStringList parts{QStringLiteral("Clip %1").arg(index + 1), QString::asprintf("%.1f seconds", std::max(duration, 0.0))};
    if (!speedHidden)
        parts << QStringLiteral("speed ") + multiplierText(clip.speed);
    if (clip.volume == 0)
        parts << QStringLiteral("muted");
    baseLabel_ = parts.join(QStringLiteral(", "));
    refreshLabel();
    // Compared before the members are overwritten below. The first call counts as a change even if
    // the clip's values match the members' initial ones.
    const bool changed = !configured_ || speed != speedText_ || speedHidden != speedHidden_ ||
                         muteHidden != muteHidden_ || length != durationText_;
    configured_ = true;
    speedText_ = speed;
    durationText_ = length;
    speedHidden_ = speedHidden;
    muteHidden_ = muteHidden;
    if (changed)
        requestLayout();
}

// The takes are added to a stored base label, so configure() and setTakes() can come in either
// order.
void ClipBlockView::refreshLabel()
{
    setAccessibilityLabel(takes_ ? baseLabel_ + QStringLiteral(", %1 takes").arg(*takes_) : baseLabel_);
}

// No value means no badge and no mention in the label; a count, even of 0, is shown.
void ClipBlockView::setTakes(std::optional<int> count)
{
    if (count == takes_)
        return;
    takes_ = count;
    refreshLabel();
    requestLayout();
}

// A block narrower than 34 pt has no room for the badge. The label still speaks the count.
bool ClipBlockView::showsTakesBadge() const
{
    return takes_.has_value() && frame().width() >= takesBadgeMinimumWidth;
}

// The badge's place in the block's own coordinates, or an empty rectangle when it isn't shown.
// drawDecor() takes its width from here, so the drawn badge and this frame agree.
QRectF ClipBlockView::takesBadgeFrame() const
{
    if (!showsTakesBadge())
        return {};
    const QString text = QStringLiteral(" %1 ").arg(*takes_);
    const double w = QFontMetricsF(theme_.uiFont(10.5, QFont::Black)).horizontalAdvance(text) + 4;
    return QRectF(5, 5, w, badgeHeight);
}

// Switches the dashed outline, which has a layer of its own, so the decor needs no repaint.
void ClipBlockView::setCloudCopy(bool cloudCopy)
{
    if (cloudCopy_ == cloudCopy)
        return;
    cloudCopy_ = cloudCopy;
    overlay_->setNeedsDisplay();
    refreshPartsShown();
}

// Stores the cutout's state and prepares its spoken value; the drawn text comes from cutoutText()
// at paint time. A step in the fraction alone is a change too and repaints the progress.
void ClipBlockView::setCutout(const ClipCutoutState& state)
{
    if (state == cutout_)
        return;
    cutout_ = state;
    using Phase = ClipCutoutState::Phase;
    switch (state.phase) {
    case Phase::working:
    // A paused cutout is spoken as a running one, with its percentage; the drawn text tells them
    // apart.
    case Phase::paused:
        cutoutValue_ = QStringLiteral("Removing the background, %1 percent").arg(std::lround(state.fraction * 100));
        break;
    case Phase::failed: cutoutValue_ = QStringLiteral("Background not removed"); break;
    case Phase::waiting: cutoutValue_ = QStringLiteral("Waiting to remove the background"); break;
    case Phase::done: cutoutValue_ = QStringLiteral("Background removed"); break;
    case Phase::none: cutoutValue_.reset(); break;
    }
    refreshAccessibilityValue();
    requestLayout();
}

// The text over a cutout in progress, shortened below 120 pt: at 0.42 a wide block reads "Removing
// background · 42%" and a narrow one "42%". The failed text has no short form and is elided by
// drawDecor() where it doesn't fit.
QString ClipBlockView::cutoutText() const
{
    const bool wide = frame().width() >= 120;
    using Phase = ClipCutoutState::Phase;
    switch (cutout_.phase) {
    case Phase::working:
        return wide ? QStringLiteral("Removing background · ") + blockPercentText(cutout_.fraction)
                    : blockPercentText(cutout_.fraction);
    case Phase::paused: return wide ? QStringLiteral("Paused · ") + blockPercentText(cutout_.fraction) : QStringLiteral("Paused");
    case Phase::failed: return QStringLiteral("Background not removed");
    case Phase::waiting: return QStringLiteral("Waiting");
    case Phase::none:
    case Phase::done: return {};
    }
    return {};
}

// Joins the cutout's value and the keyframe count, such as "Background removed, 2 keyframes"; with
// neither, the value is empty.
void ClipBlockView::refreshAccessibilityValue()
{
    QStringList parts;
    if (cutoutValue_)
        parts << *cutoutValue_;
    if (keyframeCount_ == 1)
        parts << QStringLiteral("1 keyframe");
    else if (keyframeCount_ > 1)
        parts << QStringLiteral("%1 keyframes").arg(keyframeCount_);
    setAccessibilityValue(parts.join(QStringLiteral(", ")));
}

// Shows one of two looks. In Select mode a picked block has an accent border and the others are
// dimmed to 0.7; both carry a check glyph. Otherwise the selected block has a border in the handle
// colour.
void ClipBlockView::setSelected(bool selected, bool selectMode, bool picked)
{
    // Whether the cutout is busy is part of the comparison, so a call after its work has begun or
    // ended is not skipped as a repeat.
    const auto state = std::make_tuple(selected, selectMode, picked, cutout_.isBusy());
    if (selectionShown_ == state)
        return;
    selectionShown_ = state;
    // Select mode doesn't count as selected here, and setKeyframes() relies on that to show no
    // diamonds then.
    isSelected_ = selected && !selectMode;
    selectMode_ = selectMode;
    picked_ = picked;
    const auto& colors = theme_.colors();
    if (selectMode) {
        setAlpha(picked ? 1 : 0.7);
        border_->setBorder({colors.accent, picked ? 2.0 : 0.0, {}});
        const EditorIcon icon = picked ? EditorIcon::picked : EditorIcon::notPicked;
        checkGlyph_ = ui::tintedMask(theme_.image(icon, 15, ui::SymbolWeight::semibold, 2),
                                     picked ? colors.accent.qColor() : colors.textPrimary.withAlphaComponent(0.85).qColor());
    } else {
        setAlpha(1);
        border_->setBorder({colors.handle, selected ? 2.0 : 0.0, {}});
        checkGlyph_ = QImage();
    }
    auto traits = accessibilityTraits();
    // For accessibility a picked block counts as selected too.
    traits.setFlag(ui::AccessibilityTrait::selected, selected || picked);
    setAccessibilityTraits(traits);
    decor_->setNeedsDisplay();
    refreshPartsShown();
}

// Diamonds are drawn for the selected block alone, while the count is kept for every block and
// spoken. It reads isSelected_, so setSelected() has to come first when both change.
void ClipBlockView::setKeyframes(const std::vector<KeyframeMark>& marks, double start, double end)
{
    std::vector<KeyframeMark> shown = isSelected_ ? marks : std::vector<KeyframeMark>{};
    // The diamonds' view is made when there is first something to show. Once made it is kept, and
    // an empty list is passed on to clear it.
    if (diamonds_ || !shown.empty()) {
        if (!diamonds_) {
            // Finds the place just after the border, so the diamonds lie over the border and under
            // the cloud copy's outline.
            std::size_t at = 0;
            for (std::size_t i = 0; i < children().size(); ++i)
                if (children()[i].get() == border_)
                    at = i + 1;
            diamonds_ =
                static_cast<KeyframeDiamondsView*>(insertChild(std::make_unique<KeyframeDiamondsView>(theme_), at));
            diamonds_->setBox(bounds());
        }
        diamonds_->update(std::move(shown), {start, end});
    }
    const int count = int(marks.size());
    if (count != keyframeCount_) {
        keyframeCount_ = count;
        refreshAccessibilityValue();
    }
}

// Takes the peaks by value and moves them in, after comparing them all with the current ones to
// save a repaint.
void ClipBlockView::setWaveform(std::vector<float> peaks, double volume)
{
    if (peaks == peaks_ && volume == volume_)
        return;
    peaks_ = std::move(peaks);
    volume_ = volume;
    // No real box has this size, so the next drawDecor() makes the path and the strip again even
    // though the block's size is the same.
    waveFor_ = QSizeF(-1, -1);
    decor_->setNeedsDisplay();
    refreshPartsShown();
}

// Builds a closed shape in the block's coordinates, one point per peak, spread evenly: 5 peaks
// across 100 pt stand 25 pt apart. Fewer than two peaks give an empty path, which also avoids
// dividing by zero in the spacing.
QPainterPath ClipBlockView::waveformPath() const
{
    QPainterPath path;
    const double width = frame().width();
    const double height = frame().height();
    const auto count = peaks_.size();
    if (count < 2 || width <= 0)
        return path;
    const double baseline = height - 1;
    path.moveTo(0, baseline);
    for (std::size_t i = 0; i < count; ++i) {
        const double level = volume_ * double(peaks_[i]);
        // A level of 0.5 rises 9 pt. Levels of 1 and above stop at 18 pt, which a volume over 1
        // can cause, and silence keeps a line of 0.5 pt.
        const double rise = level >= 1 ? waveformHeight : std::max(level * waveformHeight, 0.5);
        path.lineTo(width / double(count - 1) * double(i), baseline - rise);
    }
    path.lineTo(width, baseline);
    path.closeSubpath();
    return path;
}

// Every layer fills the whole block, so their drawing code works with the block's own measures.
void ClipBlockView::layout()
{
    const QRectF box = bounds();
    filmstrip_->setFrame(box);
    decor_->setFrame(box);
    border_->setFrame(box);
    overlay_->setFrame(box);
    if (diamonds_)
        diamonds_->setBox(box);
    // The width has a say in whether the waveform and takes badge show, so a new size can hide or
    // reveal the decor.
    refreshPartsShown();
}

void ClipBlockView::draw(QPainter& painter)
{
    // Under the block's rounded clip every fill of the filmstrip and the shade is split
    // across Qt's thread pool, for every block on every paint: they are drawn into a
    // picture of the block's shown part, copied while what it shows is unchanged. Only
    // the part within the view is kept, so a long block costs no more than the view's
    // width.
    QRectF area = bounds();
    // With no view to clip to, the whole block is drawn.
    if (const ui::NodeView* host = view())
        area &= transformToView().inverted().mapRect(QRectF(host->rect()));
    if (area.isEmpty())
        return;
    const ui::TraitCollection traits = traitCollection();
    // The key describes all that the picture shows. Whatever the drawing below comes to depend on
    // must be written here too, or an old picture is copied after it changes.
    QByteArray key;
    QDataStream what(&key, QIODevice::WriteOnly);
    what << bounds() << theme_.colors().scrim.qColor(traits) << filmstrip_->frame();
    for (const auto& child : filmstrip_->children()) {
        // The cast is unchecked: the filmstrip may hold nothing but FrameTileView children.
        const auto* tile = static_cast<const FrameTileView*>(child.get());
        // A hidden tile is written as -1, which sets it apart from a visible one at any alpha. The
        // pixmap's cache key stands for its contents, so no pixels are compared.
        what << tile->frame() << (tile->isHidden() ? -1.0 : tile->alpha()) << tile->backgroundColor().qColor(traits)
             << tile->picture().cacheKey();
    }
    picture_.paint(painter, area, key, [&](QPainter& into) {
        const QTransform toFilmstrip = filmstrip_->transformToParent();
        if (&into == &painter) {
            // Drawn directly (the painter takes no plain copy): under the block's clip.
            into.setClipPath(shape(), Qt::IntersectClip);
            into.save();
            into.setTransform(toFilmstrip, true);
            for (const auto& child : filmstrip_->children()) {
                static_cast<FrameTileView*>(child.get())->paintBackground(into);
                static_cast<FrameTileView*>(child.get())->paintPicture(into);
            }
            into.restore();
            drawShade(into, bounds(), false);
            return;
        }
        // The rounded shape is handed over once for all the layers, so the fills inside them
        // needn't be clipped one by one.
        PictureLayers layers(into);
        layers.setClip(shape());
        for (const auto& child : filmstrip_->children()) {
            auto* tile = static_cast<FrameTileView*>(child.get());
            // Tile frames are in the filmstrip's coordinates, while the layers are placed in the
            // block's.
            const QRectF tileArea = toFilmstrip.mapRect(tile->frame());
            layers.draw(tileArea, [&](QPainter& layer) {
                layer.setTransform(toFilmstrip, true);
                tile->paintBackground(layer);
            });
            layers.draw(tileArea, [&](QPainter& layer) {
                layer.setTransform(toFilmstrip, true);
                tile->paintPicture(layer);
            });
        }
        // The shade's stretch ends on whole pixels here (drawn alone it takes the engine's
        // faster, unantialiased path) and the block's edges give it its antialiasing.
        QPainterPath edges;
        edges.addRect(bounds());
        layers.draw(bounds(), [&](QPainter& layer) { drawShade(layer, bounds(), true); }, 255, edges);
    });
}

// Stretches the column across the box. `wholePixels` is set when drawing into the kept picture,
// where the layers cut the block's edges.
void ClipBlockView::drawShade(QPainter& painter, const QRectF& box, bool wholePixels)
{
    const auto& colors = theme_.colors();
    const double height = box.height();
    // Shade: darker at the top and bottom so the badges and waveform read on any frame.
    // The gradient is one column of pixels made once per height and stretched sideways:
    // filling a gradient per block and frame was most of a scroll frame's cost.
    const int shadeRows = std::max(1, qRound(height * std::abs(painter.deviceTransform().m22())));
    // The column has one row per device pixel: a block 60 pt high at a scale of 2 takes 120 rows.
    // While the height in pixels stays the same, the block reuses its column without a search.
    if (shadeColumn_.height() != shadeRows)
        shadeColumn_ = sharedShadeColumn(shadeRows, colors.scrim.withAlphaComponent(0.45).qColor(),
                                         colors.scrim.withAlphaComponent(0.40).qColor());
    // The box is widened to whole device pixels and mapped back: one from 10.3 to 110.6 is drawn
    // from 10 to 111.
    if (wholePixels) {
        const QTransform& device = painter.deviceTransform();
        painter.drawImage(device.inverted().mapRect(QRectF(device.mapRect(box).toAlignedRect())), shadeColumn_);
    } else {
        painter.drawImage(box, shadeColumn_);
    }
}

// Draws from the bottom up: waveform, cutout wash and text, the badges from the left, then
// duration and check glyph. Later parts cover earlier ones, so the badges stay readable over the
// wash.
void ClipBlockView::drawDecor(QPainter& painter, const QRectF& box)
{
    const auto& colors = theme_.colors();
    const double width = box.width();
    const double height = box.height();
    // The waveform is filled once per size, peaks and pixel scale into a strip of pixels
    // that later paints copy: filling the antialiased curve cost more than all else.
    const QColor waveColour = colors.textPrimary.withAlphaComponent(0.55).qColor();
    const QTransform& device = painter.deviceTransform();
    const double scale = device.m11();
    // The top of the waveform's band: in a block 60 pt high it is 41, the baseline is at 59 and
    // the strip covers 41 to 60.
    const double bandTop = height - 1 - waveformHeight;
    // A new size needs a new path, and dropping the strip makes sure it is filled again from that
    // path.
    if (waveFor_ != box.size()) {
        wave_ = waveformPath();
        waveFor_ = box.size();
        waveStrip_ = QImage();
    }
    // The strip can be copied when the painter moves and scales evenly. Under a rotation or an
    // uneven scale its pixels wouldn't fit, so the path is filled directly.
    if (!wave_.isEmpty() && device.type() <= QTransform::TxScale && scale > 0 && scale == device.m22()) {
        if (waveStrip_.isNull() || waveStrip_.devicePixelRatio() != scale) {
            waveStrip_ = QImage(int(std::ceil(width * scale)), int(std::ceil((waveformHeight + 1) * scale)),
                                QImage::Format_ARGB32_Premultiplied);
            waveStrip_.setDevicePixelRatio(scale);
            waveStrip_.fill(Qt::transparent);
            // This painter ends with the block, before the strip is drawn below. The translation
            // moves the band to the strip's top, as the path is in the block's coordinates.
            QPainter strip(&waveStrip_);
            strip.setRenderHint(QPainter::Antialiasing);
            strip.translate(0, -bandTop);
            strip.fillPath(wave_, waveColour);
        }
        painter.drawImage(QPointF(box.left(), box.top() + bandTop), waveStrip_);
    } else if (!wave_.isEmpty()) {
        painter.fillPath(wave_.translated(box.topLeft()), waveColour);
    }

    using Phase = ClipCutoutState::Phase;
    // A finished cutout has no wash, just a glyph in the badge row. Progress fills from the left:
    // at 0.25 a block 200 pt wide is tinted over its first 50 pt.
    if (cutout_.phase != Phase::none && cutout_.phase != Phase::done) {
        painter.fillRect(box, cutout_.phase == Phase::failed ? colors.warning.withAlphaComponent(0.28).qColor()
                                                             : colors.scrim.withAlphaComponent(0.5).qColor());
        if (cutout_.phase == Phase::working || cutout_.phase == Phase::paused)
            painter.fillRect(QRectF(box.topLeft(), QSizeF(width * cutout_.fraction, height)),
                             colors.accent.withAlphaComponent(0.42).qColor());
        const QFont font = theme_.uiFont(10, QFont::Bold);
        painter.setFont(font);
        painter.setPen(colors.textPrimary.qColor());
        const QRectF area = box.adjusted(4, 0, -4, 0);
        painter.drawText(area, Qt::AlignCenter,
                         QFontMetricsF(font).elidedText(cutoutText(), Qt::ElideRight, area.width()));
    }

    // Badge row at (5, 5): takes, speed, muted, background removed.
    double x = box.left() + 5;
    // `x` moves on past each badge that is drawn, plus a 3 pt gap, so a missing badge leaves no
    // hole in the row.
    const double y = box.top() + 5;
    const QFont badgeFont = theme_.uiFont(10, QFont::Bold);
    const QFontMetricsF badgeMetrics(badgeFont);
    painter.setFont(badgeFont);
    if (showsTakesBadge()) {
        const QFont takesFont = theme_.uiFont(10.5, QFont::Black);
        const QString text = QStringLiteral(" %1 ").arg(*takes_);
        const double w = takesBadgeFrame().width();
        const double pill = theme_.appearance.radii.pill.value_or(7);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.accent.qColor());
        // The radius stops at 7, half the badge's height, which already makes the ends round.
        painter.drawRoundedRect(QRectF(x, y, w, badgeHeight), std::min(pill, 7.0), std::min(pill, 7.0));
        painter.setFont(takesFont);
        painter.setPen(colors.onAccent.qColor());
        painter.drawText(QRectF(x, y, w, badgeHeight), Qt::AlignCenter, text);
        // The takes text uses a font of its own; the speed badge was measured with the badge font
        // and needs it back.
        painter.setFont(badgeFont);
        x += w + 3;
    }
    if (!speedHidden_) {
        const double w = badgeMetrics.horizontalAdvance(speedText_);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.scrim.withAlphaComponent(0.55).qColor());
        const double r = theme_.appearance.radii.small;
        painter.drawRoundedRect(QRectF(x, y, w, badgeHeight), r, r);
        painter.setPen(colors.textPrimary.qColor());
        painter.drawText(QRectF(x, y, w, badgeHeight), Qt::AlignCenter, speedText_);
        x += w + 3;
    }
    if (!muteHidden_) {
        painter.drawImage(QRectF(x, y + 2.5, 9, 9), muteGlyph_);
        x += 9 + 3;
    }
    if (cutout_.phase == Phase::done)
        painter.drawImage(QRectF(x, y + 2.5, 9, 9), cutoutGlyph_);

    if (showsDuration()) {
        const QFont font = theme_.monospacedDigitsFont(9.5, QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(colors.textPrimary.withAlphaComponent(0.9).qColor());
        painter.drawText(QRectF(box.left() + 4, box.top() + height - 16, width - 9, 13), Qt::AlignRight | Qt::AlignVCenter,
                         durationText_);
    }
    // The busy text has the block to itself, so the check glyph waits; refreshPartsShown() makes
    // the same exception.
    if (!checkGlyph_.isNull() && !cutout_.isBusy())
        painter.drawImage(QRectF(box.left() + width - 22, box.top() + 4, 18, 18), checkGlyph_);
}

// Runs over all the other layers, so the outline stays visible on any frame.
void ClipBlockView::drawOverlay(QPainter& painter, const QRectF& box)
{
    if (!cloudCopy_)
        return;
    QPen pen(theme_.colors().warning.qColor(), 1.5);
    // Qt counts dashes in pen widths, so dividing by the width of 1.5 gives dashes of 4 pt and
    // gaps of 3 pt.
    pen.setDashPattern({4 / 1.5, 3 / 1.5});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double radius = theme_.appearance.radii.clip;
    // The stroke reaches 0.75 pt to each side of its line, so an inset of 1 pt keeps all of it
    // within the block.
    painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
}

} // namespace YDVideoEditor
