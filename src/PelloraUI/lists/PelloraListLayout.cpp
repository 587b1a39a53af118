/*
 * Builds the collection layouts for lists and grids from a few shared numbers. List sections go
 * through listSection() and fixed grids through gridSection(), while the adaptive poster grid and
 * columnCount() both rely on ui::CollectionLayout::adaptiveGrid().
 */
#include "PelloraUI/lists/PelloraListLayout.h"

namespace PelloraUI {

// Asks the same grid that adaptivePosterGridSection() uses, so both must pass the same width and
// spacings for the counts to agree.
int PosterGridMetrics::columnCount(double width, bool accessibilityText) const
{
    // The collection layout's adaptive grid: 2 at accessibility sizes, else as many
    // columns as fit, never fewer than 3 (always 3 without a minimum width).
    return ui::CollectionLayout::adaptiveGrid(minimumWidth, columnSpacing, rowSpacing, 0)
        .columnCount(width, accessibilityText);
}

namespace PelloraListLayout {

ListConfiguration listConfiguration(bool headers) { return ListConfiguration{headers, 0, false}; }

ui::CollectionLayout listSection(const ListConfiguration& configuration, PelloraListStyle style)
{
    // Only cards are spaced; grouped rows get a gap of 0 and touch.
    ui::CollectionLayout layout = ui::CollectionLayout::list(style == PelloraListStyle::cards ? cardGap : 0);
    layout.headerEstimatedHeight = configuration.headers ? headerEstimatedHeight : 0;
    return layout;
}

ui::CollectionLayout plainListSection(const ListConfiguration& configuration)
{
    return listSection(configuration, PelloraListStyle::grouped);
}

ui::CollectionLayout gridSection(int columns, double spacing, double estimatedHeight)
{
    return ui::CollectionLayout::grid(columns, spacing, estimatedHeight);
}

ui::CollectionLayout posterGridSection() { return gridSection(3, 10, 260); }

ui::CollectionLayout compactGridSection()
{
    ui::CollectionLayout layout = gridSection(2, 10, 110);
    // The usual count of 2 stands both here and in the gridSection() call, so a change has to be
    // made in both.
    layout.columnsForWidth = [](double, bool accessibilityText) { return accessibilityText ? 1 : 2; };
    return layout;
}

ui::CollectionLayout tileGridSection() { return gridSection(2, 12, 240); }

ui::CollectionLayout adaptivePosterGridSection(const PosterGridMetrics& metrics)
{
    // With PosterGridMetrics::wide(), four columns take 4 * 140 + 3 * 12 = 596 points; where only
    // two would fit, the grid still has 3.
    ui::CollectionLayout layout =
        ui::CollectionLayout::adaptiveGrid(metrics.minimumWidth, metrics.columnSpacing, metrics.rowSpacing, 260);
    layout.headerEstimatedHeight = headerEstimatedHeight;
    return layout;
}

} // namespace PelloraListLayout

} // namespace PelloraUI
