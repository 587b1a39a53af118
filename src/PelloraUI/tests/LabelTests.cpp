#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace PelloraUI;
using YDDesignSystem::AppTheme;

struct LabelFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(AppTheme::light);
    ComponentTheme theme{provider};
};

TEST(PelloraTextTest, RangesIgnoreCaseAndDiacriticsAndNeverOverlap)
{
    const QString text = QStringLiteral("Cat and c\u00e4t");
    EXPECT_EQ(PelloraText::ranges(QStringLiteral(" cat "), text), (std::vector<TextRange>{{0, 3}, {8, 3}}));
    EXPECT_TRUE(PelloraText::ranges(QStringLiteral("  "), text).empty());
    EXPECT_EQ(PelloraText::ranges(QStringLiteral("aa"), QStringLiteral("aaaa")).size(), 2u);
}

TEST(PelloraTextTest, WordRangesMatchWholeWordsWithFoldedPunctuation)
{
    struct Case {
        const char16_t* word;
        const char16_t* text;
        std::vector<TextRange> expected;
    };
    const std::vector<Case> cases = {
        {u"cat", u"concatenate, cat", {{13, 3}}},
        {u"don't", u"I don\u2019t know", {{2, 5}}},
        {u"well-known", u"a well\u2013known fact", {{2, 10}}},
        {u"cat", u"cat's", {{0, 3}}},
        {u"!", u"yes! no!", {{3, 1}, {7, 1}}},
        {u"  ", u"anything", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PelloraText::wordRanges(QString::fromUtf16(c.word), QString::fromUtf16(c.text)), c.expected)
            << QString::fromUtf16(c.word).toStdString();
}

TEST(PelloraTextTest, TheStrongWordIsItsLastOccurrence)
{
    const auto text = PelloraText::withStrongWord(QStringLiteral("Paris, Texas or Paris"), QStringLiteral("Paris"));
    EXPECT_EQ(text.strongs, (std::vector<TextRange>{{16, 5}}));
    EXPECT_TRUE(PelloraText::withStrongWord(QStringLiteral("Paris"), QString()).strongs.empty());
}

TEST_F(LabelFixture, ANewOrEmptiedLabelShowsNothing)
{
    PelloraLabel label(theme, PelloraType::Style::body, &ColorTokens::textPrimary);
    EXPECT_FALSE(label.value());
    EXPECT_EQ(label.sizeThatFits(QSizeF(200, -1)), QSizeF(0, 0));
    label.setText(QStringLiteral("Hello"));
    EXPECT_GT(label.sizeThatFits(QSizeF(200, -1)).height(), 0);
    label.setText(std::nullopt);
    EXPECT_FALSE(label.value());
    EXPECT_TRUE(label.markRects().empty());
}

TEST_F(LabelFixture, LinesHaveTheStyleFixedHeightScaledWithTheTextSize)
{
    PelloraLabel label(theme, PelloraType::Style::body, &ColorTokens::textPrimary);
    label.setText(QStringLiteral("one"));
    EXPECT_EQ(label.sizeThatFits(QSizeF(300, -1)).height(), 22);
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::extraExtraExtraLarge; });
    EXPECT_GT(label.lineHeight(), 22);
    EXPECT_EQ(label.sizeThatFits(QSizeF(300, -1)).height(), label.lineHeight());
}

TEST_F(LabelFixture, ALineBreakStartsANewLineWithRoomToSpare)
{
    PelloraLabel label(theme, PelloraType::Style::body, &ColorTokens::textPrimary);
    label.setText(QStringLiteral("A picture named Logo\nAdded Jan 3"));
    EXPECT_EQ(label.sizeThatFits(QSizeF(1000, -1)).height(), 2 * label.lineHeight());
    label.setNumberOfLines(1);
    EXPECT_EQ(label.sizeThatFits(QSizeF(1000, -1)).height(), label.lineHeight()) << "a line limit still holds";
}

