#pragma once
// Builds the new hook sheet (model, router, screen) inside a navigation controller with
// the medium and large detents, and starts reading the edit. The router closes the sheet,
// hands the new edit's id to the opener once the sheet has gone, shows failures as an
// error toast over the sheet and offers the update for an edit saved by a newer version.
//
//   caller->present(NewHookFactory::make(editId, onMade, edits, posters, update, theme), true);
//
// Main thread only. The router does nothing once the sheet is gone.

#include "Pellora/services/PosterStore.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "PelloraUI/sheets/PelloraToastWindow.h"
#include "YDAutoEdits/models/NewHookViewModel.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace Pellora {

class NewHookRouter final : public YDAutoEdits::NewHookRouting {
public:
    NewHookRouter(std::function<void(QString)> onMade, PelloraUI::ComponentTheme theme, std::function<void()> update);

    void close() override;
    void made(QString editId) override;
    void showFailure(QString message) override;
    void showNewerEdit() override;

    PelloraUI::PelloraToaster& toaster() { return toaster_; }
    QPointer<ui::ViewController> sheet;

private:
    std::function<void(QString)> onMade_;
    PelloraUI::PelloraToaster toaster_;
    PelloraUI::ComponentTheme theme_;
    std::function<void()> update_;
};

namespace NewHookFactory {

ui::ViewController* make(QString editId, std::function<void(QString)> onMade,
                         std::shared_ptr<YDAutoEdits::EditsClientProtocol> edits,
                         std::shared_ptr<PosterStoreProtocol> posters, std::function<void()> update,
                         const PelloraUI::ComponentTheme& theme);

} // namespace NewHookFactory

} // namespace Pellora
