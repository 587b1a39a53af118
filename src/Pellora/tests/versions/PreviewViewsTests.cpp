// The take preview's small views offscreen: what a page shows for each link state and
// player, the video's gravity by the picture's shape, the picture and the shade drawn as
// one plain draw of each would, the stacks that let touches through between their
// controls, and the zoom growing out of the tile of the page shown.

#include "Pellora/versions/PreviewFactory.h"
#include "Pellora/versions/PreviewPageCell.h"
#include "Pellora/versions/PreviewPassThroughStack.h"
#include "Pellora/versions/PreviewPlayback.h"
#include "Pellora/versions/PreviewShade.h"
#include "Pellora/versions/PreviewVideoView.h"
#include "Pellora/versions/PreviewViewController.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "platform/ui/testing/input/SyntheticInput.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>


#include <gtest/gtest.h>

using namespace Pellora;
using runtime::test::drainEvents;
using runtime::test::runUntil;

namespace {

// The suite writes three short films once into a shared temporary folder, and playerOf() opens one
// and waits until its first picture can be read. Most tests then put a view on the stack, without
// a window, and compare its state or its pixels with what plain Qt drawing gives for the same
// size. The folder is static and exists only between the suite's set-up and tear-down, so path()
// and playerOf() work only inside a test.
class PreviewViewsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir();
        // Shapes of a landscape (1920 × 1080), a portrait (1080 × 1920) and a square take.
        for (const auto& [name, width, height] : {std::tuple{"landscape", 192, 108}, std::tuple{"portrait", 108, 192},
                                                   std::tuple{"square", 120, 120}})
            media::testing::writeTestMedia(path(name), {.width = width, .height = height, .frameCount = 10});
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir removes the folder with the films in it.
        delete dir_;
        dir_ = nullptr;
    }
    static QString path(const QString& name) { return dir_->filePath(name + QStringLiteral(".mp4")); }
    ~PreviewViewsTest() override { ui::test::drainAndDelete(); }

    // A player showing the take's first picture.
    static std::shared_ptr<player::Player> playerOf(const QString& name)
    {
        auto player = std::make_shared<player::Player>();
        player->replaceCurrentItem(runtime::test::runTask([&] { return PreviewPlayback::itemOfFile(path(name)); }));
        // Each poll ticks the output before asking it for a frame, so the wait does not depend on
        // a view painting. Being ready is not enough, since the tests read the current frame right
        // after this returns.
        EXPECT_TRUE(runUntil([&] {
            player->videoOutput()->tick();
            return player->isReadyToPlay() && player->videoOutput()->currentFrame().has_value();
        }));
        return player;
    }

    YDDesignSystem::ComponentTheme theme{PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::dark)};
    static inline QTemporaryDir* dir_ = nullptr;
};

TEST_F(PreviewViewsTest, APageSpinsUntilItsPictureIsUpAndTellsWhyATakeCannotPlay)
{
    using Link = PreviewViewModel::Link;
    PreviewPageCell cell(theme);
    cell.resize(300, 500);
    cell.configure(nullptr, Link::ready(QUrl::fromLocalFile(path("portrait"))), theme);
    EXPECT_TRUE(cell.isLoading()) << "ready, but no player yet";
    EXPECT_EQ(cell.status(), nullptr);
    // The link is the same as before and only the player is new, so it is the picture and not the
    // link that stops the spinner.
    cell.configure(playerOf("portrait"), Link::ready(QUrl::fromLocalFile(path("portrait"))), theme);
    EXPECT_FALSE(cell.isLoading());

    cell.configure(nullptr, Link::failed(QStringLiteral("This take can’t play until it’s uploaded.")), theme);
    ASSERT_NE(cell.status(), nullptr);
    // Asks isHidden() and not isVisible(), because the cell is never shown, and in Qt a child of a
    // hidden parent is not visible whatever its own setting.
    EXPECT_FALSE(cell.status()->isHidden());
    EXPECT_FALSE(cell.isLoading());
    const auto& shown = cell.status()->shown();
    EXPECT_NE(std::find(shown.begin(), shown.end(), QStringLiteral("This take can’t play")), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), QStringLiteral("This take can’t play until it’s uploaded.")), shown.end());

    // A reused cell keeps its status view but hides it, so the pointer is still good below. The
    // player must be gone, or the old take would show under the new page's spinner.
    cell.prepareForReuse();
    cell.configure(nullptr, Link::loading(), theme);
    EXPECT_TRUE(cell.status()->isHidden());
    EXPECT_TRUE(cell.isLoading());
    EXPECT_EQ(cell.video()->player(), nullptr);
}

