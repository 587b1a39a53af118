/*
 * Draws a mock of a video platform's on-screen controls over a view and remembers which platform
 * is chosen. `makeRegions` builds each region's items together with a closure that places them;
 * `layoutSubviews` runs the closures for the current size and passes the placed items to the
 * chrome view, which paints them into a cached pixmap. Lengths are mostly in units of one
 * hundredth of the view's width, so the mock scales with it. The closures find items by index, so
 * the order in which a region's items are built must match the order in which they are placed.
 */
#include "YDVideoEditorCore/safezone/SafeZoneOverlay.h"

#include "platform/text/AlphaBlur.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/parts/SystemSymbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace YDVideoEditorCore {

using YDVideoEditModel::SafeZone;
using Item = SafeZoneMockItem;

// MARK: Setting

const std::vector<SafeZonePlatform>& SafeZoneSetting::offered()
{
    // The order matters: `next` steps through this list and starts from its first entry.
    static const std::vector<SafeZonePlatform> platforms{SafeZonePlatform::tikTok, SafeZonePlatform::reels};
    return platforms;
}

namespace {

bool isOffered(SafeZonePlatform platform)
{
    const auto& list = SafeZoneSetting::offered();
    return std::find(list.begin(), list.end(), platform) != list.end();
}

} // namespace

// A missing store, a missing value, an unknown raw value and a platform that is not offered all
// read as none, so callers get only platforms from the list.
std::optional<SafeZonePlatform> SafeZoneSetting::read() const
{
    if (!defaults_)
        return std::nullopt;
    const auto stored = defaults_->value<QString>(QString::fromLatin1(key));
    if (!stored)
        return std::nullopt;
    const auto platform = YDVideoEditModel::fromRaw<SafeZonePlatform>(QStringView(*stored));
    if (!platform || !isOffered(*platform))
        return std::nullopt;
    return platform;
}

void SafeZoneSetting::write(std::optional<SafeZonePlatform> platform)
{
    if (!defaults_)
        return;
    // The raw value is a view, so its length is passed along instead of relying on a terminating
    // zero. None, or a platform that is not offered, removes the key, and `read` then returns
    // none.
    if (platform && isOffered(*platform))
        defaults_->set(QString::fromLatin1(key), QString::fromUtf8(YDVideoEditModel::rawValue(*platform).data(),
                                                                   qsizetype(YDVideoEditModel::rawValue(*platform).size())));
    else
        defaults_->remove(QString::fromLatin1(key));
}

std::optional<SafeZonePlatform> SafeZoneSetting::platformOrFirst() const
{
    // The result always holds a platform. The fallback is written out here rather than taken from
    // `offered`, so reordering that list does not change it.
    return read().value_or(SafeZonePlatform::tikTok);
}

// Cycles none, TikTok, Reels and back to none; a platform outside the list restarts at the first
// entry.
std::optional<SafeZonePlatform> SafeZoneSetting::next(std::optional<SafeZonePlatform> platform)
{
    const auto& list = offered();
    if (!platform)
        return list.front();
    const auto at = std::find(list.begin(), list.end(), *platform);
    if (at == list.end())
        return list.front();
    if (std::next(at) == list.end())
        return std::nullopt;
    return *std::next(at);
}

std::optional<SafeZonePlatform> SafeZoneSetting::advance()
{
    // Steps from the stored value, not from what a view shows. Without a store `read` stays none,
    // so each call returns the first platform.
    const auto platform = next(read());
    write(platform);
    return platform;
}

QString SafeZoneSetting::title(std::optional<SafeZonePlatform> platform)
{
    return platform ? YDVideoEditModel::title(*platform) : QStringLiteral("Safe zone");
}

// MARK: Mock elements

