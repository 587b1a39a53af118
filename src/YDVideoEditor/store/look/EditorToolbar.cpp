/*
 * Shows the editor's tools as a scrolling row (bar) or as rows of five cells (grid), or a strip in
 * their place, and lays out the inspector column that can hold the grid above a panel. showTools()
 * and showStrip() store what they are given, and setStyle() replays it in the other style. Buttons
 * know only their tool's id and look the action up in tools_ when tapped, so new actions reach old
 * buttons. setUp() must come first: it creates stripView_, which the other paths use unchecked.
 */
#include "YDVideoEditor/store/look/EditorToolbar.h"

#include "YDVideoEditor/store/look/EditorControls.h"
#include "platform/ui/Animator.h"
#include "platform/ui/LifeToken.h"

#include <QEvent>
#include <QPointer>
#include <algorithm>
#include <utility>

namespace YDVideoEditor {

// The measures in which a bar button and a grid cell differ; styleToolButton() does the rest alike
// for both. An empty cornerRadius leaves the button configuration's own default in place.
struct EditorToolbar::ToolMetrics {
    double iconSize;
    double imagePadding;
    EditorButton::Configuration::LineBreak titleLineBreak;
    ui::EdgeInsets insets;
    QFont::Weight titleWeight;
    std::optional<double> cornerRadius;

