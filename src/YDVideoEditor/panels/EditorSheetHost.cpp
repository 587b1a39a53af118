/*
 * Puts one tool panel at a time on screen as a sheet, an inspector child or a dialog, and keeps
 * its surroundings in step with how much of the bottom is covered. show wraps the panel's
 * callbacks and picks the hosting; whatever the presenter already presents is dismissed first, and
 * the new panel goes up in that completion. Changes of panel, size or keyboard end in
 * panelsChanged, which works out one cover from activePanel_, words_ and keyboardHeight, so those
 * must be up to date before it runs. Callbacks that can outlive the host test a life_ watch before
 * they touch it.
 */
#include "YDVideoEditor/panels/EditorSheetHost.h"

#include "YDVideoEditor/store/look/EditorToolbar.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Traits.h"
#include "platform/ui/containers/NavigationController.h"

#include <QEvent>
#include <algorithm>

namespace YDVideoEditor {

namespace {

// Keeps one view pinned to all edges of its parent; goes with the view.
class SlotPin : public QObject {
public:
    // Being a child of the pinned view, the filter is destroyed with it, and Qt then drops it from
    // the slot by itself.
    explicit SlotPin(QWidget* pinned) : QObject(pinned), pinned_(pinned) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The parent check matters after a panel is closed: its view has left the slot but may
        // live on with its filter still installed, and must not be resized by a slot that now
        // shows another panel.
        if (event->type() == QEvent::Resize && pinned_ && pinned_->parentWidget() == watched)
            pinned_->setGeometry(QRect(QPoint(0, 0), static_cast<QWidget*>(watched)->size()));
        // The slot still has to handle its own resize, so the event is passed on.
        return false;
    }

private:
    QPointer<QWidget> pinned_;
};

} // namespace

EditorSheetHost::EditorSheetHost(EditorContext context, ui::ViewController* presenter, QWidget* topBar,
                                 EditorInspectorView* inspector, EditorToolbar* toolsBar,
                                 EditorSheetSurroundings* surroundings)
    : context_(std::move(context)), presenter_(presenter), topBar_(topBar), inspector_(inspector), toolsBar_(toolsBar),
      surroundings_(surroundings)
{
    // Made without a parent and fully transparent; whoever places it in a view takes over its
    // ownership.
    sheetBackdrop_ = new ui::View();
    sheetBackdrop_->setBackgroundColor(context_.theme.colors().background);
    sheetBackdrop_->setAlpha(0);
    sheetBackdrop_->setObjectName(QStringLiteral("editor.sheetBackdrop"));
}

EditorSheetHost::~EditorSheetHost()
{
    // Ended first, so that dismissal completions and panel callbacks still waiting see the host as
    // gone.
    life_.end();
    // A backdrop that was placed in a view is deleted by that parent, so deleting it here is left
    // to the case where it never got one.
    if (sheetBackdrop_ && !sheetBackdrop_->parent())
        delete sheetBackdrop_;
}

ui::ViewController* EditorSheetHost::wordsSheet() const
{
    // words_ is not cleared when the sheet closes, so being presented is the test, here and in
    // hide, bottomCover and keyboardChanged.
    return words_ && words_->presentingViewController() ? words_.data() : nullptr;
}

QWidget* EditorSheetHost::presenterView() const { return presenter_ ? presenter_->view() : nullptr; }

double EditorSheetHost::safeBottom() const { return safeBottomInset; }

bool EditorSheetHost::isPresentedPanel(const EditorPanelController* panel) const
{
    return panel && panel->hosting.isPresentedKind() && panel->isPresented();
}

