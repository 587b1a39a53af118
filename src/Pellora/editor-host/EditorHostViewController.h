#pragma once
// The root of an edit's editor window. It follows its host model: while the edit opens,
// waits for its takes or cannot be opened it shows a centred status column (spinner,
// message, Cancel or Try Again) with a close button, or the update-required view for an
// edit saved by a newer version; once the model is ready it embeds the video editor
// (once, fading in) with the model as the editor's delegate. It shows the model's
// notices and the re-cut news as toasts, answers the rename and find-originals menu
// items through the editor, and tidies the shared re-cut ids when its window closes.
//
//   auto* host = new EditorHostViewController(model, recuts, openRecuts, tools, theme, dialogTheme);
//   window->setRootViewController(host);
//   ...
//   host->windowClosed();
//
// Main thread; every subscription delivers there and ends with the screen.

#include "Pellora/editing/EditorAdapters.h"
#include "Pellora/editor-host/EditorHosting.h"
#include "Pellora/desktop/OpenRecuts.h"
#include "Pellora/editing/finding/OriginalsFinding.h"
#include "Pellora/common/overlays-seam/OverlaysClientProtocol.h"
#include "PelloraCore/footage/CloudCopies.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSpinner.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "PelloraUI/sheets/PelloraToastWindow.h"
#include "YDAutoEdits/host/EditorHostViewModel.h"
#include "YDAutoEdits/host/EditorRecuts.h"
#include "YDExports/ExportDestination.h"
#include "YDVideoEditor/store/VideoEditorConfiguration.h"
#include "YDVideoEditor/screen/VideoEditorViewController.h"
#include "YDVideoEditorCore/host/EditorFontProviding.h"
#include "YDVideoEditorCore/host/EditorImageProviding.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <memory>
#include <optional>

namespace Pellora {

class EditorUpdateView;

class EditorHostViewController final : public ui::ViewController, public EditorHosting {
public:
    struct Tools {
        std::shared_ptr<YDVideoEditorCore::EditorMediaProviding> media;
        std::shared_ptr<YDVideoEditorCore::EditorImageProviding> images;
        std::shared_ptr<YDVideoEditorCore::EditorFontProviding> fonts;
        std::shared_ptr<YDVideoEditorCore::AudioCleaner> audioCleaner;
        std::shared_ptr<YDVideoEditor::CutoutMaking> cutouts;
        std::shared_ptr<YDVideoEditorCore::PreviewProxies> previewProxies;
        std::shared_ptr<YDVideoEditorCore::EditorBackgroundWork> backgroundWork;
        // Which editor features to hide, read when the editor opens.
        std::shared_ptr<runtime::CurrentValueSubject<PelloraEditor::Access>> access;
        std::shared_ptr<OverlaysClientProtocol> overlays;
        PelloraCore::CloudCopies cloudCopies;
        std::shared_ptr<OriginalsFinding> originalsFinding;
        std::shared_ptr<defaults::Store> defaults;
        std::shared_ptr<YDExports::ExportDestination> exportDestination;
        double topBarLeadingInset = 0;
    };

    EditorHostViewController(std::shared_ptr<YDAutoEdits::EditorHostViewModel> viewModel,
                             std::shared_ptr<YDAutoEdits::EditorRecuts> recuts, std::shared_ptr<OpenRecuts> openRecuts,
                             Tools tools, YDDesignSystem::ComponentTheme theme,
                             YDDesignSystem::ComponentTheme dialogTheme);
    ~EditorHostViewController() override;

    // A re-cut started from this editor has begun.
    void followNewRecuts(const std::vector<QString>& editIds, bool waitsForTakes);
    // The window's scene went.
    void windowClosed();
    // Over the topmost presented screen that is not leaving, else over this view.
    void showToast(const QString& text, PelloraUI::PelloraToaster::Feel feel,
                   std::optional<PelloraUI::PelloraAction> action = std::nullopt);

    // The menu items this screen answers.
    enum class MenuAction { renameSelection, findOriginalFiles };
    bool canPerformAction(MenuAction action) const;
    void perform(MenuAction action);

    // Greets with "Now editing " and the title when the editor opens (a host swapped in
    // for another edit).
    bool saysName = false;

    YDVideoEditor::VideoEditorViewController* editor() const { return editor_; }
    // The service refused a save of the open editor's.
    void noteSaveRefused();
    const std::shared_ptr<YDAutoEdits::EditorHostViewModel>& viewModel() const { return viewModel_; }
    PelloraUI::PelloraToaster* toaster() const { return toaster_; }
    // The views, for the window's tests and screenshots.
    QWidget* statusColumn() const { return status_; }
    PelloraUI::PelloraSpinner* spinner() const { return spinner_; }
    PelloraUI::PelloraLabel* message() const { return message_; }
    PelloraUI::PelloraButton* cancelButton() const { return cancelButton_; }
    PelloraUI::PelloraButton* tryAgainButton() const { return tryAgainButton_; }
    PelloraUI::PelloraIconButton* closeButton() const { return closeButton_; }
    EditorUpdateView* updateView() const { return updateView_; }

    // EditorHosting: the window's close asks the editor (it may save first), or closes
    // the host when no editor is open yet.
    ui::ViewController* controller() override { return this; }
    void closeEditor(std::function<void()> done) override;
    void askToClose(std::function<void()> declined = {}) override;
    bool isAskingToSave() const override;
    bool hasUnsavedChanges() const override;
    void shutDown() override { windowClosed(); }

    // The configuration the editor opens with for `setup` (also what tests check).
    YDVideoEditor::VideoEditorConfiguration configuration(const YDAutoEdits::EditorHostViewModel::Setup& setup) const;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    class Root;
    void render(const YDAutoEdits::EditorHostViewModel::Phase& phase);
    void openEditor(const YDAutoEdits::EditorHostViewModel::Setup& setup);
    void greet();
    void showNotice(const YDAutoEdits::EditorNotice& notice);
    void showRecutEvent(const YDAutoEdits::EditorRecuts::Event& event);
    void forgetTrackedRecuts();
    QWidget* toastContainer();

    const std::shared_ptr<YDAutoEdits::EditorHostViewModel> viewModel_;
    const std::shared_ptr<YDAutoEdits::EditorRecuts> recuts_;
    const std::shared_ptr<OpenRecuts> openRecuts_;
    const Tools tools_;
    const YDDesignSystem::ComponentTheme theme_;
    const YDDesignSystem::ComponentTheme dialogTheme_;

    QPointer<QWidget> status_;
    PelloraUI::PelloraSpinner* spinner_ = nullptr;
    PelloraUI::PelloraLabel* message_ = nullptr;
    PelloraUI::PelloraButton* cancelButton_ = nullptr;
    PelloraUI::PelloraIconButton* closeButton_ = nullptr;
    PelloraUI::PelloraButton* tryAgainButton_ = nullptr;
    EditorUpdateView* updateView_ = nullptr;
    PelloraUI::PelloraToaster* toaster_ = nullptr;
    QPointer<YDVideoEditor::VideoEditorViewController> editor_;
    std::optional<YDVideoEditor::EditorHostWork> hostWork_;
    // Who waits on the close asked last, told when the editor stays open.
    runtime::AnyCancellable closeDeclined_;
    bool greeted_ = false;
    bool closed_ = false;
};

} // namespace Pellora
