#pragma once
// FeedbackRouter: the feedback form's way out into the application: the markup screen
// over the form (answering the marks it finishes with), one still picture from Photos,
// error toasts over the form, and closing it. It holds the form's navigation controller
// weakly; once that is gone every operation does nothing or answers its fallback (the
// marks it was given, no picture).
//
//   auto router = std::make_shared<FeedbackRouter>(theme, inks);
//   router->navigation = sheet;
//
// Main thread only.

#include "Pellora/feedback/FeedbackRouting.h"
#include "Pellora/picture-picker/OverlayImagePicker.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace PelloraUI {
class PelloraToaster;
}

namespace Pellora {

class FeedbackRouter final : public FeedbackRouting {
public:
    FeedbackRouter(YDDesignSystem::ComponentTheme theme, FeedbackInks inks);
    ~FeedbackRouter() override;

    void close() override;
    runtime::Task<std::vector<FeedbackMark>> markUp(PickedScreenshot screenshot) override;
    runtime::Task<std::optional<QImage>> pickPhoto() override;
    void showFailure(QString text) override;

    // The markup screen in its own dark full-screen navigation controller, opened with the
    // circle tool and red ink; `finish` gets its answer. `theme` is the form's (dark) one.
    static ui::ViewController* markupController(const QImage& image, std::vector<FeedbackMark> opened,
                                                const YDDesignSystem::ComponentTheme& theme, const FeedbackInks& inks,
                                                std::function<void(std::vector<FeedbackMark>)> finish);

    const YDDesignSystem::ComponentTheme theme;
    const std::unique_ptr<PelloraUI::PelloraToaster> toaster;
    const std::unique_ptr<OverlayImagePicker> photos;
    const FeedbackInks inks;
    // The form's navigation controller, set once the form is built.
    QPointer<ui::ViewController> navigation;
};

} // namespace Pellora
