#include "Pellora/desktop/MovieFiles.h"

#include "DAVuvuvoziz/MediaTypes.h"

#include <QMimeDatabase>
#include <QSet>

#include <algorithm>

namespace Pellora {

namespace {

// A video/ type, or one that inherits from one: its name and parents, no description read.
bool isVideoType(const QMimeType& type)
{
    const auto isVideo = [](const QString& name) { return name.startsWith(QLatin1String("video/")); };
    const QStringList ancestors = type.allAncestors();
    return isVideo(type.name()) || std::any_of(ancestors.begin(), ancestors.end(), isVideo);
}

} // namespace

bool isMovieExtension(const QString& extension)
{
    const QString mimeName = DAVuvuvoziz::mimeTypeForExtension(extension);
    if (mimeName.isEmpty())
        return false;
    if (mimeName.startsWith(QLatin1String("video/")))
        return true;
    return isVideoType(QMimeDatabase().mimeTypeForName(mimeName));
}

QStringList movieMimeTypes()
{
    // The types whose first suffix is a movie's. Each type's suffixes come from a file of
    // its own, and reading all of them took tens of milliseconds on the main thread as a
    // movie panel opened: a movie's suffix is one a video type takes, so only the video
    // types are read whole, then the types of their suffixes' names.
    const QMimeDatabase database;
    const QList<QMimeType> all = database.allMimeTypes();
    QSet<QString> candidates;
    QSet<QString> suffixes;
    for (const QMimeType& type : all) {
        if (!isVideoType(type))
            continue;
        candidates.insert(type.name());
        for (const QString& suffix : type.suffixes())
            suffixes.insert(suffix.toLower());
    }
    for (const QString& suffix : std::as_const(suffixes))
        if (isMovieExtension(suffix))
            for (const QMimeType& type : database.mimeTypesForFileName(QStringLiteral("file.") + suffix))
                candidates.insert(type.name());
    QStringList names;
    for (const QString& name : std::as_const(candidates)) {
        const QStringList own = database.mimeTypeForName(name).suffixes();
        if (!own.isEmpty() && isMovieExtension(own.front()))
            names << name;
    }
    names.sort();
    return names;
}

} // namespace Pellora
