#pragma once
// The panel every editor tool shows its settings in: a header (title, optional subtitle,
// Done) over a vertically scrolling stack of row views. The sheet host decides where it
// goes; the panel presents itself as a bottom sheet with a base and a drag-up height or
// as a 380-point dialog, measures its content at a width, and tells its owner once when
// it appeared and once when it went away, whichever way it went. Main thread.
//
//     auto* panel = new EditorPanelController(QStringLiteral("Speed"), std::nullopt, theme, rows);
//     panel->onDismiss = [] { ... };
//     panel->rebuildOrDismiss([weak] { return weak ? weak->makePanel() : nullptr; });
//     sheets->show(panel);

#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/host/EditorTheme.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/parts/StackView.h"

#include <QMetaObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace YDVideoEditor {

// Speaks `text` after whatever the screen reader is saying.
void announceForAccessibility(const QString& text);

class EditorPanelController : public ui::ViewController, public ui::SheetPresentationControllerDelegate {
public:
    enum class Placement { tool, dialog };
    struct Hosting {
        enum class Kind { sheet, dialog, inspector };
        Kind kind = Kind::sheet;
        // The inspector's close action (installed by the host).
        std::function<void()> close;
        static Hosting sheet() { return {}; }
        static Hosting dialog() { return {Kind::dialog, {}}; }
        static Hosting inspector(std::function<void()> close) { return {Kind::inspector, std::move(close)}; }
        bool isPresentedKind() const { return kind != Kind::inspector; }
    };

    static constexpr double dialogWidth = 380;
    static inline const QString baseDetent = QStringLiteral("editorPanel");
    static inline const QString dragUpDetent = QStringLiteral("editorPanelDragUp");

    EditorPanelController(std::optional<QString> title, std::optional<QString> subtitle, EditorTheme theme,
                          std::vector<QWidget*> rows);
    ~EditorPanelController() override;

    Placement placement = Placement::tool;
    Hosting hosting;
    std::function<void()> onDismiss;
    std::function<void()> onAppear;
    std::function<void()> refresh;
    std::function<std::vector<QWidget*>()> makeRows;
    std::function<void()> onLayout;
    bool showsHeader = true;
    std::optional<double> minimumPreviewShare;
    bool showsTimeline = true;
    double sheetHeight = 300;
    double contentHeight = 0;
    std::optional<double> measuredWidth;
    std::optional<double> resolvedSheetHeight;
    std::optional<double> resolvedDragUpHeight;

    const EditorTheme& theme() const { return theme_; }
    // Taken from the theme until set; set it before the view loads.
    double rowSpacing() const { return rowSpacing_.value_or(theme_.appearance.panel.rowSpacing); }
    void setRowSpacing(double spacing) { rowSpacing_ = spacing; }

    const std::optional<QString>& panelTitle() const { return title_; }
    void setPanelTitle(std::optional<QString> title);
    const std::optional<QString>& subtitle() const { return subtitle_; }
    void setSubtitle(std::optional<QString> subtitle);

    const std::vector<QWidget*>& rows() const { return rows_; }
    // Replaces the rows; the old rows are deleted.
    void setRows(std::vector<QWidget*> rows);

    // The height of the whole content at `width`; stores contentHeight and measuredWidth.
    double fittedHeight(double width);
    void scrollToReveal(QWidget* row);

    void presentAsSheet(ui::ViewController* presenter, double height);
    void presentAsDialog(ui::ViewController* presenter);
    void refreshDetents();
    // Every owner's way to close the panel, whatever its hosting.
    void dismiss(bool animated, std::function<void()> completion = {});
    // What Done does.
    void runDone();
    // A text input inside the panel began or ended editing.
    void typingChanged();
    // Installs the standard refresh: a fresh panel's rows, or dismissal when none comes.
    void rebuildOrDismiss(std::function<EditorPanelController*()> builder);

    bool isPresented() const { return presentingViewController() != nullptr; }
    bool isTyping() const;
    void presentationControllerDidDismiss();

    ui::Label* titleLabel() const { return titleLabel_; }
    ui::Label* subtitleLabel() const { return subtitleLabel_; }
    EditorButton* doneButton() const { return doneButton_; }
    ui::View* header() const { return header_; }
    ui::ScrollView* scrollView() const { return scrollView_; }
    ui::StackView* stack() const { return stack_; }

    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void sheetDidDismiss(ui::SheetPresentationController*) override { presentationControllerDidDismiss(); }

protected:
    void loadView() override;

private:
    void layoutView();
    void applyDetents(ui::SheetPresentationController* sheet);
    std::optional<double> expectedDragUp() const;
    double topPart() const;
    void styleDoneButton(bool dialog);
    void runDismissOnce();

    EditorTheme theme_;
    std::optional<double> rowSpacing_;
    std::optional<QString> title_;
    std::optional<QString> subtitle_;
    std::vector<QWidget*> rows_;
    ui::View* header_ = nullptr;
    ui::Label* titleLabel_ = nullptr;
    ui::Label* subtitleLabel_ = nullptr;
    EditorButton* doneButton_ = nullptr;
    ui::ScrollView* scrollView_ = nullptr;
    ui::StackView* stack_ = nullptr;
    // Holds rows that are not in the stack (before the view loads, or replaced): they
    // go with the panel.
    std::unique_ptr<QWidget> shelf_;
    QMetaObject::Connection focusWatch_;
    // A row showed or hid: lay out again, and fit a presented sheet or dialog once after.
    void rowsDidChange();
    bool refitPending_ = false;
};

} // namespace YDVideoEditor