void EditorSheetHost::show(EditorPanelController* panel)
{
    if (!panel || !presenter_)
        return;
    // A drag still open belongs to the edit made before this panel, so it is closed before the
    // panel's own controls can start one.
    if (context_.store)
        context_.store->commitInteractiveChange();
    const ui::OwnerWatch alive = life_.watch();
    QPointer<EditorPanelController> weakPanel = panel;
    // The owner's callback runs first and the host's bookkeeping after it. By then the panel may
    // be deleted, in which case weakPanel passes null, which panelDismissed accepts.
    panel->onDismiss = [previous = std::move(panel->onDismiss), alive, this, weakPanel] {
        if (previous)
            previous();
        if (alive)
            panelDismissed(weakPanel);
    };
    panel->onLayout = [alive, this] {
        if (alive)
            followSheet();
    };
    // The running tool's id is read now and handed on, because the panel may go in only after a
    // dismissal has finished.
    if (layout == EditorLayout::Kind::wide) {
        if (panel->placement == EditorPanelController::Placement::dialog)
            showAsDialog(panel);
        else
            showInInspector(panel, toolsBar_ ? toolsBar_->runningToolID() : std::nullopt);
        return;
    }
    panel->hosting = EditorPanelController::Hosting::sheet();
    // The presenter is freed before the new sheet goes up. The host or the panel can be gone by
    // the time the dismissal completes, so both are checked again.
    if (presenter_->presentedViewController()) {
        presenter_->dismiss(false, [alive, this, weakPanel] {
            if (alive && weakPanel)
                showAsSheet(weakPanel);
        });
    } else {
        showAsSheet(panel);
    }
}

void EditorSheetHost::showAsSheet(EditorPanelController* panel)
{
    QWidget* view = presenterView();
    const double fitted = panel->fittedHeight(view ? view->width() : 0);
    // Short content gets a sheet of its own height; content taller than the allowance gets the
    // allowance and scrolls inside it.
    panel->presentAsSheet(presenter_, std::min(allowedSheetHeight(panel), fitted));
    // Set before panelsChanged, whose cover is computed from the active panel's height.
    activePanel_ = panel;
    panelsChanged();
}

void EditorSheetHost::showInInspector(EditorPanelController* panel, std::optional<QString> toolID)
{
    const ui::OwnerWatch alive = life_.watch();
    QPointer<EditorPanelController> weakPanel = panel;
    // Runs at once, or as the completion of a dismissal; the second case is why host, panel and
    // presenter are tested inside.
    auto install = [alive, this, weakPanel, toolID] {
        if (!alive || !weakPanel || !presenter_)
            return;
        // Closing the previous inspector panel runs its onDismiss, which clears activePanel_ and
        // the open tool's mark. It therefore comes before the new panel sets both.
        if (activePanel_ && activePanel_->hosting.kind == EditorPanelController::Hosting::Kind::inspector)
            if (auto close = activePanel_->hosting.close)
                close();
        // The inspector's counterpart of a dismissal. A panel that has already left its parent
        // returns early, so a second call does nothing.
        weakPanel->hosting = EditorPanelController::Hosting::inspector([alive, this, weakPanel] {
            if (!weakPanel || !weakPanel->parentViewController())
                return;
            // The flag is up for the whole removal, so what hiding and reparenting set off in the
            // panel can tell that it is leaving its parent.
            weakPanel->setMovingFromParent(true);
            weakPanel->view()->hide();
            // Taken out of the slot so that the slot no longer owns the view and cannot delete it.
            weakPanel->view()->setParent(nullptr);
            weakPanel->removeFromParentViewController();
            weakPanel->setMovingFromParent(false);
            // The panel may outlive the host; it then still takes itself down, but leaves the
            // toolbar alone.
            if (alive && toolsBar_)
                toolsBar_->markOpenTool(std::nullopt);
            // The callback is taken out of the panel before it runs, so it cannot run twice even
            // if it closes the panel again.
            if (auto action = std::exchange(weakPanel->onDismiss, nullptr))
                action();
        });
        presenter_->addChildViewController(weakPanel);
        if (inspector_) {
            QWidget* slot = inspector_->panelSlot();
            ui::addSubview(slot, weakPanel->view());
            ui::setFrame(weakPanel->view(), QRectF(QPointF(0, 0), QSizeF(slot->size())));
            // The slot has no layout of its own: keep the panel pinned to its edges.
            slot->installEventFilter(new SlotPin(weakPanel->view()));
        }
        activePanel_ = weakPanel;
        if (toolsBar_)
            toolsBar_->markOpenTool(toolID);
        panelsChanged();
        // A panel in the inspector is a child, never presented: it is on screen now, as a
        // sheet is once its presentation ends (a new text's field takes the keys).
        if (weakPanel && weakPanel->view()->isVisible())
            weakPanel->viewDidAppear(false);
    };
    if (presenter_->presentedViewController())
        presenter_->dismiss(false, install);
    else
        install();
}