namespace {

// Turns fractions of the view into points: (0.8, 0.4, 0.15, 0.4) in a 400 by 800 view becomes
// (320, 320, 60, 320).
QRectF scaled(const QRectF& fraction, QSizeF size)
{
    return QRectF(fraction.x() * size.width(), fraction.y() * size.height(), fraction.width() * size.width(),
                  fraction.height() * size.height());
}

Item label(QString text, double alpha = 1)
{
    Item item;
    item.kind = Item::Kind::label;
    item.text = std::move(text);
    item.alpha = alpha;
    return item;
}

Item icon(QString symbol)
{
    Item item;
    item.kind = Item::Kind::icon;
    item.symbol = std::move(symbol);
    return item;
}

Item bar()
{
    Item item;
    item.kind = Item::Kind::bar;
    // A bar is painted with its own fill, unlike labels and icons, which `paintItem` always draws
    // white.
    item.fill = Qt::white;
    return item;
}

// A bordered square: `border` and `corner` in units, applied when placed.
struct RingSpec {
    double border;
    // None means a full circle, as `paintItem` then takes half the width as the radius.
    std::optional<double> corner;
    QColor fill;
    QColor stroke;
};

Item ringItem(const RingSpec& spec)
{
    Item item;
    item.kind = Item::Kind::ring;
    item.fill = spec.fill;
    item.stroke = spec.stroke;
    // Units until placed; see applyUnits.
    item.borderWidth = spec.border;
    item.cornerRadius = spec.corner;
    return item;
}

QColor whiteAlpha(double alpha)
{
    QColor colour(Qt::white);
    colour.setAlphaF(float(alpha));
    return colour;
}

QColor grey(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

QSizeF naturalSize(const QFont& font, const QString& text)
{
    const QFontMetricsF metrics(font);
    // Rounded up so that a frame of exactly this size does not cut off a fraction of the text.
    return QSizeF(std::ceil(metrics.horizontalAdvance(text)), std::ceil(metrics.height()));
}

// The height a label needs at `width` with up to `lines` lines (0: no limit).
double fittingHeight(const QFont& font, const QString& text, double width, int lines)
{
    const QFontMetricsF metrics(font);
    // The huge height leaves wrapping to the width alone, which is kept at 1 or more so that a
    // narrow view still gives a valid rectangle.
    double height = metrics.boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e6), Qt::TextWordWrap, text).height();
    if (lines > 0)
        height = std::min(height, lines * metrics.lineSpacing());
    // A text measuring 51.6 high with a line spacing of 17.2 and a limit of two lines is cut to
    // 34.4 and rounded up to 35.
    return std::ceil(height);
}

QFont mockFont(double size, QFont::Weight weight)
{
    // The floor keeps the font size above zero when the view is tiny.
    return ui::systemFont(std::max(size, 0.01), weight);
}

struct RailItem {
    Item view;
    // Unit values of a ring, applied once its size is known.
    std::optional<RingSpec> ring;
    // Side of the square; 10 units in a view 400 wide is 40 points.
    double sizeUnits;
    // Space added below the square, before the count or the gap to the next item.
    double extraUnits;
    // Empty for an item without a label; it then gets no count view at all.
    QString count;
};

// Rail: the items' views in order, then their count labels in order.
std::vector<Item> railViews(const std::vector<RailItem>& items)
{
    // `layOutRail` relies on this order: item i is at index i, and the counts start at
    // `items.size()`, with no slot for an item that has none.
    std::vector<Item> views;
    for (const auto& item : items)
        views.push_back(item.view);
    for (const auto& item : items)
        if (!item.count.isEmpty())
            views.push_back(label(item.count));
    return views;
}

