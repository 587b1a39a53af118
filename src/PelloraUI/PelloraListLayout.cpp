/*
 * Builds the ui::CollectionLayout values for lists and grids, and works out how many columns an
 * adaptive poster grid gets. The list sections go through list() and the grid sections through
 * gridSection(), which both take their insets from sectionInsets(), so a change there moves every
 * section. Grid functions that need more than one shared spacing or a fixed column count overwrite
 * those fields on the layout they get back.
 */
#include "PelloraUI/PelloraListLayout.h"

#include "design-system/YDDesignSystem/Metrics.h"

#include <algorithm>

namespace PelloraUI {

int PosterGridMetrics::columnCount(double width, bool accessibilityText) const
{
    // Tested first, so accessibility text gives 2 columns at any width, below the floor of 3 that
    // holds otherwise.
    if (accessibilityText)
        return 2;
    if (minimumWidth <= 0)
        return 3;
    // Columns have one gap fewer than their count, so one spacing is added to the width before
    // dividing. With a minimum of 100 and a spacing of 10, a width of 430 gives 440 / 110 = 4. A
    // width of 250 gives 2, raised to 3, so columns can end up narrower than minimumWidth.
    const int fit = int((width + columnSpacing) / (minimumWidth + columnSpacing));
    return std::max(fit, 3);
}

namespace PelloraListLayout {

namespace {
ui::EdgeInsets sectionInsets()
{
    return ui::EdgeInsets{0, sideInset, YDDesignSystem::spacing().regular, sideInset};
}

ui::CollectionLayout list(const ListConfiguration& configuration, double rowSpacing)
{
    ui::CollectionLayout layout;
    layout.lineSpacing = rowSpacing;
    layout.contentInsets = sectionInsets();
    layout.headerEstimatedHeight = configuration.headers ? headerEstimatedHeight : 0;
    return layout;
}
} // namespace

ListConfiguration listConfiguration(bool headers) { return ListConfiguration{headers, 0, false}; }

ui::CollectionLayout listSection(const ListConfiguration& configuration, PelloraListStyle style)
{
    return list(configuration, style == PelloraListStyle::cards ? cardGap : 0);
}

ui::CollectionLayout plainListSection(const ListConfiguration& configuration) { return list(configuration, 0); }

ui::CollectionLayout gridSection(int columns, double spacing, double estimatedHeight)
{
    ui::CollectionLayout layout;
    layout.columns = std::max(1, columns);
    layout.interItemSpacing = spacing;
    layout.lineSpacing = spacing;
    layout.estimatedHeight = estimatedHeight;
    layout.contentInsets = sectionInsets();
    return layout;
}

ui::CollectionLayout posterGridSection() { return gridSection(3, 10, 260); }

ui::CollectionLayout compactGridSection()
{
    ui::CollectionLayout layout = gridSection(2, 10, 110);
    // The width plays no part here: only the text size chooses between 1 and 2.
    layout.columnsForWidth = [](double, bool accessibilityText) { return accessibilityText ? 1 : 2; };
    return layout;
}

ui::CollectionLayout tileGridSection() { return gridSection(2, 12, 240); }

ui::CollectionLayout adaptivePosterGridSection(const PosterGridMetrics& metrics)
{
    ui::CollectionLayout layout = gridSection(3, metrics.columnSpacing, 260);
    layout.lineSpacing = metrics.rowSpacing;
    // The metrics are captured by value, so the layout may outlive the caller's object.
    layout.columnsForWidth = [metrics](double width, bool accessibilityText) {
        return metrics.columnCount(width, accessibilityText);
    };
    layout.headerEstimatedHeight = headerEstimatedHeight;
    return layout;
}

} // namespace PelloraListLayout

} // namespace PelloraUI
