#pragma once
// Where the versions list's requests go: the editor window, the export and export-pack
// sheets, the new hook sheet, the rename, cut-again and delete prompts, the explanation
// of a failed cut, and toasts. Every request does nothing once the list screen is gone.
//
//   auto router = std::make_shared<EditsRouter>(destination, theme, screens);
//   router->controller = listScreen;
//   router->confirmDelete(3, [store, ids] { store->deleteEdits(ids); });
//
// Main thread only; every presentation is animated.

#include "Pellora/desktop/EditorPresenting.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "PelloraUI/sheets/PelloraToastWindow.h"
#include "RUZadedaDUR/APIFailure.h"
#include "YDAutoEdits/EditsRouting.h"
#include "YDAutoEdits/EditsState.h"
#include "YDExports/ExportDestination.h"
#include "YDPresentationUI/YDAlert.h"

#include <QPointer>

#include <set>

namespace Pellora {

// The screens the versions list opens.
struct EditsScreens {
    std::shared_ptr<EditorPresenting> editor;
    std::function<ui::ViewController*(std::vector<QString> editIds, std::set<QString> clipIds,
                                      std::function<void(YDAutoEdits::ExportSettingsChoice)> choose)>
        exportScreen;
    std::function<ui::ViewController*(QString editId,
                                      std::function<void(QString, YDAutoEdits::EditorNoticeTone)> say)>
        exportPack;
    std::function<ui::ViewController*(QString editId, std::function<void(QString)> onMade)> newHook;
};

class EditsRouter final : public YDAutoEdits::EditsRouting, public std::enable_shared_from_this<EditsRouter> {
public:
    EditsRouter(std::shared_ptr<YDExports::ExportDestination> destination, PelloraUI::ComponentTheme theme,
                EditsScreens screens);

    void openEditor(QString editId) override;
    void showExport(std::vector<QString> editIds, std::vector<QString> clipIds,
                    std::function<void(YDAutoEdits::ExportSettingsChoice)> onChoice) override;
    void askName(QString currentName, std::function<void(QString)> onName) override;
    void showFailure(QString message, bool canRetry, std::function<void()> retry) override;
    void showNewHook(QString editId, std::function<void(QString)> onMade) override;
    void confirmDelete(int count, std::function<void()> onConfirm) override;
    void notice(QString text, YDAutoEdits::EditorNoticeTone tone) override;
    // "Try again?" before a failed cut is cut again.
    void confirmCutAgain(std::function<void()> onConfirm);
    // The list screen's export pack handler.
    void showExportPack(QString editId);

    // The alerts as values (their handlers already bound), for presenting and for tests.
    static YDPresentationUI::YDAlert renameAlert(const QString& currentName, std::function<void(QString)> onName);
    static YDPresentationUI::YDAlert cutAgainAlert(std::function<void()> onConfirm);
    YDPresentationUI::YDAlert deleteAlert(int count, std::function<void()> onConfirm) const;
    static YDPresentationUI::YDAlert explainAlert(const QString& message);

    // A toast's feel: problems look like errors, everything else neutral.
    static PelloraUI::PelloraToaster::Feel feel(YDAutoEdits::EditorNoticeTone tone);

    QPointer<ui::ViewController> controller;

private:
    void presentAlert(const YDPresentationUI::YDAlert& alert);

    std::shared_ptr<YDExports::ExportDestination> destination_;
    PelloraUI::ComponentTheme theme_;
    EditsScreens screens_;
    PelloraUI::PelloraToaster toaster_;
};

// The toast text of an edits store problem: a failed rename says so before the failure.
QString editsProblemText(const YDAutoEdits::EditsProblem& problem);

} // namespace Pellora
