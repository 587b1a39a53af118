/*
 * Draws lists, tiles, posters, shapes and codes with made-up content, once per appearance, and
 * saves each picture as a screenshot. The row builders supply the data, four render functions turn
 * a theme into an image, and the test at the end runs them in turn for light and then dark. Two of
 * the render functions go through a collection view, while the other two hand loose widgets to a
 * shared board. A handful of pixels are compared with theme colours and the rest is checked only
 * for not being blank, so layout details show up in the screenshots and not as failures.
 */
#include "PelloraUI/cells/PelloraScriptCard.h"
#include "PelloraUI/cells/PelloraShapeTile.h"
#include "PelloraUI/cells/PelloraTakeTile.h"
#include "PelloraUI/cells/PelloraTileCell.h"
#include "PelloraUI/cells/PelloraUploadsPill.h"
#include "PelloraUI/cells/PelloraVideoPosterCell.h"
#include "PelloraUI/earnings/PelloraQRCodeView.h"
#include "PelloraUI/intro/PelloraVideoFrameView.h"
#include "PelloraUI/lists/PelloraListCell.h"
#include "PelloraUI/lists/PelloraListLayout.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/collections/CollectionView.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QLinearGradient>
#include <QPainter>
#include <gtest/gtest.h>

namespace cells_gallery_tests {
namespace {

using namespace PelloraUI;
using YDDesignSystem::AppTheme;
using T = PelloraRow::Trailing;

// A stand-in still: a soft gradient with a bright disc, so posters read as pictures.
QImage still(int seed)
{
    // The seed picks the hue in steps of 47 degrees, wrapped at 360, so neighbouring seeds look
    // clearly different. Seed 1 runs from hue 47 to 107; seed 11 gives 517, which wraps to 157,
    // and ends at 217. The same seed gives the same picture on each run.
    QImage image(180, 320, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 180, 320);
    gradient.setColorAt(0, QColor::fromHsv((seed * 47) % 360, 120, 200));
    gradient.setColorAt(1, QColor::fromHsv((seed * 47 + 60) % 360, 160, 90));
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 240, 220, 200));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(90, 120), 40, 40);
    painter.drawRoundedRect(QRectF(40, 170, 100, 140), 40, 40);
    return image;
}

// Rows for the first list section, one for each kind of leading and trailing item that suits a
// grouped list. They are looked up by item index, so the count of five must match the identifiers
// appended in renderList; a sixth identifier without a row would read past the end of the vector.
std::vector<PelloraRow> groupedRows()
{
    std::vector<PelloraRow> rows;
    PelloraRow folder = PelloraRow::titleTrailing("Trips", T::makeValueAndChevron("12"));
    folder.leading = PelloraRow::Leading::makeMark(PelloraSymbol::folder);
    rows.push_back(folder);
    // The fullest row: a large poster, a subtitle, progress at 0.62 and a spinner, with an accent
    // status on top of them.
    PelloraRow video("Morning routine", &ColorTokens::textPrimary, PelloraType::Style::name, QStringLiteral("0:48 · Today"),
                     0.62, PelloraRow::Leading::makePoster(still(1), 1, PelloraRow::PosterSize::large),
                     T::of(T::Kind::spinner), {});
    video.status = PelloraRow::Status{"Uploading", PelloraStatusTone::accent};
    rows.push_back(video);
    rows.push_back(PelloraRow::titleTrailing("Captions", T::makeToggle(true, {})));
    PelloraRow sort = PelloraRow::titleTrailing("Sort by", T::makeMenu("Newest", {}));
    sort.leading = PelloraRow::Leading::makeSymbol(PelloraSymbol::sort);
    rows.push_back(sort);
    PelloraRow sub = PelloraRow::titleTrailing("Recipes", T::makeSelection(true));
    // Depth 1 makes this a nested row, and the muted symbol sets it apart from the folder mark on
    // the first row.
    sub.depth = 1;
    sub.leading = PelloraRow::Leading::makeMutedSymbol(PelloraSymbol::folder);
    rows.push_back(sub);
    return rows;
}

