/*
 * Builds, places and paints one timeline chip: a coloured box with a glyph, a title or waveform, a
 * border and two edge handles. setUp makes the child nodes and has to run before configure and
 * layout, which use them untested. configure, setNoMatch, setSoundOn and setWaveform return early
 * when what they compare is unchanged; otherwise they store it and ask for a redraw, and the
 * content node's callback runs drawContent. placeContent and drawContent take their rectangles
 * from the same videoTag and glyphRect, so the area given to the content node matches what is
 * painted. selected_, stored by configure, also decides the keyframe marks, the touch area and the
 * handles.
 */
#include "YDVideoEditor/timeline/TimelineChipView.h"

#include "YDVideoEditor/timeline/TimelineDrawnNode.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

namespace {
// Added on both sides of a selected chip whose edges move, so a touch beside a narrow chip can
// still take hold of an edge.
constexpr double touchWidening = 44;
constexpr double minimumTouchHeight = 44;
constexpr double maximumEdgeZone = 22;
constexpr double barPitch = 3;
constexpr double barWidth = 2;
constexpr double titleStrip = 14;
} // namespace

TimelineChipView::TimelineChipView(std::optional<QUuid> itemID, Kind kind, EditorTheme theme)
    : itemID_(std::move(itemID))
    , kind_(kind)
    , theme_(std::move(theme))
{
}

ui::Color TimelineChipView::fillColor() const
{
    const auto& colors = theme_.colors();
    switch (kind_.value) {
    case Kind::Case::caption: return colors.caption.withAlphaComponent(0.85);
    case Kind::Case::audio: return colors.audioItem.withAlphaComponent(0.32);
    case Kind::Case::text: return colors.textOverlay.withAlphaComponent(0.85);
    case Kind::Case::image: return colors.imageOverlay.withAlphaComponent(0.85);
    case Kind::Case::video: return colors.raisedHigh;
    }
    // The switch names every kind; this gives a value outside the enum a colour instead of running
    // off the end of the function.
    return colors.raisedHigh;
}

void TimelineChipView::setUp()
{
    // border_ doubles as the sign that the nodes exist: without this test a second call would add
    // them all again.
    if (border_)
        return;
    const auto& colors = theme_.colors();
    const auto& radii = theme_.appearance.radii;
    const bool video = kind_.value == Kind::Case::video;
    const double radius = video ? radii.videoItem : radii.laneItem;
    setBackgroundColor(fillColor());
    setCornerRadius(radius);
    if (video) {
        // Children stack in the order they are added, so the filmstrip has to come first to lie
        // under the glyph and title, with the border and handles above both.
        filmstrip_ = add<ui::Node>();
        filmstrip_->setUserInteractionEnabled(false);
        filmstrip_->setClipsToBounds(true);
        filmstrip_->setCornerRadius(radius);
        filmstrip_->setIsAccessibilityElement(false);
    }
    EditorIcon glyph = EditorIcon::text;
    QString fallback = QStringLiteral("textformat");
    switch (kind_.value) {
    case Kind::Case::caption: glyph = EditorIcon::captions, fallback = QStringLiteral("captions.bubble"); break;
    case Kind::Case::audio: glyph = EditorIcon::music, fallback = QStringLiteral("music.note"); break;
    case Kind::Case::text: break;
    case Kind::Case::image: glyph = EditorIcon::image, fallback = QStringLiteral("photo"); break;
    case Kind::Case::video: glyph = EditorIcon::video, fallback = QStringLiteral("video"); break;
    }
    // The content node keeps the chip's coordinates while its frame reaches as far as what
    // it draws, so a glyph standing out of a narrow chip is repainted with it.
    content_ = add<TimelineDrawnNode>([this](QPainter& painter, const QRectF&) { drawContent(painter, bounds()); });
    const QColor tint = video ? colors.videoLayer.qColor() : colors.textPrimary.qColor();
    icon_ = ui::tintedMask(theme_.image(glyph, 9, fallback, ui::SymbolWeight::bold, 2), tint);
    border_ = add<ui::Node>();
    border_->setUserInteractionEnabled(false);
    border_->setIsAccessibilityElement(false);
    border_->setCornerRadius(radius);
    border_->setBorder({video ? colors.videoLayer : colors.handle, video ? 1.5 : 0, {}});
    for (ui::Node** handle : {&leadingHandle_, &trailingHandle_}) {
        *handle = add<ui::Node>();
        (*handle)->setBackgroundColor(colors.handle);
        (*handle)->setCornerRadius(3);
        (*handle)->setHidden(true);
        (*handle)->setUserInteractionEnabled(false);
        (*handle)->setIsAccessibilityElement(false);
    }
    setIsAccessibilityElement(true);
    setAccessibilityTraits(ui::AccessibilityTrait::button);
}