// An inspector panel is a child and not presented, so dismissing the presenter's current
// controller would leave it in place; it is closed by its own action first.
void EditorSheetHost::showAsDialog(EditorPanelController* panel)
{
    if (activePanel_ && activePanel_->hosting.kind == EditorPanelController::Hosting::Kind::inspector)
        if (auto close = activePanel_->hosting.close)
            close();
    const ui::OwnerWatch alive = life_.watch();
    QPointer<EditorPanelController> weakPanel = panel;
    auto present = [alive, this, weakPanel] {
        if (!alive || !weakPanel || !presenter_)
            return;
        weakPanel->presentAsDialog(presenter_);
        activePanel_ = weakPanel;
        panelsChanged();
    };
    if (presenter_->presentedViewController())
        presenter_->dismiss(false, present);
    else
        present();
}

void EditorSheetHost::panelDismissed(EditorPanelController* panel)
{
    // A panel that was already replaced reports its dismissal late; the comparison keeps it from
    // clearing the panel that took its place.
    if (activePanel_ == panel || (!activePanel_ && !panel))
        activePanel_ = nullptr;
    // Closes a drag that a control of the panel left open when it went away.
    if (context_.store)
        context_.store->commitInteractiveChange();
    if (surroundings_)
        surroundings_->scheduleHudHide();
    panelsChanged();
}

// Sizes a panel that is already up after its content changed. The dialog is measured at its fixed
// width, the sheet at the presenter's width and capped again; an inspector panel fills its slot,
// so nothing is measured.
void EditorSheetHost::fit(EditorPanelController* panel)
{
    if (!panel)
        return;
    switch (panel->hosting.kind) {
    case EditorPanelController::Hosting::Kind::dialog:
        panel->setPreferredContentSize(
            QSizeF(EditorPanelController::dialogWidth, panel->fittedHeight(EditorPanelController::dialogWidth)));
        break;
    case EditorPanelController::Hosting::Kind::sheet: {
        QWidget* view = presenterView();
        // Stored before the detents are refreshed and before panelsChanged, because bottomCover
        // reads sheetHeight.
        panel->sheetHeight = std::min(allowedSheetHeight(panel), panel->fittedHeight(view ? view->width() : 0));
        panel->refreshDetents();
        break;
    }
    case EditorPanelController::Hosting::Kind::inspector:
        break;
    }
    panelsChanged();
}

void EditorSheetHost::hide()
{
    // The qualified call goes to the base class and skips EditorPanelController's own dismiss;
    // closeActivePanel is the way that runs Done.
    if (isPresentedPanel(activePanel_))
        activePanel_->ui::ViewController::dismiss(false);
    else if (words_ && words_->presentingViewController())
        words_->dismiss(false);
    // Tested again and separately: the dismissal above may have cleared activePanel_, and a words
    // sheet can be up while an inspector panel is open, in which case both close.
    if (activePanel_ && activePanel_->hosting.kind == EditorPanelController::Hosting::Kind::inspector)
        if (auto close = activePanel_->hosting.close)
            close();
}

void EditorSheetHost::closeActivePanel()
{
    if (activePanel_)
        activePanel_->runDone();
}

