// The library's cells and cards as a user sees them, in light and dark: the cut progress
// card at three stages and failed, a grid of clip tiles, overlay and action tiles, the
// balance card, earnings badge and payout banner, the feed post mock, a search result
// card and the camera roll. With TOVO_SCREENSHOT_DIR set the sheets are saved there.
#include "PelloraUI/cells/PelloraCuttingCell.h"
#include "PelloraUI/cells/PelloraRollCells.h"
#include "PelloraUI/cells/PelloraRollControls.h"
#include "PelloraUI/controls/PelloraGradientView.h"
#include "PelloraUI/earnings/PelloraBalanceCard.h"
#include "PelloraUI/intro/PelloraFeedPostView.h"
#include "PelloraUI/lists/PelloraEarningsBadge.h"
#include "PelloraUI/lists/PelloraOverlayCells.h"
#include "PelloraUI/lists/PelloraPayoutBanner.h"
#include "PelloraUI/lists/PelloraResultCells.h"
#include "PelloraUI/tiles/PelloraClipCell.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/parts/FrameClock.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

namespace {

using namespace PelloraUI;
using YDDesignSystem::AppTheme;
using StepState = PelloraCutting::StepState;

// A stand-in video still: a warm backdrop with a head-and-shoulders shape.
QImage libraryStill(QColor top, QColor bottom, int width = 180, int height = 320)
{
    // The gradient below covers the whole picture, so the uninitialised pixels that a new QImage
    // holds need no clearing first.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, top);
    sky.setColorAt(1, bottom);
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(40, 32, 30, 200));
    painter.setPen(Qt::NoPen);
    // Both radii scale with the width, so the head keeps its shape in tall and square stills
    // alike. At 180 by 320 its centre is (90, 134.4) and its radii are 28.8 and 34.2.
    painter.drawEllipse(QPointF(width / 2.0, height * 0.42), width * 0.16, width * 0.19);
    // The shoulders start at 58% of the height and are 50% tall, so they run to 108% and the
    // picture's edge cuts off their bottom. At a height of 320 they span 185.6 to 345.6.
    painter.drawRoundedRect(QRectF(width * 0.22, height * 0.58, width * 0.56, height * 0.5), width * 0.2, width * 0.2);
    return image;
}

// A sticker-like overlay picture on white (the paper shows through the white).
QImage librarySticker(QColor ink)
{
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    // The star leaves the corners untouched, and a new QImage has undefined pixels, so this fill
    // is what makes them white.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(ink);
    painter.setPen(Qt::NoPen);
    QPainterPath star;
    // Ten points, 36 degrees apart around (60, 60), alternate between the outer radius 52 and the
    // inner 22, which gives five tips. The quarter turn back puts point 0 straight up at (60, 8);
    // point 1 lands near (72.9, 42.2).
    for (int point = 0; point < 10; ++point) {
        const double r = point % 2 ? 22 : 52;
        const double a = point * M_PI / 5 - M_PI / 2;
        const QPointF p(60 + r * std::cos(a), 60 + r * std::sin(a));
        // The first point must open the path with moveTo. A new QPainterPath starts at (0, 0), so
        // a lineTo there would add an edge from the picture's corner.
        point ? star.lineTo(p) : star.moveTo(p);
    }
    star.closeSubpath();
    painter.drawPath(star);
    return image;
}

// The last step of each sheet: shows it, settles its layout and returns the picture by value. The
// sheets are locals of their render functions and delete their child widgets with them, so nothing
// but this image outlives the call.
QImage libraryRenderOn(ui::View& sheet, QSize size)
{
    ui::test::showWindow(&sheet, size);
    ui::test::drainEvents();
    // findChildren searches the whole tree, so views nested inside cells are laid out too, not
    // just the cells themselves. The cast skips plain Qt widgets, which have no layoutIfNeeded.
    for (QWidget* child : sheet.findChildren<QWidget*>())
        if (auto* view = dynamic_cast<ui::View*>(child))
            view->layoutIfNeeded();
    // The forced layout can post events of its own, so they are handled before the picture is
    // taken.
    ui::test::drainEvents();
    return ui::test::render(&sheet);
}