void TimelineChipView::requestLayout()
{
    // Only the content node is placed again at once, because its frame depends on the title, the
    // sound glyph and the no-match state. The border, handles and filmstrip follow the box alone
    // and are left to layout(). Before setUp there is no content node to place.
    ++layoutRequests_;
    setNeedsDisplay();
    if (content_) {
        placeContent();
        content_->setNeedsDisplay();
    }
}

TimelineChipView::VideoTag TimelineChipView::videoTag(const QRectF& box) const
{
    const double inner = std::max(box.width() - 8, 0.0);
    // An empty tag tells both callers that the chip has no room for one; drawContent then paints
    // nothing over the filmstrip.
    if (inner < 21)
        return {};
    const QFont font = theme_.uiFont(9.5, QFont::DemiBold);
    const double natural = std::ceil(QFontMetricsF(font).horizontalAdvance(title_));
    // The 40 points hold what stands beside the title: 20 before it for the glyph, then a gap of
    // 4, the 11 point sound glyph and 5 at the end. In a box 100 wide, inner is 92, so a title of
    // 30 keeps its width in a tag of 70, while one of 80 is cut to 52 and the tag fills all 92.
    const double titleWidth = std::min(std::max(inner - 40, 0.0), natural);
    VideoTag tag;
    tag.font = font;
    tag.tag = QRectF(box.left() + 4, box.top() + 4, std::min(titleWidth + 40, inner), 16);
    tag.label = QRectF(tag.tag.left() + 20, tag.tag.top(), titleWidth, 16);
    tag.sound = QRectF(tag.label.right() + 4, tag.tag.top() + 2.5, 11, 11);
    return tag;
}

QRectF TimelineChipView::glyphRect(const QRectF& box) const
{
    if (kind_.value == Kind::Case::audio)
        return QRectF(box.left() + 6, box.top() + 2, 10, 10);
    return QRectF(box.left() + 6, box.top() + (box.height() - 12) / 2, 12, 12);
}

void TimelineChipView::placeContent()
{
    const QRectF box = bounds();
    QRectF reach = box;
    // A chip without a match paints inside its box only, so nothing is added for it. Otherwise a
    // caption chip 6 wide has its glyph from 6 to 18 and reaches 18, and a video chip 29 wide has
    // a tag of 21 with the sound glyph from 28 to 39, so it reaches 39.
    if (!noMatch_) {
        if (kind_.value != Kind::Case::video)
            reach |= glyphRect(box);
        else if (!soundIcon_.isNull())
            // The sound glyph follows the title and stands out of a short chip's tag.
            if (const VideoTag tag = videoTag(box); !tag.tag.isEmpty())
                reach |= tag.sound;
    }
    content_->setFrame(reach);
    content_->setBoundsOrigin(reach.topLeft());
}

void TimelineChipView::configure(const QString& title, const QString& accessibilityLabel, bool selected)
{
    const bool changed = title != title_ || selected != selected_;
    // Set before the early return, since the label can change while the title does not: a chip
    // shared by several caption lines has an empty title but is labelled with its first line's
    // text.
    setAccessibilityLabel(accessibilityLabel);
    // The first call goes on even with an empty title and no selection, so that the border and
    // handles are set once from real values.
    if (!changed && configured_)
        return;
    configured_ = true;
    title_ = title;
    selected_ = selected;
    const auto& colors = theme_.colors();
    if (kind_.value == Kind::Case::video)
        border_->setBorder({selected ? colors.handle : colors.videoLayer, selected ? 2.0 : 1.5, {}});
    else
        border_->setBorder({colors.handle, selected ? 2.0 : 0.0, {}});
    // edgesMove is read here, so a caller sets it before configure, as takeCaptionChips does.
    leadingHandle_->setHidden(!selected || !edgesMove);
    trailingHandle_->setHidden(!selected || !edgesMove);
    auto traits = accessibilityTraits();
    traits.setFlag(ui::AccessibilityTrait::selected, selected);
    setAccessibilityTraits(traits);
    if (changed)
        requestLayout();
}

QString TimelineChipView::accessibilityIdentifier() const
{
    return itemID_ ? QStringLiteral("timeline.chip.") + itemID_->toString(QUuid::WithoutBraces).toLower() : QString();
}

void TimelineChipView::setNoMatch(bool noMatch)
{
    if (noMatch == noMatch_)
        return;
    noMatch_ = noMatch;
    const auto& colors = theme_.colors();
    setBackgroundColor(noMatch ? colors.raised : fillColor());
    requestLayout();
}