void layOutRail(std::vector<Item>& views, const std::vector<RailItem>& items, const QRectF& rail, double gap,
                QSizeF size, double u)
{
    // Only the rail's centre line and top edge are used. The column grows downwards from 1% of the
    // height below the top, and the rail's bottom does not limit it.
    const QRectF r = scaled(rail, size);
    const double m = r.center().x();
    double y = r.top() + 0.01 * size.height();
    std::size_t countIndex = items.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const RailItem& spec = items[i];
        const double s = spec.sizeUnits * u;
        Item& view = views[i];
        view.frame = QRectF(m - s / 2, y, s, s);
        if (spec.ring) {
            // Read from the spec, not from the item: the item holds the points of the previous
            // layout, and scaling those again would compound at every resize.
            view.borderWidth = spec.ring->border * u;
            view.cornerRadius = spec.ring->corner ? std::optional<double>(*spec.ring->corner * u) : std::nullopt;
        }
        // For TikTok's first ring with u = 4 the side is 40 and the extra space 8, so b is y + 48;
        // the gap of 3.6 units adds 14.4 and the next item starts at y + 62.4.
        double b = view.frame.bottom() + spec.extraUnits * u;
        if (!spec.count.isEmpty()) {
            // The index moves on only for items with a count, matching how `railViews` appended
            // them.
            Item& count = views[countIndex++];
            count.font = mockFont(3 * u, QFont::DemiBold);
            const QSizeF natural = naturalSize(count.font, count.text);
            count.frame = QRectF(m - natural.width() / 2, b + 0.6 * u, natural.width(), natural.height());
            // The gap to the next item is measured from the label's bottom when there is one.
            b = count.frame.bottom();
        }
        y = b + gap * u;
    }
}

std::vector<RailItem> tikTokRail()
{
    // Each ring is given twice: the item supplies the colours, and the spec beside it the border
    // and corner that layout scales.
    return {
        {ringItem({0.5, std::nullopt, whiteAlpha(0.35), Qt::white}), RingSpec{0.5, std::nullopt, whiteAlpha(0.35), Qt::white},
         10, 2, {}},
        {icon(QStringLiteral("heart.fill")), std::nullopt, 8.5, 0, QStringLiteral("12.3K")},
        {icon(QStringLiteral("ellipsis.bubble.fill")), std::nullopt, 8.5, 0, QStringLiteral("248")},
        {icon(QStringLiteral("bookmark.fill")), std::nullopt, 8, 0, QStringLiteral("1,024")},
        {icon(QStringLiteral("arrowshape.turn.up.right.fill")), std::nullopt, 8, 0, QStringLiteral("Share")},
        {ringItem({2, std::nullopt, grey(0.13), grey(0.27)}), RingSpec{2, std::nullopt, grey(0.13), grey(0.27)}, 9, 0, {}},
    };
}

std::vector<RailItem> reelsRail()
{
    // The last ring has a corner of 1.6 units, so it is a rounded square and not a circle: with u
    // = 4, 30 points wide with a corner of 6.4.
    return {
        {icon(QStringLiteral("heart")), std::nullopt, 7.5, 0, QStringLiteral("12.4K")},
        {icon(QStringLiteral("message")), std::nullopt, 7.5, 0, QStringLiteral("312")},
        {icon(QStringLiteral("arrow.2.squarepath")), std::nullopt, 7.5, 0, QStringLiteral("58")},
        {icon(QStringLiteral("paperplane")), std::nullopt, 7.5, 0, {}},
        {icon(QStringLiteral("ellipsis")), std::nullopt, 6, 0, {}},
        {ringItem({0.5, 1.6, whiteAlpha(0.3), Qt::white}), RingSpec{0.5, 1.6, whiteAlpha(0.3), Qt::white}, 7.5, 0, {}},
    };
}

// One row of the bottom block: a text label, or a composite row (sound or profile)
// that places its own elements and gives its height.
struct CaptionRow {
    enum class Kind { text, sound, profile };
    Kind kind;
    QString text;
    // Font size of a text row. A sound row also uses it as the side of its note icon, and a
    // profile row ignores it.
    double sizeUnits = 0;
    QFont::Weight weight = QFont::Normal;
    // Read for text rows only.
    int lines = 1;
};