// Builds the three steps from the index of the running one: earlier steps are done, later ones are
// next. With 1 the result is done, now, next; with 3 no index matches, so all three are done.
std::vector<PelloraCutting::Step> libraryCutSteps(int reached)
{
    const std::vector<std::pair<QString, PelloraSymbol>> stages{{QStringLiteral("Words"), PelloraSymbol::said},
                                                                {QStringLiteral("Best lines"), PelloraSymbol::autoEdit},
                                                                {QStringLiteral("Cut"), PelloraSymbol::recut}};
    std::vector<PelloraCutting::Step> out;
    for (int index = 0; index < 3; ++index)
        out.emplace_back(stages[std::size_t(index)].first, stages[std::size_t(index)].second,
                         index < reached ? StepState::done : index == reached ? StepState::now : StepState::next);
    return out;
}

// Stacks four cards, two in progress, one ready and one failed, each as tall as its content asks.
// A width of 358 leaves 16 on both sides of the 390 wide sheet.
QImage renderLibraryCuts(const ComponentTheme& theme)
{
    ui::View sheet;
    sheet.setBackgroundColor(theme.state().colors.secondaryScreenBackground);
    std::vector<PelloraCutting> cuts;
    cuts.emplace_back(QStringLiteral("a"), QStringLiteral("Debloat ad"), QStringLiteral("Getting the words"), 0.18, libraryCutSteps(0));
    cuts.emplace_back(QStringLiteral("b"), QStringLiteral("Kitchen tour"), QStringLiteral("Picking your best lines"), 0.57, libraryCutSteps(1));
    PelloraCutting ready(QStringLiteral("c"), QStringLiteral("Morning routine"), QStringLiteral("Ready"), 1, libraryCutSteps(3));
    // The phase is set apart from the progress and the steps, so a finished cut needs all three to
    // agree: phase ready, progress 1 and three done steps.
    ready.phase = PelloraCutting::Phase::ready();
    cuts.push_back(ready);
    PelloraCutting failed(QStringLiteral("d"), QStringLiteral("Launch teaser"), QStringLiteral("The cut didn’t finish"), 0.66, libraryCutSteps(2));
    // The failed cut keeps the progress it had, 0.66, and its third step still counts as the
    // running one.
    failed.phase = PelloraCutting::Phase::failed(true);
    cuts.push_back(failed);
    double y = 16;
    for (const PelloraCutting& cut : cuts) {
        auto* cell = new PelloraCuttingCell(&sheet);
        cell->configure(cut, theme, [] {});
        // Measured after configure, so that the card's texts and state count towards its height.
        // Just the width is given; the -1 stands in place of a height.
        const double height = cell->sizeThatFits(QSizeF(358, -1)).height();
        ui::setFrame(cell, QRectF(16, y, 358, height));
        // After the last card y already includes a 16 gap, so it serves as the sheet's height with
        // a bottom margin equal to the top one.
        y += height + 16;
    }
    return libraryRenderOn(sheet, QSize(390, int(y)));
}