// Rows for the second section, in the cards style. They bring in the looks that the grouped rows
// lack: amounts, warning and spoken subtitles, a dimmed row and a chosen one. The count of five is
// tied to the identifiers c0 to c4 in the same way.
std::vector<PelloraRow> cardRows()
{
    std::vector<PelloraRow> rows;
    PelloraRow payout = PelloraRow::titleTrailing("March payout", T::makeAmount("$124.50"));
    payout.subtitle = QStringLiteral("Paid Apr 2");
    rows.push_back(payout);
    PelloraRow reversed = PelloraRow::titleTrailing("Refunded referral", T::makeStruckAmount("$8.00"));
    reversed.subtitleLook = PelloraRow::SubtitleLook::warning;
    reversed.subtitle = QStringLiteral("Reversed");
    rows.push_back(reversed);
    // The last flag is set on Delete alone; Retry stands as a button beside the menu that holds
    // it.
    PelloraRow clip = PelloraRow::titleTrailing("Take 3", T::makeButtonAndMore({"Retry", {}}, {{"Delete", {}, {}, true}}));
    clip.subtitleLook = PelloraRow::SubtitleLook::spoken;
    clip.subtitle = QStringLiteral("“So here is the thing nobody tells you about sourdough.”");
    rows.push_back(clip);
    PelloraRow code = PelloraRow::titleTrailing("Your code", T::makeValueAndSymbolButton("AB12CD", PelloraSymbol::copy,
                                                                                           "Copy", {}));
    code.isDimmed = true;
    rows.push_back(code);
    PelloraRow here = PelloraRow::titleTrailing("This Mac", T::makeChip("Here now"));
    here.isChosen = true;
    rows.push_back(here);
    return rows;
}

// Both row vectors are declared before the view, so they outlive it. That matters because the
// configure callback holds them by reference and runs whenever the view fills a cell, which may be
// during layout or rendering. The theme is captured by value.
QImage renderList(const ComponentTheme& theme)
{
    const std::vector<PelloraRow> grouped = groupedRows();
    const std::vector<PelloraRow> cards = cardRows();
    ui::CollectionView view;
    view.setBackgroundColor(theme.state().colors.secondaryScreenBackground);
    view.registerCell(QStringLiteral("row"),
                      {[] { return new PelloraListCell; },
                       [&, theme](ui::CollectionViewCell& cell, const ui::IndexPath& path, const QString&) {
                           const bool isCards = path.section == 1;
                           const auto& rows = isCards ? cards : grouped;
                           static_cast<PelloraListCell&>(cell).configure(
                               rows[std::size_t(path.item)],
                               PelloraGroupPositions::of(path.item, int(rows.size()),
                                                         isCards ? PelloraListStyle::cards : PelloraListStyle::grouped),
                               theme);
                       }});
    // Sections are told apart by position: the callback takes section 1 as cards and anything else
    // as grouped. Appending the sections in another order would pair rows with the wrong style.
    ui::CollectionSnapshot snapshot;
    const auto configuration = PelloraListLayout::listConfiguration(false);
    ui::CollectionLayout first = PelloraListLayout::listSection(configuration, PelloraListStyle::grouped);
    // Pushes the first section 16 down from the top, which leaves the test's sample at y 30 inside
    // the first row, 14 below its upper edge.
    first.contentInsets.top = 16;
    snapshot.appendSection(QStringLiteral("grouped"), first);
    snapshot.appendItems({"g0", "g1", "g2", "g3", "g4"});
    snapshot.appendSection(QStringLiteral("cards"), PelloraListLayout::listSection(configuration, PelloraListStyle::cards));
    snapshot.appendItems({"c0", "c1", "c2", "c3", "c4"});
    view.apply(snapshot, false);
    ui::test::showWindow(&view, QSize(390, 820));
    // Layout is forced before the events are drained and again after, so that whatever the events
    // change is settled before the picture is taken.
    view.layoutCellsNow();
    ui::test::drainEvents();
    view.layoutCellsNow();
    return ui::test::render(&view);
}

