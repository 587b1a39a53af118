/*
 * Builds the wide arrangement as a list of records and turns such a list into frames by direct
 * arithmetic rather than with a general solver. wideConstraints() writes the records; wideFrames()
 * reads their numbers back through constantOf() and settles the timeline section's height by
 * narrowing an interval. The remaining frames follow from the bounds and from frames already
 * placed, so the order of the steps matters. violation() then measures a record against finished
 * frames. Which item hangs on which is fixed in wideFrames(), so a record tied to a different item
 * needs a matching change there.
 */
#include "YDVideoEditor/store/look/EditorLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace YDVideoEditor {

namespace {

using Item = EditorLayout::Item;
using Attribute = EditorLayout::Attribute;
using Relation = EditorLayout::Relation;
using Constraint = EditorLayout::Constraint;

// A required equality between two items' edges. The constant is added to the target, and y grows
// downwards, so an inset from a trailing or bottom edge is negative: preview trailing = inspector
// leading - 20.
Constraint is(Item item, Attribute attribute, Item toItem, Attribute toAttribute, double constant = 0)
{
    return {item, attribute, Relation::equal, toItem, toAttribute, constant, EditorLayout::required};
}

// A record on one item's own length, with no second item. Attribute::top only fills the unused
// toAttribute; keeping it the same everywhere lets operator== match two equal size records.
Constraint size(Item item, Attribute attribute, Relation relation, double constant,
                double priority = EditorLayout::required)
{
    return {item, attribute, relation, std::nullopt, Attribute::top, constant, priority};
}

// Reads one attribute off a frame. QRectF edges are exact, so right is left plus width with no
// one-off as in QRect. Leading is taken as left and trailing as right, with no mirroring for
// right-to-left layouts.
double edge(const QRectF& frame, Attribute attribute)
{
    switch (attribute) {
    case Attribute::top:
        return frame.top();
    case Attribute::bottom:
        return frame.bottom();
    case Attribute::leading:
        return frame.left();
    case Attribute::trailing:
        return frame.right();
    case Attribute::width:
        return frame.width();
    case Attribute::height:
        return frame.height();
    case Attribute::centerX:
        return frame.center().x();
    }
    return 0;
}

// The constant of the one record with these terms; the records are the only source of
// the numbers the frames use.
double constantOf(const std::vector<Constraint>& constraints, Item item, Attribute attribute,
                  std::optional<Item> toItem = std::nullopt)
{
    // Only equalities count, so the inspector's minimum height is never taken for a fixed one. The
    // target's attribute and the priority are not compared, and the first match wins. With no
    // match the result is 0: an offset then vanishes and a size collapses.
    for (const Constraint& c : constraints) {
        if (c.item == item && c.attribute == attribute && c.relation == Relation::equal && c.toItem == toItem)
            return c.constant;
    }
    return 0;
}

// A closed interval of one free length; optional records narrow it in priority order.
struct Interval {
    // Starts unbounded at both ends, so the first record on either side always tightens it.
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    bool empty() const { return low > high; }
};

} // namespace

