#pragma once
// The two arrangements of the editor screen: column (narrow windows, panels as bottom
// sheets) and wide (preview beside an inspector column, the timeline section across the
// bottom), wide from 900 points of width. The wide arrangement is data: a list of
// constraint records (35, or 41 with the cloud-copy note and the Show cuts header) over
// named views, which the screen activates or deactivates as a whole, and whose frames
// are computed here. Optional records give way from the highest priority down: the
// timeline section wants 300 points (750) but shrinks to 220 before the inspector drops
// below 380 (999). Pure values; any thread.
//
//     EditorLayout layout = EditorLayout::forWidth(window.width());
//     auto records = EditorLayout::wideConstraints({.hasCloudCopyNote = true, .hasCutsHeader = false});
//     EditorLayout::WideFrames frames = EditorLayout::wideFrames(records, bounds, safeArea);

#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace YDVideoEditor {

class EditorLayout {
public:
    enum class Kind { column, wide };

    // 900 points and more is wide.
    static constexpr double wideWidth = 900;
    static Kind forWidth(double width) { return width >= wideWidth ? Kind::wide : Kind::column; }

    // The views the wide arrangement places, and the root's safe-area guide.
    enum class Item {
        view, guide, topBar, preview, cloudCopyNote, controlBar, inspector, timelineSection, timelineHeader,
        timeline, cutsHeader, toast, bottomPanelGuide,
    };
    enum class Attribute { top, bottom, leading, trailing, width, height, centerX };
    enum class Relation { equal, lessOrEqual, greaterOrEqual };

    // item.attribute (relation) toItem.toAttribute + constant, or, without toItem, the
    // constant itself. Priority 1000 is required.
    struct Constraint {
        Item item;
        Attribute attribute;
        Relation relation = Relation::equal;
        std::optional<Item> toItem;
        Attribute toAttribute = Attribute::top;
        double constant = 0;
        double priority = required;
        bool operator==(const Constraint&) const = default;
    };
    static constexpr double required = 1000;

    // Which optional views the screen has.
    struct WideViews {
        bool hasCloudCopyNote = false;
        bool hasCutsHeader = false;
    };
    // The records in their fixed order.
    static std::vector<Constraint> wideConstraints(WideViews views);

    using WideFrames = std::map<Item, QRectF>;
    // The frames the records give in a root of `bounds` with `safeArea` insets, the
    // optional records giving way from the highest priority down. Sizes the records leave
    // open are the views' own and come out as 0 here (the toast's, the note's and the Show
    // cuts header's heights); the preview's bottom and the panel guide's top are the
    // screen's records, so the preview reaches down to the control bar and the guide has
    // no height.
    static WideFrames wideFrames(const std::vector<Constraint>& constraints, const QRectF& bounds,
                                 const QMarginsF& safeArea);
    // How far a record misses on the frames (0 when it holds; for inequalities, how far
    // past its bound).
    static double violation(const Constraint& constraint, const WideFrames& frames, const QRectF& bounds,
                            const QMarginsF& safeArea);
};

QString debugName(EditorLayout::Item item);

} // namespace YDVideoEditor