TEST_F(PreviewViewsTest, LandscapeTakesAreFittedOthersFillAndTheSamePlayerKeepsItsWatch)
{
    using Gravity = PreviewVideoView::Gravity;
    struct Case {
        const char* take;
        Gravity onATallPage;
        // In a landscape window a portrait picture filling the page would lose most of
        // itself above and below.
        Gravity onAWidePage;
    };
    // Filling a 1280 × 800 page with the 108 × 192 portrait scales it to 1280 × 2276, of which
    // about a third shows, so it is fitted there. On the 430 × 900 page it fills.
    const Case cases[] = {
        {"landscape", Gravity::fit, Gravity::fit},
        {"portrait", Gravity::fill, Gravity::fit},
        {"square", Gravity::fill, Gravity::fit},
    };
    PreviewVideoView view;
    view.resize(430, 900);
    EXPECT_EQ(view.gravity(), Gravity::fill) << "no picture yet";
    // Counts over the whole loop: each take shows its player twice but may add one watch, so it
    // ends at three and not six.
    int watches = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.take);
        const auto player = playerOf(QString::fromUtf8(c.take));
        view.show(player);
        view.show(player);
        EXPECT_EQ(view.watchCount(), ++watches) << "showing the same player again keeps its watch";
        EXPECT_EQ(view.gravity(), c.onATallPage);
        // The gravity has to follow from the resize alone, as show() is not called again. The size
        // is put back below so that the next take starts on the tall page.
        view.resize(1280, 800);
        EXPECT_EQ(view.gravity(), c.onAWidePage);
        view.resize(430, 900);
    }
    // Without a picture the gravity goes back to fill, even if the take before had been fitted.
    view.show(nullptr);
    EXPECT_EQ(view.player(), nullptr);
    EXPECT_EQ(view.gravity(), PreviewVideoView::Gravity::fill);
}

// Stripes of four colours, so that a blend drawn wrong anywhere shows.
QImage backdrop(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40, 200, 60));
    QPainter painter(&image);
    const QColor colors[] = {QColor(250, 240, 20), QColor(20, 180, 250), QColor(240, 30, 90), QColor(255, 255, 255)};
    // The lines slant right by the full height, so the first starts that far to the left, or the
    // lower left corner would stay bare. A step of 24 across is about 17 between slanted lines,
    // which leaves some 5 pixels of green beside each 12-wide stripe.
    for (int x = -size.height(); x < size.width(); x += 24) {
        // x / 24 is negative at first, and so would be its remainder. Adding 64 keeps the index in
        // range for heights up to 1559: at 900 it starts with -37 + 64 = 27, colour 3.
        painter.setPen(QPen(colors[(x / 24 + 64) % 4], 12));
        painter.drawLine(x, 0, x + size.height(), size.height());
    }
    return image;
}