// Views laid out on the screen background at given frames.
QImage renderBoard(const ComponentTheme& theme, QSize size, const std::vector<std::pair<QWidget*, QRectF>>& views)
{
    // The board lives on the stack and becomes the parent of the views, so it deletes them when
    // the function returns. Callers must therefore pass widgets made with new and must not touch
    // them afterwards.
    ui::View board;
    board.setBackgroundColor(theme.state().colors.secondaryScreenBackground);
    for (const auto& [view, frame] : views) {
        // Reparenting comes first because Qt hides a widget when its parent changes, hence the
        // show call below, and because the frame is meant in the board's coordinates.
        view->setParent(&board);
        ui::setFrame(view, frame);
        view->show();
    }
    ui::test::showWindow(&board, size);
    ui::test::drainEvents();
    return ui::test::render(&board);
}

// Lays out take tiles in a grid of four columns, then an add tile, two plain tiles and two upload
// pills below. Positions are worked out by hand, and the accent check in the test depends on them.
QImage renderTiles(const ComponentTheme& theme)
{
    std::vector<std::pair<QWidget*, QRectF>> views;
    // The upload states in order: nothing sent, two partial values, everything sent, done, and no
    // upload at all. A progress of 1 and done are separate states, so both get a tile.
    const std::vector<std::optional<PelloraTakeTile::Upload>> uploads{
        PelloraTakeTile::Upload::sending(0),    PelloraTakeTile::Upload::sending(0.3),
        PelloraTakeTile::Upload::sending(0.65), PelloraTakeTile::Upload::sending(1),
        PelloraTakeTile::Upload::done(),        std::nullopt};
    for (std::size_t i = 0; i < uploads.size(); ++i) {
        auto* tile = new PelloraTakeTile(theme);
        // Even tiles get a picture and odd ones go without, so the tone given by the index can be
        // seen on its own.
        tile->setTone(int(i));
        if (i % 2 == 0)
            tile->setImage(still(int(i) + 3));
        // Lengths run 12, 19, 26 up to 47 for the sixth tile. An eighth tile would give 61, which
        // is no longer a valid seconds part.
        tile->setLength(QStringLiteral("0:%1").arg(12 + 7 * int(i)));
        tile->setUpload(uploads[i]);
        // Columns are 92 apart for a width of 84, leaving a gap of 8; rows are 164 apart for a
        // height of 150, leaving 14. Index 4, the done tile, wraps to column 0 of the second row,
        // at x 16 and y 180.
        views.push_back({tile, QRectF(16 + double(i % 4) * 92, 16 + double(i / 4) * 164, 84, 150)});
    }
    // x 200 is 16 + 2 * 92, the third slot of the second row, right after the two take tiles
    // there.
    views.push_back({new PelloraAddTile(theme, QStringLiteral("Film another take"), {}), QRectF(200, 180, 84, 150)});
    for (int i = 0; i < 2; ++i) {
        auto* tile = new PelloraTileView(theme);
        tile->configure(i == 0 ? PelloraTile{PelloraSymbol::allFootage, QStringLiteral("All footage"), QStringLiteral("128 clips")}
                               : PelloraTile{PelloraSymbol::overlays, QStringLiteral("Overlays"), std::nullopt});
        // The second tile is drawn pressed, and it is also the one without a count line, so both
        // variants fit in two tiles.
        tile->setPressed(i == 1);
        views.push_back({tile, QRectF(16 + i * 180, 350, 170, tile->sizeThatFits(QSizeF(170, -1)).height())});
    }
    // Two of three with progress 0.4 shows a pill at work; the one after it has 0 of 3 and no
    // progress. Counts are set before measuring, since the size is taken from the pill as it then
    // stands.
    auto* pill = new PelloraUploadsPill(theme, {});
    pill->setCounts(2, 3, 0.4);
    const QSizeF pillSize = pill->sizeThatFits(QSizeF(-1, -1));
    views.push_back({pill, QRectF(16, 480, pillSize.width(), pillSize.height())});
    auto* waiting = new PelloraUploadsPill(theme, {});
    waiting->setCounts(0, 3, 0);
    const QSizeF waitingSize = waiting->sizeThatFits(QSizeF(-1, -1));
    // Placed 12 below the first pill, using its measured height so the two cannot overlap.
    views.push_back({waiting, QRectF(16, 480 + pillSize.height() + 12, waitingSize.width(), waitingSize.height())});
    return renderBoard(theme, QSize(390, 580), views);
}

