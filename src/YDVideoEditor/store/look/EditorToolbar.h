#pragma once
// The toolbar: the tools that fit the selection, each a glyph over a short title, and an
// optional Done control that clears the selection. The editor's tool logic hands it
// tools (showTools) or, while a long job runs on the selection, a progress strip
// (showStrip); every call replaces what it shows. In the bar style (column layout) the
// tools form one scrolling row under a hairline, Done at the leading end; in the grid
// style (the wide layout's inspector) they are cells of a five-column grid, Done first,
// and the tool whose panel is open is highlighted. A list with the same ids restyles the
// buttons in place. It records which tool's action is running, for the panel host.
// Main thread.
//
//     auto* toolbar = new EditorToolbar(theme, screen);
//     toolbar->setUp();
//     toolbar->showTools({{"split", "Split", EditorIcon::split, EditorTool::Look::plain(), split}}, clearSelection);

#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/host/EditorImageView.h"
#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/store/look/EditorStripView.h"
#include "YDVideoEditor/store/look/EditorTool.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ValueOut.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace YDVideoEditor {

class EditorToolbar : public ui::View {
public:
    enum class Style { bar, grid };

    EditorToolbar(EditorTheme theme, QWidget* parent = nullptr);

    void setUp();

    Style style() const { return style_; }
    void setStyle(Style style);
    // Tool buttons made from now on get the pointer hover highlight.
    bool hovers = false;

    void showTools(std::vector<EditorTool> tools, std::function<void()> backAction);
    void showStrip(EditorStrip strip, std::function<void()> backAction);
    void runTool(const QString& id);
    bool hasTool(const QString& id) const { return tools_.count(id) > 0; }
    bool performTool(const QString& id);
    void markOpenTool(const std::optional<QString>& id);

    const std::optional<QString>& runningToolID() const { return runningToolID_; }
    const std::optional<QString>& openToolID() const { return openToolID_; }
    const std::vector<EditorTool>& shownTools() const { return shownTools_; }
    const std::optional<EditorStrip>& strip() const { return strip_; }

    EditorButton* backButton() const { return backButton_; }
    ui::View* divider() const { return divider_; }
    ui::View* hairline() const { return hairline_; }
    ui::ScrollView* scrollView() const { return scrollView_; }
    EditorStripView* stripView() const { return stripView_; }
    EditorStripView* gridStrip() const { return gridStrip_; }
    // The bar style's tool buttons, in order.
    const std::vector<EditorButton*>& rowButtons() const { return rowButtons_; }
    // The grid style's rows of five cells (Done, tools, then empty fillers).
    const std::vector<std::vector<QWidget*>>& gridRows() const { return gridRows_; }
    const std::map<QString, EditorButton*>& gridButtons() const { return gridButtons_; }

    // The height the content needs at `size`'s width: the bar style's row, or the grid's
    // rows and strip.
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    struct ToolMetrics;
    void setBackAction(std::function<void()> action);
    // `unchanged(i)`: tool i shows as it showed, its cell left as it is.
    void layoutGrid(const std::vector<EditorTool>& tools, bool rebuild,
                    const std::function<bool(std::size_t)>& unchanged = {});
    EditorButton* makeToolButton(const QString& id);
    EditorButton* makeDoneCell();
    void styleToolButton(EditorButton* button, EditorIcon icon, const QString& title, const EditorTool::Look& look,
                         const ToolMetrics& metrics);
    void styleGridCell(EditorButton* button, const EditorTool& tool);
    void clearRow();
    void clearGrid();
    void layoutRow();
    double gridHeight(double width) const;

    EditorTheme theme_;
    Style style_ = Style::bar;
    std::optional<QString> runningToolID_;
    std::optional<QString> openToolID_;
    std::vector<EditorTool> shownTools_;
    ui::View* grid_;
    bool gridMade_ = false;
    EditorStripView* gridStrip_ = nullptr;
    std::vector<std::vector<QWidget*>> gridRows_;
    std::map<QString, EditorButton*> gridButtons_;
    bool gridShowsBack_ = false;
    ui::View* hairline_;
    ui::ScrollView* scrollView_;
    std::vector<EditorButton*> rowButtons_;
    double rowOffset_ = 0;
    EditorStripView* stripView_ = nullptr;
    std::optional<EditorStrip> strip_;
    EditorButton* backButton_;
    ui::View* divider_;
    // What Done does; Done shows only while it has an action.
    ui::ValueOut<void> back_;
    std::function<void()> backAction_;
    std::optional<bool> laidOutBack_; // whether the last layout asked for had a back action
    std::vector<QString> currentIDs_;
    std::map<QString, EditorTool> tools_;
};

// The inspector: the wide layout's right-hand column, a tool slot (the toolbar in its
// grid style) over a separator and a panel slot. Main thread.
class EditorInspectorView : public ui::View {
public:
    EditorInspectorView(EditorTheme theme, QWidget* parent = nullptr);

    // Once, as the screen first enters the wide layout; later calls do nothing.
    void setUp();
    ui::View* toolSlot() const { return toolSlot_; }
    ui::View* panelSlot() const { return panelSlot_; }

protected:
    void layoutSubviews() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EditorTheme theme_;
    ui::View* edgeLine_;
    ui::View* toolSlot_;
    ui::View* separator_;
    ui::View* panelSlot_;
    bool setUp_ = false;
};

// Makes `view` fill `container` (its top, bottom, leading and trailing edges equal the
// container's), now and whenever the container lays out.
void pinEdges(QWidget* view, ui::View* container);

} // namespace YDVideoEditor