// The number and order of items returned here must match the indexes used in `layOutRow`, and
// `layOutBottom` steps through the shared list by this count.
std::vector<Item> rowViews(const CaptionRow& row)
{
    switch (row.kind) {
    case CaptionRow::Kind::text: {
        Item item = label(row.text);
        item.lines = row.lines;
        return {item};
    }
    case CaptionRow::Kind::sound:
        return {icon(QStringLiteral("music.note")), label(row.text)};
    case CaptionRow::Kind::profile: {
        Item follow = label(QStringLiteral("Follow"));
        follow.bordered = true;
        return {ringItem({0.4, std::nullopt, whiteAlpha(0.4), Qt::white}), label(QStringLiteral("yourname")), follow};
    }
    }
    return {};
}

// Places a row's elements from (x0, y) within `width`; returns its height.
double layOutRow(Item* views, const CaptionRow& row, double x0, double y, double width, double u)
{
    switch (row.kind) {
    case CaptionRow::Kind::text: {
        Item& text = views[0];
        text.font = mockFont(row.sizeUnits * u, row.weight);
        const double height = fittingHeight(text.font, text.text, width, row.lines);
        // The label takes the full width instead of its natural one, so that `paintItem` wraps or
        // elides it at the edge its height was measured for.
        text.frame = QRectF(x0, y, width, height);
        return height;
    }
    case CaptionRow::Kind::sound: {
        const double s = row.sizeUnits * u;
        Item& note = views[0];
        Item& name = views[1];
        name.font = mockFont(s, QFont::Normal);
        const QSizeF natural = naturalSize(name.font, name.text);
        const double h = natural.height();
        // The row is as high as the label, and the icon, whose side is the font size, is centred
        // on it.
        note.frame = QRectF(x0, y + (h - s) / 2, s, s);
        // The name gets what the icon and a gap of 1.5 units leave, never below zero. With u = 4,
        // s = 14.4 and a width of 260 that is at most 239.6.
        name.frame = QRectF(x0 + s + 1.5 * u, y, std::max(0.0, std::min(natural.width(), width - s - 1.5 * u)), h);
        return h;
    }
    case CaptionRow::Kind::profile: {
        Item& avatar = views[0];
        Item& name = views[1];
        Item& follow = views[2];
        // The avatar's 7 units set the row's height; the name and the button are centred on it.
        avatar.frame = QRectF(x0, y, 7 * u, 7 * u);
        avatar.borderWidth = 0.4 * u;
        avatar.cornerRadius.reset();
        name.font = mockFont(3.6 * u, QFont::Bold);
        const QSizeF nameSize = naturalSize(name.font, name.text);
        name.frame = QRectF(avatar.frame.right() + 2 * u, y + (7 * u - nameSize.height()) / 2, nameSize.width(),
                            nameSize.height());
        follow.font = mockFont(3.2 * u, QFont::DemiBold);
        const QSizeF followSize = naturalSize(follow.font, follow.text);
        // The padding is 0.4 units above and below the text, and 2.4 units on each side in the
        // width below. The text is drawn centred, so it is shared evenly.
        const double followHeight = followSize.height() + 0.8 * u;
        follow.frame = QRectF(name.frame.right() + 2 * u, y + (7 * u - followHeight) / 2, followSize.width() + 4.8 * u,
                              followHeight);
        follow.borderWidth = 0.4 * u;
        follow.cornerRadius = 1.6 * u;
        return 7 * u;
    }
    }
    return 0;
}

void layOutBottom(std::vector<Item>& views, const std::vector<CaptionRow>& rows, const SafeZone& zone, double d,
                  double e, double f, QSizeF size, double u)
{
    const double x0 = d * size.width();
    // Rows end 2% of the width before the rail so that they do not run under its icons. With a
    // rail starting at 0.84 and d = 0.035, a view 400 wide leaves 314 points.
    const double width = zone.rail.left() * size.width() - 0.02 * size.width() - d * size.width();
    double y = zone.bottom.top() * size.height() + e * size.height();
    std::size_t at = 0;
    for (const CaptionRow& row : rows) {
        const double height = layOutRow(views.data() + at, row, x0, y, width, u);
        // The row's views are built again only to count them; the items being placed are those in
        // `views`.
        at += rowViews(row).size();
        y += height + f * u;
    }
}

} // namespace