void TimelineChipView::setSoundOn(bool on)
{
    if (soundOn_ == on)
        return;
    soundOn_ = on;
    // Until this icon is made soundIcon_ is null, and the sound glyph is neither counted in the
    // content node's frame nor drawn.
    soundIcon_ = ui::tintedMask(theme_.image(on ? EditorIcon::soundOn : EditorIcon::muted, 9, ui::SymbolWeight::bold, 2),
                                theme_.colors().textPrimary.qColor());
    requestLayout();
}

void TimelineChipView::setKeyframes(const std::vector<KeyframeMark>& marks, double start, double end)
{
    // An unselected chip passes on an empty list, which takes its marks away. The marks view is
    // made only at the first mark to show and then kept, so chips never selected with marks carry
    // no extra node.
    std::vector<KeyframeMark> shown = selected_ ? marks : std::vector<KeyframeMark>{};
    if (!diamonds_ && shown.empty())
        return;
    if (!diamonds_) {
        // Just above the border.
        std::size_t at = 0;
        for (std::size_t i = 0; i < children().size(); ++i)
            if (children()[i].get() == border_)
                at = i + 1;
        diamonds_ = static_cast<KeyframeDiamondsView*>(insertChild(std::make_unique<KeyframeDiamondsView>(theme_), at));
        // layout() may already have run for this size, so the new view is given its box here.
        diamonds_->setBox(bounds());
    }
    diamonds_->update(std::move(shown), {start, end});
}

void TimelineChipView::setWaveform(std::span<const float> peaks, int firstIndex)
{
    const std::pair<int, int> range{firstIndex, firstIndex + int(peaks.size())};
    // Peaks are compared by index range and chip size, not by value: the same range at the same
    // size has to mean the same peaks. The frame must be set before this call, as the bars are
    // measured from it.
    const auto key = std::make_pair(range, frame().size());
    if (drawnWaveform_ && *drawnWaveform_ == key)
        return;
    drawnWaveform_ = key;
    peaks_.assign(peaks.begin(), peaks.end());
    bars_.clear();
    const double width = frame().width();
    const double height = frame().height();
    if (!peaks_.empty() && width > 0) {
        const int count = std::max(int(std::floor(width / barPitch)), 1);
        const int n = int(peaks_.size());
        const double step = double(n) / count;
        for (int i = 0; i < count; ++i) {
            const int lo = int(std::floor(step * i));
            // Each bar shows the highest of its share of the peaks. With 25 peaks in a width of 30
            // there are 10 bars at a step of 2.5: the first reads peaks 0 and 1, the second 2 to
            // 4. With fewer peaks than bars the step is below 1, and lo + 1 makes neighbouring
            // bars repeat a peak instead of reading none; n keeps the end inside the list.
            const int hi = std::min(std::max(int(std::floor(step * (i + 1))), lo + 1), n);
            float value = 0;
            for (int j = lo; j < hi; ++j)
                value = std::max(value, peaks_[std::size_t(j)]);
            const double barHeight = std::max((height - 17) * double(value), 1.5);
            bars_.emplace_back(barPitch * i, (height - 17 - barHeight) / 2 + titleStrip, barWidth, barHeight);
        }
    }
    setNeedsDisplay();
}

TimelineChipView::Handle TimelineChipView::handleAt(double x) const
{
    if (!selected_ || !edgesMove)
        return Handle::body;
    const double width = frame().width();
    // At least 24 points in the middle stay for moving the body: a chip 40 wide has zones of 8,
    // and from 68 on they are the full 22. At 24 or less the zones are 0, and the edges are taken
    // from the widened area outside the chip, where x is at most 0 or at least the width.
    const double zone = std::clamp((width - 24) / 2, 0.0, maximumEdgeZone);
    if (x <= zone)
        return Handle::leading;
    if (x >= width - zone)
        return Handle::trailing;
    return Handle::body;
}

bool TimelineChipView::pointInside(const QPointF& point) const
{
    QRectF area = bounds();
    if (selected_) {
        if (edgesMove)
            area.adjust(-touchWidening, 0, touchWidening, 0);
        if (area.height() < minimumTouchHeight) {
            // Half of what is missing goes above and half below: a chip 30 high grows by 7 each
            // way to 44.
            const double grow = (minimumTouchHeight - area.height()) / 2;
            area.adjust(0, -grow, 0, grow);
        }
    }
    return area.contains(point);
}