// What is left of the height once the timeline strip, the preview, the top bar and the keyboard
// have their share. With a height of 800, a top bar ending at 50 and no keyboard or inset, it is
// 800 - 144 - 170 - 56 - 4 = 426. A null panel stands for the words sheet and counts as one that
// shows the timeline.
double EditorSheetHost::allowedSheetHeight(const EditorPanelController* panel) const
{
    const double share = panel ? panel->minimumPreviewShare.value_or(0) : 0;
    const double reserve = panel && !panel->showsTimeline ? 44 : (keyboardHeight > 0 ? 52 : 144);
    QWidget* view = presenterView();
    const double height = view ? view->height() : 0;
    const double top = topBar_ ? ui::frame(topBar_).bottom() : 0;
    const double result =
        height - reserve - std::max(share * height, 170.0) - (top + 6) - 4 - safeBottom() - keyboardHeight;
    // The floor wins over the preview's share: a height of 600 with a 300-point keyboard leaves
    // 600 - 52 - 170 - 56 - 4 - 300 = 18, and the sheet still gets 150.
    return std::max(150.0, result);
}

// The order of the cases matters: an inline caption edit counts just the keyboard and inset even
// with a panel active, and a keyboard without edit, panel or words sheet covers nothing.
double EditorSheetHost::bottomCover() const
{
    if (layout == EditorLayout::Kind::wide)
        return 0;
    const double base = safeBottom() + keyboardHeight;
    if (surroundings_ && surroundings_->isInlineCaptionEditing())
        return base;
    if (isPresentedPanel(activePanel_))
        return base + activePanel_->sheetHeight;
    // The words sheet's detent resolves to this same value, so the cover matches its real height.
    if (words_ && words_->presentingViewController())
        return base + allowedSheetHeight(nullptr);
    return 0;
}

bool EditorSheetHost::timelineHidden() const
{
    return (activePanel_ && !activePanel_->showsTimeline)
           || (surroundings_ && surroundings_->isInlineCaptionEditing());
}

// The cover is applied first, so the surroundings already have the new timeline position when the
// selection bar, caption hint and preview are told.
void EditorSheetHost::panelsChanged()
{
    const double cover = bottomCover();
    applyCover(cover);
    if (!surroundings_)
        return;
    surroundings_->refreshSelectionBar();
    surroundings_->refreshCaptionHint(surroundings_->playheadTime());
    const bool inline_ = surroundings_->isInlineCaptionEditing();
    surroundings_->previewCovered(layout == EditorLayout::Kind::wide ? inline_ : (inline_ || cover > 0));
}

void EditorSheetHost::animate(const std::function<void()>& changes)
{
    if (ui::isReduceMotionEnabled()) {
        changes();
        return;
    }
    const ui::OwnerWatch alive = life_.watch();
    bool ran = false;
    ui::animate(sheetBackdrop_, "cover", ui::Animation::spring(0.3, 0.9, 0, QStringLiteral("cover")),
                [alive, changes, ran](double t) mutable {
                    if (alive && t >= 1 && !ran) {
                        ran = true;
                        changes();
                    }
                },
                {});
    if (!ran)
        changes();
}

// Turns the cover into the timeline's top, as a negative offset from the bottom edge. A 300-point
// sheet without keyboard gives -(300 + 8 + 92) = -400: the sheet, a gap and the visible strip.
// With the keyboard up the strip is dropped, and with the timeline hidden the offset is just the
// cover.
void EditorSheetHost::applyCover(double cover)
{
    updateBackdrop(cover);
    double constant = 0;
    const bool hidden = timelineHidden();
    if (hidden)
        constant = cover > 0 ? -cover : 0;
    else
        constant = cover > 0 ? -(cover + 8 + (keyboardHeight > 0 ? 0 : 92)) : 0;
    const SheetLayout wanted{cover > 0, constant};
    // Stored before the call, since the surroundings read the layout back through sheetLayout.
    if (wanted != sheetLayout_) {
        sheetLayout_ = wanted;
        if (surroundings_)
            surroundings_->sheetLayoutChanged();
    }
    // The strip follows the keyboard even when the timeline's top lands where it was
    // (a keyboard and a shorter sheet can cover exactly what the strip and sheet did).
    std::optional<double> visible;
    // Stays empty with no cover or a hidden timeline. A 300-point sheet and a 150-point sheet over
    // a 242-point keyboard both give an offset of -400, yet the strip goes from 92 to 0.
    if (cover > 0 && !hidden)
        visible = keyboardHeight > 0 ? 0.0 : 92.0;
    if (visible == visibleHeight_)
        return;
    visibleHeight_ = visible;
    if (surroundings_)
        surroundings_->setTimelineVisibleHeight(visible);
}

