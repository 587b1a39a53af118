// The containers as a user sees them, in light and dark: a collection view with a list
// section and a poster grid under headers, a state view, stats, cards of every style and
// a page strip over a pager. With TOVO_SCREENSHOT_DIR set the sheets are saved there.
#include "PelloraUI/rows/PelloraCardView.h"
#include "PelloraUI/lists/PelloraCollectionCells.h"
#include "PelloraUI/lists/PelloraGroupView.h"
#include "PelloraUI/controls/PelloraPosterView.h"
#include "PelloraUI/earnings/PelloraStatsView.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/intro/PelloraPageStrip.h"
#include "PelloraUI/intro/PelloraPhoneView.h"
#include "PelloraUI/intro/PelloraSlideOverView.h"
#include "PelloraUI/mascot/PelloraStateView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/collections/CollectionView.h"
#include "platform/ui/parts/StackView.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraUI;
using YDDesignSystem::AppTheme;

// A list row: a group-card slice with a title and subtitle.
class RowCell : public ui::CollectionViewCell {
public:
    // The row is created without a parent and then handed to the cell, which deletes it as a Qt
    // child. The theme callback reads colors_ through this, so the colours are kept in a member
    // and not in a local that would be gone when the callback runs later.
    RowCell(const ComponentTheme& theme)
        : row_(new PelloraRowView(theme))
    {
        row_->setParent(this);
        colors_ = theme.state().colors;
        followTheme(this, theme, colors_, [this] { setBackgroundColor(colors_.surfaceBg); });
    }
    // Sets everything that depends on the item, including the corner mask, so a reused cell keeps
    // nothing from the row it showed before. The index is zero-based, and index 1 gives the
    // subtitle "0:21 · edited today".
    void show(const QString& id, int index, int count)
    {
        PelloraRow row;
        row.title = QStringLiteral("Take %1").arg(id);
        row.subtitle = QStringLiteral("0:%1 · edited today").arg(20 + index);
        row.trailing.kind = PelloraRow::Trailing::Kind::chevron;
        row_->apply(row);
        // Rounded at the ends of the group only.
        unsigned corners = 0;
        if (index == 0)
            corners |= unsigned(ui::Corner::topLeft) | unsigned(ui::Corner::topRight);
        // A separate check and not an else, because a group of one row is both first and last and
        // needs all four corners. With a count of 3, index 0 gets the top pair, index 1 none and
        // index 2 the bottom pair.
        if (index == count - 1)
            corners |= unsigned(ui::Corner::bottomLeft) | unsigned(ui::Corner::bottomRight);
        setCornerRadius(10);
        setMaskedCorners(corners);
    }
    // The cell adds no insets of its own, and layoutSubviews gives the row the full bounds, so the
    // height the row asks for is also the height it gets.
    QSizeF sizeThatFits(const QSizeF& size) const override { return row_->sizeThatFits(size); }

protected:
    void layoutSubviews() override { ui::setFrame(row_, bounds()); }

private:
    PelloraRowView* row_;
    ColorTokens colors_;
};

// A poster tile: a toned poster with its title under it.
class PosterCell : public ui::CollectionViewCell {
public:
    PosterCell(const ComponentTheme& theme)
        : poster_(new PelloraPosterView(theme, 10)),
          title_(new PelloraLabel(theme, PelloraType::Style::captionStrong, &ColorTokens::textPrimary))
    {
        poster_->setParent(this);
        title_->setParent(this);
        // The title's frame below is a fixed 18 points high, which leaves no room for a second
        // line.
        title_->setNumberOfLines(1);
    }
    void show(const QString& id, int index)
    {
        // The tone comes from the position and the title from the identifier, so the item "3" at
        // index 2 gets tone 2 and reads "Clip 3".
        poster_->setTone(index);
        title_->setText(QStringLiteral("Clip ") + id);
    }

protected:
    void layoutSubviews() override
    {
        // The bottom 22 points are kept for the title: a gap of 4 and then 18 of text. In a cell
        // 200 high the poster ends at 178 and the title runs from 182 to 200.
        ui::setFrame(poster_, QRectF(0, 0, width(), height() - 22));
        ui::setFrame(title_, QRectF(2, height() - 18, width() - 4, 18));
    }

private:
    PelloraPosterView* poster_;
    PelloraLabel* title_;
};

