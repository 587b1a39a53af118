#pragma once
// PelloraListLayout: the section layouts of the application's lists and grids, built on
// ui::CollectionLayout: lists of rows (grouped rows touch; cards stand 12 points
// apart), fixed grids (posters three across, compact two across, tiles two across)
// and the home screen's adaptive poster grid. PosterGridMetrics holds the spacings and
// the minimum column width of that grid and turns a width into a column count. Pure
// values; the column counts that follow the width are resolved by the collection view
// at each width and text size.
//
//     sections.layout = PelloraListLayout::listSection(PelloraListLayout::listConfiguration(true),
//                                                      PelloraListStyle::grouped);
//     home.layout = PelloraListLayout::adaptivePosterGridSection(PosterGridMetrics::wide());

#include "PelloraUI/tiles/PelloraGroupCell.h"
#include "platform/ui/collections/CollectionLayout.h"

namespace PelloraUI {

struct PosterGridMetrics {
    double columnSpacing = 0;
    double rowSpacing = 0;
    // 0 or less: a fixed column count.
    double minimumWidth = 0;

    // Always 3 columns (2 at accessibility text sizes).
    static PosterGridMetrics compact() { return {6, 12, 0}; }
    // As many 140-point columns as fit, at least 3.
    static PosterGridMetrics wide() { return {12, 16, 140}; }

    int columnCount(double width, bool accessibilityText) const;
    bool operator==(const PosterGridMetrics&) const = default;
};

namespace PelloraListLayout {

// What a list section is made from: whether it has headers (no padding above them) and
// no separators of its own (the group cells draw hairlines).
struct ListConfiguration {
    bool headers = false;
    double headerTopPadding = 0;
    bool separators = false;
    bool operator==(const ListConfiguration&) const = default;
};

inline constexpr double sideInset = 16;
inline constexpr double cardGap = 12;
inline constexpr double headerEstimatedHeight = 36;

ListConfiguration listConfiguration(bool headers);
// Insets 0 at the top, 16 at the sides and bottom; `cards` rows 12 points apart.
ui::CollectionLayout listSection(const ListConfiguration& configuration, PelloraListStyle style);
// The same without a style (rows touch): the search screen's.
ui::CollectionLayout plainListSection(const ListConfiguration& configuration);
// `columns` equal columns, `spacing` between items and between rows.
ui::CollectionLayout gridSection(int columns, double spacing, double estimatedHeight);
// 3 columns, 10 apart, estimated 260 high.
ui::CollectionLayout posterGridSection();
// 2 columns (1 at accessibility text sizes), 10 apart, estimated 110 high.
ui::CollectionLayout compactGridSection();
// 2 columns, 12 apart, estimated 240 high.
ui::CollectionLayout tileGridSection();
// The home screen's poster grid: columns from the metrics, with a section header.
ui::CollectionLayout adaptivePosterGridSection(const PosterGridMetrics& metrics);

} // namespace PelloraListLayout

} // namespace PelloraUI