void TimelineChipView::layout()
{
    const QRectF box = bounds();
    const double width = box.width();
    const double height = box.height();
    border_->setFrame(box);
    placeContent();
    // Each handle is 6 wide and centred on its edge, so half of it stands outside the box.
    leadingHandle_->setFrame(QRectF(box.left() - 3, box.top() + 3, 6, height - 6));
    trailingHandle_->setFrame(QRectF(box.left() + width - 3, box.top() + 3, 6, height - 6));
    if (filmstrip_)
        filmstrip_->setFrame(box);
    if (diamonds_)
        diamonds_->setBox(box);
}

void TimelineChipView::drawBars(QPainter& painter)
{
    if (bars_.empty())
        return;
    QPainterPath path;
    // All bars go into one path and one fill. They are 2 wide and start 3 apart, so none overlap
    // and the translucent colour stays even.
    for (const QRectF& bar : bars_)
        path.addRect(bar);
    painter.fillPath(path, theme_.colors().textPrimary.withAlphaComponent(0.42).qColor());
}

const QString& TimelineChipView::elidedTitle(const QFont& font, double width)
{
    auto key = std::make_tuple(title_, font, width);
    // Eliding measures the text, so the last result is kept for repaints with the same title, font
    // and width. The reference returned is to that one result, which a call with another key
    // overwrites.
    if (elidedFor_ != key) {
        elided_ = QFontMetricsF(font).elidedText(title_, Qt::ElideRight, width);
        elidedFor_ = std::move(key);
    }
    return elided_;
}

void TimelineChipView::drawContent(QPainter& painter, const QRectF& box)
{
    const auto& colors = theme_.colors();
    const double width = box.width();
    const double height = box.height();
    const QColor text = colors.textPrimary.qColor();
    if (noMatch_) {
        QPen pen(colors.emptySpot.qColor(), 1.5);
        // Qt counts dashes in pen widths; dividing by 1.5 makes them 4 points long with gaps of 3.
        // The outline below is drawn half a pen width in, so its stroke stays inside the box.
        pen.setDashPattern({4 / 1.5, 3 / 1.5});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const double radius = cornerRadius();
        painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
        QFont font = theme_.uiFont(9, QFont::Bold);
        painter.setFont(font);
        const QString pill = QStringLiteral("No match");
        const double pillWidth = QFontMetricsF(font).horizontalAdvance(pill) + 12;
        if (width >= pillWidth + 8) {
            const QRectF pillBox(box.left() + 4, box.top() + (height - 14) / 2, pillWidth, 14);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors.emptySpot.qColor());
            painter.drawRoundedRect(pillBox, 7, 7);
            painter.setPen(colors.onEmptySpot.qColor());
            painter.drawText(pillBox, Qt::AlignCenter, pill);
        }
        return;
    }
    if (kind_.value == Kind::Case::video) {
        const VideoTag parts = videoTag(box);
        if (parts.tag.isEmpty())
            return;
        const QRectF& tag = parts.tag;
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.scrim.withAlphaComponent(0.66).qColor());
        // Capped at 8, half the tag's height of 16, where the ends are fully round.
        const double pill = theme_.appearance.radii.pill.value_or(8);
        painter.drawRoundedRect(tag, std::min(pill, 8.0), std::min(pill, 8.0));
        painter.drawImage(QRectF(tag.left() + 5, tag.top() + 2.5, 11, 11), icon_);
        painter.setFont(parts.font);
        painter.setPen(text);
        painter.drawText(parts.label, Qt::AlignVCenter | Qt::AlignLeft,
                         elidedTitle(parts.font, parts.label.width()));
        if (!soundIcon_.isNull())
            painter.drawImage(parts.sound, soundIcon_);
        return;
    }
    if (kind_.value == Kind::Case::audio) {
        painter.save();
        // The bars were measured from the chip's own top left corner, so the painter is moved
        // there for them and put back for the glyph and title, whose places already include the
        // box's origin.
        painter.translate(box.topLeft());
        drawBars(painter);
        painter.restore();
        painter.drawImage(glyphRect(box), icon_);
        const QFont font = theme_.uiFont(9.5, QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(text);
        const double labelWidth = std::max(width - 19 - 6, 0.0);
        painter.drawText(QRectF(box.left() + 19, box.top() + 1, labelWidth, 14), Qt::AlignVCenter | Qt::AlignLeft,
                         elidedTitle(font, labelWidth));
        return;
    }
    painter.drawImage(glyphRect(box), icon_);
    const QFont font = theme_.uiFont(10.5, QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(text);
    const double labelWidth = std::max(width - 21 - 6, 0.0);
    painter.drawText(QRectF(box.left() + 21, box.top(), labelWidth, height), Qt::AlignVCenter | Qt::AlignLeft,
                     elidedTitle(font, labelWidth));
}

} // namespace YDVideoEditor
