#pragma once
// The "New Video" sheet's routes: close the sheet; present the take preview over it; and,
// once the new video exists, push its page behind the sheet without animation, dismiss
// the sheet and then, over the page, start filming, present the auto-edit sheet, open the
// editor or show a toast.
//
//   auto router = std::make_shared<MakeVideoRouter>(screens, editors, presenter, theme);
//   router->sheet = navigation; router->picker = screen;
//
// Main thread only. The presenter, the sheet and the screen are held weakly: a route that
// finds the presenter or its stack gone does nothing, and one that finds the sheet gone
// after the page was pushed leaves the page and skips the follow-up.

#include "Pellora/desktop/EditorPresenting.h"
#include "Pellora/home/main/MakeVideoViewModel.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "PelloraUI/sheets/PelloraToastWindow.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace Pellora {

class MakeVideoViewController;

// The pages and sheets of other screens that the routes open.
struct MakeVideoScreens {
    // The page of one video, pushed onto the presenter's stack.
    std::function<ui::ViewController*(QString videoId)> videoPage;
    // Filming new takes for the video from its page (the desktop has no camera: it logs).
    std::function<void(QString videoId, ui::ViewController* page)> film;
    // The auto-edit sheet over the page, for these takes of the video.
    std::function<void(QString videoId, std::vector<QString> clipIds, ui::ViewController* page)> autoEdit;
    // The take preview over the sheet; none: no preview.
    std::function<void(std::vector<PreviewItem> items, int index, MakeVideoRouting::Links links,
                       std::function<bool(QString)> isPicked, std::function<void(QString)> pickTake,
                       ui::ViewController* over)>
        preview;
};

class MakeVideoRouter final : public MakeVideoRouting {
public:
    MakeVideoRouter(MakeVideoScreens screens, std::shared_ptr<EditorPresenting> editors, ui::ViewController* presenter,
                    YDDesignSystem::ComponentTheme theme);

    void close() override;
    void preview(std::vector<PreviewItem> items, int index, Links links, std::function<bool(QString)> isPicked,
                 std::function<void(QString)> pickTake) override;
    void film(const QString& videoId) override;
    void autoEdit(const QString& videoId, std::vector<QString> clipIds) override;
    void openEditor(const QString& videoId, const QString& editId) override;
    void showNotice(const QString& videoId, const MakeVideoNotice& notice) override;

    QPointer<ui::ViewController> presenter;
    QPointer<ui::ViewController> sheet;
    QPointer<MakeVideoViewController> picker;
    PelloraUI::PelloraToaster* toaster() const { return toaster_.get(); }

private:
    // Pushes the video's page behind the sheet, dismisses the sheet, then hands the page on.
    void openVideo(const QString& videoId, std::function<void(ui::ViewController*)> then);

    MakeVideoScreens screens_;
    std::shared_ptr<EditorPresenting> editors_;
    std::unique_ptr<PelloraUI::PelloraToaster> toaster_;
};

} // namespace Pellora
