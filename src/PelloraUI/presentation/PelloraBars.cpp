#include "PelloraUI/presentation/PelloraBars.h"

#include "PelloraUI/tokens/PelloraPalette.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "platform/ui/Fonts.h"

#include <cmath>
#include <memory>

namespace PelloraUI::PelloraBars {


ui::TextAttributes textAttributes(PelloraType::Style style, const ui::Color& color, const ui::TraitCollection& traits)
{
    const QFont font = PelloraType::font(style, traits);
    const bool kerned = style == PelloraType::Style::wordmark || style == PelloraType::Style::signInWordmark
                        || style == PelloraType::Style::sidebarWordmark;
    return ui::TextAttributes{font, color, kerned ? -0.02 * ui::pointSize(font) : 0};
}

void apply(ui::NavigationBar* bar, const ColorTokens& colors)
{
    const ui::TraitCollection traits = ui::traitCollection(bar);
    const ui::Color tint = PelloraColors::tint(colors);
    ui::NavigationBarAppearance standard;
    standard.configureWithDefaultBackground();
    standard.title = textAttributes(PelloraType::Style::headline, colors.textPrimary, traits);
    standard.largeTitle = textAttributes(PelloraType::Style::largeTitle, colors.textPrimary, traits);
    standard.buttonAppearance = {ui::BarButtonItem::Style::plain,
                                 textAttributes(PelloraType::Style::bodyLarge, tint, traits)};
    standard.backButtonAppearance = standard.buttonAppearance;
    standard.doneButtonAppearance = {ui::BarButtonItem::Style::done,
                                     textAttributes(PelloraType::Style::headline,
                                                    doneUsesTextOnDark ? colors.textOnDark : tint, traits)};
    const double points = std::round(
        ui::pointSize(ui::scaledFont(ui::systemFont(backIndicatorPoints), ui::TextStyle::body, traits)));
    const QImage back = PelloraIcons::image(PelloraIcon::back, points);
    if (!back.isNull()) {
        standard.backIndicatorImage = tinted(back, tint.qColor(traits));
        standard.backIndicatorTransitionMaskImage = standard.backIndicatorImage;
    }
    ui::NavigationBarAppearance edge = standard;
    edge.configureWithTransparentBackground();
    bar->setStandardAppearance(standard);
    bar->setCompactAppearance(standard);
    bar->setScrollEdgeAppearance(edge);
    bar->setTintColor(tint);
}

runtime::AnyCancellable style(ui::NavigationBar* bar, const ComponentTheme& theme)
{
    auto current = std::make_shared<ColorTokens>(theme.state().colors);
    ui::registerForTraitChanges(bar, ui::Trait::preferredContentSizeCategory,
                                [current](QWidget* view, const ui::TraitCollection&) {
                                    apply(static_cast<ui::NavigationBar*>(view), *current);
                                });
    return theme.bindToView<ui::NavigationBar>(bar, [current](ui::NavigationBar* view, const YDDesignSystem::ThemeState& state) {
        *current = state.colors;
        apply(view, state.colors);
    });
}

} // namespace PelloraUI::PelloraBars
