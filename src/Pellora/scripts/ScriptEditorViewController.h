#pragma once
// The script editor's screen: a text view over a footnote, "Cancel" and "Save" in the
// bar; Save is off while a save runs, and notices show as error toasts. The router closes
// the sheet it sits in; `present` builds the whole sheet the way both openers show it.
//
//   ScriptEditorRouter::present(video, library, theme, presenter);
//
// Main thread only.

#include "Pellora/scripts/ScriptEditorViewModel.h"
#include "PelloraUI/forms/PelloraTextView.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "PelloraUI/sheets/PelloraToastWindow.h" // PelloraToast.h holds a QPointer to it
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace PelloraUI {
class PelloraButton;
}

namespace Pellora {

class ScriptEditorViewController : public ui::ViewController {
public:
    ScriptEditorViewController(std::shared_ptr<ScriptEditorViewModel> viewModel, YDDesignSystem::ComponentTheme theme);

    ScriptEditorViewModel& viewModel() const { return *viewModel_; }
    PelloraUI::PelloraTextView* editor() const { return editor_; }
    PelloraUI::PelloraToaster* toaster() const { return toaster_; }
    PelloraUI::PelloraButton* saveButton() const { return saveButton_; }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    std::shared_ptr<ui::BarButtonItem> saveItem();

    std::shared_ptr<ScriptEditorViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    PelloraUI::PelloraTextView* editor_;
    PelloraUI::PelloraToaster* toaster_;
    std::shared_ptr<ui::BarButtonItem> saveItem_;
    PelloraUI::PelloraButton* saveButton_ = nullptr;
};

class ScriptEditorRouter final : public ScriptEditorRouting {
public:
    void close() override;

    // The presented sheet; the router never keeps it alive.
    QPointer<ui::ViewController> controller;

    // Builds the editor for the video in a sheet with the large detent only, which can't be
    // swiped away, and presents it animated over `presenter`. Gives the sheet.
    static ui::ViewController* present(const LibraryClientProtocol::Project& video,
                                       std::shared_ptr<LibraryClientProtocol> library,
                                       const YDDesignSystem::ComponentTheme& theme, ui::ViewController* presenter);
};

} // namespace Pellora