// Lays six tiles in three columns. Between them they cover tiles with and without a picture, the
// three kinds of badge, a missing quote and a missing or present tag.
QImage renderLibraryClips(const ComponentTheme& theme)
{
    ui::View sheet;
    sheet.setBackgroundColor(theme.state().colors.secondaryScreenBackground);
    using Badge = PelloraClipTile::Badge;
    // The vector starts with six default tiles, which the lines below fill by index; a seventh
    // tile needs the size raised first.
    std::vector<PelloraClipTile> tiles(6);
    tiles[0] = {libraryStill(QColor(250, 200, 150), QColor(200, 120, 90)), 0, Badge::duration(QStringLiteral("0:42")),
                QStringLiteral("This pan changed how I cook"), QStringLiteral("Take 1 · Today"), QStringLiteral("Best"),
                std::nullopt, [] {}};
    tiles[1] = {QImage(), 1, Badge::progress(QStringLiteral("Uploading · 35%"), 0.35), QStringLiteral("Hi"),
                QStringLiteral("Take 2 · Today"), std::nullopt, std::nullopt, {}};
    // The one tile without a quote. It also sets the optional flag to true, while the next tile
    // sets it to false and the others leave it empty, so the three states share a sheet.
    tiles[2] = {libraryStill(QColor(150, 200, 250), QColor(60, 90, 160)), 2, Badge::progress(QStringLiteral("Uploading · 80%"), 0.8),
                std::nullopt, QStringLiteral("Take 3 · Today"), std::nullopt, true, {}};
    tiles[3] = {QImage(), 3, Badge::duration(QStringLiteral("1:05")), QStringLiteral("A quote long enough to need both of its lines here"),
                QStringLiteral("Take 4 · Yesterday"), std::nullopt, false, [] {}};
    tiles[4] = {libraryStill(QColor(200, 240, 200), QColor(80, 140, 90)), 0, Badge::none(), QStringLiteral("No badge at all"),
                QStringLiteral("Take 5"), QStringLiteral("B-roll"), std::nullopt, {}};
    // A progress of 0 is the lowest case: the badge has its text but no advance to show yet.
    tiles[5] = {QImage(), 2, Badge::progress(QStringLiteral("Waiting"), 0), QStringLiteral("Queued"), QStringLiteral("Take 6"),
                std::nullopt, std::nullopt, {}};
    // Three tiles of 113 with gaps of 8 take 355, so from a left edge of 12 the columns start at
    // 12, 133 and 254 and end at 367, inside the 390 wide sheet.
    const double width = 113;
    double rowTop = 16;
    double rowHeight = 0;
    for (std::size_t index = 0; index < tiles.size(); ++index) {
        auto* cell = new PelloraClipCell(&sheet);
        cell->configure(tiles[index], theme);
        rowHeight = cell->sizeThatFits(QSizeF(width, -1)).height();
        ui::setFrame(cell, QRectF(12 + double(index % 3) * (width + 8), rowTop, width, rowHeight));
        // The row advances only after its third tile, by that tile's height, so the tiles of a row
        // are expected to measure alike. The count must also stay a multiple of three, or the last
        // row is left out of the sheet's height.
        if (index % 3 == 2)
            rowTop += rowHeight + 12;
    }
    // The last row has already added its gap of 12, so 4 more gives the same 16 as at the top.
    return libraryRenderOn(sheet, QSize(390, int(rowTop + 4)));
}

// Shows two action tiles above two overlay tiles, one with a picture and one without. Two columns
// of 171 with 16 before, between and after them fill the 390 exactly.
QImage renderLibraryOverlays(const ComponentTheme& theme)
{
    ui::View sheet;
    sheet.setBackgroundColor(theme.state().colors.secondaryScreenBackground);
    const double width = 171;
    // Sizes a cell and puts it in a two-column grid: index 3 goes to column 1, row 1. The row's
    // top is worked out from the cell's own height, so the grid lines up only while the four cells
    // measure the same. Each cell must be configured before it is placed.
    auto place = [&](ui::CollectionViewCell* cell, int index) {
        const double height = cell->sizeThatFits(QSizeF(width, -1)).height();
        ui::setFrame(cell, QRectF(16 + (index % 2) * (width + 16), 16 + (index / 2) * (height + 16), width, height));
        return height;
    };
    auto* create = new PelloraActionTileCell(&sheet);
    create->configure(PelloraActionTile{PelloraSymbol::create, QStringLiteral("Create"), QStringLiteral("Create"),
                                        QStringLiteral("AI, cutout or text")},
                      theme);
    // This first height also sets the height of the whole sheet at the end.
    double height = place(create, 0);
    auto* add = new PelloraActionTileCell(&sheet);
    add->configure(PelloraActionTile{PelloraSymbol::add, QStringLiteral("Photos"), QStringLiteral("Add from Photos"),
                                     QStringLiteral("It joins your library.")},
                   theme);
    place(add, 1);
    auto* star = new PelloraOverlayCell(&sheet);
    star->configure(PelloraOverlayTile{librarySticker(QColor(230, 80, 60)), QStringLiteral("Red star"),
                                       QStringLiteral("A sticker for the big reveal, with a second line")},
                    theme);
    place(star, 2);
    // An overlay whose picture is null, to show the tile as it looks before its image is there.
    auto* blank = new PelloraOverlayCell(&sheet);
    blank->configure(PelloraOverlayTile{QImage(), QStringLiteral("Loading…"), QStringLiteral("One line")}, theme);
    place(blank, 3);
    // With cells 150 high this gives 364, while the second row ends at 332, so 32 stays free below
    // it.
    return libraryRenderOn(sheet, QSize(390, int(32 + 2 * (height + 16))));
}

