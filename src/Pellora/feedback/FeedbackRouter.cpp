/*
 * Opens the screens and messages of the feedback flow on top of its navigation controller. Marking
 * up and photo picking are coroutines that wait for the user and return the result, while closing
 * and failure toasts return at once. Without a navigation controller, close, pickPhoto and
 * showFailure do nothing.
 */
#include "Pellora/feedback/FeedbackRouter.h"

#include "Pellora/basics/RouterActions.h"
#include "Pellora/feedback/FeedbackMarkupViewController.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "PelloraUI/sheets/PelloraToastWindow.h"

namespace Pellora {

FeedbackRouter::FeedbackRouter(YDDesignSystem::ComponentTheme theme, FeedbackInks inks)
    : theme(theme), toaster(std::make_unique<PelloraUI::PelloraToaster>(theme)),
      photos(std::make_unique<OverlayImagePicker>()), inks(std::move(inks))
{
}

FeedbackRouter::~FeedbackRouter() = default;

void FeedbackRouter::close()
{
    if (navigation)
        navigation->dismiss(true);
}

runtime::Task<std::vector<FeedbackMark>> FeedbackRouter::markUp(PickedScreenshot screenshot)
{
    // These copies let the lambda build the screen without capturing this, so it reads no router
    // members. screenshot is taken by value and lives in the coroutine's frame across the wait.
    const YDDesignSystem::ComponentTheme look = theme;
    const FeedbackInks colours = inks;
    const QImage image = screenshot.image;
    co_return co_await ask<std::vector<FeedbackMark>>(
        navigation, screenshot.marks, [image, opened = screenshot.marks, look, colours](auto answer) {
            return markupController(image, opened, look, colours, std::move(answer));
        });
}

ui::ViewController* FeedbackRouter::markupController(const QImage& image, std::vector<FeedbackMark> opened,
                                                     const YDDesignSystem::ComponentTheme& theme,
                                                     const FeedbackInks& inks,
                                                     std::function<void(std::vector<FeedbackMark>)> finish)
{
    FeedbackMarkup start;
    // Must copy before opened is moved below; the screen needs one list to edit and one to give
    // back on Cancel.
    start.marks = opened;
    auto* screen = new FeedbackMarkupViewController(image, std::move(opened), start, inks, theme, std::move(finish));
    auto* navigation = new PelloraUI::PelloraNavigationController(theme, screen, false, false);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    navigation->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    return navigation;
}

runtime::Task<std::optional<QImage>> FeedbackRouter::pickPhoto()
{
    if (!navigation)
        co_return std::nullopt;
    const PelloraCore::PickedPhoto photo = co_await photos->pickStill(navigation);
    // A pick that didn't succeed and a picked but null image both become nullopt, so the caller
    // can't tell them apart.
    if (photo.kind() != PelloraCore::PickedPhoto::Kind::picked || photo.image().isNull())
        co_return std::nullopt;
    co_return photo.image();
}

void FeedbackRouter::showFailure(QString text)
{
    // With no view to show it over, the message is dropped.
    if (navigation)
        toaster->show(text, PelloraUI::PelloraToaster::Feel::error, std::nullopt, navigation->view());
}

} // namespace Pellora
