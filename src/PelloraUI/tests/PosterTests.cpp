#include "PelloraUI/cells/PelloraVideoPosterCell.h"
#include "PelloraUI/intro/PelloraVideoFrameView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace poster_tests {
namespace {

using namespace PelloraUI;

struct PosterFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(YDDesignSystem::AppTheme::light);
    ComponentTheme theme{provider};
    ColorTokens colors() const { return provider->colors(); }
};

QImage filled(QColor color)
{
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

TEST_F(PosterFixture, ToneWrapsOverTheFourPosterTones)
{
    PelloraPosterView poster(theme, 6);
    EXPECT_FALSE(poster.isAccessibilityElement());
    const auto tones = PelloraColors::posterTones(colors());
    for (const auto& [tone, index] : std::vector<std::pair<int, int>>{
             {0, 0}, {4, 0}, {8, 0}, {-4, 0}, {5, 1}, {-1, 3}, {-6, 2}, {3, 3}}) {
        poster.setTone(tone);
        EXPECT_EQ(poster.backgroundColor(), tones[std::size_t(index)]) << tone;
    }
    provider->setTheme(YDDesignSystem::AppTheme::dark);
    ui::test::drainEvents();
    EXPECT_EQ(poster.backgroundColor(), PelloraColors::posterTones(provider->colors())[3]);
}

TEST_F(PosterFixture, PictureCoversTheToneUntilCleared)
{
    PelloraPosterView poster(theme, 6);
    poster.resize(40, 60);
    poster.setImage(filled(Qt::red));
    EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(ui::test::render(&poster), QPointF(20, 30)), Qt::red));
    poster.setImage(QImage());
    const QColor tone = PelloraColors::posterTones(colors())[0].qColor(ui::applicationTraitCollection());
    EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(ui::test::render(&poster), QPointF(20, 30)), tone));
}

// A recycled cell never shows the picture of the video it showed before, however late
// that picture arrives.
TEST_F(PosterFixture, RecycledCellsNeverShowTheFormerPicture)
{
    PelloraVideoPosterCell cell;
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<bool> formerStarted{false};
    std::atomic<bool> formerRead{false};
    PelloraVideoPoster former{.loadImage = [opened, &formerStarted, &formerRead] {
                                  formerStarted = true;
                                  opened.wait();
                                  formerRead = true;
                                  return filled(Qt::red);
                              },
                              .tone = 1,
                              .name = QStringLiteral("Former")};
    cell.configure(former, theme);
    EXPECT_TRUE(cell.poster()->image().isNull());
    EXPECT_TRUE(cell.poster()->isLoading());
    // The read is under way off the main thread; the main thread keeps turning.
    ui::test::runUntil([&] { return formerStarted.load(); });

    // Reused for a video whose poster is not known yet: its tone, no picture, even once
    // the former picture has been read.
    cell.configure(PelloraVideoPoster{.tone = 2, .name = QStringLiteral("Next")}, theme);
    gate.set_value();
    ui::test::runUntil([&] { return formerRead.load(); });
    ui::test::drainEvents();
    EXPECT_TRUE(cell.poster()->image().isNull());
    EXPECT_EQ(cell.poster()->tone(), 2);

    // Reused again with a picture to load: that picture, not the late one.
    cell.configure(PelloraVideoPoster{.loadImage = [] { return filled(Qt::blue); }, .name = QStringLiteral("Third")},
                   theme);
    ui::test::runUntil([&] { return !cell.poster()->isLoading(); });
    EXPECT_EQ(cell.poster()->image().pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(PosterFixture, MarksShowOneThingAtTheTopRight)
{
    PelloraVideoPosterCell cell;
    cell.setPicked(true); // before the parts: nothing to draw yet
    cell.configure(PelloraVideoPoster{.tone = 0,
                                      .length = QStringLiteral("1:05"),
                                      .versions = PelloraVideoPoster::Count{"3", "3 versions"},
                                      .name = QStringLiteral("Trip"),
                                      .meta = QStringLiteral("Today")},
                   theme);
    struct Case {
        bool drop;
        std::optional<bool> picked;
        bool dropMark, pickMark, pickOn, versions;
        double border;
    };
    for (const Case& c : std::vector<Case>{{true, true, true, false, true, false, 2},
                                           {false, std::nullopt, false, false, false, true, 0},
                                           {false, false, false, true, false, false, 0},
                                           {false, true, false, true, true, false, 0},
                                           {true, std::nullopt, true, false, false, false, 2}}) {
        cell.setDropTarget(c.drop);
        cell.setPicked(c.picked);
        EXPECT_EQ(!cell.dropMark()->isHidden(), c.dropMark);
        EXPECT_EQ(!cell.pickMark()->isHidden(), c.pickMark);
        EXPECT_EQ(cell.pickMark()->isOn(), c.pickOn);
        EXPECT_EQ(!cell.versionsPill()->isHidden(), c.versions);
        EXPECT_EQ(cell.posterBorderWidth(), c.border);
        EXPECT_EQ(cell.accessibilityTraits().testFlag(ui::AccessibilityTrait::selected), c.picked == true);
        EXPECT_FALSE(cell.lengthPill()->isHidden());
    }
    EXPECT_EQ(cell.posterBorderColor(), colors().accent.qColor(ui::applicationTraitCollection()));
    const int marks = cell.markApplications();
    cell.setDropTarget(true);
    cell.setPicked(std::nullopt);
    EXPECT_EQ(cell.markApplications(), marks);
}

// The focus ring goes round the poster: round the whole cell it crossed the first letters
// of the name and the meta, which run to the cell's edges.
TEST_F(PosterFixture, FocusRingGoesRoundThePosterAndLeavesTheTextsClear)
{
    PelloraVideoPosterCell cell;
    cell.resize(160, 300);
    EXPECT_FALSE(cell.focusHaloShape().isEmpty()) << "before its parts, the cell's own ring";
    cell.configure(PelloraVideoPoster{.tone = 0, .name = QStringLiteral("Beach day"), .meta = QStringLiteral("2 clips")},
                   theme);
    cell.resize(cell.sizeThatFits(QSizeF(160, -1)).toSize());
    cell.layoutIfNeeded();
    const QRectF ring = cell.focusHaloShape().boundingRect();
    const QRectF poster = QRectF(cell.poster()->geometry());
    EXPECT_TRUE(poster.contains(ring)) << "the ring is cut off by the poster's edge or strays past it";
    EXPECT_GT(ring.width(), poster.width() - 4);
    for (const ui::View* text : {static_cast<const ui::View*>(cell.nameLabel()), static_cast<const ui::View*>(cell.metaLabel())}) {
        ASSERT_FALSE(text->geometry().isEmpty());
        EXPECT_FALSE(ring.intersects(QRectF(text->geometry()))) << "the ring crosses a text";
    }
}

TEST_F(PosterFixture, PosterCellSpeaksNameCountLengthAndMeta)
{
    PelloraVideoPosterCell cell;
    EXPECT_EQ(cell.liftPath().boundingRect(), QRectF(cell.rect()));
    cell.configure(PelloraVideoPoster{.length = QStringLiteral("0:48"),
                                      .versions = PelloraVideoPoster::Count{"2", "2 versions"},
                                      .name = QStringLiteral("Recipe"),
                                      .meta = QStringLiteral("Edited today")},
                   theme);
    EXPECT_EQ(cell.accessibilityLabel(), QStringLiteral("Recipe"));
    EXPECT_EQ(cell.accessibilityValue(), QStringLiteral("2 versions, 0:48, Edited today"));
    EXPECT_EQ(cell.accessibilityTraits(), ui::AccessibilityTrait::button);
    cell.configure(PelloraVideoPoster{.name = QStringLiteral("Recipe"), .meta = QStringLiteral("Edited today")}, theme);
    EXPECT_EQ(cell.accessibilityValue(), QStringLiteral("Edited today"));
    EXPECT_TRUE(cell.lengthPill()->isHidden());
    EXPECT_TRUE(cell.versionsPill()->isHidden());

    cell.resize(108, int(cell.sizeThatFits(QSizeF(108, -1)).height()));
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.poster()->geometry(), QRect(0, 0, 108, 192));
    EXPECT_EQ(cell.liftPath().boundingRect(), QRectF(0, 0, 108, 192));
    cell.setHighlighted(true);
    EXPECT_DOUBLE_EQ(cell.content()->alpha(), 0.9);
    cell.setHighlighted(false);
    EXPECT_DOUBLE_EQ(cell.content()->alpha(), 1);

    EXPECT_EQ(cell.nameLabel()->numberOfLines(), 1);
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::extraExtraExtraLarge; });
    const double capped = ui::pointSize(cell.lengthPill()->label()->font());
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityLarge; });
    EXPECT_EQ(cell.nameLabel()->numberOfLines(), 2);
    EXPECT_EQ(ui::pointSize(cell.lengthPill()->label()->font()), capped);
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::large; });
    EXPECT_EQ(cell.nameLabel()->numberOfLines(), 1);
}

