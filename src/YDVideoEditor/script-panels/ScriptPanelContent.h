#pragma once
// The state of one open script panel: it rebuilds its rows only when the contents change
// and moves the current row with the playhead. Main thread.
//
//     auto content = std::make_shared<ScriptPanelContent>(theme, overlayName);
//     content->panel = panel;
//     content->update(project, takes.choices(), now);   // true when the rows were rebuilt
//     if (ScriptLineRow* row = content->setCurrent(playhead)) panel->scrollToReveal(row);

#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/script-panels/ScriptLineContent.h"
#include "YDVideoEditor/script-panels/ScriptLineRow.h"
#include "YDVideoEditor/script-panels/ScriptRowLook.h"
#include "YDVideoEditor/script-panels/ScriptRowsView.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/edits/ScriptRows.h"
#include "edit-model/YDVideoEditModel/edits/Takes.h"
#include "platform/ui/LifeToken.h"

#include <QPointer>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace YDVideoEditor {

class EditorPanelController;

class ScriptPanelContent {
public:
    using OverlayName = std::function<std::optional<QString>(const QUuid&)>;

    ScriptPanelContent(EditorTheme theme, OverlayName overlayName);

    std::function<void(const QUuid&)> onToggle;
    std::function<void(const QUuid&)> onAddOverlay;
    std::function<void(const QUuid& choice, const QUuid& take)> onSwipe;
    QPointer<EditorPanelController> panel;

    const std::vector<ScriptLineContent>& contents() const { return contents_; }
    // One entry per content; a row not in view has not been made (null).
    const std::vector<QPointer<ScriptLineRow>>& rows() const;
    // The view the panel shows the rows in.
    ScriptRowsView* rowsView() const { return list_; }
    const std::optional<QUuid>& currentID() const { return currentID_; }

    bool update(const YDVideoEditModel::EditProject& project, const std::vector<YDVideoEditModel::TakeChoice>& choices,
                double time);
    ScriptLineRow* setCurrent(double time);
    void scrollToCurrent();
    ScriptLineRow* rowFor(const QUuid& lineID) const;
    void rowTapped(const ScriptLineContent& content);

    static std::vector<ScriptLineContent> makeContents(const YDVideoEditModel::EditProject& project,
                                                       const OverlayName& overlayName,
                                                       const std::vector<YDVideoEditModel::TakeChoice>& choices);
    static QString subtitle(const YDVideoEditModel::EditProject& project);
    static std::optional<int> currentIndex(const std::vector<ScriptLineContent>& contents, double time);

private:
    static std::vector<ScriptLineContent> makeContents(const YDVideoEditModel::EditProject& project,
                                                       const std::vector<YDVideoEditModel::LineReading>& readings,
                                                       const OverlayName& overlayName,
                                                       const std::vector<YDVideoEditModel::TakeChoice>& choices);
    static QString subtitle(const std::vector<YDVideoEditModel::LineReading>& readings);
    ScriptLineRow* makeRow(int position, const ScriptLineContent& content);

    EditorTheme theme_;
    std::shared_ptr<const ScriptRowLook> look_;
    OverlayName overlayName_;
    std::vector<ScriptLineContent> contents_;
    QPointer<ScriptRowsView> list_;
    std::optional<QUuid> currentID_;
    std::optional<int> currentIndex_;
    ui::LifeToken life_;
};

} // namespace YDVideoEditor