// The timeline section's height carries three records: a wish for 300 and hard limits of 220 and
// 300. Together with the inspector's wish for 380 they leave wideFrames() one length to choose.
// The section's top is tied to nothing but the inspector's bottom, which is what makes the two
// share the height between them.
std::vector<Constraint> EditorLayout::wideConstraints(WideViews views)
{
    std::vector<Constraint> list = {
        is(Item::topBar, Attribute::top, Item::guide, Attribute::top),
        is(Item::topBar, Attribute::leading, Item::view, Attribute::leading),
        is(Item::topBar, Attribute::trailing, Item::view, Attribute::trailing),
        size(Item::topBar, Attribute::height, Relation::equal, 52),
        is(Item::inspector, Attribute::top, Item::topBar, Attribute::bottom),
        is(Item::inspector, Attribute::trailing, Item::view, Attribute::trailing),
        size(Item::inspector, Attribute::width, Relation::equal, 340),
        is(Item::inspector, Attribute::bottom, Item::timelineSection, Attribute::top),
        is(Item::timelineSection, Attribute::leading, Item::view, Attribute::leading),
        is(Item::timelineSection, Attribute::trailing, Item::view, Attribute::trailing),
        is(Item::timelineSection, Attribute::bottom, Item::guide, Attribute::bottom),
        size(Item::timelineSection, Attribute::height, Relation::equal, 300, 750),
        size(Item::timelineSection, Attribute::height, Relation::lessOrEqual, 300),
        size(Item::timelineSection, Attribute::height, Relation::greaterOrEqual, 220),
        size(Item::inspector, Attribute::height, Relation::greaterOrEqual, 380, 999),
        is(Item::timeline, Attribute::top, Item::timelineSection, Attribute::top, 44),
        is(Item::timeline, Attribute::leading, Item::timelineSection, Attribute::leading),
        is(Item::timeline, Attribute::trailing, Item::timelineSection, Attribute::trailing),
        is(Item::timeline, Attribute::bottom, Item::timelineSection, Attribute::bottom),
        is(Item::timelineHeader, Attribute::top, Item::timelineSection, Attribute::top),
        is(Item::timelineHeader, Attribute::leading, Item::timelineSection, Attribute::leading),
        is(Item::timelineHeader, Attribute::trailing, Item::timelineSection, Attribute::trailing),
        size(Item::timelineHeader, Attribute::height, Relation::equal, 44),
        is(Item::preview, Attribute::top, Item::topBar, Attribute::bottom, 16),
        is(Item::preview, Attribute::leading, Item::view, Attribute::leading, 20),
        is(Item::preview, Attribute::trailing, Item::inspector, Attribute::leading, -20),
        is(Item::controlBar, Attribute::leading, Item::view, Attribute::leading),
        is(Item::controlBar, Attribute::trailing, Item::inspector, Attribute::leading),
        size(Item::controlBar, Attribute::height, Relation::equal, 44),
        is(Item::controlBar, Attribute::bottom, Item::timelineSection, Attribute::top, -4),
        is(Item::toast, Attribute::centerX, Item::preview, Attribute::centerX),
        is(Item::toast, Attribute::bottom, Item::controlBar, Attribute::top, -10),
        is(Item::bottomPanelGuide, Attribute::leading, Item::inspector, Attribute::leading, 12),
        is(Item::bottomPanelGuide, Attribute::trailing, Item::inspector, Attribute::trailing, -12),
        is(Item::bottomPanelGuide, Attribute::bottom, Item::inspector, Attribute::bottom, -12),
    };
    // The note hangs by its bottom edge, 4 above the control bar, so it grows upwards over the
    // preview as its text gets taller.
    if (views.hasCloudCopyNote) {
        list.push_back(is(Item::cloudCopyNote, Attribute::leading, Item::preview, Attribute::leading));
        list.push_back(is(Item::cloudCopyNote, Attribute::trailing, Item::preview, Attribute::trailing));
        list.push_back(is(Item::cloudCopyNote, Attribute::bottom, Item::controlBar, Attribute::top, -4));
    }
    // The header is pinned to the section's top and sides and shares its top edge with the
    // timeline header. No record gives it a height.
    if (views.hasCutsHeader) {
        list.push_back(is(Item::cutsHeader, Attribute::top, Item::timelineSection, Attribute::top));
        list.push_back(is(Item::cutsHeader, Attribute::leading, Item::timelineSection, Attribute::leading));
        list.push_back(is(Item::cutsHeader, Attribute::trailing, Item::timelineSection, Attribute::trailing));
    }
    return list;
}

