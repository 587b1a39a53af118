/*
 * Tests the stored choice of a safe zone platform and the overlay that draws a mock of that
 * platform's controls over a video frame. The setting turns a stored string into an optional
 * platform and back, and steps through the choices. The overlay takes a platform and a frame, and
 * its layout pass then builds the list of mock items that the chrome child draws. Most geometry
 * tests therefore lay the overlay out first and read item frames afterwards, while the drawing
 * tests grab the widget and look at render counts or pixels.
 */
#include "YDVideoEditorCore/safezone/SafeZoneOverlay.h"
#include "platform/ui/parts/SystemSymbols.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QLinearGradient>
#include <QPainter>
#include <gtest/gtest.h>

namespace YDVideoEditorCore {
namespace {

using Item = SafeZoneMockItem;

// The platform and the frame are both set before the layout call, because the items are placed
// from the two together. Callers can read items() as soon as this returns.
std::unique_ptr<SafeZoneOverlayView> overlayOf(std::optional<SafeZonePlatform> platform, QSizeF size)
{
    auto overlay = std::make_unique<SafeZoneOverlayView>();
    overlay->setUp();
    overlay->setPlatform(platform);
    ui::setFrame(overlay.get(), QRectF(QPointF(0, 0), size));
    overlay->layoutIfNeeded();
    return overlay;
}

// Returns the first item with exactly this text, as a reference into the overlay's own list, so
// the overlay must outlive it and should not be laid out anew while it is in use.
const Item& itemWithText(const SafeZoneOverlayView& overlay, const QString& text)
{
    for (const Item& item : overlay.items())
        if (item.text == text)
            return item;
    // The failure is recorded without stopping the test, so an empty item is returned to give the
    // caller something valid to read. It is static because the reference outlives this call.
    ADD_FAILURE() << "no item " << text.toStdString();
    static const Item none;
    return none;
}

// Finds an item by its symbol name, under the same rules as the lookup by text.
const Item& itemWithSymbol(const SafeZoneOverlayView& overlay, const QString& symbol)
{
    for (const Item& item : overlay.items())
        if (item.symbol == symbol)
            return item;
    ADD_FAILURE() << "no icon " << symbol.toStdString();
    static const Item none;
    return none;
}

TEST(SafeZoneSettingTest, ReadsOnlyOfferedPlatformsAndWritesOnlyThose)
{
    struct Case {
        std::optional<QString> stored;
        std::optional<SafeZonePlatform> read;
    };
    // Matching is exact and case counts, so "TikTok" reads as none. "shorts" names a real enum
    // value but is not on offer, so it reads as none too.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral("tikTok"), SafeZonePlatform::tikTok},
        {QStringLiteral("reels"), SafeZonePlatform::reels},
        {QStringLiteral("shorts"), std::nullopt},
        {QStringLiteral("TikTok"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        auto defaults = std::make_shared<defaults::InMemoryStore>();
        // Nothing is written for the absent case, which keeps a missing key apart from a stored
        // empty string.
        if (c.stored)
            defaults->set(QString::fromLatin1(SafeZoneSetting::key), *c.stored);
        const SafeZoneSetting setting(defaults);
        EXPECT_EQ(setting.read(), c.read) << c.stored.value_or(QStringLiteral("<absent>")).toStdString();
        // Where read() gives none, platformOrFirst() falls back to tikTok, so it always has a
        // platform to return.
        EXPECT_EQ(setting.platformOrFirst(), c.read.value_or(SafeZonePlatform::tikTok));
    }

    auto defaults = std::make_shared<defaults::InMemoryStore>();
    SafeZoneSetting setting(defaults);
    setting.write(SafeZonePlatform::reels);
    EXPECT_EQ(defaults->value<QString>(QString::fromLatin1(SafeZoneSetting::key)), QStringLiteral("reels"));
    // Writing a platform that is not offered removes the key, including the "reels" stored just
    // before, rather than leaving the old choice in place.
    setting.write(SafeZonePlatform::shorts);
    EXPECT_FALSE(defaults->object(QString::fromLatin1(SafeZoneSetting::key)));
    // This write puts a value in the store first, so the check after the next one shows that
    // writing none really removes it.
    setting.write(SafeZonePlatform::tikTok);
    setting.write(std::nullopt);
    EXPECT_FALSE(defaults->object(QString::fromLatin1(SafeZoneSetting::key)));
}

TEST(SafeZoneSettingTest, CyclesNoneTikTokReelsNoneAndLeavesShortsForTikTok)
{
    using P = std::optional<SafeZonePlatform>;
    EXPECT_EQ(SafeZoneSetting::next(std::nullopt), P(SafeZonePlatform::tikTok));
    EXPECT_EQ(SafeZoneSetting::next(SafeZonePlatform::tikTok), P(SafeZonePlatform::reels));
    EXPECT_EQ(SafeZoneSetting::next(SafeZonePlatform::reels), P());
    EXPECT_EQ(SafeZoneSetting::next(SafeZonePlatform::shorts), P(SafeZonePlatform::tikTok));

    auto defaults = std::make_shared<defaults::InMemoryStore>();
    // The stored "shorts" counts as no choice, so the first advance lands on tikTok instead of on
    // a neighbour of shorts.
    defaults->set(QString::fromLatin1(SafeZoneSetting::key), QStringLiteral("shorts"));
    SafeZoneSetting setting(defaults);
    std::vector<P> seen;
    // Four steps go once round the cycle of three and into the next: tikTok, reels, none, tikTok.
    // Each advance also stores its result, which the read() below confirms.
    for (int i = 0; i < 4; ++i)
        seen.push_back(setting.advance());
    EXPECT_EQ(seen, (std::vector<P>{SafeZonePlatform::tikTok, SafeZonePlatform::reels, std::nullopt,
                                    SafeZonePlatform::tikTok}));
    EXPECT_EQ(setting.read(), P(SafeZonePlatform::tikTok));

    EXPECT_EQ(SafeZoneSetting::title(std::nullopt), QStringLiteral("Safe zone"));
    EXPECT_EQ(SafeZoneSetting::title(SafeZonePlatform::reels), QStringLiteral("Instagram"));
}

TEST(SafeZoneOverlayTest, IsHiddenExactlyWhileNoPlatformAndShortsShowsAnEmptyMock)
{
    // The overlay starts hidden, and it takes no touches and hides its elements from
    // accessibility, so the mock does not get between the user and the video.
    SafeZoneOverlayView overlay;
    overlay.setUp();
    ui::setFrame(&overlay, QRectF(0, 0, 360, 640));
    EXPECT_TRUE(overlay.isHidden());
    EXPECT_FALSE(overlay.isUserInteractionEnabled());
    EXPECT_TRUE(overlay.accessibilityElementsHidden());
    EXPECT_EQ(overlay.chrome()->parentWidget(), &overlay);

    overlay.setPlatform(SafeZonePlatform::tikTok);
    overlay.layoutIfNeeded();
    EXPECT_FALSE(overlay.isHidden());
    EXPECT_EQ(overlay.regionCount(), 3);
    EXPECT_FALSE(overlay.items().empty());

    // Visibility follows whether a platform is set, not whether there is something to draw: shorts
    // leaves the overlay shown with no regions and no items.
    overlay.setPlatform(SafeZonePlatform::shorts);
    overlay.layoutIfNeeded();
    EXPECT_FALSE(overlay.isHidden());
    EXPECT_EQ(overlay.regionCount(), 0);
    EXPECT_TRUE(overlay.items().empty());

    // Going back to none must also empty the item list, not just hide the view.
    overlay.setPlatform(std::nullopt);
    overlay.layoutIfNeeded();
    EXPECT_TRUE(overlay.isHidden());
    EXPECT_TRUE(overlay.items().empty());
}

TEST(SafeZoneOverlayTest, RepeatedPlatformRebuildsAndRedrawsNothing)
{
    auto overlay = overlayOf(SafeZonePlatform::reels, QSizeF(360, 640));
    overlay->show();
    // Grabbing forces a paint, so the render count can be read without waiting for the event loop.
    overlay->grab();
    const int renders = overlay->chrome()->renderCount();
    EXPECT_EQ(renders, 1);
    // Setting the platform already in use must not mark the chrome for a new render, so the grab
    // that follows reuses what was drawn.
    overlay->setPlatform(SafeZonePlatform::reels);
    overlay->layoutIfNeeded();
    overlay->grab();
    EXPECT_EQ(overlay->chrome()->renderCount(), renders);

    ui::setFrame(overlay.get(), QRectF(0, 0, 270, 480));
    overlay->layoutIfNeeded();
    overlay->grab();
    EXPECT_EQ(overlay->chrome()->renderCount(), renders + 1) << "a new size draws the mock again";
}

TEST(SafeZoneOverlayTest, AnOverlayWithoutAreaPlacesNoMock)
{
    // One side is zero in each case, which makes the area empty. The chrome still takes the
    // overlay's size, but no item is placed.
    for (QSizeF size : {QSizeF(0, 640), QSizeF(360, 0)}) {
        auto overlay = overlayOf(SafeZonePlatform::tikTok, size);
        EXPECT_EQ(ui::frame(overlay->chrome()).size(), size);
        EXPECT_TRUE(overlay->items().empty());
    }
}

// Every element's frame scales with the overlay: at twice the size, twice the frame.
// Text takes whole points and its fonts do not scale exactly, so what sits below a
// label may move by that rounding, and a label's own size by a few per cent.
TEST(SafeZoneOverlayTest, MockRectanglesScaleWithTheOverlay)
{
    for (SafeZonePlatform platform : {SafeZonePlatform::tikTok, SafeZonePlatform::reels}) {
        const QSizeF small(270, 480);
        auto one = overlayOf(platform, small);
        auto two = overlayOf(platform, small * 2);
        ASSERT_EQ(one->items().size(), two->items().size());
        // Counts items whose frame doubles exactly, so the loose limits below cannot hide a layout
        // that is off everywhere.
        int exact = 0;
        for (std::size_t i = 0; i < one->items().size(); ++i) {
            const Item& a = one->items()[i];
            const Item& b = two->items()[i];
            // The underline is as wide as its label.
            const bool text = a.kind == Item::Kind::label || a.kind == Item::Kind::bar;
            // The position limits are shares of the larger overlay, 540 by 960: 10.8 points across
            // and 4.8 points down.
            EXPECT_NEAR(b.frame.x(), 2 * a.frame.x(), 0.02 * 540) << i;
            EXPECT_NEAR(b.frame.y(), 2 * a.frame.y(), 0.005 * 960) << i;
            // Text sizes may differ by 6% plus one point, so a label 100 points wide may be off by
            // 7. Icons and rings must double to within 0.01.
            EXPECT_NEAR(b.frame.width(), 2 * a.frame.width(), text ? 0.06 * b.frame.width() + 1 : 0.01) << i;
            EXPECT_NEAR(b.frame.height(), 2 * a.frame.height(), text ? 0.06 * b.frame.height() + 1 : 0.01) << i;
            exact += b.frame == QRectF(2 * a.frame.topLeft(), 2 * a.frame.size());
        }
        // The top band's icon and the rail's first item depend on no text: exact.
        EXPECT_GE(exact, 2);
    }
}

TEST(SafeZoneOverlayTest, TikTokRailAndBandsSitInTheirZones)
{
    auto overlay = overlayOf(SafeZonePlatform::tikTok, QSizeF(400, 711));
    // One unit is 1% of the overlay's width, here 400 / 100 = 4 points. Sizes and gaps are given
    // in units, while zone edges are fractions of the width or height.
    const double u = 4;
    // With these fractions the rail starts at x 336, is 64 wide, and runs from y 270.18 to 568.8.
    const QRectF rail(0.84 * 400, 0.38 * 711, 0.16 * 400, 0.42 * 711);

    // The first ring: 10 units, top 1% of the height below the rail's top, centred.
    const Item& avatar = overlay->items()[4];
    ASSERT_EQ(avatar.kind, Item::Kind::ring);
    EXPECT_DOUBLE_EQ(avatar.frame.width(), 10 * u);
    EXPECT_DOUBLE_EQ(avatar.frame.center().x(), rail.center().x());
    // 270.18 + 7.11 puts the ring's top at 277.29, and its 40 points of height end at 317.29.
    EXPECT_DOUBLE_EQ(avatar.frame.top(), rail.top() + 0.01 * 711);
    EXPECT_DOUBLE_EQ(avatar.borderWidth, 0.5 * u);
    // No corner radius is set on this ring, unlike the square one in the Reels mock, which carries
    // an explicit value.
    EXPECT_FALSE(avatar.cornerRadius);

    // The heart: after the ring's 2 units of extra space and the 3.6-unit gap.
    const Item& heart = itemWithSymbol(*overlay, QStringLiteral("heart.fill"));
    // 317.29 + 8 + 14.4 = 339.69. The ring's extra space is added to the normal gap and does not
    // replace it.
    EXPECT_DOUBLE_EQ(heart.frame.top(), avatar.frame.bottom() + 2 * u + 3.6 * u);
    EXPECT_DOUBLE_EQ(heart.frame.width(), 8.5 * u);

    // A count label wider than the rail stays centred under its icon.
    const Item& share = itemWithText(*overlay, QStringLiteral("Share"));
    const Item& shareIcon = itemWithSymbol(*overlay, QStringLiteral("arrowshape.turn.up.right.fill"));
    EXPECT_DOUBLE_EQ(share.frame.center().x(), shareIcon.frame.center().x());
    EXPECT_DOUBLE_EQ(share.frame.top(), shareIcon.frame.bottom() + 0.6 * u);

    // The pair in the top band is centred as a whole; the underline is under "For You".
    const Item& following = itemWithText(*overlay, QStringLiteral("Following"));
    const Item& forYou = itemWithText(*overlay, QStringLiteral("For You"));
    // Takes the middle of the span from the left edge of the first label to the right edge of the
    // second. It must be 200, half of 400, with half a point allowed for rounded text widths.
    EXPECT_NEAR(following.frame.left() + (forYou.frame.right() - following.frame.left()) / 2, 200, 0.5);
    EXPECT_DOUBLE_EQ(following.alpha, 0.7);
    const Item& underline = overlay->items()[2];
    EXPECT_EQ(underline.kind, Item::Kind::bar);
    // The underline hangs on the label's measured frame, so it moves with the text.
    EXPECT_DOUBLE_EQ(underline.frame.left(), forYou.frame.left());
    EXPECT_DOUBLE_EQ(underline.frame.height(), 0.7 * u);

    // The bottom block starts 3% of the height into the bottom band, left of the rail.
    const Item& name = itemWithText(*overlay, QStringLiteral("@yourname"));
    EXPECT_DOUBLE_EQ(name.frame.left(), 0.035 * 400);
    EXPECT_DOUBLE_EQ(name.frame.top(), 0.80 * 711 + 0.03 * 711);
    // The label fills the space up to 2% of the width before the rail: from 14 to 336 - 8 = 328.
    // Text that grows longer therefore cannot run under the rail's icons.
    EXPECT_DOUBLE_EQ(name.frame.right(), rail.left() - 0.02 * 400);
    const Item& caption = itemWithText(*overlay, QStringLiteral("Your caption shows here, two lines at most before … more"));
    EXPECT_DOUBLE_EQ(caption.frame.top(), name.frame.bottom() + 1.4 * u);
    // The height is measured with the item's own font, so the limit of two lines holds whichever
    // font the platform supplies. The extra point allows for rounding.
    EXPECT_LE(caption.frame.height(), 2 * QFontMetricsF(caption.font).lineSpacing() + 1);
}

TEST(SafeZoneOverlayTest, ReelsProfileRowPlacesAvatarNameAndFollowButton)
{
    auto overlay = overlayOf(SafeZonePlatform::reels, QSizeF(400, 711));
    const double u = 4;
    const Item& name = itemWithText(*overlay, QStringLiteral("yourname"));
    const Item& follow = itemWithText(*overlay, QStringLiteral("Follow"));
    // The left margin is 16, the avatar 28 and the gap 8, so the name starts at 52.
    EXPECT_DOUBLE_EQ(name.frame.left(), 0.04 * 400 + 7 * u + 2 * u);
    // The button is placed from the name's right edge, so a longer name pushes it along.
    EXPECT_DOUBLE_EQ(follow.frame.left(), name.frame.right() + 2 * u);
    EXPECT_TRUE(follow.bordered);
    EXPECT_DOUBLE_EQ(follow.cornerRadius.value_or(0), 1.6 * u);
    const Item& camera = itemWithSymbol(*overlay, QStringLiteral("camera"));
    EXPECT_DOUBLE_EQ(camera.frame.right(), 0.955 * 400);
    // The square ring at the rail's foot has corners of 1.6 units.
    const Item& tile = overlay->items()[2 + 5];
    ASSERT_EQ(tile.kind, Item::Kind::ring);
    EXPECT_DOUBLE_EQ(tile.cornerRadius.value_or(0), 1.6 * u);
}

TEST(SafeZoneOverlayTest, EveryMockIconHasASymbolToDraw)
{
    // A symbol name missing from the symbol set would give a null image and leave a gap in the
    // mock, which the frame checks above would not notice.
    for (SafeZonePlatform platform : {SafeZonePlatform::tikTok, SafeZonePlatform::reels}) {
        auto overlay = overlayOf(platform, QSizeF(360, 640));
        for (const Item& item : overlay->items())
            if (item.kind == Item::Kind::icon)
                EXPECT_FALSE(ui::systemSymbolImage(item.symbol, 40, ui::SymbolWeight::semibold).isNull())
                    << item.symbol.toStdString();
    }
}

TEST(SafeZoneOverlayTest, GuideGlyphIsATemplateOfTheDesignPath)
{
    // Only alpha is checked, because a template supplies a shape and takes its colour from where
    // it is used.
    const QImage glyph = SafeZoneOverlayView::iconImage(24);
    ASSERT_EQ(glyph.size(), QSize(24, 24));
    // On the phone's outline and the top rule; empty in the corners and between rules.
    EXPECT_GT(qAlpha(glyph.pixel(5, 12)), 128);
    EXPECT_GT(qAlpha(glyph.pixel(12, 6)), 128);
    EXPECT_GT(qAlpha(glyph.pixel(15, 13)), 128);
    EXPECT_EQ(qAlpha(glyph.pixel(0, 0)), 0);
    // This pixel lies inside the outline, so a glyph filled solid would fail here.
    EXPECT_EQ(qAlpha(glyph.pixel(10, 12)), 0);
    EXPECT_EQ(SafeZoneOverlayView::iconImage(48).size(), QSize(48, 48));
}

// Both mocks over a frame, saved for looking at.
TEST(SafeZoneOverlayTest, ChromesOverAFrameRender)
{
    for (SafeZonePlatform platform : {SafeZonePlatform::tikTok, SafeZonePlatform::reels}) {
        ui::View frame;
        ui::setFrame(&frame, QRectF(0, 0, 360, 640));
        QImage picture(360, 640, QImage::Format_RGB32);
        {
            // The painter lives in its own block so that it has finished with the picture before
            // the picture is used as a pattern. The first fill covers the whole image, whose
            // pixels start out uninitialised.
            QPainter painter(&picture);
            QLinearGradient gradient(0, 0, 360, 640);
            gradient.setColorAt(0, QColor(230, 170, 90));
            gradient.setColorAt(1, QColor(40, 90, 140));
            painter.fillRect(picture.rect(), gradient);
            painter.fillRect(QRectF(120, 220, 120, 200), QColor(240, 235, 220));
        }
        frame.setBackgroundColor(ui::Color::pattern(picture));
        // Grabbed before the overlay exists, so any difference from the later grab comes from the
        // mock alone.
        const QImage bare = frame.grab().toImage();
        // The frame is the parent and deletes the overlay when it goes out of scope at the end of
        // each round.
        auto* overlay = new SafeZoneOverlayView(&frame);
        overlay->setUp();
        overlay->setPlatform(platform);
        ui::addSubview(&frame, overlay);
        ui::setFrame(overlay, frame.bounds());
        overlay->layoutIfNeeded();
        const QImage image = frame.grab().toImage();
        const QString name = platform == SafeZonePlatform::tikTok ? QStringLiteral("tiktok") : QStringLiteral("reels");
        ui::test::saveScreenshot(image, QStringLiteral("safezone-%1").arg(name));
        // The mock lightens the picture in each band and leaves its middle alone.
        auto lightened = [&](const QRect& area) {
            int count = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    count += qGray(image.pixel(x, y)) > qGray(bare.pixel(x, y)) + 40;
            return count;
        };
        // The three areas are the top band, the rail and the bottom band left of the rail. More
        // than 50 bright pixels shows that something was drawn there without tying the test to
        // exact glyph shapes.
        EXPECT_GT(lightened(QRect(0, 0, 360, 70)), 50) << name.toStdString();
        EXPECT_GT(lightened(QRect(300, 250, 60, 250)), 50) << name.toStdString();
        EXPECT_GT(lightened(QRect(0, 520, 300, 120)), 50) << name.toStdString();
        EXPECT_EQ(lightened(QRect(60, 200, 200, 200)), 0) << name.toStdString();
    }
}

} // namespace
} // namespace YDVideoEditorCore