std::vector<SafeZoneOverlayView::Region> SafeZoneOverlayView::makeRegions(SafeZonePlatform platform)
{
    // This platform has no mock, so it yields no regions and nothing is painted.
    if (platform == SafeZonePlatform::shorts)
        return {};
    const SafeZone zone(platform);
    std::vector<Region> regions;

    if (platform == SafeZonePlatform::tikTok) {
        regions.push_back({{label(QStringLiteral("Following"), 0.7), label(QStringLiteral("For You")), bar(),
                            icon(QStringLiteral("magnifyingglass"))},
                           [zone](std::vector<Item>& v, QSizeF size, double u) {
                               Item& following = v[0];
                               Item& forYou = v[1];
                               following.font = mockFont(4.4 * u, QFont::DemiBold);
                               forYou.font = following.font;
                               // Fonts must be set before this point, since both frames are
                               // computed from the measured text.
                               const QSizeF f = naturalSize(following.font, following.text);
                               const QSizeF y = naturalSize(forYou.font, forYou.text);
                               const double c = scaled(zone.top, size).center().y();
                               const double g = 6 * u;
                               // Centres the two labels and their gap as one group: widths of 80
                               // and 60 with a gap of 24 make 164, so in a view 400 wide the first
                               // starts at 118.
                               following.frame = QRectF(size.width() / 2 - (g + f.width() + y.width()) / 2,
                                                        c - f.height() / 2, f.width(), f.height());
                               forYou.frame = QRectF(following.frame.right() + g, c - y.height() / 2, y.width(),
                                                     y.height());
                               // The bar underlines the second label only and takes its width.
                               v[2].frame = QRectF(forYou.frame.left(), forYou.frame.bottom() + 0.6 * u, y.width(),
                                                   0.7 * u);
                               // Here the gap of 6 units doubles as the icon's side, and 3 units
                               // is half of it. The icon's right edge stays at 96% of the width.
                               v[3].frame = QRectF(0.96 * size.width() - g, c - 3 * u, g, g);
                           }});
    } else {
        regions.push_back({{label(QStringLiteral("Reels")), icon(QStringLiteral("camera"))},
                           [zone](std::vector<Item>& v, QSizeF size, double u) {
                               const double c = scaled(zone.top, size).center().y();
                               v[0].font = mockFont(5.6 * u, QFont::Bold);
                               const QSizeF natural = naturalSize(v[0].font, v[0].text);
                               v[0].frame = QRectF(0.045 * size.width(), c - natural.height() / 2, natural.width(),
                                                   natural.height());
                               // The right edge at 95.5% mirrors the title's left margin of 4.5%.
                               v[1].frame = QRectF(0.955 * size.width() - 7 * u, c - 3.5 * u, 7 * u, 7 * u);
                           }});
    }

    const bool tikTok = platform == SafeZonePlatform::tikTok;
    auto rail = tikTok ? tikTokRail() : reelsRail();
    const double gap = tikTok ? 3.6 : 3.4;
    // The same list builds the views and goes into the closure, which keeps their indexes in step.
    regions.push_back({railViews(rail), [zone, rail, gap](std::vector<Item>& v, QSizeF size, double u) {
                           layOutRail(v, rail, zone.rail, gap, size, u);
                       }});

    std::vector<CaptionRow> rows;
    // d is the left inset as a fraction of the width, e the top inset as a fraction of the height,
    // and f the gap between rows in units.
    double d = 0, e = 0, f = 0;
    if (tikTok) {
        rows = {{CaptionRow::Kind::text, QStringLiteral("@yourname"), 4, QFont::Bold, 1},
                {CaptionRow::Kind::text, QStringLiteral("Your caption shows here, two lines at most before … more"), 3.6,
                 QFont::Normal, 2},
                {CaptionRow::Kind::sound, QStringLiteral("original sound · yourname"), 3.6}};
        d = 0.035;
        e = 0.03;
        f = 1.4;
    } else {
        rows = {{CaptionRow::Kind::profile, {}, 0},
                {CaptionRow::Kind::text, QStringLiteral("Your caption shows here on one line…"), 3.6, QFont::Normal, 1},
                {CaptionRow::Kind::sound, QStringLiteral("yourname · Original audio"), 3.2}};
        d = 0.04;
        e = 0.025;
        f = 1.6;
    }
    // The rows' items are joined into one list in row order, which is how `layOutBottom` walks it.
    std::vector<Item> bottomViews;
    for (const auto& row : rows)
        for (Item& item : rowViews(row))
            bottomViews.push_back(std::move(item));
    regions.push_back({std::move(bottomViews), [zone, rows, d, e, f](std::vector<Item>& v, QSizeF size, double u) {
                           layOutBottom(v, rows, zone, d, e, f, size, u);
                       }});
    return regions;
}