EditorLayout::WideFrames EditorLayout::wideFrames(const std::vector<Constraint>& constraints, const QRectF& bounds,
                                                  const QMarginsF& safeArea)
{
    // The top bar starts at the guide's top and the section ends at its bottom, while both run the
    // full width of the bounds. Side insets therefore change the guide but move none of the other
    // frames.
    const QRectF guide = bounds.marginsRemoved(safeArea);
    // An item counts as present when at least one record places it; this keeps the optional views
    // out of the result when their records were not asked for.
    const auto has = [&](Item item) {
        return std::any_of(constraints.begin(), constraints.end(), [&](const Constraint& c) { return c.item == item; });
    };
    WideFrames frames;
    frames[Item::view] = bounds;
    frames[Item::guide] = guide;

    const double topBarHeight = constantOf(constraints, Item::topBar, Attribute::height);
    frames[Item::topBar] = QRectF(bounds.left(), guide.top(), bounds.width(), topBarHeight);

    // The one free length: the timeline section's height. The inspector takes what it
    // leaves between the top bar and the guide's bottom.
    const double room = guide.bottom() - frames[Item::topBar].bottom();
    // Worked through with no insets: a height of 768 leaves room = 716, so the inspector's 380
    // allows a section up to 336 and the wish for 300 is met. At 700 the room is 648, the section
    // is held to 268 and the inspector gets exactly 380. At 600 the room is 548 and the inspector
    // would allow only 168, so the section stops at 220 and the inspector is left with 328.
    Interval allowed;
    std::vector<const Constraint*> optional;
    // Translates a record into limits on the section's height, or gives nothing when the record
    // does not bear on it. Records with a second item are skipped, since they place edges and do
    // not set a length.
    const auto bound = [&](const Constraint& c) -> std::optional<Interval> {
        if (c.toItem)
            return std::nullopt;
        // Inspector height = room - section height.
        const bool section = c.item == Item::timelineSection && c.attribute == Attribute::height;
        const bool inspector = c.item == Item::inspector && c.attribute == Attribute::height;
        if (!section && !inspector)
            return std::nullopt;
        // The inspector's limit is mirrored through room: at least 380 for the inspector with room
        // = 648 means at most 268 for the section, so the value is subtracted and the inequality
        // turns round.
        const double value = inspector ? room - c.constant : c.constant;
        Relation relation = c.relation;
        if (inspector && relation != Relation::equal)
            relation = relation == Relation::lessOrEqual ? Relation::greaterOrEqual : Relation::lessOrEqual;
        Interval interval;
        // An equality passes both tests and sets low and high to the same value; an inequality
        // sets one end and leaves the other infinite.
        if (relation != Relation::lessOrEqual)
            interval.low = value;
        if (relation != Relation::greaterOrEqual)
            interval.high = value;
        return interval;
    };
    for (const Constraint& c : constraints) {
        if (!bound(c))
            continue;
        // Required records are intersected at once, in any order. Optional ones wait until the
        // hard limits are complete, because how far they give way depends on those limits.
        if (c.priority >= required) {
            const Interval interval = *bound(c);
            allowed.low = std::max(allowed.low, interval.low);
            allowed.high = std::min(allowed.high, interval.high);
        } else {
            // The pointers refer into the caller's list, which stays unchanged for the whole call.
            optional.push_back(&c);
        }
    }
    // A stable sort, so records of equal priority keep their order in the list and the earlier one
    // gets its way first.
    std::stable_sort(optional.begin(), optional.end(),
                     [](const Constraint* a, const Constraint* b) { return a->priority > b->priority; });
    // Each optional record, from the highest priority down, narrows what is allowed as
    // far as it can; one that cannot be met gives way at the nearest allowed length.
    for (const Constraint* c : optional) {
        const Interval wanted = *bound(*c);
        Interval next{std::max(allowed.low, wanted.low), std::min(allowed.high, wanted.high)};
        if (next.empty()) {
            // The wish lies wholly to one side of the allowed range. Below it, the low end is
            // nearest: wanting at most 168 in [220, 300] gives 220. Above it, the high end is:
            // wanting 300 in [220, 268] gives 268. The range then shrinks to that point, so later
            // records cannot move it.
            const double nearest = wanted.high < allowed.low ? allowed.low : allowed.high;
            next = {nearest, nearest};
        }
        allowed = next;
    }
    // When a range is still left, the shortest section wins and the inspector gets the rest. The
    // upper end serves only when no record set a lower one.
    double sectionHeight = std::isfinite(allowed.low) ? allowed.low : std::max(0.0, allowed.high);
    sectionHeight = std::max(0.0, sectionHeight);

    // Built upwards from the guide's bottom, so a change of height moves the section's top and
    // with it the inspector's bottom, the control bar and the preview.
    const QRectF section(bounds.left(), guide.bottom() - sectionHeight, bounds.width(), sectionHeight);
    frames[Item::timelineSection] = section;
    const double inspectorWidth = constantOf(constraints, Item::inspector, Attribute::width);
    const QRectF inspector(bounds.right() - inspectorWidth, frames[Item::topBar].bottom(), inspectorWidth,
                           section.top() - frames[Item::topBar].bottom());
    frames[Item::inspector] = inspector;

    const double headerHeight = constantOf(constraints, Item::timelineHeader, Attribute::height);
    frames[Item::timelineHeader] = QRectF(section.left(), section.top(), section.width(), headerHeight);
    // The timeline starts below the header by its own constant, not by the header's height. Both
    // records say 44, and they must change together or the two views overlap or part.
    const double timelineTop = constantOf(constraints, Item::timeline, Attribute::top, Item::timelineSection);
    frames[Item::timeline] = QRectF(section.left(), section.top() + timelineTop, section.width(),
                                    section.height() - timelineTop);

    const double barHeight = constantOf(constraints, Item::controlBar, Attribute::height);
    const double barGap = constantOf(constraints, Item::controlBar, Attribute::bottom, Item::timelineSection);
    // The gap is negative, so adding it moves the bar up. With the section's top at 468 the bar's
    // bottom is 464 and its top 420.
    const QRectF controlBar(bounds.left(), section.top() + barGap - barHeight, inspector.left() - bounds.left(),
                            barHeight);
    frames[Item::controlBar] = controlBar;

    const double previewTop = frames[Item::topBar].bottom() +
                              constantOf(constraints, Item::preview, Attribute::top, Item::topBar);
    const double previewLeft = bounds.left() + constantOf(constraints, Item::preview, Attribute::leading, Item::view);
    const double previewRight = inspector.left() +
                                constantOf(constraints, Item::preview, Attribute::trailing, Item::inspector);
    // The preview takes what the others leave. In a 1024 by 768 root it runs from x = 20 to 664
    // and from y = 68 to 420, which is 644 by 352.
    const QRectF preview(previewLeft, previewTop, previewRight - previewLeft, controlBar.top() - previewTop);
    frames[Item::preview] = preview;

    const double toastBottom = controlBar.top() + constantOf(constraints, Item::toast, Attribute::bottom, Item::controlBar);
    // Only an anchor point: x is the preview's centre and y the line for the toast's bottom.
    // Whoever sizes the toast must centre it on x and build it upwards from y.
    frames[Item::toast] = QRectF(preview.center().x(), toastBottom, 0, 0);

    const double guideBottom = inspector.bottom() +
                               constantOf(constraints, Item::bottomPanelGuide, Attribute::bottom, Item::inspector);
    const double guideLeft = inspector.left() +
                             constantOf(constraints, Item::bottomPanelGuide, Attribute::leading, Item::inspector);
    const double guideRight = inspector.right() +
                              constantOf(constraints, Item::bottomPanelGuide, Attribute::trailing, Item::inspector);
    frames[Item::bottomPanelGuide] = QRectF(guideLeft, guideBottom, guideRight - guideLeft, 0);

    if (has(Item::cloudCopyNote)) {
        const double noteBottom = controlBar.top() +
                                  constantOf(constraints, Item::cloudCopyNote, Attribute::bottom, Item::controlBar);
        frames[Item::cloudCopyNote] = QRectF(preview.left(), noteBottom, preview.width(), 0);
    }
    if (has(Item::cutsHeader))
        frames[Item::cutsHeader] = QRectF(section.left(), section.top(), section.width(), 0);
    return frames;
}