// The sheet's real top in the presenter view's coordinates, which differs from the nominal one
// while it slides or is dragged.
std::optional<double> EditorSheetHost::presentedSheetTop() const
{
    if (!isPresentedPanel(activePanel_) || !activePanel_->isViewLoaded())
        return std::nullopt;
    QWidget* view = presenterView();
    QWidget* panelView = activePanel_->viewIfLoaded();
    // Positions in two different windows cannot be compared, so there is no answer then.
    if (!view || panelView->window() != view->window())
        return std::nullopt;
    return panelView->mapTo(view->window(), QPoint(0, 0)).y() - view->mapTo(view->window(), QPoint(0, 0)).y();
}

// Reaches up to the higher of the nominal top and the sheet's real top. In a view 800 high with a
// cover of 300 the top is 500; a sheet dragged up to 420 makes it 420 and the height 380.
QRectF EditorSheetHost::backdropFrame(double cover) const
{
    QWidget* view = presenterView();
    const double width = view ? view->width() : 0;
    const double bottom = view ? view->height() : 0;
    double top = bottom - cover;
    if (auto sheetTop = presentedSheetTop())
        top = std::min(top, *sheetTop);
    return QRectF(0, top, width, bottom - top);
}

void EditorSheetHost::updateBackdrop(double cover)
{
    if (!sheetBackdrop_)
        return;
    if (cover > 0) {
        const QRectF target = backdropFrame(cover);
        // An invisible backdrop is placed at its target straight away, so it fades in there and
        // does not travel from where it was last used.
        if (sheetBackdrop_->alpha() <= 0)
            ui::setFrame(sheetBackdrop_, target);
        QPointer<ui::View> backdrop = sheetBackdrop_;
        // Starting from the current alpha and frame lets a fade that was cut short go on without a
        // jump: from 0.4, halfway through, the alpha is 0.7.
        const double from = sheetBackdrop_->alpha();
        const QRectF start = ui::frame(sheetBackdrop_);
        if (ui::isReduceMotionEnabled()) {
            ui::setFrame(sheetBackdrop_, target);
            sheetBackdrop_->setAlpha(1);
            return;
        }
        ui::animate(sheetBackdrop_, "backdrop", ui::Animation::spring(0.3, 0.9, 0, QStringLiteral("cover")),
                    [backdrop, from, start, target](double t) {
                        if (!backdrop)
                            return;
                        backdrop->setAlpha(from + (1 - from) * t);
                        ui::setFrame(backdrop, ui::lerp(start, target, t));
                    },
                    {});
        return;
    }
    if (ui::isReduceMotionEnabled()) {
        sheetBackdrop_->setAlpha(0);
        return;
    }
    // The frame is left alone while fading out; the pointer is guarded because the view can be
    // deleted before the animation ends.
    QPointer<ui::View> backdrop = sheetBackdrop_;
    const double from = sheetBackdrop_->alpha();
    ui::animate(sheetBackdrop_, "backdrop", ui::Animation::spring(0.3, 0.9, 0, QStringLiteral("cover")),
                [backdrop, from](double t) {
                    if (backdrop)
                        backdrop->setAlpha(from * (1 - t));
                },
                {});
}