// Draws six poster cells whose options depend on the item index, so that different combinations of
// picture, length, versions and picked state appear side by side.
QImage renderPosters(const ComponentTheme& theme)
{
    ui::CollectionView view;
    view.setBackgroundColor(theme.state().colors.secondaryScreenBackground);
    view.registerCell(QStringLiteral("poster"),
                      {[] { return new PelloraVideoPosterCell; },
                       [theme](ui::CollectionViewCell& cell, const ui::IndexPath& path, const QString& id) {
                           auto& poster = static_cast<PelloraVideoPosterCell&>(cell);
                           const int i = path.item;
                           // Both setters run for every item, also with false or an empty value,
                           // so a reused cell does not keep the state of the item it showed
                           // before. Only item 1 is a drop target.
                           poster.setDropTarget(i == 1);
                           // Items 0 to 2 have no picked state at all, which differs from false.
                           // Item 3 is unpicked, 4 is picked and 5 is unpicked again.
                           poster.setPicked(i >= 3 ? std::optional<bool>(i % 2 == 0) : std::nullopt);
                           PelloraVideoPoster value;
                           // Items 2 and 5 have no picture and show what a poster looks like with
                           // just its tone.
                           if (i != 2 && i != 5)
                               value.image = still(i + 7);
                           value.tone = i;
                           // Item 4 lacks a length. The others count up from 0:10 through 3:31 to
                           // 5:45, keeping the seconds at two digits.
                           if (i != 4)
                               value.length = QStringLiteral("%1:%2").arg(i).arg(10 + i * 7);
                           // Items 0 and 3 carry a count, 2 and 5 versions, as short text and as a
                           // spelled-out phrase.
                           if (i % 3 == 0)
                               value.versions = PelloraVideoPoster::Count{QString::number(i + 2),
                                                                          QStringLiteral("%1 versions").arg(i + 2)};
                           // The identifiers start at 1 while the index starts at 0, so item 0 is
                           // named Video 1.
                           value.name = QStringLiteral("Video ") + id;
                           value.meta = QStringLiteral("Edited today");
                           poster.configure(value, theme);
                       }});
    ui::CollectionSnapshot snapshot;
    ui::CollectionLayout grid = PelloraListLayout::posterGridSection();
    grid.contentInsets.top = 16;
    snapshot.appendSection(QStringLiteral("videos"), grid);
    snapshot.appendItems({"1", "2", "3", "4", "5", "6"});
    view.apply(snapshot, false);
    ui::test::showWindow(&view, QSize(390, 560));
    view.layoutCellsNow();
    ui::test::drainEvents();
    view.layoutCellsNow();
    return ui::test::render(&view);
}

