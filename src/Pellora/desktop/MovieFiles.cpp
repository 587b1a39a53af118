#include "Pellora/desktop/MovieFiles.h"

#include "DAVuvuvoziz/MediaTypes.h"

#include <QMimeDatabase>

#include <algorithm>

namespace Pellora {

bool isMovieExtension(const QString& extension)
{
    const QString mimeName = DAVuvuvoziz::mimeTypeForExtension(extension);
    if (mimeName.isEmpty())
        return false;
    if (mimeName.startsWith(QLatin1String("video/")))
        return true;
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeName);
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.begin(), ancestors.end(),
                       [](const QString& ancestor) { return ancestor.startsWith(QLatin1String("video/")); });
}

QStringList movieMimeTypes()
{
    // The database does not change under a running application.
    static const QStringList names = [] {
        QStringList found;
        for (const QMimeType& type : QMimeDatabase().allMimeTypes()) {
            const QStringList suffixes = type.suffixes();
            if (!suffixes.isEmpty() && isMovieExtension(suffixes.front()))
                found << type.name();
        }
        found.sort();
        return found;
    }();
    return names;
}

} // namespace Pellora