// MARK: Overlay

SafeZoneOverlayView::SafeZoneOverlayView(QWidget* parent) : ui::View(parent), chrome_(new SafeZoneChromeView(nullptr))
{
    // Not yet a subview: setUp adds it.
    chrome_->setParent(this);
    // The parent link set above gives ownership at once, so the chrome view is freed with this one
    // even if `setUp` never runs.
    chrome_->hide();
}

void SafeZoneOverlayView::setUp()
{
    // The mock is only a picture, so it takes no input and is kept from accessibility. It stays
    // hidden until `setPlatform` is given a platform.
    setUserInteractionEnabled(false);
    setAccessibilityElementsHidden(true);
    setHidden(true);
    chrome_->setAlpha(0.72);
    chrome_->setUserInteractionEnabled(false);
    ui::addSubview(this, chrome_);
}

void SafeZoneOverlayView::setPlatform(std::optional<SafeZonePlatform> platform)
{
    // Done before the early return so that setting the same platform again still brings the
    // visibility in line.
    setHidden(!platform);
    if (platform == platform_)
        return;
    platform_ = platform;
    regions_ = platform ? makeRegions(*platform) : std::vector<Region>{};
    // Drops the old platform's items at once; the new ones have no frames until the next layout
    // places them.
    chrome_->setItems({}, 0);
    setNeedsLayout();
}

void SafeZoneOverlayView::layoutSubviews()
{
    ui::setFrame(chrome_, bounds());
    const QSizeF size = bounds().size();
    // Without an area there is no unit to scale by, so earlier items are cleared instead of being
    // left at a stale size.
    if (!(size.width() > 0 && size.height() > 0)) {
        chrome_->setItems({}, 0);
        return;
    }
    // In a view 390 wide a unit is 3.9 points, which makes a font of 4.4 units 17.16 points.
    const double u = size.width() / 100;
    std::vector<SafeZoneMockItem> placed;
    for (Region& region : regions_) {
        // Frames are written into the region's own items, which are then copied and not moved,
        // because the next layout needs them again. Each pass computes from units, so it may run
        // at any size and any number of times.
        region.layOut(region.items, size, u);
        placed.insert(placed.end(), region.items.begin(), region.items.end());
    }
    chrome_->setItems(std::move(placed), u);
}

