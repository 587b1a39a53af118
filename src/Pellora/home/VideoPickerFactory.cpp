#include "Pellora/home/VideoPickerFactory.h"

#include "Pellora/desktop/MacPlatformParts.h"
#include "Pellora/home/VideoPickerViewController.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/sheets/PelloraSheet.h"

namespace Pellora {

namespace {

// The sheet's stack hands its appearance to the screen on top, which reads the clips
// each time it will appear.
class VideoPickerSheet final : public PelloraUI::PelloraNavigationController {
public:
    using PelloraNavigationController::PelloraNavigationController;
    void viewWillAppear(bool animated) override
    {
        PelloraNavigationController::viewWillAppear(animated);
        if (ui::ViewController* top = topViewController())
            top->viewWillAppear(animated);
    }
};

} // namespace

PelloraUI::PelloraNavigationController* VideoPickerFactory::make(QSet<QString> used, std::optional<QString> projectId,
                                                                 VideoPickerPurpose purpose,
                                                                 std::function<void(std::optional<QString>)> answer) const
{
    const Dependencies& deps = dependencies;
    auto photos = std::make_shared<ImportRouter>(projectId, ImportRouter::Picks::one);
    auto router = std::make_shared<VideoPickerRouter>(photos, std::move(answer));
    auto model = VideoPickerViewModel::create(
        std::move(used), projectId,
        {.clips = deps.clips,
         .uploads = deps.uploads,
         .firstLines = deps.firstLines,
         .search = deps.search,
         .router = router,
         .play = [](PelloraUI::PelloraHaptic haptic) { PelloraUI::PelloraHaptics::shared().play(haptic); }});
    model->start();
    // No camera roll on this computer: the sheet offers no Photos import.
    const bool importsFromPhotos = MacTakes{}.hasCameraRoll;
    auto* screen = new VideoPickerViewController(model, purpose, importsFromPhotos, deps.theme, deps.posters);
    auto* navigation = new VideoPickerSheet(deps.theme, screen, false, true);
    PelloraUI::PelloraSheet::configure(navigation, {ui::SheetPresentationController::Detent::large()});
    navigation->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    navigation->setObjectName(QStringLiteral("videoPicker.sheet"));
    // The sheet tells the router when the user dismissed it; the router may be gone by then.
    std::weak_ptr<VideoPickerRouter> weakRouter = router;
    navigation->sheetPresentationController()->onDidDismiss = [weakRouter] {
        if (auto held = weakRouter.lock())
            held->presentationControllerDidDismiss();
    };
    photos->controller = navigation;
    router->navigation = navigation;
    return navigation;
}

void VideoPickerRouter::finish(std::optional<QString> clipId)
{
    // Taken before the call: a second finish only closes the sheet again.
    if (auto answer = std::exchange(answer_, nullptr))
        answer(std::move(clipId));
    if (navigation && navigation->presentingViewController() && !navigation->isBeingDismissed())
        navigation->presentingViewController()->dismiss(true);
}

void VideoPickerRouter::pickFromPhotos(std::function<void(PickedVideos)> picked)
{
    photos_->pickFromPhotos(std::move(picked));
}

void VideoPickerRouter::presentationControllerDidDismiss()
{
    if (auto answer = std::exchange(answer_, nullptr))
        answer(std::nullopt);
}

} // namespace Pellora