// A section header with a fixed height of 36, whatever its text. The two sections below that set
// headerEstimatedHeight use the same 36, so their estimate already equals the final height; keep
// the numbers in step when changing one.
class HeaderCell : public ui::CollectionViewCell {
public:
    HeaderCell(const ComponentTheme& theme)
        : label_(new PelloraLabel(theme, PelloraType::Style::section, &ColorTokens::textSecondary))
    {
        label_->setParent(this);
    }
    void show(const QString& text) { label_->setText(text); }
    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), 36); }

protected:
    // The label starts 10 down and is 22 high, which leaves 4 points free at the bottom of the 36.
    // The 20-point margin applies on both sides, hence the width less 40.
    void layoutSubviews() override { ui::setFrame(label_, QRectF(20, 10, width() - 40, 22)); }

private:
    PelloraLabel* label_;
};

QImage renderCollection(const ComponentTheme& theme)
{
    ui::CollectionView view;
    view.setBackgroundColor(theme.state().colors.secondaryScreenBackground);
    // Each cell kind is registered as a pair: a factory that makes the cell, and a function that
    // fills it for an item. The factories capture the theme by value, so they do not depend on the
    // reference passed to this function.
    view.registerCell(QStringLiteral("row"),
                      {[theme] { return new RowCell(theme); },
                       [](ui::CollectionViewCell& cell, const ui::IndexPath& path, const QString& id) {
                           // The 3 is the number of items in the Folders section below. It decides
                           // which row gets the rounded bottom corners, so it has to change
                           // together with that list.
                           static_cast<RowCell&>(cell).show(id, path.item, 3);
                       }});
    view.registerCell(QStringLiteral("poster"),
                      {[theme] { return new PosterCell(theme); },
                       [](ui::CollectionViewCell& cell, const ui::IndexPath& path, const QString& id) {
                           static_cast<PosterCell&>(cell).show(id, path.item);
                       }});
    view.registerCell(QStringLiteral("state"),
                      {[theme] { return new PelloraStateCell(); },
                       [theme](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString&) {
                           // Unlike the other two kinds, this cell is created without a theme and
                           // receives it here together with its content.
                           static_cast<PelloraStateCell&>(cell).configure(
                               PelloraStateView::State::loading(QStringLiteral("Finding more clips…")), theme);
                       }});
    // Picks the kind by section position, so the order of the appendSection calls below matters.
    // It is also what makes the static_casts above valid, since items of section 0 only ever get
    // cells from the "row" factory, and so on.
    view.setReuseIdentifierProvider([](const ui::IndexPath& path, const QString&) {
        return path.section == 0 ? QStringLiteral("row")
                                 : path.section == 1 ? QStringLiteral("poster") : QStringLiteral("state");
    });
    // The header is filled with the section's identifier, so "Folders" and "Clips" below serve
    // both as identifiers and as the visible titles.
    view.registerHeader({[theme] { return new HeaderCell(theme); },
                         [](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& section) {
                             static_cast<HeaderCell&>(cell).show(section);
                         }});
    ui::CollectionSnapshot snapshot;
    ui::CollectionLayout list = ui::CollectionLayout::list(0, 64);
    list.headerEstimatedHeight = 36;
    // appendItems names no section, so its items belong to the section appended just before it.
    // Each pair of calls has to stay together.
    snapshot.appendSection(QStringLiteral("Folders"), list);
    snapshot.appendItems({"Trips", "Recipes", "Shorts"});
    ui::CollectionLayout grid = ui::CollectionLayout::posterGrid();
    grid.estimatedHeight = 200;
    grid.headerEstimatedHeight = 36;
    snapshot.appendSection(QStringLiteral("Clips"), grid);
    snapshot.appendItems({"1", "2", "3", "4", "5", "6"});
    snapshot.appendSection(QStringLiteral("more"), ui::CollectionLayout::list(0, 200));
    snapshot.appendItems({"loading"});
    view.apply(snapshot, false);
    // The view needs its size before it can place cells, so the window comes first. The cells are
    // then laid out at once, and pending events are run before the picture is taken.
    ui::test::showWindow(&view, QSize(390, 844));
    view.layoutCellsNow();
    ui::test::drainEvents();
    return ui::test::render(&view);
}

