// Text cards: the default card of each kind and its name, and the drawn picture: its
// size in pixels per kind, a wide card scaled down, the same pixels in light and dark,
// and a rating drawn as full, half and empty stars.

#include "YDCreateOverlay/textcards/TextCardRenderer.h"
#include "platform/text/TextDevice.h"
#include "platform/ui/Fonts.h"

#include <QDir>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace YDCreateOverlay;

// Checks text cards as plain values (defaults, display name, blankness) and as the pictures
// TextCardRenderer makes of them. One fixed look supplies the fonts, colours and corner for both
// sides of a check: the renderer draws with it, and the expected sizes are worked out from the
// same fonts, so no text width is hard-coded. Layout is reckoned in points and the images have 3
// pixels a point, which is why expected sizes end in a factor of 3. Some pictures can also be
// written to a folder for viewing, with no effect on the results.
TextCardLook cardLook(bool capsule = false)
{
    return TextCardLook{{{"Night", ui::lightDark(QColor(24, 24, 28), QColor(240, 240, 240)),
                          ui::lightDark(QColor(255, 214, 10), QColor(10, 10, 10))}},
                        ui::systemFont(28, QFont::Bold),
                        ui::systemFont(15),
                        12,
                        capsule};
}

// Each text is rounded up to whole points on its own, so a row of two texts adds two whole
// numbers. Rounding only their sum could come out a point narrower.
double width(const QString& text, const QFont& font)
{
    return std::ceil(QFontMetricsF(font, text::layoutDevice()).horizontalAdvance(text));
}

// A failed rendering is recorded here but does not stop the test. The check matters because two
// null images compare equal, so a comparison of two failed drawings would otherwise pass.
QImage drawn(const TextCard& card, const TextCardLook& l = cardLook())
{
    const auto image = TextCardRenderer::render(card, l, l.colors[0].fill, l.colors[0].ink);
    EXPECT_TRUE(image);
    return image.value_or(QImage());
}

void keep(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("TOVO_SHOTS_DIR");
    // With the variable unset or empty nothing is written. mkpath also succeeds for a folder that
    // already exists.
    if (!folder.isEmpty() && QDir().mkpath(folder))
        image.save(folder + "/" + name + ".png");
}

TEST(TextCardTest, DefaultsNamesAndBlankCards)
{
    EXPECT_EQ(TextCard(TextCardKind::priceTag), TextCard(TextCardKind::priceTag, "$24", "", 5));
    EXPECT_EQ(TextCard(TextCardKind::discountCode), TextCard(TextCardKind::discountCode, "SAVE20", "", 5));
    EXPECT_EQ(TextCard(TextCardKind::linkInBio), TextCard(TextCardKind::linkInBio, "Link in bio", "", 5));
    EXPECT_EQ(TextCard(TextCardKind::starRating), TextCard(TextCardKind::starRating, "", "", 5));
    struct Case {
        TextCard card;
        QString name;
        bool blank;
    };
    // Texts are trimmed before they are judged or put in a name, so " \n" counts as blank and
    // leaves the bare kind. A star card takes its name from the rating, ignores its first line and
    // is not blank without one.
    const Case cases[] = {
        {TextCard(TextCardKind::priceTag, " $19 ", "$29", 5), "Price tag $19", false},
        {TextCard(TextCardKind::priceTag, " \n", "$29", 5), "Price tag", true},
        {TextCard(TextCardKind::discountCode, "  SAVE10 ", "10% off", 5), "Discount code SAVE10", false},
        {TextCard(TextCardKind::discountCode, "", "", 5), "Discount code", true},
        {TextCard(TextCardKind::linkInBio, "Shop now", "", 5), "Link in bio", false},
        {TextCard(TextCardKind::starRating, "", "", 4.5), "4.5 star rating", false},
        {TextCard(TextCardKind::starRating, "ignored", "", 5), "5 star rating", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.card.displayName(), c.name);
        EXPECT_EQ(c.card.isBlank(), c.blank) << c.name.toStdString();
    }
}

TEST(TextCardTest, SizesInPixelsPerKind)
{
    const TextCardLook l = cardLook();
    const double big = width("$24", l.bigFont);
    const double old = width("$30", l.smallFont);
    // A text row is 1.02 times its font size: 28.56 points for the big font, 15.3 for the small
    // one.
    const double rowOfBig = 1.02 * 28;
    const double rowOfSmall = 1.02 * 15;
    struct Case {
        TextCard card;
        double width;
        double height;
    };
    // The 56 and 32 are the padding of both sides together, 28 left and right, 16 above and below.
    // Five stars of 28 with four gaps of 4 make 156, so a star card is 212 points wide. A second
    // line adds a gap of 6 and a small row.
    const Case cases[] = {
        {TextCard(TextCardKind::priceTag), big + 56, rowOfBig + 32},
        {TextCard(TextCardKind::priceTag, "$24", "$30", 5), big + 10 + old + 56, rowOfBig + 32}, // one row
        {TextCard(TextCardKind::discountCode, "$24", "$30", 5), big + 56, rowOfBig + 6 + rowOfSmall + 32},
        {TextCard(TextCardKind::linkInBio, "$24", "$30", 5), big + 56, rowOfBig + 32}, // no second line
        {TextCard(TextCardKind::starRating), 5 * 28 + 16 + 56, 28 + 32},
        {TextCard(TextCardKind::starRating, "", "$30", 5), 5 * 28 + 16 + 56, 28 + 6 + rowOfSmall + 32},
        // Spaces around the texts change nothing.
        {TextCard(TextCardKind::priceTag, "  $24 ", " $30  ", 5), big + 10 + old + 56, rowOfBig + 32},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const QImage image = drawn(cases[i].card);
        // Points are rounded up before the scaling: 60.56 becomes 61 and then 183 pixels, where
        // rounding last would give 182.
        EXPECT_EQ(image.size(), QSize(int(std::ceil(cases[i].width)) * 3, int(std::ceil(cases[i].height)) * 3)) << i;
        EXPECT_EQ(image.devicePixelRatio(), 3);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << i; // outside the rounded corner
    }
    keep(drawn(TextCard(TextCardKind::priceTag, "$24", "$30", 5)), "text-card-price");
    keep(drawn(TextCard(TextCardKind::discountCode, "SAVE20", "20% off today", 5)), "text-card-code");

    // A capsule's corner is half its height: a point there is card with the look's
    // 12-point radius, and clear on a capsule.
    const QImage rounded = drawn(TextCard(TextCardKind::linkInBio));
    const QImage capsule = drawn(TextCard(TextCardKind::linkInBio), cardLook(true));
    // For a height of 183 the point is (22, 22). It lies about 20 pixels from the centre of a
    // 36-pixel corner, so inside, but about 98 from the centre of a capsule's 91.5-pixel corner,
    // so outside.
    const int h = capsule.height();
    EXPECT_EQ(qAlpha(rounded.pixel(h / 8, h / 8)), 255);
    EXPECT_EQ(qAlpha(capsule.pixel(h / 8, h / 8)), 0);
    EXPECT_EQ(qAlpha(capsule.pixel(capsule.width() / 2, 2)), 255); // the top edge is card
}