TEST_F(PosterFixture, FrameViewShowsOnlyWhatItsHolderSets)
{
    PelloraVideoFrameView frame(theme, 8);
    EXPECT_EQ(frame.backgroundColor(), PelloraColors::posterTones(colors())[0]);
    EXPECT_TRUE(frame.lengthPill()->isHidden());
    EXPECT_TRUE(frame.madePill()->isHidden());
    EXPECT_EQ(frame.rimWidth(), 0);
    EXPECT_FALSE(frame.isAccessibilityElement());

    frame.setLength(QStringLiteral("0:30"));
    EXPECT_FALSE(frame.lengthPill()->isHidden());
    const int renders = frame.lengthLabel()->renderCount();
    frame.setLength(QStringLiteral("0:30"));
    EXPECT_EQ(frame.lengthLabel()->renderCount(), renders);
    frame.setLength(std::nullopt);
    EXPECT_TRUE(frame.lengthPill()->isHidden());

    frame.setMade(QStringLiteral("$1,240"));
    frame.resize(180, 320);
    frame.layoutIfNeeded();
    const QRect made = frame.madePill()->geometry();
    EXPECT_EQ(made.top() + made.height(), 320 - 12);
    EXPECT_NEAR(made.center().x(), 90, 1);
    frame.setMade(std::nullopt);
    EXPECT_TRUE(frame.madePill()->isHidden());

    frame.setCaption(PelloraVideoFrameView::Caption{filled(Qt::white), QStringLiteral("Three tips")});
    EXPECT_TRUE(frame.isAccessibilityElement());
    EXPECT_EQ(frame.accessibilityLabel(), QStringLiteral("Three tips"));
    frame.setCaption(std::nullopt);
    EXPECT_FALSE(frame.isAccessibilityElement());
    EXPECT_EQ(frame.accessibilityLabel(), QString());

    frame.setHasRim(true);
    EXPECT_EQ(frame.rimWidth(), 3);
    provider->setTheme(YDDesignSystem::AppTheme::dark);
    ui::test::drainEvents();
    EXPECT_EQ(frame.rimWidth(), 3);
    EXPECT_EQ(frame.rimColor(), provider->colors().textOnDark.qColor(frame.traitCollection()));
}

} // namespace
} // namespace poster_tests