// The view painted alone over the backdrop.
QImage paintedOver(QWidget& view)
{
    QImage image = backdrop(view.size());
    // Empty render flags leave out the window background and the children, so whatever the view
    // does not paint still shows the backdrop.
    view.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// A tall page, odd sizes, a landscape page and a short one.
const QSize kPageSizes[] = {QSize(430, 900), QSize(301, 517), QSize(900, 560), QSize(120, 40)};

TEST_F(PreviewViewsTest, ThePictureIsDrawnAsOneSmoothScaledDrawWouldAtEverySize)
{
    for (const char* take : {"portrait", "landscape"}) {
        const auto player = playerOf(QString::fromUtf8(take));
        const QImage picture = player->videoOutput()->currentFrame()->image;
        PreviewVideoView view;
        view.show(player);
        for (const QSize size : kPageSizes) {
            SCOPED_TRACE(::testing::Message() << take << " " << size.width() << "x" << size.height());
            view.resize(size);
            const QRectF bounds(0, 0, size.width(), size.height());
            // Worked out in fractions and not rounded to pixels. The 108 × 192 portrait filling
            // 430 × 900 is scaled by 4.6875 to 506.25 × 900, and centring it puts its left edge at
            // -38.125.
            QRectF target(QPointF(), QSizeF(picture.size()).scaled(bounds.size(), view.gravity() == PreviewVideoView::Gravity::fit
                                                                                 ? Qt::KeepAspectRatio
                                                                                 : Qt::KeepAspectRatioByExpanding));
            target.moveCenter(bounds.center());
            QImage expected = backdrop(size);
            {
                // The inner block ends the painter before the image is compared.
                QPainter painter(&expected);
                painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
                painter.setClipRect(bounds);
                painter.drawImage(target, picture);
            }
            // Equal to the last pixel, with no tolerance, so a rounded target or a missing render
            // hint in the view fails.
            EXPECT_TRUE(paintedOver(view) == expected);
        }
    }
}

TEST_F(PreviewViewsTest, APageAheadSmoothsItsReadyPictureBeforeItsFirstPaintAndPlayingDropsIt)
{
    const auto player = playerOf(QStringLiteral("portrait"));
    const QImage picture = player->videoOutput()->currentFrame()->image;
    PreviewVideoView view;
    view.resize(301, 517);
    view.show(player); // not on screen: the page ahead
    // Nothing has painted the view yet, so the smoothing must have been done by show() itself.
    EXPECT_TRUE(view.pictureKeptSmoothed());
    const auto straight = [&](QPointF at) {
        // Larger than the 301 × 517 view, to leave room for the offsets: the furthest, 17 and 9,
        // reaches 318 × 526.
        QImage expected = backdrop(QSize(340, 560));
        QPainter painter(&expected);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.translate(at);
        QRectF target(QPointF(), QSizeF(picture.size()).scaled(QSizeF(view.size()), view.gravity() == PreviewVideoView::Gravity::fit
                                                                                    ? Qt::KeepAspectRatio
                                                                                    : Qt::KeepAspectRatioByExpanding));
        target.moveCenter(QRectF(QPointF(), QSizeF(view.size())).center());
        // The canvas goes beyond the view here, so the clip matters: filling 301 × 517, the
        // picture is about 535 high and would stick out some 9 pixels above and below.
        painter.setClipRect(QRectF(QPointF(), QSizeF(view.size())));
        painter.drawImage(target, picture);
        return expected;
    };
    const auto rendered = [&](QPointF at) {
        QImage image = backdrop(QSize(340, 560));
        QPainter painter(&image);
        painter.translate(at);
        view.render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    // Whole pixels away from where it was smoothed, and then within a pixel (drawn
    // straight): both as one smooth draw would be.
    for (const QPointF at : {QPointF(0, 0), QPointF(17, 9), QPointF(3.5, 2.25)}) {
        SCOPED_TRACE(::testing::Message() << at.x() << "," << at.y());
        // Allows a difference of 2 in a channel, unlike the exact comparison of the other tests.
        EXPECT_LE(ui::test::largestChannelStep(rendered(at), straight(at)), 2);
    }
    // Painting at other offsets must not use the kept picture up; only a new frame lets it go.
    EXPECT_TRUE(view.pictureKeptSmoothed());
    // On screen, another picture (the take playing on): drawn straight, the kept one
    // let go.
    view.setVisible(true);
    player->play();
    ASSERT_TRUE(runUntil([&] {
        player->videoOutput()->tick();
        // A QImage's cache key changes with its contents, so a different key means that the output
        // has moved on from the picture that was smoothed.
        return player->videoOutput()->currentFrame()->image.cacheKey() != picture.cacheKey();
    }));
    player->pause();
    // Called for the painting and not for its result: the kept picture is let go by the time this
    // paint is over.
    rendered(QPointF(0, 0));
    EXPECT_FALSE(view.pictureKeptSmoothed());
}

TEST_F(PreviewViewsTest, TheShadeIsDrawnAsItsGradientWouldAfterEveryResize)
{
    PreviewShade shade(theme);
    ASSERT_TRUE(shade.color().isValid());
    // Twice through the sizes: a picture kept from an earlier size must not be drawn.
    for (int round = 0; round < 2; ++round)
        for (const QSize size : kPageSizes) {
            SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height());
            shade.resize(size);
            const QRectF bounds(0, 0, size.width(), size.height());
            // Runs from top to bottom over the current height, so the stops move with each resize.
            QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
            // The locations and opacities are read in pairs by index, so the two lists have to
            // stay equally long and in the same order.
            for (std::size_t i = 0; i < PreviewShade::locations.size(); ++i) {
                QColor stop = shade.color();
                stop.setAlphaF(float(PreviewShade::opacities[i]));
                gradient.setColorAt(PreviewShade::locations[i], stop);
            }
            QImage expected = backdrop(size);
            {
                QPainter painter(&expected);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.fillRect(bounds, gradient);
            }
            // The backdrop shows through the half-clear parts, so a wrong opacity or a gradient
            // stretched from another size changes pixels and fails.
            EXPECT_TRUE(paintedOver(shade) == expected);
        }
}

TEST_F(PreviewViewsTest, AStackPassesTouchesBetweenItsControlsToThePageBelow)
{
    ui::View page;
    page.resize(300, 200);
    auto* stack = new PreviewPassThroughStack(&page);
    stack->setAxis(ui::StackView::Axis::horizontal);
    auto* left = new ui::Button;
    auto* right = new ui::Button;
    stack->addArrangedSubview(left);
    stack->addArrangedSubview(right);
    stack->setDistribution(ui::StackView::Distribution::fillEqually);
    stack->setSpacing(100); // the buttons take 0-100 and 200-300
    ui::setFrame(stack, QRectF(0, 0, 300, 100));
    page.show();
    drainEvents();
    // The frames of the buttons are read right below, so the layout is brought up to date first.
    stack->layoutIfNeeded();
    EXPECT_EQ(ui::hitTestWidget(&page, left->mapTo(&page, QPointF(30, 20))), left) << "a control keeps its touch";
    // These two make sure that x = 150 really lies between the buttons. Otherwise a changed layout
    // could put a control under the point, and the next check would fail for the wrong reason.
    ASSERT_LE(left->geometry().right(), 150);
    ASSERT_GE(right->geometry().left(), 150);
    // The point is inside the stack's own frame, so a plain container would answer with itself;
    // the stack must step aside and give the page.
    EXPECT_EQ(ui::hitTestWidget(&page, stack->mapTo(&page, QPointF(150, 50))), &page) << "the empty part reaches the page";
}

TEST_F(PreviewViewsTest, TheZoomGrowsOutOfAndShrinksIntoTheTileOfThePageShown)
{
    ui::Window window;
    auto* root = new ui::ViewController;
    window.setRootViewController(root);
    ui::test::showWindow(&window, QSize(430, 900));
    std::vector<ui::View*> tiles;
    for (int i = 0; i < 3; ++i) {
        auto* tile = new ui::View(root->view());
        // The tiles start at 20, 150 and 280, 10 apart, and the last ends at 400, inside the
        // 430-wide window.
        ui::setFrame(tile, QRectF(20 + 130 * i, 100, 120, 200));
        tile->show();
        tiles.push_back(tile);
    }
    // Pages for which the zoom asked for a tile, in order. The tests compare the whole list, so
    // asking twice or for a wrong page fails.
    std::vector<int> asked;
    std::vector<PreviewItem> items(3);
    for (int i = 0; i < 3; ++i)
        items[std::size_t(i)] = {.clipId = QStringLiteral("c%1").arg(i), .title = QStringLiteral("Take")};
    auto* preview = dynamic_cast<PreviewViewController*>(PreviewFactory::make({
        .items = items,
        .start = 7, // past the end: the first page
        .links = [](QString) -> runtime::Task<std::optional<QUrl>> { co_return std::nullopt; },
        .isPicked = {},
        .pickTake = {},
        .pickTitle = {},
        .theme = theme,
        .sourceView = [&](int page) -> ui::View* {
            asked.push_back(page);
            // The page indexes the tiles directly, so it has to be one of 0 to 2; the start of 7
            // must have been replaced before it gets here.
            return tiles[std::size_t(page)];
        },
    }));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->viewModel()->state().index, 0);
    EXPECT_EQ(preview->modalPresentationStyle(), ui::ModalPresentationStyle::custom);
    root->present(preview, true);
    // The opening is animated, so paging and closing wait until it is over.
    ASSERT_TRUE(runUntil([&] { return !preview->isBeingPresented(); }));
    EXPECT_EQ(asked, std::vector<int>{0});
    // Moves away from the opening page without a gesture. A preview that kept the first tile for
    // its way back would then leave a wrong list: only 0, or 0 twice.
    preview->viewModel()->show(2);
    drainEvents();
    preview->viewModel()->close();
    ASSERT_TRUE(runUntil([&] { return !root->presentedViewController(); }));
    EXPECT_EQ(asked, (std::vector<int>{0, 2})) << "closing shrinks into the page shown, not the first";
}

} // namespace