// Stacks the balance card, the earnings badge on its gradient and the payout banner, with y
// carrying the top of the next piece.
QImage renderLibraryMoney(const ComponentTheme& theme)
{
    ui::View sheet;
    sheet.setBackgroundColor(theme.state().colors.secondaryScreenBackground);
    auto* balance = new PelloraBalanceCard(theme);
    // The card's constructor takes no parent, so this call is what places it in the sheet and
    // hands over its ownership. The gradient, badge and banner below follow the same pattern.
    balance->setParent(&sheet);
    using Row = PelloraBalanceCard::Row;
    // The two rows add up to the total, 840.00 + 364.50 = 1,204.50, and the total is written out
    // again in the last text. Change the figures together.
    balance->configure(QStringLiteral("$1,204.50"), QStringLiteral("Paid out on the 1st of each month"),
                       PelloraBalanceCard::Split{QStringLiteral("AVAILABLE BALANCE"),
                                                 {Row{QStringLiteral("Referrals"), QStringLiteral("12 creators joined"), QStringLiteral("$840.00")},
                                                  Row{QStringLiteral("Bonuses"), QString(), QStringLiteral("$364.50")}}},
                       QStringLiteral("Balance $1,204.50"));
    const double balanceHeight = balance->sizeThatFits(QSizeF(358, -1)).height();
    ui::setFrame(balance, QRectF(16, 16, 358, balanceHeight));
    double y = 16 + balanceHeight + 20;

    // The badge sits on the sky, as on the welcome showcase.
    auto* sky = new PelloraGradientView(theme, PelloraCorners::radius(12));
    sky->setParent(&sheet);
    ui::setFrame(sky, QRectF(16, y, 358, 70));
    auto* badge = new PelloraEarningsBadge(theme, QStringLiteral("Earned this week"));
    // Parented after the gradient on purpose: Qt stacks later siblings above earlier ones, so the
    // badge is drawn over the sky and not hidden by it.
    badge->setParent(&sheet);
    badge->setAmount(210.4);
    // Read once the amount is set, so the size fits the figure that is shown.
    const QSize badgeSize = badge->sizeHint();
    // Centred in the 70 high sky: a badge 30 high would get 20 above and below. Its left edge, 32,
    // lies 16 inside the sky's.
    ui::setFrame(badge, QRectF(32, y + (70 - badgeSize.height()) / 2.0, badgeSize.width(), badgeSize.height()));
    y += 70 + 24;

    auto* banner = new PelloraPayoutBanner(theme, QStringLiteral("Your payout is on the way"), QStringLiteral("Friday"),
                                           QStringLiteral("$120 reaches your bank in 2 days, and $40 more next week."),
                                           QStringLiteral("2 days"));
    banner->setParent(&sheet);
    const double bannerHeight = banner->sizeThatFits(QSizeF(358, -1)).height();
    ui::setFrame(banner, QRectF(16, y, 358, bannerHeight));
    y += bannerHeight + 32;
    return libraryRenderOn(sheet, QSize(390, int(y)));
}