// Draws the shape tiles, two code views, a video frame and a script card on one board, with fixed
// positions that keep the parts apart.
QImage renderShapesAndCodes(const ComponentTheme& theme)
{
    std::vector<std::pair<QWidget*, QRectF>> views;
    // Each entry holds a name, the aspect as width over height, whether captions are shown, and
    // whether the tile is on. Only the first is on.
    const std::vector<std::tuple<QString, double, bool, bool>> shapes{
        {"9:16", 9.0 / 16.0, true, true}, {"1:1", 1, false, false}, {"16:9", 16.0 / 9.0, true, false}};
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const auto& [name, aspect, captions, on] = shapes[i];
        auto* tile = new PelloraShapeTile(theme, name, captions ? QStringLiteral("Captions") : QStringLiteral("Clean"),
                                          aspect, captions, on);
        // Tiles are 112 wide with a gap of 10, so the third ends at 16 + 244 + 112 = 372, inside
        // the 390 wide board. Height follows from the width.
        views.push_back({tile, QRectF(16 + double(i) * 122, 16, 112, tile->sizeThatFits(QSizeF(112, -1)).height())});
    }
    auto* code = new PelloraQRCodeView(theme, 14, 25);
    QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
    icon.fill(QColor(35, 80, 255));
    code->show(PelloraQRMatrix::make(QStringLiteral("https://tovo.ai/r/AB12CD")), icon);
    views.push_back({code, QRectF(16, 190, 200, 200)});
    // The same content as the large code, drawn at 120 instead of 200 and without an icon in the
    // middle.
    auto* thumb = new PelloraQRCodeView(theme, 8, 16);
    thumb->show(PelloraQRMatrix::make(QStringLiteral("https://tovo.ai/r/AB12CD")));
    views.push_back({thumb, QRectF(232, 190, 120, 120)});
    auto* frame = new PelloraVideoFrameView(theme, 8);
    frame->setImage(still(11));
    frame->setLength(QStringLiteral("0:32"));
    frame->setMade(QStringLiteral("$1,240 made"));
    frame->setHasRim(true);
    // 150 by 266 is close to 9:16, the shape of the 180 by 320 still it shows.
    views.push_back({frame, QRectF(16, 410, 150, 266)});
    auto* script = new PelloraScriptCard(theme, QStringLiteral("Script"), QStringLiteral("Edit"), {});
    script->update(QStringLiteral("Here is the one thing I wish somebody had told me before my first loaf.\n\n"
                                  "Start the night before.\n\nKeep it warm.\n\nThen wait."),
                   QStringLiteral("Edit"), QStringLiteral("Shows in the teleprompter and guides the auto edit."));
    // The height is asked for after the update, so it fits the new text with its blank lines. The
    // card ends at 180 + 194 = 374, which leaves the same 16 margin as on the left.
    views.push_back({script, QRectF(180, 410, 194, script->heightForWidth(194))});
    return renderBoard(theme, QSize(390, 700), views);
}

TEST(CellsGalleryTest, RowsTilesPostersShapesAndCodesInLightAndDark)
{
    for (const AppTheme appTheme : {AppTheme::light, AppTheme::dark}) {
        // The theme is built anew in each pass, so nothing of the light palette carries over to
        // the dark one.
        ComponentTheme theme(PelloraPalette::provider(appTheme));
        const QString suffix = appTheme == AppTheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The palette and the system appearance are set to match before the traits are read.
        // Expected colours are resolved with those traits, and a mismatch would compare a light
        // colour with a dark picture.
        ui::updateSystemSettings([&](ui::SystemSettings& s) { s.darkAppearance = appTheme == AppTheme::dark; });
        const ui::TraitCollection traits = ui::applicationTraitCollection();
        const ColorTokens colors = theme.state().colors;

        const QImage list = renderList(theme);
        // The first card's surface, the screen around it.
        EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(list, QPointF(200, 30)), colors.surfaceBg.qColor(traits)));
        // x 6 lies in the side margin at the same height as the first sample, so the pair also
        // shows that the card stops short of the screen edge.
        EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(list, QPointF(6, 30)),
                                     colors.secondaryScreenBackground.qColor(traits)));
        // The checks above are expectations, not assertions, so the screenshot is still saved when
        // a colour is off. The suffix keeps the dark pass from overwriting the light one.
        ui::test::saveScreenshot(list, QStringLiteral("cells-list-") + suffix);

        const QImage tiles = renderTiles(theme);
        // The sample that follows works out to the point (77, 189): 17 left of the ring's right
        // edge and 3 below its top. Moving the grid in renderTiles means moving this point too.
        EXPECT_FALSE(ui::test::isBlank(tiles));
        // The done tile's ring is an accent disc (tile 5 at x 16, y 180; ring 6 in from its top right).
        EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(tiles, QPointF(16 + 84 - 6 - 17, 180 + 6 + 3)),
                                     colors.accent.qColor(traits), 30));
        ui::test::saveScreenshot(tiles, QStringLiteral("cells-tiles-") + suffix);

        const QImage posters = renderPosters(theme);
        EXPECT_FALSE(ui::test::isBlank(posters));
        ui::test::saveScreenshot(posters, QStringLiteral("cells-posters-") + suffix);

        const QImage shapes = renderShapesAndCodes(theme);
        EXPECT_FALSE(ui::test::isBlank(shapes));
        ui::test::saveScreenshot(shapes, QStringLiteral("cells-shapes-codes-") + suffix);
    }
}

} // namespace
} // namespace cells_gallery_tests