QImage SafeZoneOverlayView::iconImage(double side, double devicePixelRatio)
{
    // A side of 24 at ratio 2 gives 48 pixels. The drawing below is made on a grid of 24, so it is
    // scaled by 2 and the pen of 2 becomes 4 pixels wide.
    const int pixels = std::max(1, int(std::ceil(side * devicePixelRatio)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(pixels / 24.0, pixels / 24.0);
    QPen pen(Qt::black, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    QPainterPath path;
    path.addRoundedRect(QRectF(5, 2, 14, 20), 3, 3);
    path.moveTo(5, 6.5);
    path.lineTo(19, 6.5);
    path.moveTo(15, 10.5);
    path.lineTo(15, 16.5);
    path.moveTo(5, 17.5);
    path.lineTo(19, 17.5);
    painter.drawPath(path);
    painter.end();
    // Set only after painting: on an image that already has a ratio, the painter would apply it on
    // top of the scale above.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

// MARK: Chrome

SafeZoneChromeView::SafeZoneChromeView(QWidget* parent) : ui::View(parent) {}

void SafeZoneChromeView::setItems(std::vector<SafeZoneMockItem> items, double unit)
{
    // Equal sizes must be checked first, since `std::equal` reads as many elements from the second
    // list as the first one has. Colours, alpha, corner radius and line limit are not compared:
    // within one platform they are fixed or scale with the unit, and `setPlatform` clears the list
    // between platforms.
    const bool same = unit == unit_ && items.size() == items_.size() &&
                      std::equal(items.begin(), items.end(), items_.begin(), [](const Item& a, const Item& b) {
                          return a.kind == b.kind && a.frame == b.frame && a.text == b.text && a.symbol == b.symbol &&
                                 a.font == b.font && a.borderWidth == b.borderWidth;
                      });
    if (same)
        return;
    items_ = std::move(items);
    unit_ = unit;
    // Nothing is painted here. The next `draw` renders once, however many changes came before it.
    cacheValid_ = false;
    update();
}

namespace {

void paintItem(QPainter& painter, const Item& item, double devicePixelRatio)
{
    // Pairs with the restore at the end, so that opacity, clip, font and brush do not carry over
    // to the next item.
    painter.save();
    painter.setOpacity(painter.opacity() * item.alpha);
    switch (item.kind) {
    case Item::Kind::label: {
        painter.setFont(item.font);
        painter.setPen(Qt::white);
        if (item.bordered) {
            QPen border(Qt::white, item.borderWidth);
            painter.setPen(border);
            painter.setBrush(Qt::NoBrush);
            // A stroke is centred on its path, so moving the path in by half the border keeps the
            // whole stroke inside the frame.
            const double inset = item.borderWidth / 2;
            const QRectF frame = item.frame.adjusted(inset, inset, -inset, -inset);
            const double r = item.cornerRadius.value_or(0);
            painter.drawRoundedRect(frame, r, r);
            painter.setPen(Qt::white);
            painter.drawText(item.frame, Qt::AlignCenter, item.text);
        } else {
            const QFontMetricsF metrics(item.font);
            const int flags = int(Qt::AlignLeft) | int(Qt::AlignTop) | (item.lines == 1 ? 0 : int(Qt::TextWordWrap));
            // The extra 0.5 keeps a label framed at its natural width from being elided by a
            // rounding difference. Labels of several lines wrap and get no ellipsis.
            QString text = item.lines == 1 ? metrics.elidedText(item.text, Qt::ElideRight, item.frame.width() + 0.5)
                                           : item.text;
            // The clip cuts off lines beyond the limit, since the frame's height was capped by
            // `fittingHeight` but the text itself was not shortened.
            painter.setClipRect(item.frame.adjusted(0, 0, 0, 0.5));
            painter.drawText(item.frame, flags, text);
        }
        break;
    }
    case Item::Kind::icon: {
        const QImage mask = ui::systemSymbolImage(item.symbol, 40, ui::SymbolWeight::semibold, devicePixelRatio);
        // A symbol without an image is left out, and its place stays empty.
        if (!mask.isNull()) {
            // Aspect fit: the masks are square.
            const double side = std::min(item.frame.width(), item.frame.height());
            const QRectF target(item.frame.center().x() - side / 2, item.frame.center().y() - side / 2, side, side);
            painter.drawImage(target, ui::tintedMask(mask, Qt::white));
        }
        break;
    }
    case Item::Kind::ring: {
        const double inset = item.borderWidth / 2;
        const QRectF frame = item.frame.adjusted(inset, inset, -inset, -inset);
        // The given corner belongs to the outer edge, while the path runs half a border inside it:
        // a corner of 6.4 with a border of 2 is drawn with 5.4.
        const double r = item.cornerRadius ? std::max(0.0, *item.cornerRadius - inset) : frame.width() / 2;
        painter.setBrush(item.fill);
        // In Qt a pen of width 0 still draws a line one pixel wide, so a ring without a border
        // needs no pen at all.
        painter.setPen(item.borderWidth > 0 ? QPen(item.stroke, item.borderWidth) : QPen(Qt::NoPen));
        painter.drawRoundedRect(frame, r, r);
        break;
    }
    case Item::Kind::bar:
        painter.fillRect(item.frame, item.fill);
        break;
    }
    painter.restore();
}

} // namespace

void SafeZoneChromeView::render(double devicePixelRatio)
{
    // Counts real renders; a `draw` served from the cache does not add to it.
    ++renders_;
    const QSize pixels = (QSizeF(size()) * devicePixelRatio).toSize();
    QImage mock(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so each one is cleared before it is painted on.
    mock.fill(Qt::transparent);
    {
        // The block ends this painter before the image is read for the shadow.
        QPainter painter(&mock);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        // The image has no ratio of its own yet, so the points of the items are scaled to pixels
        // here.
        painter.scale(devicePixelRatio, devicePixelRatio);
        for (const Item& item : items_)
            paintItem(painter, item, devicePixelRatio);
    }
    // The shadow: the mock's coverage blurred (radius 0.8 units), black at 0.45, moved
    // 0.3 units down, under the mock.
    QImage coverage = mock.convertToFormat(QImage::Format_Alpha8);
    // Half the blur radius is used as the sigma, in pixels: a unit of 4 at ratio 2 gives 3.2.
    text::boxBlur3(coverage, text::boxRadiusForSigma(0.8 * unit_ * devicePixelRatio / 2));
    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter painter(&shadow);
        painter.drawImage(0, 0, coverage);
        // SourceIn keeps the blurred coverage and replaces the colour. The fill's alpha is 115, so
        // a half covered pixel ends at about 57.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(shadow.rect(), QColor(0, 0, 0, qRound(0.45 * 255)));
    }
    QImage composed(pixels, QImage::Format_ARGB32_Premultiplied);
    composed.fill(Qt::transparent);
    {
        QPainter painter(&composed);
        // Painted before the mock so that it lies underneath. The offset is in pixels: 2.4 for a
        // unit of 4 at ratio 2.
        painter.drawImage(QPointF(0, 0.3 * unit_ * devicePixelRatio), shadow);
        painter.drawImage(0, 0, mock);
    }
    cache_ = QPixmap::fromImage(composed);
    // Makes the pixmap measure in points like the view, which both the drawing at (0, 0) and the
    // size check in `draw` rely on.
    cache_.setDevicePixelRatio(devicePixelRatio);
    cacheValid_ = true;
}

void SafeZoneChromeView::draw(QPainter& painter)
{
    if (items_.empty() || width() <= 0 || height() <= 0)
        return;
    const double ratio = devicePixelRatioF();
    // Renders again when the items, the size or the screen's ratio changed. Sizes are compared
    // after rounding: a width of 101 at ratio 1.5 is stored as 152 pixels, or 101.33 points, and
    // still matches.
    if (!cacheValid_ || cache_.deviceIndependentSize().toSize() != size() || cache_.devicePixelRatio() != ratio)
        render(ratio);
    painter.drawPixmap(QPointF(0, 0), cache_);
}

} // namespace YDVideoEditorCore
