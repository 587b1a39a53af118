#include "DAVuvuvoziz/MediaTypes.h"

#include <array>
#include <utility>

#include <QMimeDatabase>

namespace DAVuvuvoziz {

namespace {

struct Pair {
    const char* extension;
    const char* mimeType;
};

// The first row of a MIME type gives its preferred extension.
constexpr std::array<Pair, 12> ownTable = {{
    {"mov", "video/quicktime"},
    {"qt", "video/quicktime"},
    {"mp4", "video/mp4"},
    {"m4v", "video/x-m4v"},
    {"3gp", "video/3gpp"},
    {"m4a", "audio/mp4"},
    {"aac", "audio/aac"},
    {"jpeg", "image/jpeg"},
    {"jpg", "image/jpeg"},
    {"png", "image/png"},
    {"heic", "image/heic"},
    {"json", "application/json"},
}};

} // namespace

QString mimeTypeForExtension(const QString& extension)
{
    const QString lower = extension.toLower();
    if (lower.isEmpty())
        return {};
    for (const auto& row : ownTable) {
        if (lower == QLatin1String(row.extension))
            return QString::fromLatin1(row.mimeType);
    }
    const QMimeDatabase database;
    const auto types = database.mimeTypesForFileName(QStringLiteral("file.") + lower);
    return types.isEmpty() ? QString() : types.front().name();
}

std::optional<QString> preferredExtension(const QString& mimeType)
{
    const QString lower = mimeType.trimmed().toLower();
    if (lower.isEmpty())
        return std::nullopt;
    for (const auto& row : ownTable) {
        if (lower == QLatin1String(row.mimeType))
            return QString::fromLatin1(row.extension);
    }
    const QMimeDatabase database;
    const auto type = database.mimeTypeForName(lower);
    if (!type.isValid() || type.preferredSuffix().isEmpty())
        return std::nullopt;
    return type.preferredSuffix().toLower();
}

} // namespace DAVuvuvoziz
