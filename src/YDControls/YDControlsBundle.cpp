/*
 * Opens the module's bundle from the first candidate folder that holds it, and ends the process
 * through qFatal when none does.
 */
#include "YDControls/YDControlsBundle.h"

#include <QtGlobal>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the call sits in this function outside
// YDControls.
static void initYDControlsResources() { Q_INIT_RESOURCE(ydcontrols_resources); }

namespace YDControls {

std::vector<std::optional<QString>> resourceBundleCandidates()
{
    // Registers the compiled-in resources before the ":" candidate is searched.
    initYDControlsResources();
    return {ui::Bundle::mainResourcePath(), QStringLiteral(":"), ui::Bundle::mainBundlePath()};
}

std::optional<ui::Bundle> findResourceBundle(const std::vector<std::optional<QString>>& candidates)
{
    for (const auto& folder : candidates) {
        if (!folder)
            continue;
        if (auto bundle = ui::Bundle::open(*folder + QLatin1Char('/') + resourceBundleFileName))
            return bundle;
    }
    return std::nullopt;
}

const ui::Bundle& resourceBundle()
{
    static const ui::Bundle bundle = [] {
        auto found = findResourceBundle(resourceBundleCandidates());
        if (!found)
            qFatal("unable to find bundle named YDUI_YDControls");
        return *found;
    }();
    return bundle;
}

} // namespace YDControls