// Shows one feed post with a still, a caption picture and counts. The still, the caption picture
// and the post's frame are all 300 by 540, so the caption strip lands on the still without
// scaling.
QImage renderLibraryFeed(const ComponentTheme& theme)
{
    ui::View sheet;
    sheet.setBackgroundColor(theme.state().colors.secondaryScreenBackground);
    QImage captionPicture(300, 540, QImage::Format_ARGB32_Premultiplied);
    // Everything outside the caption strip must be clear, or undefined pixels would cover the
    // video still.
    captionPicture.fill(Qt::transparent);
    {
        // The inner block ends the painter before the picture is handed to the post. A QImage
        // should not be copied while a painter is still active on it.
        QPainter painter(&captionPicture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(255, 230, 0));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(40, 200, 220, 34), 6, 6);
        // Text is drawn with the pen, so it has to be set again here; with the NoPen used for the
        // strip the words would not appear.
        painter.setPen(Qt::black);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12, QFont::Bold));
        painter.drawText(QRectF(40, 200, 220, 34), Qt::AlignCenter, QStringLiteral("FOLD IT LIKE THIS"));
    }
    auto* post = new PelloraFeedPostView(
        theme, PelloraFeedPostView::Post{libraryStill(QColor(240, 190, 160), QColor(120, 80, 70), 300, 540),
                                         PelloraVideoFrameView::Caption{captionPicture, QStringLiteral("Fold it like this")},
                                         QStringLiteral("@maya.makes"), QStringLiteral("Three ways to fold a shirt, fast"),
                                         QStringLiteral("Shop the look"), QStringLiteral("views")});
    post->setParent(&sheet);
    post->setCounts(PelloraFeedPostView::Counts{48200, 3100, 212, 540, 0.62});
    // Centred with 45 on both sides, 45 + 300 + 45 = 390, and 16 above and below, which gives the
    // fixed sheet height of 572.
    ui::setFrame(post, QRectF(45, 16, 300, 540));
    return libraryRenderOn(sheet, QSize(390, 572));
}

// Builds one result card out of four cells, a head, a spoken moment, a seen moment and the closing
// row, then a second card made of a head alone.
QImage renderLibrarySearch(const ComponentTheme& theme)
{
    ui::View sheet;
    sheet.setBackgroundColor(theme.state().colors.secondaryScreenBackground);
    double y = 16;
    // Places a cell directly under the previous one with no gap, because the cells of a group must
    // touch to read as one card. Gaps between groups are added to y by hand.
    auto add = [&](PelloraGroupCell* cell) {
        const double height = cell->sizeThatFits(QSizeF(358, -1)).height();
        ui::setFrame(cell, QRectF(16, y, 358, height));
        y += height;
    };
    auto* head = new PelloraResultHeadCell(&sheet);
    head->configure(PelloraResultHead{QStringLiteral("Kitchen take"), QStringLiteral("3 matches"),
                                      libraryStill(QColor(250, 210, 170), QColor(170, 110, 80), 80, 142), 0, QStringLiteral("1:12"), true},
                    PelloraGroupPosition::first, theme);
    add(head);
    auto* said = new PelloraMomentCell(&sheet);
    const QString saidText = QStringLiteral("and this is the best pan I have ever cooked with");
    // The highlighted range is found by searching the text. Here "pan" starts at 21, so the range
    // is 21 with length 3; if the word were missing, indexOf would give -1.
    said->configure(PelloraMoment{PelloraMoment::Kind::said, QStringLiteral("0:12"),
                                  PelloraText(saidText, {TextRange{int(saidText.indexOf(QStringLiteral("pan"))), 3}}),
                                  PelloraMoment::Frame{libraryStill(QColor(250, 210, 170), QColor(170, 110, 80), 88, 88), 0}},
                    PelloraGroupPosition::middle, theme);
    add(said);
    auto* seen = new PelloraMomentCell(&sheet);
    const QString seenText = QStringLiteral("A steel pan on the stove");
    // This range is written by hand: "pan" starts at character 8 of the text, so a change to the
    // words before it must change the 8 too.
    seen->configure(PelloraMoment{PelloraMoment::Kind::seen, QStringLiteral("0:48"),
                                  PelloraText(seenText, {TextRange{8, 3}}), std::nullopt},
                    PelloraGroupPosition::middle, theme);
    // The only selected row on the sheet, so its look can be compared with the unselected moment
    // above.
    seen->setSelected(true);
    add(seen);
    auto* more = new PelloraResultMoreCell(&sheet);
    more->configure(QStringLiteral("4 more in this take"), theme);
    add(more);
    // Ends the first group; without this gap the lone head would touch the row above it.
    y += 16;
    auto* alone = new PelloraResultHeadCell(&sheet);
    // The barest head: no match count, no picture and no duration, in a group of one.
    alone->configure(PelloraResultHead{QStringLiteral("Garden walk"), std::nullopt, QImage(), 2, std::nullopt, false},
                     PelloraGroupPosition::only, theme);
    add(alone);
    return libraryRenderOn(sheet, QSize(390, int(y + 16)));
}