// Lays views out one under another on the screen background.
QImage renderSheet(const ComponentTheme& theme, const std::vector<std::pair<QWidget*, double>>& views)
{
    // The sheet lives only for this call and becomes the parent of every view passed in, so it
    // deletes them on return. Callers hand over views made with new and must not touch them
    // afterwards.
    ui::View sheet;
    sheet.setBackgroundColor(theme.state().colors.secondaryScreenBackground);
    // Every view is 350 wide with 20 points on either side, which makes up the 390 of the window.
    // For the three states of 400, 280 and 200, y goes from 20 to 444, 748 and 972.
    double y = 20;
    for (const auto& [view, given] : views) {
        view->setParent(&sheet);
        // 0: as tall as the view needs at the sheet's width.
        const double height = given > 0 ? given : ui::fittingSize(view, 350).height();
        ui::setFrame(view, QRectF(20, y, 350, height));
        // QWidget::setParent hides the widget it moves, so without this call the view would be
        // missing from the picture.
        view->show();
        y += height + 24;
    }
    // The final y includes the 24-point gap after the last view, which serves as the bottom
    // margin.
    ui::test::showWindow(&sheet, QSize(390, int(y)));
    ui::test::drainEvents();
    return ui::test::render(&sheet);
}

// Renders the empty, failed and no-results states. The button closures do nothing because no
// button is tapped, and the heights are given outright, so the views are not measured.
QImage renderStates(const ComponentTheme& theme)
{
    auto* empty = new PelloraStateView(theme);
    empty->setState(PelloraStateView::State::empty(PelloraSymbol::videos, QStringLiteral("No videos yet"),
                                                   QStringLiteral("Record your first take and it shows up here."),
                                                   PelloraAction{QStringLiteral("Record"), [] {}}));
    auto* failed = new PelloraStateView(theme);
    failed->setState(PelloraStateView::State::failed(QStringLiteral("Couldn’t read the edit"),
                                                     QStringLiteral("The file may have moved."),
                                                     PelloraAction{QStringLiteral("Try Again"), [] {}}));
    auto* none = new PelloraStateView(theme);
    none->setState(PelloraStateView::State::noResults(PelloraSymbol::search, QStringLiteral("No results"),
                                                      QStringLiteral("Try other words.")));
    return renderSheet(theme, {{empty, 400}, {failed, 280}, {none, 200}});
}

// Builds one sheet from stats, the four card styles, a group of rows and a pager. A height of 0
// lets renderSheet measure the view, while the sky card and the pager get fixed heights.
QImage renderCards(const ComponentTheme& theme)
{
    std::vector<std::pair<QWidget*, double>> views;
    auto* stats = new PelloraStatsView(theme);
    stats->setStats({{QStringLiteral("$1,204.50"), QStringLiteral("Earned")},
                     {QStringLiteral("38"), QStringLiteral("Videos")},
                     {QStringLiteral("12"), QStringLiteral("Payouts")}});
    views.push_back({new PelloraCardView(theme, PelloraCardView::Style::plain, stats, ui::EdgeInsets{}), 0});
    for (const auto& [style, text] : std::vector<std::pair<PelloraCardView::Style, const char*>>{
             {PelloraCardView::Style::plain, "A plain card holds a script preview."},
             {PelloraCardView::Style::warning, "Deleting your account removes every video."},
             {PelloraCardView::Style::floating, "Overlays sit on top of your video."},
             {PelloraCardView::Style::sky, "Your balance: $1,204.50"}}) {
        // The sky style takes the text colour meant for accent backgrounds, while the other three
        // styles use the primary one.
        auto* label = new PelloraLabel(theme, PelloraType::Style::body,
                                       style == PelloraCardView::Style::sky ? ColorKey(&ColorTokens::textOnAccent)
                                                                            : ColorKey(&ColorTokens::textPrimary));
        label->setText(QString::fromUtf8(text));
        views.push_back({new PelloraCardView(theme, style, label, PelloraCardView::standardInsets()),
                         style == PelloraCardView::Style::sky ? 110.0 : 0.0});
    }
    PelloraRow first, second;
    first.title = QStringLiteral("Account");
    first.trailing.kind = PelloraRow::Trailing::Kind::chevron;
    second.title = QStringLiteral("Captions");
    second.subtitle = QStringLiteral("Shown on every export");
    second.trailing.kind = PelloraRow::Trailing::Kind::toggle;
    second.trailing.isOn = true;
    views.push_back({new PelloraGroupView(theme, {first, second}), 0});

    auto* pager = new PelloraSlideOverView;
    // A dark camera page under, the edits page sliding over it.
    pager->under()->setBackgroundColor(QColor(28, 36, 58));
    pager->over()->setBackgroundColor(theme.state().colors.surfaceBg);
    pager->setOverShown(true);
    auto* strip = new PelloraPageStrip(theme, QStringLiteral("Edits"), QStringLiteral("Record"));
    // The strip becomes a child of the pager after the two pages are in place, and Qt draws later
    // siblings on top, so it lies over them. The pager also owns it from here on, so the raw
    // pointer in the progress callback needs no cleanup.
    strip->setParent(pager);
    // Connected before the progress is set, so that the strip can follow the move to 0.35 and show
    // the same in-between position as the pages.
    pager->setOnProgress([strip](double p) { strip->setProgress(p); });
    pager->setProgress(0.35);
    // The width of 350 matches the frame that renderSheet gives the pager, so the strip spans it
    // from edge to edge.
    strip->setGeometry(0, 10, 350, 44);
    views.push_back({pager, 160});
    return renderSheet(theme, views);
}

