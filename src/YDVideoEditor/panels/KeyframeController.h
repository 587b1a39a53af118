#pragma once
// The keyframe tool: finds the selected item's keyframe under the playhead (the spot),
// gives the toolbar its keyframe tool, adds keyframes, steps and jumps between them, and
// shows the keyframe panel (previous and next, ease, opacity, a hint and delete). Main
// thread.

#include "edit-model/YDVideoEditModel/KeyframeTarget.h"
#include "edit-model/YDVideoEditModel/Keyframes.h"
#include "YDVideoEditor/panels/EditorPanelController.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/store/look/EditorTool.h"
#include "YDVideoEditor/timeline/KeyframeDiamondsView.h"
#include "YDVideoEditor/panels/PanelTransport.h"

#include <memory>

namespace YDVideoEditor {

class KeyframeHost {
public:
    virtual ~KeyframeHost() = default;
    // One undoable change of the stored project; a refusal is reported to the user.
    virtual bool applyChange(const EditorStore::Step& step) = 0;
    virtual void refreshTools() = 0;
};

enum class KeyframeStep { previous, next };

class KeyframeController : public std::enable_shared_from_this<KeyframeController> {
public:
    struct Spot {
        YDVideoEditModel::KeyframeTarget target;
        int index = 0;
        int ordinal = 0;
        int count = 0;
        double time = 0;
        bool operator==(const Spot&) const = default;
    };
    // The timeline's highlighted diamond and the preview following a jump.
    struct Followers {
        std::function<void(std::optional<int>)> highlightKeyframe;
        std::function<void(double)> followPlayhead;
    };

    KeyframeController(EditorContext context, EditorSheetHost* sheets, PanelTransport transport, Followers followers);
    std::weak_ptr<KeyframeHost> host;

    static std::optional<YDVideoEditModel::KeyframeTarget> selectedTarget(const EditorSelection& selection);
    static std::vector<KeyframeMark> marks(const YDVideoEditModel::KeyframeTarget& target,
                                           const YDVideoEditModel::EditProject& project);
    static std::vector<YDVideoEditModel::EditKeyframe> keyframes(const YDVideoEditModel::KeyframeTarget& target,
                                                                 const YDVideoEditModel::EditProject& project);
    std::optional<Spot> spotAtPlayhead() const;
    std::optional<EditorTool> toolItem(const YDVideoEditModel::KeyframeTarget& target);
    void toolTapped(const YDVideoEditModel::KeyframeTarget& target);
    void addKeyframe(const YDVideoEditModel::KeyframeTarget& target);
    void refresh();
    void step(KeyframeStep direction);
    void seek(double time);
    void showPanel();
    EditorPanelController* makePanel();
    void refreshPanel();
    void setEase(int index, const Spot& spot);
    void deleteKeyframe(const Spot& spot);

    EditorPanelController* panel() const { return panel_; }
    const std::optional<Spot>& toolSpot() const { return toolSpot_; }

private:
    bool offered(const YDVideoEditModel::KeyframeTarget& target) const;
    bool isPlaying() const;

    EditorContext context_;
    EditorSheetHost* sheets_;
    PanelTransport transport_;
    Followers followers_;
    std::optional<Spot> toolSpot_;
    QPointer<EditorPanelController> panel_;
    std::optional<Spot> panelSpot_;
};

} // namespace YDVideoEditor
