#include "PelloraUI/tokens/PelloraBundle.h"

#include <QtGlobal>

static void initPelloraResources() { Q_INIT_RESOURCE(pellora_resources); }

namespace PelloraUI {

std::vector<std::optional<QString>> kitBundleCandidates()
{
    initPelloraResources();
    return {ui::Bundle::mainResourcePath(), QStringLiteral(":"), ui::Bundle::mainBundlePath()};
}

std::optional<ui::Bundle> findKitBundle(const std::vector<std::optional<QString>>& candidates)
{
    for (const auto& folder : candidates) {
        if (!folder)
            continue;
        if (auto bundle = ui::Bundle::open(*folder + QLatin1Char('/') + kitBundleFileName))
            return bundle;
    }
    return std::nullopt;
}

const ui::Bundle& kitBundle()
{
    static const ui::Bundle bundle = [] {
        auto found = findKitBundle(kitBundleCandidates());
        if (!found)
            qFatal("unable to find bundle named PelloraUI_PelloraUI");
        return *found;
    }();
    return bundle;
}

QString kitText(const QString& key, const QString& comment) { return kitBundle().localizedString(key, comment); }

} // namespace PelloraUI
