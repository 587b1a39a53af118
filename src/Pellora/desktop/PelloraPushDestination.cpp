/*
 * Turns a notification's payload into a typed destination, or none. The "route" string picks the
 * case, and "video" and "edit" also need their id string. A missing or wrongly typed piece gives
 * none at the step that finds it, as does a route not named here.
 */
#include "Pellora/desktop/PelloraPushDestination.h"

namespace Pellora {

namespace {

std::optional<QString> stringAt(const QVariantMap& map, const QString& key)
{
    const auto found = map.find(key);
    // The type is tested first because toString() also converts numbers: an id sent as 7 would
    // pass as "7".
    if (found == map.end() || found->typeId() != QMetaType::QString)
        return std::nullopt;
    return found->toString();
}

} // namespace

std::optional<PelloraPushDestination> PelloraPushDestination::fromPayload(const QVariantMap& userInfo)
{
    const auto vovuzu = userInfo.find(QStringLiteral("vovuzu"));
    if (vovuzu == userInfo.end() || vovuzu->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap payload = vovuzu->toMap();
    const auto route = stringAt(payload, QStringLiteral("route"));
    if (!route)
        return std::nullopt;
    if (*route == QLatin1String("video")) {
        if (auto id = stringAt(payload, QStringLiteral("videoId")))
            return video(*id);
        return std::nullopt;
    }
    if (*route == QLatin1String("edit")) {
        if (auto id = stringAt(payload, QStringLiteral("editId")))
            return edit(*id);
        return std::nullopt;
    }
    if (*route == QLatin1String("earnings"))
        return earnings();
    return std::nullopt;
}

} // namespace Pellora
