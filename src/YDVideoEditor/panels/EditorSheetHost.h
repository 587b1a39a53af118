#pragma once
// The editor screen's one host of tool panels. In the column layout a panel is a bottom
// sheet; in the wide layout it goes into the inspector's panel slot, or, placed as a
// dialog, into a 380-point form sheet. At most one panel is active: showing another
// closes the first. The host commits the store's open drag before a panel shows, works
// out how much of the screen's bottom is covered (sheet, words sheet, keyboard), pulls
// the timeline up above the cover, paints a backdrop behind sheets and tells the preview
// and the screen's optional features after every change. Main thread.

#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/store/look/EditorLayout.h"
#include "YDVideoEditor/panels/EditorPanelController.h"
#include "platform/ui/LifeToken.h"

#include <QPointer>
#include <optional>

namespace YDVideoEditor {

class EditorInspectorView;
class EditorToolbar;

// What around the host follows its cover: the screen implements it.
class EditorSheetSurroundings {
public:
    virtual ~EditorSheetSurroundings() = default;
    // An inline caption edit is running.
    virtual bool isInlineCaptionEditing() const = 0;
    // How much of the timeline stays visible above a sheet (none: all of it); the
    // timeline lays itself out again and keeps its video row in view.
    virtual void setTimelineVisibleHeight(std::optional<double> height) = 0;
    // The timeline's top follows the sheet layout (EditorSheetHost::sheetLayout).
    virtual void sheetLayoutChanged() = 0;
    virtual double playheadTime() const = 0;
    virtual void refreshSelectionBar() = 0;
    virtual void refreshCaptionHint(double time) = 0;
    // Told to each optional feature of the screen, in order.
    virtual void previewCovered(bool covered) = 0;
    // The preview's hud fades a moment after a panel goes.
    virtual void scheduleHudHide() = 0;
};

class EditorSheetHost {
public:
    // The timeline's top relative to the screen's bottom edge while active.
    struct SheetLayout {
        bool active = false;
        double constant = 0;
        bool operator==(const SheetLayout&) const = default;
    };

    EditorSheetHost(EditorContext context, ui::ViewController* presenter, QWidget* topBar, EditorInspectorView* inspector,
                    EditorToolbar* toolsBar, EditorSheetSurroundings* surroundings);
    ~EditorSheetHost();

    EditorLayout::Kind layout = EditorLayout::Kind::column;
    // The presenter view's bottom safe-area inset (none on the desktop; tests set it).
    double safeBottomInset = 0;
    double keyboardHeight = 0;
    EditorPanelController* activePanel() const { return activePanel_; }
    ui::View* sheetBackdrop() const { return sheetBackdrop_; }
    const SheetLayout& sheetLayout() const { return sheetLayout_; }
    std::optional<double> timelineVisibleHeight() const { return visibleHeight_; }
    // The words sheet's navigation controller while it is presented.
    ui::ViewController* wordsSheet() const;

    void show(EditorPanelController* panel);
    void fit(EditorPanelController* panel);
    void hide();
    // Closes the active panel as its Done would.
    void closeActivePanel();
    void showWordsSheet(ui::ViewController* words, std::function<void()>* wordsOnDismiss);
    // The keyboard's end frame in global coordinates.
    void keyboardChanged(const QRectF& endFrame);
    void panelsChanged();
    double bottomCover() const;
    double allowedSheetHeight(const EditorPanelController* panel) const;
    // Runs after every layout pass of the shown panel.
    void followSheet();

private:
    void showAsSheet(EditorPanelController* panel);
    void showInInspector(EditorPanelController* panel, std::optional<QString> toolID);
    void showAsDialog(EditorPanelController* panel);
    void panelDismissed(EditorPanelController* panel);
    bool isPresentedPanel(const EditorPanelController* panel) const;
    void applyCover(double cover);
    void updateBackdrop(double cover);
    QRectF backdropFrame(double cover) const;
    std::optional<double> presentedSheetTop() const;
    double safeBottom() const;
    QWidget* presenterView() const;
    bool timelineHidden() const;
    void animate(const std::function<void()>& changes);

    EditorContext context_;
    QPointer<ui::ViewController> presenter_;
    QPointer<QWidget> topBar_;
    QPointer<EditorInspectorView> inspector_;
    QPointer<EditorToolbar> toolsBar_;
    EditorSheetSurroundings* surroundings_;
    QPointer<EditorPanelController> activePanel_;
    QPointer<ui::View> sheetBackdrop_;
    QPointer<ui::ViewController> words_;
    SheetLayout sheetLayout_;
    std::optional<double> visibleHeight_;
    ui::LifeToken life_;
};

} // namespace YDVideoEditor