// Shows the camera roll from top to bottom: title pill, several-pick toggle, a grid of six videos
// and two album rows. This sheet uses the plain background colour, unlike the others.
QImage renderLibraryRoll(const ComponentTheme& theme)
{
    ui::View sheet;
    sheet.setBackgroundColor(theme.state().colors.background);
    auto* pill = new PelloraTitlePill(theme);
    pill->setParent(&sheet);
    pill->setTitle(QStringLiteral("Recents"));
    // Taken after the title is set, so the pill is sized for its text and can be centred: a width
    // of 100 would put its left edge at 145.
    const QSize pillSize = pill->sizeHint();
    ui::setFrame(pill, QRectF((390 - pillSize.width()) / 2.0, 12, pillSize.width(), pillSize.height()));
    auto* toggle = new PelloraCheckToggle(theme, QStringLiteral("Pick several"));
    toggle->setParent(&sheet);
    toggle->setOn(true);
    ui::setFrame(toggle, QRectF(16, 56, 200, 44));
    using Pick = PelloraRollVideo::Pick;
    // The videos cover the three kinds of pick state: picked with the numbers 1 and 2, open, and
    // single. Half of them have no picture.
    const std::vector<PelloraRollVideo> videos{
        {libraryStill(QColor(250, 200, 150), QColor(200, 120, 90), 128, 128), 0, QStringLiteral("0:42"), QStringLiteral("42 seconds"), Pick::picked(1)},
        {QImage(), 1, QStringLiteral("1:05"), QStringLiteral("1 minute"), Pick::open()},
        {libraryStill(QColor(150, 200, 250), QColor(60, 90, 160), 128, 128), 2, QStringLiteral("0:09"), QStringLiteral("9 seconds"), Pick::picked(2)},
        {libraryStill(QColor(200, 240, 200), QColor(80, 140, 90), 128, 128), 3, QStringLiteral("12:30"), QStringLiteral("12 minutes"), Pick::open()},
        {QImage(), 0, QStringLiteral("0:15"), QStringLiteral("15 seconds"), Pick::open()},
        {QImage(), 2, QStringLiteral("0:03"), QStringLiteral("3 seconds"), Pick::single()},
    };
    // Three squares of 129 with 1 between them take 389 of the 390. The video at index 4 lands at
    // x 130, y 238.
    const double side = 129;
    for (std::size_t index = 0; index < videos.size(); ++index) {
        auto* cell = new PelloraRollVideoCell(&sheet);
        cell->configure(videos[index], theme);
        ui::setFrame(cell, QRectF(double(index % 3) * (side + 1), 108 + double(index / 3) * (side + 1), side, side));
    }
    // Two grid rows of 130 below 108, plus 8, put the first album at 376.
    double y = 108 + 2 * (side + 1) + 8;
    // The temporary vector lives until the loop ends, so the bound references stay valid
    // throughout.
    for (const auto& [name, count, tone] : std::vector<std::tuple<QString, QString, int>>{
             {QStringLiteral("Recents"), QStringLiteral("1,204"), 0}, {QStringLiteral("Favourites"), QStringLiteral("38"), 2}}) {
        auto* album = new PelloraRollAlbumCell(&sheet);
        album->configure(name, count, QImage(), tone, theme);
        const double height = album->sizeThatFits(QSizeF(390, -1)).height();
        ui::setFrame(album, QRectF(0, y, 390, height));
        y += height;
    }
    return libraryRenderOn(sheet, QSize(390, int(y + 8)));
}

