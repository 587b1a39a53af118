/*
 * Changes where an overlay sits in the layer order and builds the panel that shows it. The panel's
 * buttons and its side switch end in move, which turns away a step past either end, hands the
 * change to the host and then has the open panel refresh itself. makePanel reads the stored
 * project anew each time, so a rebuilt panel shows the new side and position. The callbacks hold
 * the controller weakly and do nothing once it is gone.
 */
#include "YDVideoEditor/panels/LayerController.h"

#include "YDVideoEditor/panels/PanelRows.h"
#include "YDVideoEditor/panels/PanelTransport.h"

namespace YDVideoEditor {

using YDVideoEditModel::EditProject;
using YDVideoEditorCore::VideoFeel;

LayerController::LayerController(EditorContext context, EditorSheetHost* sheets)
    : context_(std::move(context)), sheets_(sheets)
{
}

void LayerController::showPanel(const QUuid& id)
{
    EditorPanelController* panel = makePanel(id);
    if (!panel)
        return;
    std::weak_ptr<LayerController> weak = weak_from_this();
    // Builds the panel again from the overlay's current place. The result is null when the overlay
    // has left the project or the controller is gone.
    panel->rebuildOrDismiss([weak, id]() -> EditorPanelController* {
        auto self = weak.lock();
        return self ? self->makePanel(id) : nullptr;
    });
    if (sheets_)
        sheets_->show(panel);
}

// Returns null, before making any widget, if the id names no layer item or has no position, so
// callers have to check.
EditorPanelController* LayerController::makePanel(const QUuid& id)
{
    const EditProject& project = context_.store->project();
    const auto item = project.layerItem(id);
    if (!item)
        return nullptr;
    const auto position = project.layerPosition(id);
    if (!position)
        return nullptr;
    // Tracks below zero lie behind the video; zero and above lie in front. This picks both the
    // selected segment and the wording of the note.
    const bool behind = item->track < 0;
    std::weak_ptr<LayerController> weak = weak_from_this();
    auto* side = new PanelSegmentRow(std::nullopt, {QStringLiteral("In Front of Video"), QStringLiteral("Behind Video")},
                                     context_.theme, behind ? 1 : 0);
    side->onSelect = [weak, id](int index) {
        if (auto self = weak.lock())
            self->move(id, index == 0 ? LayerAction::moveInFrontOfVideo : LayerAction::moveBehindVideo);
    };
    auto action = [weak, id](LayerAction what) {
        return [weak, id, what] {
            if (auto self = weak.lock())
                self->move(id, what);
        };
    };
    auto* buttons = new PanelButtonsRow(
        {PanelButtonsRow::Item{QStringLiteral("Bring Forward"), EditorIcon::bringForward,
                               PanelButtonsRow::Style::secondary, action(LayerAction::bringForward)},
         PanelButtonsRow::Item{QStringLiteral("Send Backward"), EditorIcon::sendBackward,
                               PanelButtonsRow::Style::secondary, action(LayerAction::sendBackward)}},
        context_.theme);
    // The position holds the layer's number and the number of layers counted with it: 2 and 3 on
    // track 1 read "Layer 2 of 3 on top".
    auto* note = new PanelNoteRow(QStringLiteral("Layer %1 of %2 %3")
                                      .arg(position->first)
                                      .arg(position->second)
                                      .arg(behind ? QStringLiteral("behind the video") : QStringLiteral("on top")),
                                  context_.theme);
    return new EditorPanelController(QStringLiteral("Layer"), std::nullopt, context_.theme, {side, buttons, note});
}

void LayerController::move(const QUuid& id, LayerAction action)
{
    auto held = host.lock();
    if (!held)
        return;
    const EditProject& project = context_.store->project();
    // Only single steps are checked for an end; switching sides goes straight to the host.
    // Stopping here gives the user a reason and keeps a step without effect from reaching the
    // host.
    if (action == LayerAction::sendBackward && project.isLayerAtBack(id)) {
        playFeel(context_, VideoFeel::limit);
        showToast(context_, QStringLiteral("It's already at the back."), EditorIcon::sendBackward,
                  QStringLiteral("square.3.layers.3d.bottom.filled"));
        return;
    }
    if (action == LayerAction::bringForward && project.isLayerAtFront(id)) {
        playFeel(context_, VideoFeel::limit);
        showToast(context_, QStringLiteral("It's already at the front."), EditorIcon::bringForward,
                  QStringLiteral("square.3.layers.3d.top.filled"));
        return;
    }
    const bool changed = held->applyChange([id, action](const EditProject& p) {
        switch (action) {
        case LayerAction::bringForward:
            return p.bringLayerForward(id);
        case LayerAction::sendBackward:
            return p.sendLayerBackward(id);
        case LayerAction::moveBehindVideo:
            return p.moveLayerBehindVideo(id);
        case LayerAction::moveInFrontOfVideo:
            return p.moveLayerInFrontOfVideo(id);
        }
        // Reached only by a value outside the four actions; it hands back the project unchanged.
        return p;
    });
    // Runs after a refusal too, so a side switch the user has already flipped can go back to the
    // stored side. The copied callback stays valid even if the refresh replaces the panel's own.
    if (sheets_ && sheets_->activePanel())
        if (auto refresh = sheets_->activePanel()->refresh)
            refresh();
    if (changed)
        playFeel(context_, VideoFeel::snap);
}

} // namespace YDVideoEditor
