#pragma once
// How a collection view section places its items: rows of `columns` equal-width items
// (a list is one column), `interItemSpacing` between the items of a row,
// `lineSpacing` between rows, the section's `contentInsets` around them and an
// optional header above. Heights are self-sized: an item is placed at its estimated
// height until its cell has been measured, and a row is as tall as its tallest item.
// The column count may follow the width (an adaptive grid) and the text size.
//
//     CollectionLayout::list(0);                       // rows that touch
//     CollectionLayout::grid(3, 10, 260);               // a poster grid
//     CollectionLayout::adaptiveGrid(140, 12, 16, 260); // as many 140-point columns as fit

#include "platform/ui/Geometry.h"

#include <functional>
#include <vector>

namespace ui {

struct CollectionLayout {
    // Columns for the collection's width and whether the text size is an accessibility
    // size; fixed when `columnsForWidth` is empty.
    int columns = 1;
    std::function<int(double width, bool accessibilityText)> columnsForWidth;
    double interItemSpacing = 0;
    double lineSpacing = 0;
    double estimatedHeight = 52;
    EdgeInsets contentInsets;
    // 0 for no header; otherwise the header's estimated height (it is measured too).
    double headerEstimatedHeight = 0;

    // One item per row, full width, `rowSpacing` apart; insets 0 at the top and 16 at
    // the sides and bottom, as the application's lists are laid out.
    static CollectionLayout list(double rowSpacing, double estimatedHeight = 52);
    // `columns` equal columns `spacing` apart (between items and between rows).
    static CollectionLayout grid(int columns, double spacing, double estimatedHeight);
    // As many columns of at least `minimumWidth` as fit, never fewer than `minimumColumns`
    // (two at accessibility text sizes).
    static CollectionLayout adaptiveGrid(double minimumWidth, double columnSpacing, double rowSpacing,
                                         double estimatedHeight, int minimumColumns = 3);
    // The grids the library's screens show: posters three across, tiles two across.
    static CollectionLayout posterGrid();
    static CollectionLayout tileGrid();

    int columnCount(double width, bool accessibilityText) const;
};

// Where a section's items and header fall, for one width. Rows are kept as prefix sums
// so finding what a scroll position shows is a binary search. Heights are per item;
// negative means "not measured" (the estimate is used).
class CollectionSectionGeometry {
public:
    void build(const CollectionLayout& layout, double width, bool accessibilityText, double top,
               const std::vector<double>& itemHeights, double headerHeight);

    double top() const { return top_; }
    double bottom() const { return bottom_; }
    int columns() const { return columns_; }
    bool hasHeader() const { return headerHeight_ > 0; }
    QRectF headerFrame() const;
    QRectF itemFrame(int item) const;
    // The item indices whose rows meet [y0, y1), as a half-open range.
    std::pair<int, int> itemsIn(double y0, double y1) const;
    int itemCount() const { return count_; }

private:
    double top_ = 0;
    double bottom_ = 0;
    double headerHeight_ = 0;
    double width_ = 0;
    EdgeInsets insets_;
    double itemWidth_ = 0;
    double interItem_ = 0;
    int columns_ = 1;
    int count_ = 0;
    std::vector<double> rowTops_;
    std::vector<double> rowHeights_;
};

} // namespace ui
