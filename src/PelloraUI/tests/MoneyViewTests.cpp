// The balance card, the earnings badge, the payout banner and the feed post mock.
#include "PelloraUI/earnings/PelloraBalanceCard.h"
#include "PelloraUI/intro/PelloraFeedPostView.h"
#include "PelloraUI/lists/PelloraEarningsBadge.h"
#include "PelloraUI/lists/PelloraPayoutBanner.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraUI;

// Runs each test in a US English locale, the one the formatting cases are written for.
class MoneyTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    ComponentTheme theme{PelloraPalette::lightProvider()};
};

// MARK: - Balance card

// The kit's labels inside a view, in creation order (they carry no meta-object of their own).
std::vector<PelloraLabel*> labelsIn(QWidget* view)
{
    std::vector<PelloraLabel*> labels;
    for (QWidget* child : view->findChildren<QWidget*>())
        if (auto* label = dynamic_cast<PelloraLabel*>(child))
            labels.push_back(label);
    return labels;
}

std::vector<QString> rowTitles(const PelloraBalanceCard& card)
{
    std::vector<QString> titles;
    for (QWidget* row : card.split()->arrangedSubviews()) {
        const auto labels = labelsIn(row);
        titles.push_back(labels.empty() ? QString() : labels.front()->text());
    }
    return titles;
}

TEST_F(MoneyTest, BalanceCardShowsItsSplitOnlyWhenGiven)
{
    PelloraBalanceCard card(theme);
    EXPECT_TRUE(card.caption()->isHidden());
    EXPECT_TRUE(card.split()->isHidden());

    card.configure(QStringLiteral("$1,204"), QString(), std::nullopt, QStringLiteral("Balance, $1,204"));
    EXPECT_TRUE(card.detail()->isHidden());
    EXPECT_TRUE(card.caption()->isHidden());
    EXPECT_TRUE(card.split()->isHidden());
    EXPECT_EQ(card.accessibilityLabel(), QStringLiteral("Balance, $1,204"));
    EXPECT_TRUE(card.isAccessibilityElement());
    EXPECT_EQ(card.accessibilityTraits(), ui::AccessibilityTraits(ui::AccessibilityTrait::staticText));

    card.configure(QStringLiteral("$1,204"), QStringLiteral("Paid monthly"), PelloraBalanceCard::Split{QStringLiteral("This month"), {}},
                   QStringLiteral("x"));
    EXPECT_FALSE(card.caption()->isHidden());
    EXPECT_FALSE(card.split()->isHidden());
    EXPECT_TRUE(card.split()->arrangedSubviews().empty());
    EXPECT_EQ(card.split()->layoutMargins().top, 8);

    using Row = PelloraBalanceCard::Row;
    card.configure(QStringLiteral("$1,204"), QStringLiteral("Paid monthly"),
                   PelloraBalanceCard::Split{QStringLiteral("Split"), {Row{QStringLiteral("A"), {}, QStringLiteral("$1")},
                                                                      Row{QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("$2")}}},
                   QStringLiteral("x"));
    card.configure(QStringLiteral("$1,204"), QStringLiteral("Paid monthly"),
                   PelloraBalanceCard::Split{QStringLiteral("Split"), {Row{QStringLiteral("C"), {}, QStringLiteral("$3")},
                                                                      Row{QStringLiteral("D"), {}, QStringLiteral("$4")},
                                                                      Row{QStringLiteral("E"), {}, QStringLiteral("$5")}}},
                   QStringLiteral("x"));
    EXPECT_EQ(rowTitles(card), (std::vector<QString>{QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")}));
    // A row without a detail shows only its title beside the figure.
    const auto labels = labelsIn(card.split()->arrangedSubviews().front());
    ASSERT_EQ(labels.size(), 3);
    EXPECT_TRUE(labels[1]->isHidden());
}

TEST_F(MoneyTest, BalanceShrinksOnOneLineAndSplitRowsStackAtLargeSizes)
{
    PelloraBalanceCard card(theme);
    card.configure(QStringLiteral("$123,456,789,012.34"), QStringLiteral("d"), std::nullopt, QStringLiteral("x"));
    ui::test::showWindow(&card, QSize(200, 160));
    EXPECT_EQ(card.balance()->numberOfLines(), 1);
    EXPECT_LT(card.balance()->fitScale(), 1.0);
    EXPECT_GE(card.balance()->fitScale(), 0.4);

    PelloraBalanceSplitRow row(theme, PelloraBalanceCard::Row{QStringLiteral("Referrals"), {}, QStringLiteral("$40")});
    EXPECT_EQ(row.columns()->axis(), ui::StackView::Axis::horizontal);
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityLarge; });
    EXPECT_EQ(row.columns()->axis(), ui::StackView::Axis::vertical);
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::large; });
    EXPECT_EQ(row.columns()->axis(), ui::StackView::Axis::horizontal);
}

