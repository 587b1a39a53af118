// A tapped notification's user info, as the desktop's notification service hands it on
// (here read from JSON into the same nested maps): a destination or none, never a crash,
// and an id that leaves it is always a lower-case UUID.
#include "Pellora/basics/PelloraPushDestination.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!document.isObject())
        return 0;
    const auto destination = Pellora::PelloraPushDestination::fromPayload(document.object().toVariantMap());
    static const QRegularExpression uuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    if (destination && destination->kind != Pellora::PelloraPushDestination::Kind::earnings &&
        !uuid.match(destination->id).hasMatch())
        std::abort();
    return 0;
}