    static const ToolMetrics& bar()
    {
        static const ToolMetrics metrics{19, 6, EditorButton::Configuration::LineBreak::truncateTail,
                                         {.top = 6, .left = 4, .bottom = 4, .right = 4}, QFont::Medium, std::nullopt};
        return metrics;
    }
    static const ToolMetrics& grid()
    {
        static const ToolMetrics metrics{20, 5, EditorButton::Configuration::LineBreak::wordWrap,
                                         {.top = 9, .left = 2, .bottom = 8, .right = 2}, QFont::DemiBold, 10.0};
        return metrics;
    }
};

namespace {

constexpr double rowSpacing = 2;
// The least width of a bar button; grid cells ignore it and divide the width by five.
constexpr double minimumToolWidth = 62;
constexpr double gridSpacing = 4;
constexpr int gridColumns = 5;
constexpr double toolbarStripHeight = 56;

} // namespace

EditorToolbar::EditorToolbar(EditorTheme theme, QWidget* parent)
    : ui::View(parent),
      theme_(std::move(theme)),
      grid_(new ui::View(this)),
      hairline_(new ui::View(this)),
      scrollView_(new ui::ScrollView(this)),
      backButton_(new EditorButton(this)),
      divider_(new ui::View(this))
{
    // The toolbar starts as a bar. The grid's strip is made only when setStyle() first switches to
    // the grid.
    grid_->hide();
}

void EditorToolbar::setUp()
{
    const auto& colors = theme_.colors();
    setBackgroundColor(colors.surface);
    hairline_->setBackgroundColor(colors.hairline);
    divider_->setBackgroundColor(colors.hairline);

    EditorButton::Configuration back;
    back.image = theme_.image(EditorIcon::chevronDown, 15, QStringLiteral("chevron.down"), ui::SymbolWeight::bold);
    back.imagePoints = 15;
    back.foreground = colors.textPrimary;
    back.background = colors.raised;
    back.cornerRadius = theme_.appearance.radii.medium;
    backButton_->setConfiguration(back);
    backButton_->setAccessibilityLabel(QStringLiteral("Done"));
    backButton_->setAccessibilityHint(QStringLiteral("Clears the selection"));
    backButton_->setPrimaryAction([this] { back_.send(); });
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setBounces(true);

    stripView_ = new EditorStripView(theme_, this);
    stripView_->setUp();
    stripView_->hide();
    // Subscribed once: every change of the store hands over a new action, which only
    // replaces the one this calls. A copy runs, so an action that hands over the next one
    // (Done clears the selection, and the store's change shows the tools again) lives on.
    back_.setHandler([this] {
        if (const std::function<void()> action = backAction_)
            action();
    });
    // Starts with no back action, which hides the back button and its divider until one is given.
    setBackAction({});
}

void EditorToolbar::setBackAction(std::function<void()> action)
{
    backAction_ = std::move(action);
    const bool hasBack = bool(backAction_);
    // Only the bar uses this button and divider; the grid offers the same action as its Done cell.
    backButton_->setVisible(hasBack && style_ == Style::bar);
    divider_->setVisible(hasBack && style_ == Style::bar);
    // Every change of the store hands over a new action: only gaining or losing one moves
    // the row.
    if (laidOutBack_ != hasBack) {
        laidOutBack_ = hasBack;
        setNeedsLayout();
    }
}

void EditorToolbar::setStyle(Style style)
{
    if (style == style_)
        return;
    style_ = style;
    // Both sets of buttons go before the replay below. The ids are still the same then, so it is
    // the emptied lists, no longer matching the tools in number, that make showTools() build new
    // buttons.
    clearRow();
    clearGrid();
    if (style == Style::bar) {
        grid_->hide();
        hairline_->show();
        scrollView_->show();
        stripView_->hide();
    } else {
        if (!gridMade_) {
            gridMade_ = true;
            // A child of grid_ but not one of its cells, so clearGrid() leaves it alive and one
            // strip view serves each later rebuild.
            gridStrip_ = new EditorStripView(theme_, grid_);
            gridStrip_->setUp();
            gridStrip_->hide();
        }
        grid_->show();
    }
    if (strip_) {
        EditorStrip strip = *strip_;
        // With strip_ empty, showStrip() takes the strip for a new one and plays its entrance in
        // the bar again.
        strip_.reset();
        showStrip(std::move(strip), backAction_);
    } else {
        // Both arguments are passed by value, so showTools() can overwrite shownTools_ and
        // backAction_ while it works from the copies.
        showTools(shownTools_, backAction_);
    }
    setNeedsLayout();
}

void EditorToolbar::clearRow()
{
    for (EditorButton* button : rowButtons_)
        delete button;
    rowButtons_.clear();
}

// gridRows_ holds every cell, the Done cell and blank fillers included; gridButtons_ points at
// some of the same objects, so it must be emptied along with it.
void EditorToolbar::clearGrid()
{
    for (auto& row : gridRows_)
        for (QWidget* cell : row)
            delete cell;
    gridRows_.clear();
    gridButtons_.clear();
}

void EditorToolbar::showTools(std::vector<EditorTool> tools, std::function<void()> backAction)
{
    setBackAction(std::move(backAction));
    if (strip_) {
        strip_.reset();
        stripView_->hide();
        if (style_ == Style::bar)
            scrollView_->show();
    }
    std::vector<QString> ids;
    for (const auto& tool : tools)
        ids.push_back(tool.id);
    // Order counts: the same tools in another order are a new set, and the buttons are rebuilt.
    const bool sameIDs = ids == currentIDs_;
    currentIDs_ = ids;
    const std::vector<EditorTool> before = std::exchange(shownTools_, std::move(tools));
    // The same tools again (every change of the store shows them) leave their buttons be.
    const auto unchanged = [&](std::size_t i) {
        return sameIDs && i < before.size() && before[i].icon == shownTools_[i].icon &&
               before[i].title == shownTools_[i].title && before[i].look == shownTools_[i].look;
    };
    // Refilled even when no button changes. unchanged() does not compare actions, and this is how
    // a kept button gets its new one.
    tools_.clear();
    for (const auto& tool : shownTools_)
        tools_.emplace(tool.id, tool); // the first of a shared id wins

    if (style_ == Style::grid) {
        layoutGrid(shownTools_, !sameIDs, unchanged);
        return;
    }
    // The count is checked as well as the ids because setStyle() empties the row without touching
    // currentIDs_.
    if (sameIDs && rowButtons_.size() == shownTools_.size()) {
        bool restyled = false;
        for (std::size_t i = 0; i < rowButtons_.size(); ++i)
            if (!unchanged(i)) {
                styleToolButton(rowButtons_[i], shownTools_[i].icon, shownTools_[i].title, shownTools_[i].look,
                                ToolMetrics::bar());
                restyled = true;
            }
        // A new title may take another width.
        if (restyled)
            setNeedsLayout();
        return;
    }
    // The old row goes once the new one stands, so a new button never reuses a deleted
    // one's address (anything still holding the old pointer cannot mistake the two).
    std::vector<EditorButton*> replaced;
    replaced.swap(rowButtons_);
    for (const auto& tool : shownTools_) {
        EditorButton* button = makeToolButton(tool.id);
        styleToolButton(button, tool.icon, tool.title, tool.look, ToolMetrics::bar());
        ui::addSubview(scrollView_->contentView(), button);
        rowButtons_.push_back(button);
    }
    for (EditorButton* button : replaced)
        delete button;
    layoutRow();
    if (!sameIDs) {
        // Only a different set scrolls back to the start; a rebuild of the same tools keeps the
        // user's place.
        scrollView_->setContentOffset(QPointF(0, 0));
        if (!ui::isReduceMotionEnabled()) {
            ui::View* content = scrollView_->contentView();
            content->setAlpha(0);
            // The new row fades in while rising 6 points: half way through, at t = 0.5, alpha is
            // 0.5 and the offset 3. layoutRow() reads rowOffset_, so it runs here once to set the
            // starting position and again on each step.
            rowOffset_ = 6;
            layoutRow();
            ui::animate(this, "editor.toolbar.row", ui::Animation{.duration = 0.2}, [this, content](double t) {
                content->setAlpha(t);
                rowOffset_ = 6 * (1 - t);
                layoutRow();
            });
        }
    }
}

void EditorToolbar::showStrip(EditorStrip strip, std::function<void()> backAction)
{
    setBackAction(std::move(backAction));
    const bool wasShown = strip_.has_value();
    strip_ = std::move(strip);
    // Forgetting the tools makes the next non-empty showTools() count as a new set, with its
    // rebuild and entrance. Until then no tool id finds an action. The old row's buttons stay
    // alive in the hidden scroll view until that rebuild replaces them.
    currentIDs_.clear();
    shownTools_.clear();
    tools_.clear();
    if (style_ == Style::grid) {
        // With no tools the grid holds the Done cell, if there is a back action, and the strip
        // under it.
        layoutGrid({}, true);
        return;
    }
    scrollView_->hide();
    stripView_->setVisible(true);
    stripView_->show(*strip_);
    // Only the change from tools to strip fades in; updates to a strip already showing appear at
    // once.
    if (!wasShown && !ui::isReduceMotionEnabled()) {
        stripView_->setAlpha(0);
        ui::animate(stripView_, "editor.toolbar.strip", ui::Animation{.duration = 0.2},
                    [strip = QPointer<EditorStripView>(stripView_)](double t) {
                        if (strip)
                            strip->setAlpha(t);
                    });
    }
    setNeedsLayout();
}

// Restyles the existing cells when the same tools come again and otherwise builds the grid anew.
// `unchanged` takes an index into shownTools_, so `tools` must be that list whenever it is passed.
void EditorToolbar::layoutGrid(const std::vector<EditorTool>& tools, bool rebuild,
                               const std::function<bool(std::size_t)>& unchanged)
{
    // setStyle() shows the grid without hiding the bar's views; that happens here, on both paths.
    hairline_->hide();
    backButton_->hide();
    divider_->hide();
    scrollView_->hide();
    stripView_->hide();
    // Gaining or losing the Done cell shifts every other cell by one place, so it needs a rebuild
    // even when the tools are the same.
    if (!rebuild && !strip_ && gridShowsBack_ == bool(backAction_) && gridButtons_.size() == tools.size()) {
        bool restyled = false;
        for (std::size_t i = 0; i < tools.size(); ++i) {
            if (unchanged && unchanged(i))
                continue;
            if (auto found = gridButtons_.find(tools[i].id); found != gridButtons_.end()) {
                styleGridCell(found->second, tools[i]);
                restyled = true;
            }
        }
        // A new title may take another line ("Clear" becoming "Select all"): the rows and
        // the box holding them are measured again.
        if (restyled) {
            updateGeometry();
            setNeedsLayout();
        }
        return;
    }
    clearGrid();
    gridShowsBack_ = bool(backAction_);
    std::vector<QWidget*> cells;
    if (backAction_)
        cells.push_back(makeDoneCell());
    for (const auto& tool : tools) {
        EditorButton* cell = makeToolButton(tool.id);
        styleGridCell(cell, tool);
        gridButtons_.emplace(tool.id, cell);
        cells.push_back(cell);
    }
    // Cuts the cells into rows of five: Done and six tools make seven cells, so a full row and a
    // row of two, which the loop below pads with three blank views.
    for (std::size_t start = 0; start < cells.size(); start += gridColumns) {
        std::vector<QWidget*> row(cells.begin() + long(start),
                                  cells.begin() + long(std::min(cells.size(), start + gridColumns)));
        while (row.size() < std::size_t(gridColumns))
            row.push_back(new ui::View());
        for (QWidget* cell : row)
            ui::addSubview(grid_, cell);
        gridRows_.push_back(std::move(row));
    }
    if (strip_) {
        gridStrip_->setVisible(true);
        gridStrip_->show(*strip_);
    } else if (gridStrip_) {
        gridStrip_->hide();
    }
    updateGeometry();
    setNeedsLayout();
}

// The button captures the id and not the tool, so it stays valid when showTools() brings a new
// action for the same id. It is made without a parent; the caller adds it to the row or the grid.
EditorButton* EditorToolbar::makeToolButton(const QString& id)
{
    auto* button = new EditorButton();
    button->setPrimaryAction([this, id] { runTool(id); });
    button->setAccessibilityIdentifier(QStringLiteral("editor_tool_") + id);
    if (hovers)
        addHoverHighlight(button, theme_);
    return button;
}

// The grid's counterpart of the bar's back button, sending the same back_. It is not entered in
// gridButtons_, so restyling the tools and marking the open one pass it by.
EditorButton* EditorToolbar::makeDoneCell()
{
    auto* cell = new EditorButton();
    cell->setPrimaryAction([this] { back_.send(); });
    cell->setAccessibilityIdentifier(QStringLiteral("editor_tool_done"));
    if (hovers)
        addHoverHighlight(cell, theme_);
    styleToolButton(cell, EditorIcon::chevronDown, QStringLiteral("Done"), EditorTool::Look::plain(), ToolMetrics::grid());
    cell->setAccessibilityHint(QStringLiteral("Clears the selection"));
    return cell;
}

void EditorToolbar::styleToolButton(EditorButton* button, EditorIcon icon, const QString& title,
                                    const EditorTool::Look& look, const ToolMetrics& metrics)
{
    const auto& colors = theme_.colors();
    // Starts from a fresh configuration, so nothing of the button's earlier look carries over,
    // such as the background styleGridCell() gives an open tool.
    EditorButton::Configuration config;
    config.image = theme_.image(icon, metrics.iconSize, ui::SymbolWeight::regular);
    config.imagePoints = metrics.iconSize;
    config.imagePlacement = EditorButton::Configuration::ImagePlacement::top;
    config.imagePadding = metrics.imagePadding;
    config.title = title;
    config.titleLineBreak = metrics.titleLineBreak;
    config.insets = metrics.insets;
    config.titleFont = theme_.uiFont(11, metrics.titleWeight);
    if (metrics.cornerRadius)
        config.cornerRadius = *metrics.cornerRadius;
    button->setAccessibilityLabel(title);
    // Calls the View version directly, past any override in EditorButton. The two traits the look
    // decides are cleared first, so a tool going from on to plain stops being announced as
    // selected.
    ui::AccessibilityTraits traits = button->ui::View::accessibilityTraits();
    traits &= ~ui::AccessibilityTraits(ui::AccessibilityTrait::selected);
    traits &= ~ui::AccessibilityTraits(ui::AccessibilityTrait::notEnabled);
    // Stays empty for all looks but dimmed, which clears the reason left by an earlier dimmed
    // state.
    QString value;
    switch (look.kind) {
    case EditorTool::Look::Kind::dimmed:
        config.foreground = colors.textTertiary;
        // Dimming changes the colour and what a screen reader hears. The button still takes taps,
        // and runTool() runs the tool's action if it has one.
        traits |= ui::AccessibilityTrait::notEnabled;
        value = look.why;
        break;
    case EditorTool::Look::Kind::plain:
        config.foreground = colors.textPrimary;
        break;
    case EditorTool::Look::Kind::on:
        config.foreground = colors.accent;
        traits |= ui::AccessibilityTrait::selected;
        break;
    case EditorTool::Look::Kind::destructive:
        config.foreground = colors.destructive;
        break;
    }
    button->setAccessibilityTraits(traits);
    button->setAccessibilityValue(value);
    button->setConfiguration(config);
}

void EditorToolbar::styleGridCell(EditorButton* button, const EditorTool& tool)
{
    styleToolButton(button, tool.icon, tool.title, tool.look, ToolMetrics::grid());
    if (openToolID_ && tool.id == *openToolID_) {
        // Laid over the tool's own look, so this must follow styleToolButton(), which replaces the
        // whole configuration.
        auto config = button->configuration();
        config.background = theme_.colors().raised;
        config.foreground = theme_.colors().accent;
        button->setConfiguration(config);
        button->setAccessibilityTraits(button->ui::View::accessibilityTraits() | ui::AccessibilityTrait::selected);
    }
}

// Restyles every tool cell, so the tool that was open before loses its mark. In the bar
// gridButtons_ is empty and no button changes, but the id is kept for the next grid.
void EditorToolbar::markOpenTool(const std::optional<QString>& id)
{
    openToolID_ = id;
    for (const auto& tool : shownTools_) {
        if (auto found = gridButtons_.find(tool.id); found != gridButtons_.end())
            styleGridCell(found->second, tool);
    }
}

// Runs the action now stored for the id; an unknown id or an empty action does nothing. `id` may
// be the copy held by the tapped button, which the action can get deleted by showing other tools,
// so do not read it after action() returns.
void EditorToolbar::runTool(const QString& id)
{
    runningToolID_ = id;
    if (auto found = tools_.find(id); found != tools_.end() && found->second.action) {
        // A copy: the action may replace the tools.
        const auto action = found->second.action;
        const ui::OwnerWatch alive = ui::watch(this);
        action();
        // The action may have deleted the toolbar itself; then no member may be touched, not even
        // to reset the running id.
        if (!alive)
            return;
    }
    runningToolID_.reset();
}

// The result says whether the tool was there, not whether it did anything: a tool with an empty
// action still gives true.
bool EditorToolbar::performTool(const QString& id)
{
    if (!hasTool(id))
        return false;
    runTool(id);
    return true;
}

void EditorToolbar::layoutRow()
{
    const QRectF scroll = ui::frame(scrollView_);
    const double available = std::max(0.0, scroll.width() - 12);
    const std::size_t count = rowButtons_.size();
    std::vector<double> widths;
    if (count > 0 && count < 6) {
        // Fewer than six share the row's width equally.
        const double each = (available - rowSpacing * double(count - 1)) / double(count);
        widths.assign(count, std::max(minimumToolWidth, each));
    } else {
        for (EditorButton* button : rowButtons_)
            widths.push_back(std::max(minimumToolWidth, button->intrinsicContentSize().width()));
    }
    double x = 6;
    for (std::size_t i = 0; i < count; ++i) {
        ui::setFrame(rowButtons_[i], QRectF(x, rowOffset_, widths[i], toolbarStripHeight));
        x += widths[i] + rowSpacing;
    }
    // x ends one gap past the last button, so that gap is taken off and the right margin added.
    // Five buttons of 62 give 330. The content is never narrower than the scroll view.
    const double contentWidth = std::max(scroll.width(), count > 0 ? x - rowSpacing + 6 : 0);
    scrollView_->setContentSize(QSizeF(contentWidth, toolbarStripHeight));
}

// Must add up to what layoutSubviews() lays out, or the grid is cut off or leaves a gap. Rows of
// 60 and 72 give 60 + 4 + 72 = 136; with a strip, 136 + 4 + 56 = 196. Blank fillers are not
// EditorButtons and add no height.
double EditorToolbar::gridHeight(double width) const
{
    double height = 0;
    const double cellWidth = (width - gridSpacing * (gridColumns - 1)) / gridColumns;
    for (const auto& row : gridRows_) {
        double rowHeight = 0;
        for (QWidget* cell : row) {
            if (auto* button = dynamic_cast<EditorButton*>(cell))
                rowHeight = std::max(rowHeight, button->sizeThatFits(QSizeF(cellWidth, 1e6)).height());
        }
        height += rowHeight + (height > 0 ? gridSpacing : 0);
    }
    if (strip_ && gridStrip_)
        height += toolbarStripHeight + (height > 0 ? gridSpacing : 0);
    return height;
}

QSizeF EditorToolbar::sizeThatFits(const QSizeF& size) const
{
    if (style_ == Style::grid)
        return {size.width(), gridHeight(size.width())};
    // The bar's height is fixed at 72, whatever the tools or their titles.
    return {size.width(), 8 + toolbarStripHeight + 8};
}

void EditorToolbar::layoutSubviews()
{
    const double width = bounds().width();
    if (style_ == Style::grid) {
        ui::setFrame(grid_, bounds());
        const double cellWidth = (width - gridSpacing * (gridColumns - 1)) / gridColumns;
        double y = 0;
        for (const auto& row : gridRows_) {
            // Measured before any cell is placed, since the tallest button sets the height of its
            // whole row, as when one title wraps to two lines.
            double rowHeight = 0;
            for (QWidget* cell : row) {
                if (auto* button = dynamic_cast<EditorButton*>(cell))
                    rowHeight = std::max(rowHeight, button->sizeThatFits(QSizeF(cellWidth, 1e6)).height());
            }
            double x = 0;
            for (QWidget* cell : row) {
                ui::setFrame(cell, QRectF(x, y, cellWidth, rowHeight));
                x += cellWidth + gridSpacing;
            }
            y += rowHeight + gridSpacing;
        }
        // After the loop y already includes the gap below the last row, so the strip starts right
        // there: at 140 after rows of 60 and 72.
        if (gridStrip_)
            ui::setFrame(gridStrip_, QRectF(0, y, width, toolbarStripHeight));
        return;
    }
    ui::setFrame(hairline_, QRectF(0, 0, width, 0.5));
    const QRectF back(10, 10, 44, 52);
    ui::setFrame(backButton_, back);
    const QRectF divider(back.right() + 8, back.center().y() - 15, 1, 30);
    ui::setFrame(divider_, divider);
    // The back button ends at 54 and the divider at 63, so the tools start at 65 with a back
    // action and at the left edge without one.
    const double scrollLeading = backAction_ ? divider.right() + 2 : 0;
    ui::setFrame(scrollView_, QRectF(scrollLeading, 8, std::max(0.0, width - scrollLeading), toolbarStripHeight));
    // The strip starts at 71 with or without a back action, unlike the tools.
    ui::setFrame(stripView_, QRectF(divider.right() + 8, 8, std::max(0.0, width - 12 - divider.right() - 8), toolbarStripHeight));
    // Comes last because it reads the scroll view's new frame to share out the width.
    layoutRow();
}

EditorInspectorView::EditorInspectorView(EditorTheme theme, QWidget* parent)
    : ui::View(parent),
      theme_(std::move(theme)),
      edgeLine_(new ui::View(this)),
      toolSlot_(new ui::View(this)),
      separator_(new ui::View(this)),
      panelSlot_(new ui::View(this))
{
}

void EditorInspectorView::setUp()
{
    if (std::exchange(setUp_, true))
        return;
    setBackgroundColor(theme_.colors().surface);
    edgeLine_->setBackgroundColor(theme_.colors().hairline);
    separator_->setBackgroundColor(theme_.colors().hairline);
    // A grid that gains or loses a row asks the slot for a new size (Qt's layout
    // request): the slot, and the panel under it, follow.
    toolSlot_->installEventFilter(this);
}

// Watches the slot without consuming the event: the base class's answer is returned, so the slot
// still handles its own layout request.
bool EditorInspectorView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == toolSlot_ && event->type() == QEvent::LayoutRequest)
        setNeedsLayout();
    return ui::View::eventFilter(watched, event);
}