// Narrower than its longest word, a label measures as wide as that word: words part at
// spaces, tabs and line breaks, and a no-break space holds two together.
TEST_F(LabelFixture, ANarrowMeasureIsAsWideAsTheLongestWord)
{
    const auto natural = [&](const QString& text) {
        PelloraLabel alone(theme, PelloraType::Style::body, &ColorTokens::textPrimary);
        alone.setText(text);
        return alone.sizeThatFits(QSizeF(-1, -1)).width();
    };
    struct Case {
        QString text;
        QString longest;
    };
    for (const Case& c : {Case{"go\twalking", "walking"}, Case{"a\nwalking b", "walking"},
                          Case{"x\n\nwalking\r\fb", "walking"},
                          Case{QStringLiteral("go walk\u00A0together"), QStringLiteral("walk\u00A0together")}}) {
        PelloraLabel label(theme, PelloraType::Style::body, &ColorTokens::textPrimary);
        label.setText(c.text);
        EXPECT_EQ(label.sizeThatFits(QSizeF(20, -1)).width(), natural(c.longest)) << c.text.toStdString();
    }
    EXPECT_GT(natural(QStringLiteral("walk\u00A0together")), natural(QStringLiteral("together")) + 10);
}

TEST_F(LabelFixture, AMarkAcrossTwoLinesGivesTwoPatchesAndStopsAtTheNeighbour)
{
    PelloraLabel label(theme, PelloraType::Style::body, &ColorTokens::textPrimary);
    const QString text = QStringLiteral("alpha beta gamma delta");
    label.setValue(PelloraText(text, PelloraText::ranges(QStringLiteral("beta gamma"), text)));
    const double oneLine = label.sizeThatFits(QSizeF(1000, -1)).width();
    ui::test::showWindow(&label, QSize(int(oneLine * 0.45), 100));
    label.layoutIfNeeded();
    const auto rects = label.markRects();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_LT(rects[0].top(), rects[1].top());

    // "ab" with only "b" marked: the patch starts where "a" ends.
    PelloraLabel pair(theme, PelloraType::Style::body, &ColorTokens::textPrimary);
    pair.setValue(PelloraText(QStringLiteral("ab"), {TextRange{1, 1}}));
    ui::test::showWindow(&pair, QSize(200, 40));
    pair.layoutIfNeeded();
    const auto patch = pair.markRects();
    ASSERT_EQ(patch.size(), 1u);
    PelloraLabel first(theme, PelloraType::Style::body, &ColorTokens::textPrimary);
    first.setText(QStringLiteral("a"));
    EXPECT_NEAR(patch[0].left(), first.sizeThatFits(QSizeF(200, -1)).width(), 1.0);
    // Vertically centred in a label taller than its text.
    EXPECT_GT(patch[0].top(), 5);
}

TEST_F(LabelFixture, MarksAreDrawnInHighlighterUnderOnHighlighterInk)
{
    PelloraLabel label(theme, PelloraType::Style::headline, &ColorTokens::textPrimary);
    label.setValue(PelloraText(QStringLiteral("MMMM"), {TextRange{0, 4}}));
    ui::test::showWindow(&label, QSize(200, 40));
    label.layoutIfNeeded();
    const QImage image = ui::test::render(&label);
    const QRectF patch = label.markRects().at(0);
    const QColor corner = image.pixelColor(QPoint(int(patch.left() + 2), int(patch.bottom() - 2)));
    EXPECT_EQ(corner.name().toUpper(), QStringLiteral("#FFD84D"));
}

