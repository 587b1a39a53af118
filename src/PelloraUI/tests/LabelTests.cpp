#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/testing/WidgetTesting.h"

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