// Stacks the column from the top: a tool slot as tall as its content, a separator, and a panel
// slot that gets what is left. Tools 136 tall put the separator at 12 + 136 + 12 = 160 and the
// panel at 161. In a column shorter than that the panel gets height 0.
void EditorInspectorView::layoutSubviews()
{
    const double width = bounds().width(), height = bounds().height();
    ui::setFrame(edgeLine_, QRectF(0, 0, 1, height));
    const double slotWidth = std::max(0.0, width - 28);
    // The tool slot is as tall as its content (the grid toolbar).
    double toolHeight = 0;
    for (QObject* child : toolSlot_->children()) {
        // Hidden views take no room. Several visible ones would overlap, all at the height of the
        // tallest.
        if (auto* view = dynamic_cast<ui::View*>(child); view && !view->isHidden())
            toolHeight = std::max(toolHeight, view->sizeThatFits(QSizeF(slotWidth, 1e6)).height());
    }
    ui::setFrame(toolSlot_, QRectF(14, 12, slotWidth, toolHeight));
    for (QObject* child : toolSlot_->children())
        if (auto* view = dynamic_cast<ui::View*>(child); view && !view->isHidden())
            ui::setFrame(view, QRectF(0, 0, slotWidth, toolHeight));
    ui::setFrame(separator_, QRectF(14, 12 + toolHeight + 12, slotWidth, 1));
    const double panelTop = 12 + toolHeight + 12 + 1;
    ui::setFrame(panelSlot_, QRectF(0, panelTop, width, std::max(0.0, height - panelTop)));
}

namespace {

// Keeps its view the size of the container it watches.
class EdgePin : public QObject {
public:
    // The pin is a child of the view and is deleted with it, so view_ stays valid for the pin's
    // life; Qt then drops the event filter by itself.
    EdgePin(QWidget* view, QWidget* container) : QObject(view), view_(view)
    {
        container->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A view without a parent at that moment is left as it is.
        if (event->type() == QEvent::Resize && view_->parentWidget())
            ui::setFrame(view_, QRectF(QPointF(0, 0), view_->parentWidget()->size()));
        // False lets the container go on to handle its own resize.
        return false;
    }

private:
    QWidget* view_;
};

} // namespace

void pinEdges(QWidget* view, ui::View* container)
{
    ui::addSubview(container, view);
    // The pin reacts only to later resizes, so the first frame is set here.
    ui::setFrame(view, container->bounds());
    new EdgePin(view, container);
}

} // namespace YDVideoEditor