void EditorSheetHost::followSheet()
{
    const double cover = bottomCover();
    if (cover <= 0 || !sheetBackdrop_ || sheetBackdrop_->alpha() <= 0)
        return;
    QWidget* view = presenterView();
    const double nominalTop = (view ? view->height() : 0) - cover;
    const QRectF target = backdropFrame(cover);
    // Steps in when the sheet is above its nominal top, or when the backdrop still is and has to
    // come back down. With a nominal top of 500, a sheet dragged to 420 takes the backdrop along,
    // and its return to 500 brings it back. Otherwise the frame is left to updateBackdrop's
    // spring.
    if (target.top() < nominalTop || ui::frame(sheetBackdrop_).top() < nominalTop)
        ui::setFrame(sheetBackdrop_, target);
}

void EditorSheetHost::keyboardChanged(const QRectF& endFrame)
{
    QWidget* view = presenterView();
    if (view) {
        const double bottom = view->mapToGlobal(QPoint(0, view->height())).y();
        // The inset is taken off because bottomCover adds it again. With the view's bottom at 900,
        // the keyboard's top at 600 and an inset of 20 this gives 280. A keyboard lying below the
        // view would come out negative and counts as 0, as does an empty frame.
        keyboardHeight = endFrame.isEmpty() ? 0 : std::max(0.0, bottom - endFrame.top() - safeBottom());
    }
    if (isPresentedPanel(activePanel_)) {
        // A dialog's size does not depend on the keyboard, so just the sheet is capped anew.
        if (activePanel_->hosting.kind == EditorPanelController::Hosting::Kind::sheet) {
            activePanel_->sheetHeight =
                std::min(allowedSheetHeight(activePanel_), activePanel_->fittedHeight(view ? view->width() : 0));
            activePanel_->refreshDetents();
        }
        panelsChanged();
        return;
    }
    // Makes the words sheet ask its detent again, which reads the new keyboardHeight.
    if (words_ && words_->presentingViewController()) {
        if (auto* sheet = words_->sheetPresentationController())
            sheet->animateChanges([sheet] { sheet->invalidateDetents(); });
    }
    panelsChanged();
}

void EditorSheetHost::showWordsSheet(ui::ViewController* words, std::function<void()>* wordsOnDismiss)
{
    if (!presenter_ || !words)
        return;
    auto* navigation = new ui::NavigationController(words);
    navigation->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    const ui::OwnerWatch alive = life_.watch();
    if (layout == EditorLayout::Kind::wide) {
        ui::SheetPresentationController::configureFormSheet(navigation, QSizeF(540, 640));
    } else {
        // The detent is resolved again later, for instance when the keyboard moves, so the height
        // is computed in the callback and not captured here.
        auto* sheet = ui::SheetPresentationController::configurePageSheet(
            navigation,
            {ui::SheetPresentationController::Detent::custom(
                QStringLiteral("captionWords"),
                [alive, this](const ui::SheetPresentationController::DetentResolutionContext&) -> std::optional<double> {
                    if (!alive)
                        return std::nullopt;
                    return allowedSheetHeight(nullptr);
                })});
        sheet->setLargestUndimmedDetentIdentifier(QStringLiteral("captionWords"));
    }
    // The owner's callback is replaced in place by one that calls it first; the pointer itself is
    // not kept after this call.
    if (wordsOnDismiss) {
        *wordsOnDismiss = [previous = std::move(*wordsOnDismiss), alive, this] {
            if (previous)
                previous();
            if (alive)
                panelsChanged();
        };
    }
    // Set before presenting, so that the panelsChanged after it already counts the words sheet.
    words_ = navigation;
    QPointer<ui::NavigationController> weakNavigation = navigation;
    auto present = [alive, this, weakNavigation] {
        if (!alive || !presenter_ || !weakNavigation)
            return;
        presenter_->present(weakNavigation, !ui::isReduceMotionEnabled());
        panelsChanged();
    };
    if (presenter_->presentedViewController())
        presenter_->dismiss(false, present);
    else
        present();
}

} // namespace YDVideoEditor
