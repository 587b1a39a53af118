/*
 * Builds the sheet in which an overlay is created and hands back its navigation controller
 * together with its model. make gathers the model's inputs from the factory's dependencies, takes
 * the looks from textCardLook and style, and wraps the screen for presentation. Whether the sheet
 * is for a video decides both the describing mode and the dark appearance. The router is needed by
 * the model before there is a navigation controller, so it is made first and given its navigation
 * just before the model starts.
 */
#include "Pellora/overlays/CreateOverlayFactory.h"

#include "Pellora/overlays/CreateOverlayRouter.h"
#include "Pellora/overlays/LibraryOverlayAdding.h"
#include "PelloraCore/values/FailureTexts.h"
#include "PelloraUI/controls/PelloraSegmentedControl.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/sheets/PelloraSheet.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "PelloraUI/tokens/PelloraType.h"
#include "YDCreateOverlay/screens/CreateOverlayViewController.h"
#include "platform/runtime/Sleep.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

namespace kit = PelloraUI::PelloraColors;
using PelloraUI::PelloraType::Style;

constexpr double textCardRadius = 8;
constexpr double textCardBigSize = 40;
constexpr double textCardSmallSize = 20;
constexpr double sheetCornerRadius = 10;
// The batch tiles' sweep: faint in the dark, strong in the light.
constexpr double darkShimmerAlpha = 0.1;
constexpr double lightShimmerAlpha = 0.75;

// The first argument is the translation context and has to match the one in the translation files;
// a word with no translation comes back unchanged.
QString overlayFactoryWords(const char* words) { return QCoreApplication::translate("CreateOverlayFactory", words); }

// Resolved against a default trait collection, not the traits of the view that will show the text.
QFont typeFont(Style style) { return PelloraUI::PelloraType::font(style, ui::TraitCollection{}); }

} // namespace

YDCreateOverlay::TextCardLook CreateOverlayFactory::textCardLook()
{
    // The dark palette whatever the theme: a card looks the same over any video.
    const YDDesignSystem::ColorTokens dark = PelloraUI::PelloraPalette::darkProvider()->state().colors;
    YDCreateOverlay::TextCardLook look;
    // Ink and Paper are the same two colours swapped, so a change to either colour shows in both.
    // The names are translated on each call.
    look.colors = {
        {overlayFactoryWords("Ink"), kit::onWhite(dark), kit::overlayTile(dark)},
        {overlayFactoryWords("Cobalt"), dark.accent, dark.textOnAccent},
        {overlayFactoryWords("Highlighter"), kit::highlighter(dark), kit::onHighlighter(dark)},
        {overlayFactoryWords("Paper"), kit::overlayTile(dark), kit::onWhite(dark)},
    };
    look.bigFont = PelloraUI::PelloraType::baseFont(Style::wordmark, textCardBigSize);
    look.smallFont = PelloraUI::PelloraType::baseFont(Style::name, textCardSmallSize);
    look.cornerRadius = textCardRadius;
    look.isCapsule = false;
    return look;
}

// An empty play is allowed and makes the controls silent. The theme's state is read once, at the
// call.
YDCreateOverlay::CreateOverlayStyle CreateOverlayFactory::style(const YDDesignSystem::ComponentTheme& theme, bool dark,
                                                                std::function<void(PelloraUI::PelloraHaptic)> play)
{
    const YDDesignSystem::ColorTokens colors =
        dark ? PelloraUI::PelloraPalette::darkProvider()->state().colors : theme.state().colors;
    // The sheet's accent is the inverted background, not the palette's accent colour; onAccent is
    // its matching text colour, so the two should change together.
    YDCreateOverlay::CreateOverlayStyle::Colors sheet{
        .background = colors.secondaryScreenBackground,
        .surface = colors.surfaceBg,
        .text = colors.textPrimary,
        .secondaryText = colors.textSecondary,
        .accent = colors.invertedBg,
        .onAccent = colors.textInverted,
        .problem = colors.destructive,
        .checkerLight = colors.surfaceBg,
        .checkerDark = colors.fillSubtle,
    };
    YDCreateOverlay::CreateOverlayStyle::Fonts fonts{
        .headline = typeFont(Style::headline),
        .body = typeFont(Style::body),
        .footnote = typeFont(Style::footnote),
        .button = typeFont(Style::headline),
    };
    // A local copy, because the shimmer's closure below takes it by value and can run long after
    // this function has returned.
    const ui::Color tile = kit::overlayTile(colors);
    YDCreateOverlay::CreateOverlayStyle::BatchColors batch{
        .wash = colors.accentMuted,
        .tint = kit::tint(colors),
        .faint = colors.fillFaint,
        .ring = colors.fillMuted,
        .warning = colors.destructiveMuted,
        .onWarning = kit::onWarning(colors),
        .quiet = colors.textMuted,
        .shimmer = ui::Color::dynamic([tile](const ui::TraitCollection& traits) {
            // Resolved for the traits at hand, then given a fixed opacity in place of its own: 0.1
            // under a dark style, 0.75 otherwise. That is why a video's sheet needs the style
            // override in make as well as the dark palette.
            QColor resolved = tile.qColor(traits);
            resolved.setAlphaF(float(traits.userInterfaceStyle == ui::UserInterfaceStyle::dark ? darkShimmerAlpha
                                                                                               : lightShimmerAlpha));
            return ui::Color(resolved);
        }),
    };
    // Each closure keeps its own copy of play, and checks it when called.
    YDControls::ControlFeedback feedback{
        .selection = [play] { if (play) play(PelloraUI::PelloraHaptic::tick); },
        .detent = [play] { if (play) play(PelloraUI::PelloraHaptic::detent); },
    };
    return YDCreateOverlay::CreateOverlayStyle(sheet, fonts, sheetCornerRadius, sheetCornerRadius,
                                               PelloraUI::pelloraControlSkin(colors), feedback,
                                               YDCreateOverlay::StarsStepper::buttons,
                                               YDCreateOverlay::DeviceWords::mac, batch);
}