// Draws the seven sheets once per appearance. The cuts sheet is checked by colour at two points,
// the others only for not being blank; the saved pictures are there for looking at the details.
TEST(LibraryCellsGalleryTest, CellsAndCardsInLightAndDark)
{
    // A fixed time makes whatever reads the shared frame clock draw the same moment on each run.
    ui::FrameClock::shared().setTimeSource([] { return 100.5; });
    // The figures as a US English user reads them.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const AppTheme appTheme : {AppTheme::light, AppTheme::dark}) {
        const ComponentTheme theme(PelloraPalette::provider(appTheme));
        const QString suffix = appTheme == AppTheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The system appearance has to change together with the theme, and before the traits are
        // read on the next line, as the expected colours are resolved with those traits.
        ui::updateSystemSettings([&](ui::SystemSettings& s) { s.darkAppearance = appTheme == AppTheme::dark; });
        const ui::TraitCollection traits = ui::applicationTraitCollection();
        const ColorTokens colors = theme.state().colors;

        const QImage cuts = renderLibraryCuts(theme);
        // The first card's surface beside its mascot, the screen around the card.
        EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(cuts, QPointF(200, 20)), colors.surfaceBg.qColor(traits)));
        // Cards start at x 16, so x 6 lies in the margin. The point checked before it is 4 below
        // the first card's top edge at 16.
        EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(cuts, QPointF(6, 60)), colors.secondaryScreenBackground.qColor(traits)));
        // EXPECT lets the test go on after a failed check, so the sheet is still passed on for
        // saving when its colours are wrong.
        ui::test::saveScreenshot(cuts, QStringLiteral("library-cuts-") + suffix);

        const QImage clips = renderLibraryClips(theme);
        EXPECT_FALSE(ui::test::isBlank(clips));
        ui::test::saveScreenshot(clips, QStringLiteral("library-clips-") + suffix);
        const QImage overlays = renderLibraryOverlays(theme);
        EXPECT_FALSE(ui::test::isBlank(overlays));
        ui::test::saveScreenshot(overlays, QStringLiteral("library-overlays-") + suffix);
        const QImage money = renderLibraryMoney(theme);
        EXPECT_FALSE(ui::test::isBlank(money));
        ui::test::saveScreenshot(money, QStringLiteral("library-money-") + suffix);
        const QImage feed = renderLibraryFeed(theme);
        EXPECT_FALSE(ui::test::isBlank(feed));
        ui::test::saveScreenshot(feed, QStringLiteral("library-feed-") + suffix);
        const QImage search = renderLibrarySearch(theme);
        EXPECT_FALSE(ui::test::isBlank(search));
        ui::test::saveScreenshot(search, QStringLiteral("library-search-") + suffix);
        const QImage roll = renderLibraryRoll(theme);
        EXPECT_FALSE(ui::test::isBlank(roll));
        ui::test::saveScreenshot(roll, QStringLiteral("library-roll-") + suffix);
    }
    // The clock and the default locale are shared by the whole process, so both are handed back
    // for later tests. The test body has no ASSERT that could return early and skip this.
    ui::FrameClock::shared().setTimeSource({});
    QLocale::setDefault(QLocale::system());
}

} // namespace
