#pragma once
// FeedbackFactory: turns a caller's context (the open edit, a picture of the screen and
// where the picture came from) into a ready beta feedback form in its own navigation
// controller, a dark page sheet at the large detent with a grabber, for the caller to
// present animated. The picture is downscaled to at most 1600 pixels on its longest side
// before the form holds it. The factory keeps nothing: the sheet owns the form's screen,
// the screen its model, the model the router, which holds the sheet weakly.
//
//   FeedbackFactory factory{screens.feedbackDependencies()};
//   presenter->present(factory.make(edit, capture, PickedScreenshot::Source::editor), true);
//
// Main thread only.

#include "Pellora/feedback/FeedbackDevice.h"
#include "Pellora/feedback/FeedbackViewModel.h"
#include "Pellora/feedback/PickedScreenshot.h"
#include "PelloraCore/account/FeedbackAPI.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"

#include <QImage>

#include <memory>
#include <optional>

namespace ui {
class ViewController;
}

namespace Pellora {

struct FeedbackFactory {
    struct Dependencies {
        std::shared_ptr<PelloraCore::FeedbackAPIProtocol> api;
        FeedbackDevice device;
        YDDesignSystem::ComponentTheme theme;
    };

    Dependencies dependencies;

    // The form's navigation controller; without a picture the form opens without a
    // screenshot (and `source` is not used).
    ui::ViewController* make(std::optional<FeedbackEdit> edit, std::optional<QImage> screenshot,
                             PickedScreenshot::Source source) const;

    // The ink colours of a form, from the theme's kit colours as they are now.
    static FeedbackInks inks(const YDDesignSystem::ComponentTheme& theme);
    // A new random identifier in lower case.
    static QString newFeedbackId();
};

} // namespace Pellora