// Nothing here presents the sheet; that is left to the caller, who receives the navigation
// controller as a plain pointer. onAdded goes to the router alone.
CreateOverlayFactory::Sheet CreateOverlayFactory::make(bool forVideo, std::optional<QString> words,
                                                       std::function<void(QUuid)> onAdded) const
{
    const Dependencies& deps = dependencies;
    // Shared, because the model's inputs hold the router while this function still has to fill in
    // its navigation further down.
    auto router = std::make_shared<CreateOverlayRouter>(deps.theme, std::move(onAdded));
    auto adding = std::make_shared<LibraryOverlayAdding>(deps.overlays);

    YDCreateOverlay::CreateOverlayViewModel::Inputs inputs;
    inputs.toVideo = forVideo;
    inputs.words = std::move(words);
    // A video's sheet describes one image at a time, while the other kind works in batches; both
    // draw on the same drafts dependency.
    inputs.describing = forVideo ? YDCreateOverlay::OverlayDescribing::oneImage(deps.overlayDrafts)
                                 : YDCreateOverlay::OverlayDescribing::batches(deps.overlayDrafts);
    inputs.images = deps.draftImages;
    inputs.adding = adding;
    inputs.cutout = deps.stillCutout;
    // Cropping is offered wherever the sheet opens.
    inputs.canCrop = true;
    inputs.look = textCardLook();
    inputs.describeFailure = [](const RUZadedaDUR::APIFailure& failure) { return PelloraCore::message(failure); };
    inputs.router = router;
    inputs.now = deps.now;
    // The clock is captured by value, since waits are asked for after make has returned. The cast
    // cuts off what the clock can't express: with a clock counting milliseconds, 1.5 ms would
    // become 1 ms.
    inputs.wait = [clock = deps.clock](std::chrono::nanoseconds duration) -> runtime::Task<void> {
        return runtime::sleepFor(std::chrono::duration_cast<runtime::Clock::Duration>(duration), clock);
    };
    auto model = YDCreateOverlay::CreateOverlayViewModel::create(std::move(inputs));

    // The flag passed as dark is forVideo, so any other sheet takes its colours from the theme.
    auto look = style(deps.theme, forVideo, [](PelloraUI::PelloraHaptic haptic) {
        PelloraUI::PelloraHaptics::shared().play(haptic);
    });
    auto* screen = new YDCreateOverlay::CreateOverlayViewController(model, std::move(look));
    auto* navigation = new PelloraUI::PelloraNavigationController(deps.theme, screen, false, false);
    // Large is the only detent given, so the sheet has a single height.
    PelloraUI::PelloraSheet::configure(navigation, {ui::SheetPresentationController::Detent::large()});
    // The editor is dark, and so is a sheet made for its video.
    if (forVideo)
        navigation->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    new PelloraUI::PelloraHapticsWarmer(navigation->view(), [] { PelloraUI::PelloraHaptics::shared().prepare(); });
    // Set before start, so that the router already has its navigation if starting the model leads
    // to a routing call.
    router->navigation = navigation;
    model->start();
    return Sheet{.navigation = navigation, .model = model};
}

} // namespace Pellora
