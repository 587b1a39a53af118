/*
 * Reads a notification's user info into a destination: the nested "vovuzu" map names a route, and
 * the route decides which id, if any, is needed. A missing key, a value of another type, an
 * unknown route or a bad id each give none.
 */
#include "Pellora/basics/PelloraPushDestination.h"

#include <QUuid>

namespace Pellora {

namespace {

std::optional<QString> stringAt(const QVariantMap& map, const QString& key)
{
    const auto found = map.find(key);
    // The exact type is required because QVariant would convert a number to text.
    if (found == map.end() || found->typeId() != QMetaType::QString)
        return std::nullopt;
    return found->toString();
}

// An id a payload hands on names a video page and an edit's draft files: only a UUID in
// its plain 8-4-4-4-12 form goes through, in lower case.
std::optional<QString> uuidAt(const QVariantMap& map, const QString& key)
{
    const auto text = stringAt(map, key);
    // QUuid also reads braced text, so the length and first character are checked beforehand. The
    // size test also makes at(0) valid.
    if (!text || text->size() != 36 || text->at(0) == u'{')
        return std::nullopt;
    const QUuid id = QUuid::fromString(*text);
    // Null covers both a failed parse and the all-zero UUID, so neither goes through.
    if (id.isNull())
        return std::nullopt;
    return id.toString(QUuid::WithoutBraces);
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
        if (auto id = uuidAt(payload, QStringLiteral("videoId")))
            return video(*id);
        return std::nullopt;
    }
    if (*route == QLatin1String("edit")) {
        if (auto id = uuidAt(payload, QStringLiteral("editId")))
            return edit(*id);
        return std::nullopt;
    }
    // This route needs no id, and any id in the payload is ignored.
    if (*route == QLatin1String("earnings"))
        return earnings();
    return std::nullopt;
}

} // namespace Pellora