// MARK: - Earnings badge

TEST_F(MoneyTest, EarningsAmountRoundsHalfAwayToWholeDollars)
{
    const std::vector<std::pair<double, QString>> cases{
        {0, QStringLiteral("$0")},       {12.4, QStringLiteral("$12")},  {12.5, QStringLiteral("$13")},
        {12.49, QStringLiteral("$12")},  {0.5, QStringLiteral("$1")},    {210, QStringLiteral("$210")},
        {2.5, QStringLiteral("$3")},     {-2.5, QStringLiteral("-$3")},  {-0.4, QStringLiteral("$0")},
        {1204.5, QStringLiteral("$1,205")},
    };
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(PelloraEarningsBadge::amountText(amount), text) << amount;
}

TEST_F(MoneyTest, EarningsBadgeShowsUpperCaseLabelAndSpeaksItUnchanged)
{
    PelloraEarningsBadge badge(theme, QStringLiteral("Earned so far"));
    EXPECT_EQ(badge.labelLine()->text(), QStringLiteral("EARNED SO FAR"));
    EXPECT_EQ(badge.labelLine()->numberOfLines(), 1);
    EXPECT_EQ(badge.figure()->text(), QStringLiteral("$0"));
    EXPECT_EQ(badge.accessibilityLabel(), QStringLiteral("Earned so far"));
    EXPECT_EQ(badge.accessibilityValue(), QStringLiteral("$0"));
    badge.setAmount(12.4);
    const int renders = badge.figure()->renderCount();
    badge.setAmount(12.2);
    EXPECT_EQ(badge.figure()->renderCount(), renders);
    EXPECT_EQ(badge.accessibilityValue(), QStringLiteral("$12"));
    badge.setAmount(12.5);
    EXPECT_EQ(badge.figure()->text(), QStringLiteral("$13"));
    EXPECT_EQ(badge.accessibilityValue(), QStringLiteral("$13"));
    EXPECT_GE(badge.sizeHint().height(), 40);
}

// MARK: - Payout banner

TEST_F(MoneyTest, PayoutBannerStrongensTheLastEmphasisAndSpeaksTitleAndMessage)
{
    struct Case {
        const char* name;
        QString message;
        QString emphasis;
        std::vector<TextRange> strongs;
    };
    const std::vector<Case> cases{
        {"twice", QStringLiteral("$40 now, $40 more Friday"), QStringLiteral("$40"), {TextRange{9, 3}}},
        {"absent", QStringLiteral("Paid on Friday"), QStringLiteral("Monday"), {}},
        {"empty", QStringLiteral("Paid on Friday"), QString(), {}},
    };
    for (const Case& c : cases) {
        PelloraPayoutBanner banner(theme, QStringLiteral("Payout"), QStringLiteral("Fri"), c.message, c.emphasis);
        ASSERT_TRUE(banner.messageLabel()->value()) << c.name;
        EXPECT_EQ(banner.messageLabel()->value()->strongs, c.strongs) << c.name;
        EXPECT_EQ(banner.accessibilityLabel(), QStringLiteral("Payout, ") + c.message) << c.name;
    }
}

TEST_F(MoneyTest, PayoutBannerKeepsTheNoteWholeAndRecoloursInPlace)
{
    PelloraPayoutBanner banner(theme, QStringLiteral("A very long payout title that cannot fit on the banner's line"),
                               QStringLiteral("Friday"), QStringLiteral("Your money is on its way."), QStringLiteral("money"));
    ui::test::showWindow(&banner, QSize(300, 90));
    const double noteWidth = ui::fittingSize(banner.noteLabel(), -1).width();
    EXPECT_GE(banner.noteLabel()->width(), std::floor(noteWidth));
    EXPECT_LT(banner.titleLabel()->width(), ui::fittingSize(banner.titleLabel(), -1).width());
}