QImage renderPhones(const ComponentTheme& theme)
{
    ui::View sheet;
    sheet.setBackgroundColor(theme.state().colors.secondaryScreenBackground);
    // Each status bar is paired with a paper of the opposite brightness, dark on near-white and
    // light on navy, so that it stays readable.
    const std::vector<std::pair<PelloraPhoneView::StatusBar, QColor>> phones{
        {PelloraPhoneView::StatusBar::dark, QColor(250, 250, 252)},
        {PelloraPhoneView::StatusBar::light, QColor(28, 36, 58)},
    };
    double x = 20;
    for (const auto& [bar, paper] : phones) {
        auto* phone = new PelloraPhoneView(theme, bar);
        phone->screen()->setBackgroundColor(paper);
        auto* card = new PelloraCardView(theme, PelloraCardView::Style::sky, new ui::View, ui::EdgeInsets{});
        card->setParent(phone->screen());
        // This frame is in the coordinates of the phone's screen, not of the sheet. With 24 on
        // each side, 354 makes 402 across, far more than the 170 the phone takes up on the sheet.
        ui::setFrame(card, QRectF(24, 120, 354, 220));
        phone->setParent(&sheet);
        ui::setFrame(phone, QRectF(x, 20, 170, phone->heightForWidth(170)));
        // A step of 190 is the phone's 170 plus a gap of 20. x goes 20, 210, 400, so the window
        // ends up 400 wide with a right margin of 20.
        x += 190;
    }
    ui::test::showWindow(&sheet, QSize(int(x), 400));
    ui::test::drainEvents();
    return ui::test::render(&sheet);
}

TEST(ContainerGalleryTest, CollectionStatesCardsAndStripInLightAndDark)
{
    for (const AppTheme appTheme : {AppTheme::light, AppTheme::dark}) {
        ComponentTheme theme(PelloraPalette::provider(appTheme));
        // The suffix keeps the two passes apart, so the dark screenshots do not overwrite the
        // light ones.
        const QString suffix = appTheme == AppTheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The theme and the system appearance have to change together, and before anything is
        // rendered. Colours are resolved through traits, so a dark theme under light traits could
        // yield the wrong shade.
        ui::updateSystemSettings([&](ui::SystemSettings& s) { s.darkAppearance = appTheme == AppTheme::dark; });
        const QImage collection = renderCollection(theme);
        EXPECT_FALSE(ui::test::isBlank(collection));
        // The first row's card is the surface colour, the screen around it the secondary one.
        const ui::TraitCollection traits = ui::applicationTraitCollection();
        // At 70 down the point is below the 36-point header and inside the first row, which is
        // estimated at 64 high.
        EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(collection, QPointF(200, 70)),
                                     theme.state().colors.surfaceBg.qColor(traits)));
        // Same height, but only 6 points from the left edge, which is outside the card, so the
        // view's own background must show.
        EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(collection, QPointF(6, 70)),
                                     theme.state().colors.secondaryScreenBackground.qColor(traits)));
        ui::test::saveScreenshot(collection, QStringLiteral("containers-collection-") + suffix);
        const QImage states = renderStates(theme);
        EXPECT_FALSE(ui::test::isBlank(states));
        ui::test::saveScreenshot(states, QStringLiteral("containers-states-") + suffix);
        const QImage cards = renderCards(theme);
        EXPECT_FALSE(ui::test::isBlank(cards));
        ui::test::saveScreenshot(cards, QStringLiteral("containers-cards-") + suffix);
        // The first phone starts at x 20, so 22.5 is just 2.5 points inside its edge. That phone
        // has the near-white paper, so the body's ink cannot be mistaken for its screen.
        const QImage phones = renderPhones(theme);
        // The body's ink at the middle of the left bezel.
        EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(phones, QPointF(22.5, 200)), PelloraPhoneView::bodyInk(), 30));
        ui::test::saveScreenshot(phones, QStringLiteral("containers-phones-") + suffix);
    }
}

} // namespace