// A label keeps its measures and its drawn lines (and, for emoji or large text, a picture) between
// asks. Each change below comes after the label was measured at several widths and
// drawn; it must then measure and draw exactly as a new label made that way at once.
TEST_F(LabelFixture, AChangeAfterMeasuresAndADrawEndsLikeALabelMadeThatWay)
{
    const QString words = QStringLiteral("alpha beta gamma delta epsilon zeta eta");
    const QString emoji = QStringLiteral("\U0001F4B8 $1K to $3K");
    struct Case {
        const char* change;
        QString text;
        std::function<void(PelloraLabel&)> apply;
        PelloraType::Style style = PelloraType::Style::body;
    };
    const std::vector<Case> cases = {
        {"a longer text", words,
         [](PelloraLabel& l) { l.setText(QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa")); }},
        {"a strong range on the same text", words,
         [&](PelloraLabel& l) { l.setValue(PelloraText::withStrongWord(words, QStringLiteral("gamma"))); }},
        {"a larger style", words, [](PelloraLabel& l) { l.setStyle(PelloraType::Style::title); }},
        {"one line at the same width", words,
         [](PelloraLabel& l) {
             l.setNumberOfLines(1);
             l.setNeedsLayout();
         }},
        {"centred", words, [](PelloraLabel& l) { l.setTextAlignment(Qt::AlignHCenter); }},
        {"another colour", words, [](PelloraLabel& l) { l.setColor(&ColorTokens::textMuted); }},
        {"the text size", words,
         [](PelloraLabel&) {
             ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::extraExtraLarge; });
         }},
        {"a cap under the text size", words,
         [](PelloraLabel& l) {
             ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::extraExtraLarge; });
             l.setMaximumContentSizeCategory(ui::ContentSizeCategory::large);
         }},
        {"a narrower frame", words, [](PelloraLabel& l) { l.resize(130, 120); }},
        {"a taller frame", words, [](PelloraLabel& l) { l.resize(l.width(), 160); }},
        {"new emoji text", emoji, [](PelloraLabel& l) { l.setText(QStringLiteral("\U0001F4B0 $3K to $5K")); }},
        {"emoji in another colour", emoji, [](PelloraLabel& l) { l.setColor(&ColorTokens::textMuted); }},
        {"emoji in a narrower frame", emoji, [](PelloraLabel& l) { l.resize(90, 120); }},
        {"emoji under a dark override", emoji,
         [](PelloraLabel& l) { ui::setOverrideUserInterfaceStyle(&l, ui::UserInterfaceStyle::dark); }},
        // Large enough at twice the pixels to be drawn through the picture too.
        {"a new large figure", QStringLiteral("$1K"), [](PelloraLabel& l) { l.setText(QStringLiteral("$5K")); },
         PelloraType::Style::numeral},
        {"a large figure in another colour", QStringLiteral("$1K"),
         [](PelloraLabel& l) { l.setColor(&ColorTokens::textMuted); }, PelloraType::Style::numeral},
    };
    // Drawn as into a window at twice the pixels, where the device scale is the painter's.
    const auto renderedTwice = [](QWidget& widget) {
        QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        widget.render(&painter);
        painter.end();
        return image;
    };
    const QSize size(220, 120);
    const std::vector<double> widths = {220, 130, 90, -1};
    for (const Case& c : cases) {
        ui::updateSystemSettings([](ui::SystemSettings& s) { s = {}; });
        PelloraLabel changed(theme, c.style, &ColorTokens::textPrimary);
        changed.setText(c.text);
        ui::test::showWindow(&changed, size);
        changed.layoutIfNeeded();
        for (double width : widths)
            (void)changed.sizeThatFits(QSizeF(width, -1));
        (void)ui::test::render(&changed);
        c.apply(changed);
        ui::test::drainEvents();
        changed.layoutIfNeeded();

        PelloraLabel made(theme, c.style, &ColorTokens::textPrimary);
        made.setText(c.text);
        c.apply(made);
        ui::test::showWindow(&made, changed.size());
        made.layoutIfNeeded();
        for (double width : widths)
            EXPECT_EQ(changed.sizeThatFits(QSizeF(width, -1)), made.sizeThatFits(QSizeF(width, -1)))
                << c.change << " at " << width;
        EXPECT_EQ(changed.sizeHint(), made.sizeHint()) << c.change;
        EXPECT_EQ(ui::test::render(&changed), ui::test::render(&made)) << c.change;
        EXPECT_EQ(renderedTwice(changed), renderedTwice(made)) << c.change << " at twice the pixels";
    }
}

TEST_F(LabelFixture, ThemeAndTextSizeChangesRerenderAndTheWordMarkReadsTovoAI)
{
    PelloraLabel label(theme, PelloraType::Style::body, &ColorTokens::textPrimary);
    const int before = label.renderCount();
    provider->setTheme(AppTheme::dark);
    ui::test::drainEvents();
    EXPECT_GT(label.renderCount(), before);
    EXPECT_EQ(label.colors().background, provider->colors().background);

    std::unique_ptr<PelloraLabel> mark(PelloraLabel::wordMark(theme));
    EXPECT_EQ(mark->text(), QStringLiteral("tovo ai."));
    EXPECT_EQ(mark->value()->accents, (std::vector<TextRange>{{7, 1}}));
    EXPECT_EQ(mark->accessibilityLabel(), QStringLiteral("Tovo AI"));
}

} // namespace