TEST_F(MoneyTest, PayoutBannerRecoloursWithoutRebuilding)
{
    const ComponentTheme system(PelloraPalette::provider(YDDesignSystem::AppTheme::system));
    PelloraPayoutBanner banner(system, QStringLiteral("Payout"), QStringLiteral("Fri"), QStringLiteral("On its way"),
                               QStringLiteral("way"));
    PelloraLabel* title = banner.titleLabel();
    const QColor lightCard = banner.backgroundColor().qColor(banner.traitCollection());
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.darkAppearance = true; });
    EXPECT_EQ(banner.titleLabel(), title);
    EXPECT_NE(banner.backgroundColor().qColor(banner.traitCollection()), lightCard);
    EXPECT_EQ(banner.coin()->backgroundColor(), PelloraColors::highlighter(system.state().colors));
    EXPECT_EQ(banner.layerShadow().radius, 14);
    EXPECT_EQ(banner.layerShadow().offset, QPointF(0, 10));
}

// MARK: - Feed post

PelloraFeedPostView::Post post(bool withCaption)
{
    PelloraFeedPostView::Post p;
    p.handle = QStringLiteral("@maya.makes");
    p.label = QStringLiteral("Three ways to fold a shirt");
    p.action = QStringLiteral("Shop now");
    p.viewsWord = QStringLiteral("views");
    if (withCaption)
        p.caption = PelloraVideoFrameView::Caption{QImage(), QStringLiteral("Fold it like this")};
    return p;
}

TEST_F(MoneyTest, CountTextShortensThousands)
{
    const std::vector<std::pair<long long, QString>> cases{
        {0, QStringLiteral("0")},          {999, QStringLiteral("999")},         {1000, QStringLiteral("1K")},
        {1500, QStringLiteral("1.5K")},    {48200, QStringLiteral("48.2K")},     {999999, QStringLiteral("1,000K")},
        {1000000, QStringLiteral("1,000K")}, {2500000, QStringLiteral("2,500K")}, {3100, QStringLiteral("3.1K")},
    };
    for (const auto& [count, text] : cases)
        EXPECT_EQ(PelloraFeedPostView::countText(count), text) << count;
}

TEST_F(MoneyTest, FeedPostStartsAtZeroAndRendersOnlyChangedCounts)
{
    PelloraFeedPostView view(theme, post(false));
    ui::test::showWindow(&view, QSize(300, 540));
    EXPECT_EQ(view.viewsLabel()->text(), QStringLiteral("0 views"));
    EXPECT_EQ(view.likes()->text(), QStringLiteral("0"));
    EXPECT_EQ(view.comments()->text(), QStringLiteral("0"));
    EXPECT_EQ(view.shares()->text(), QStringLiteral("0"));
    EXPECT_EQ(view.played()->width(), 0);
    EXPECT_EQ(view.accessibilityLabel(), QStringLiteral("@maya.makes, Three ways to fold a shirt"));

    const int renders = view.countRenders();
    view.setCounts(PelloraFeedPostView::Counts{});
    EXPECT_EQ(view.countRenders(), renders);

    struct Case {
        double played;
        double fraction;
    };
    const double track = view.track()->width();
    for (const Case c : {Case{0.5, 0.5}, Case{-1, 0}, Case{2, 1}}) {
        view.setCounts(PelloraFeedPostView::Counts{48200, 3100, 212, 540, c.played});
        EXPECT_NEAR(view.played()->width(), track * c.fraction, 1) << c.played;
    }
    EXPECT_EQ(view.viewsLabel()->text(), QStringLiteral("48.2K views"));
    EXPECT_EQ(view.likes()->text(), QStringLiteral("3.1K"));
    EXPECT_EQ(view.comments()->text(), QStringLiteral("212"));

    // A new window size moves the shade and re-lays the played bar.
    view.resize(400, 600);
    ui::test::drainEvents();
    EXPECT_EQ(view.shadeFrame(), QRectF(0, 0, 400, 600));
    EXPECT_NEAR(view.played()->width(), view.track()->width(), 1);
}

TEST_F(MoneyTest, FeedPostSpeaksTheCaptionFirst)
{
    PelloraFeedPostView view(theme, post(true));
    EXPECT_EQ(view.accessibilityLabel(), QStringLiteral("Fold it like this @maya.makes, Three ways to fold a shirt"));
    ASSERT_EQ(view.shadeStops().size(), 4u);
    EXPECT_EQ(view.shadeStops()[3].first, 1);
    EXPECT_NEAR(view.shadeStops()[3].second.alphaF(), 0.55, 0.01);
}

} // namespace
