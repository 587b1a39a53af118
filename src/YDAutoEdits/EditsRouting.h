#pragma once
// Where the edits lists and the shared edit actions go: the editor, the export
// settings, a name prompt, a failure with an optional retry, the new-hook screen, a
// delete confirmation and short notices. The application's edits router implements it.
//
//   router->confirmDelete(ids.size(), [store, ids] { store->deleteEdits(ids); });
//   router->notice("Only finished edits can be saved.", EditorNoticeTone::info);
//
// Main thread only. Every call returns at once; a callback comes later on the main
// thread, or never when the user cancels.

#include "YDAutoEdits/EditorNotice.h"
#include "YDAutoEdits/EditsScope.h"

#include <QString>

#include <functional>
#include <vector>

namespace YDAutoEdits {

class EditsRouting {
public:
    virtual ~EditsRouting() = default;
    virtual void openEditor(QString editId) = 0;
    virtual void showExport(std::vector<QString> editIds, std::vector<QString> clipIds,
                            std::function<void(ExportSettingsChoice)> onChoice) = 0;
    virtual void askName(QString currentName, std::function<void(QString)> onName) = 0;
    // A retry may be offered only when `canRetry`; choosing it calls `retry`.
    virtual void showFailure(QString message, bool canRetry, std::function<void()> retry) = 0;
    virtual void showNewHook(QString editId, std::function<void(QString)> onMade) = 0;
    virtual void confirmDelete(int count, std::function<void()> onConfirm) = 0;
    virtual void notice(QString text, EditorNoticeTone tone) = 0;
};

} // namespace YDAutoEdits