// Measures a record in points whatever its priority, so an optional record that gave way shows by
// how much. With a section of 268, the wish for 300 misses by 32.
double EditorLayout::violation(const Constraint& constraint, const WideFrames& frames, const QRectF& bounds,
                               const QMarginsF& safeArea)
{
    // The root and the guide are worked out from the arguments, not looked up, so the map need not
    // hold them. An item without a frame reads as an empty rectangle at the origin, with every
    // attribute 0.
    const auto frameOf = [&](Item item) {
        if (item == Item::view)
            return bounds;
        if (item == Item::guide)
            return bounds.marginsRemoved(safeArea);
        const auto found = frames.find(item);
        return found == frames.end() ? QRectF() : found->second;
    };
    const double value = edge(frameOf(constraint.item), constraint.attribute);
    // Without a second item the target is the constant alone and toAttribute is ignored.
    const double target = (constraint.toItem ? edge(frameOf(*constraint.toItem), constraint.toAttribute) : 0) +
                          constraint.constant;
    switch (constraint.relation) {
    case Relation::equal:
        return std::abs(value - target);
    case Relation::lessOrEqual:
        return std::max(0.0, value - target);
    case Relation::greaterOrEqual:
        return std::max(0.0, target - value);
    }
    return 0;
}

// Indexes the table by the enumerator's value, so the names must stay in the order of Item, with
// one entry for each.
QString debugName(EditorLayout::Item item)
{
    static const char* const names[] = {"view",     "guide",           "topBar",          "preview",
                                        "cloudCopyNote", "controlBar", "inspector",       "timelineSection",
                                        "timelineHeader", "timeline",  "cutsHeader",      "toast",
                                        "bottomPanelGuide"};
    return QString::fromLatin1(names[int(item)]);
}

} // namespace YDVideoEditor
