/*
 * Builds the feedback form from the inside out: theme and inks, router, starting state, model,
 * form screen, and last the navigation controller that is returned. The router is made early
 * because the model needs it, yet it can point at the navigation controller only once that exists.
 * One set of inks goes to both the router and the model, so both work with the same colours.
 */
#include "Pellora/feedback/FeedbackFactory.h"

#include "Pellora/feedback/FeedbackRouter.h"
#include "Pellora/feedback/FeedbackViewController.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/sheets/PelloraSheet.h"
#include "PelloraUI/tokens/PelloraPalette.h"

#include <QUuid>

namespace Pellora {

FeedbackInks FeedbackFactory::inks(const YDDesignSystem::ComponentTheme& theme)
{
    const YDDesignSystem::ColorTokens colors = theme.state().colors;
    // The form is dark whatever the application's look.
    ui::TraitCollection dark;
    // The kit's colours depend on the traits they are resolved with; this fixes them to their dark
    // variants.
    dark.userInterfaceStyle = ui::UserInterfaceStyle::dark;
    return FeedbackInks{.red = PelloraUI::PelloraColors::markupRed(colors).qColor(dark),
                        .yellow = PelloraUI::PelloraColors::markupYellow(colors).qColor(dark)};
}

// Gives 36 characters, hyphens included.
QString FeedbackFactory::newFeedbackId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(); }

ui::ViewController* FeedbackFactory::make(std::optional<FeedbackEdit> edit, std::optional<QImage> screenshot,
                                          PickedScreenshot::Source source) const
{
    const Dependencies& deps = dependencies;
    // Both feedback screens are dark whatever the application's look.
    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::darkProvider());
    const FeedbackInks formInks = inks(theme);
    auto router = std::make_shared<FeedbackRouter>(theme, formInks);

    FeedbackViewModel::State initial;
    // A null image counts as no screenshot, so the form never starts with an empty picture.
    if (screenshot && !screenshot->isNull())
        initial.screenshot = PickedScreenshot{.image = PickedScreenshot::downscaled(*screenshot, PickedScreenshot::formLongestSide),
                                              .source = source,
                                              .marks = {}};
    // Read before `edit` is moved into the model on the next statement; afterwards its content is
    // no longer reliable.
    initial.attachesEdit = edit.has_value();
    auto model = FeedbackViewModel::create(std::move(initial), std::move(edit),
                                           FeedbackViewModel::Dependencies{.api = deps.api,
                                                                           .router = router,
                                                                           .device = deps.device,
                                                                           .inks = formInks,
                                                                           .newId = &newFeedbackId});

    // The form and its navigation controller are plain pointers here, and the caller receives the
    // outer one.
    auto* form = new FeedbackViewController(model, theme, PelloraUI::PelloraHaptics::shared());
    auto* navigation = new PelloraUI::PelloraNavigationController(theme, form, false, true);
    PelloraUI::PelloraSheet::configure(navigation, {ui::SheetPresentationController::Detent::large()});
    // The theme covers the kit's colours; this override makes the controller's own interface style
    // dark as well.
    navigation->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    // Closes the loop: until this line the router has no controller to work with, so it must run
    // before the form is handed out.
    router->navigation = navigation;
    return navigation;
}

} // namespace Pellora