TEST(TextCardTest, AWideCardIsScaledDownToFourHundredPoints)
{
    TextCardLook l = cardLook();
    // A text that measures 600 points.
    QString text;
    // The next letter is measured before it is added, so the text ends at most 600 wide and less
    // than one W short of it.
    while (width(text + "W", l.bigFont) <= 600)
        text += "W";
    const double content = width(text, l.bigFont);
    const double cardWidth = content + 56;
    // The padding shrinks along with the text. A content of exactly 600 would give 400 / 656, and
    // the height of 60.56 would become 36.9, rounded up to 37 points or 111 pixels.
    const double fit = 400 / cardWidth;
    const QImage image = drawn(TextCard(TextCardKind::linkInBio, text, "", 5), l);
    EXPECT_EQ(image.width(), 1200);
    EXPECT_EQ(image.height(), int(std::ceil((1.02 * 28 + 32) * fit)) * 3);
}

TEST(TextCardTest, LightAndDarkGiveTheSamePixels)
{
    const TextCard card(TextCardKind::priceTag, "$24", "$30", 5);
    QImage light, dark;
    ui::TraitCollection traits;
    traits.userInterfaceStyle = ui::UserInterfaceStyle::light;
    // Drawing has to happen inside the call, where these traits are current; otherwise both images
    // would be made under the same style and prove nothing.
    ui::TraitCollection::performAsCurrent(traits, [&] { light = drawn(card); });
    traits.userInterfaceStyle = ui::UserInterfaceStyle::dark;
    ui::TraitCollection::performAsCurrent(traits, [&] { dark = drawn(card); });
    EXPECT_EQ(light, dark);
    // Equal images could both be dark, so this pins the light one. Row 6 is 2 points down, still
    // above the text, which starts after 16 points of padding.
    EXPECT_EQ(light.pixel(light.width() / 2, 6), qRgb(24, 24, 28)); // the light fill
}

TEST(TextCardTest, ARatingOfThreeAndAHalfDrawsThreeFullStarsAHalfAndAnEmptyOne)
{
    const QImage image = drawn(TextCard(TextCardKind::starRating, "", "", 3.5));
    keep(image, "text-card-stars");
    // Whether the ink covers a spot left or right of a star's middle (3 pixels a point):
    // both for a full star, the left only for a half star, neither inside an outline.
    const auto inked = [&](int star, bool left) {
        // Star 3, for instance, has its middle at 28 + 96 + 14 = 138 points, or pixel 414.
        const double middleX = (28 + star * (28 + 4) + 14) * 3.0;
        const double middleY = (16 + 14 + 1) * 3.0;
        // The patch is 3 points wide and lies 1.5 to 4.5 points from the middle on either side,
        // which keeps it off the line where a half star ends.
        const int x0 = int(middleX + (left ? -4.5 : 1.5) * 3);
        int count = 0, all = 0;
        for (int y = int(middleY) - 3; y < int(middleY) + 3; ++y)
            for (int x = x0; x < x0 + 3 * 3; ++x, ++all) {
                const QColor c = image.pixelColor(x, y);
                count += (c.red() > 128 && c.green() > 100) ? 1 : 0; // the yellow ink
            }
        // The patch has 9 x 6 = 54 pixels and 54 * 9 / 10 is 48 in whole numbers, so at least 49
        // must be ink.
        return count > all * 9 / 10;
    };
    for (int star = 0; star < 3; ++star) {
        EXPECT_TRUE(inked(star, true)) << star;
        EXPECT_TRUE(inked(star, false)) << star;
    }
    EXPECT_TRUE(inked(3, true));
    EXPECT_FALSE(inked(3, false));
    EXPECT_FALSE(inked(4, true));
    EXPECT_FALSE(inked(4, false));

    // Ratings are snapped and held to 1 ... 5.
    EXPECT_EQ(drawn(TextCard(TextCardKind::starRating, "", "", 0.2)), drawn(TextCard(TextCardKind::starRating, "", "", 1)));
    // In half steps 5.4 is nearest to 5.5, so it is the upper limit that brings it to 5.
    EXPECT_EQ(drawn(TextCard(TextCardKind::starRating, "", "", 5.4)), drawn(TextCard(TextCardKind::starRating, "", "", 5)));
}

} // namespace
