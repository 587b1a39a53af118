#pragma once
// The takes of the edit's script lines: keeps the take choices current (the script
// panel reads them, the timeline shows each clip's take count), opens the takes panel
// for a clip, swaps the take in use as one undoable change, and plays one take alone
// with a progress ring on its row.
//
//     auto takes = std::make_shared<TakesController>(context, sheets, alonePlayer);
//     takes->host = screen;          // applies the swap through the store
//     takes->refresh();              // after setup and every non-interactive change
//     takes->openTakes(clipID);      // the timeline's takes badge, the clip action
//
// Main thread. Callbacks handed to panels and the alone player hold the controller
// weakly and do nothing once it is gone.

#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/script-panels/TakesPanelViews.h"
#include "edit-model/YDVideoEditModel/edits/Takes.h"

#include <memory>
#include <optional>
#include <vector>

namespace YDVideoEditor {

class AlonePlayer;
class EditorSheetHost;

class TakesHost {
public:
    virtual ~TakesHost() = default;
    // Applies `step` as one undoable change, to the stored project (true) or the one as
    // shown (false); true when the project changed. A refusal is reported by the host.
    virtual bool applyChange(const EditorStore::Step& step, bool toStored) = 0;
};

class TakesController : public std::enable_shared_from_this<TakesController> {
public:
    TakesController(EditorContext context, EditorSheetHost* sheets, std::shared_ptr<AlonePlayer> alonePlayer);
    ~TakesController();

    std::weak_ptr<TakesHost> host;

    void refresh();
    void openTakes(const QUuid& clipID);
    const std::vector<YDVideoEditModel::TakeChoice>& choices() const { return choices_; }
    bool swapTake(const QUuid& takeID, const QUuid& choiceID);
    std::optional<YDVideoEditModel::ClosedRange<double>> playingRange(const YDVideoEditModel::TakeChoice& choice) const;

    EditorPanelController* makePanel(const YDVideoEditModel::TakeChoice& choice);
    void refreshPanel();
    void swapFromPanel(const QUuid& takeID, const QUuid& choiceID);
    void playTake(const QUuid& takeID, const QUuid& choiceID);
    YDVideoEditModel::EditProject aloneProject(const YDVideoEditModel::LineTake& take,
                                               YDVideoEditModel::EditFit fit) const;
    void panelDismissed(const std::weak_ptr<TakesPanelContent>& dismissed);
    void showPlayFailure();

    const std::shared_ptr<TakesPanelContent>& content() const { return content_; }

private:
    const YDVideoEditModel::TakeChoice* choice(const QUuid& choiceID) const;
    void stopAndPause();
    YDVideoEditModel::EditProject reducedEdit() const;
    void play(YDVideoEditorCore::VideoFeel feel) const;

    EditorContext context_;
    EditorSheetHost* sheets_;
    std::shared_ptr<AlonePlayer> alonePlayer_;
    std::vector<YDVideoEditModel::TakeChoice> choices_;
    std::shared_ptr<TakesPanelContent> content_;
};

} // namespace YDVideoEditor
