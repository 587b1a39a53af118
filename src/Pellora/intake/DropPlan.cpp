/*
 * Turns dropped files and folders into the videos to make or extend, and records what was left out
 * and why. planDrop drives it: DroppedListing::list walks the items on the thread pool, then
 * DropPlan::plan filters, sorts, groups and names what they found on the main thread. One Keeper
 * serves a whole plan, so a file reached through two items is taken once, for the item that comes
 * first. Links are resolved before that, because the duplicate test and the relative paths both
 * compare resolved paths.
 */
#include "Pellora/intake/DropPlan.h"

#include "platform/files/NativePath.h"
#include "service-contract/PelloraAPIContract/ContractText.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace Pellora {

namespace {

constexpr qsizetype maximumNameCharacters = 200;
// Eight characters below the limit, so that the number still fits: " (2)" takes four and "
// (99999)" takes eight, which gives 192 + 8 = 200.
constexpr qsizetype numberedNameCharacters = 192;

// Links resolved by the path's bytes, so that a name that is not UTF-8 keeps them.
QUrl resolvedUrl(const QUrl& url)
{
    const std::optional<QByteArray> path = files::nativePath(url);
    if (!path)
        return url;
    // realpath allocates its result with malloc, hence the free deleter. It fails for a path that
    // does not exist, and the URL is then kept as it came.
    const std::unique_ptr<char, decltype(&std::free)> canonical(::realpath(path->constData(), nullptr), &std::free);
    return canonical ? files::urlOfNativePath(QByteArray(canonical.get())) : url;
}

QStringList components(const QString& path)
{
    return QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The plan's shared counters and taken paths, and the one test every file passes.
struct Keeper {
    LeftOut& leftOut;
    QSet<QByteArray> takenPaths;

    // The first test that fails is the one counted, so a file adds to one counter at most:
    // .cache/notes.txt counts as hidden, not as a non-movie. Only `relativePath` is searched for
    // dots, so a dropped folder's own name and the folders above it never hide a file. A kept path
    // is recorded, so asking again for the same file gives false.
    bool keep(const QUrl& url, const QString& relativePath)
    {
        for (const QString& part : relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            if (part.startsWith(QLatin1Char('.'))) {
                ++leftOut.hidden;
                return false;
            }
        }
        if (!isMovieExtension(QFileInfo(url.path()).suffix())) {
            ++leftOut.notMovies;
            return false;
        }
        // By the bytes: two names that are not UTF-8 can decode to the same text.
        const QByteArray bytes = files::nativePath(url).value_or(QByteArray());
        const QByteArray key = files::isUnicodePath(bytes) ? QFile::encodeName(QDir::cleanPath(url.toLocalFile())) : bytes;
        if (takenPaths.contains(key)) {
            ++leftOut.duplicates;
            return false;
        }
        takenPaths.insert(key);
        return true;
    }
};

QString trimmedName(const QString& text)
{
    // Composed and decomposed spellings of a name become the same text here. The second trim
    // removes a space that the cut may leave at the end.
    QString name = text.normalized(QString::NormalizationForm_C).trimmed();
    name = PelloraAPIContract::graphemePrefix(name, maximumNameCharacters).trimmed();
    return name;
}

// Gives a name that is not in `taken` and adds it there, so the next call avoids it too. With
// "Trip" in use the answer is "Trip (2)", and a second folder of that name gets "Trip (3)". A
// blank folder name falls back to the default naming.
QString newName(const QString& folderName, QSet<QString>& taken, const QDateTime& now,
                const DefaultVideoNaming& defaultName)
{
    QString name = trimmedName(folderName);
    if (name.isEmpty())
        name = defaultName(now, taken);
    if (taken.contains(name)) {
        const QString stem = PelloraAPIContract::graphemePrefix(name, numberedNameCharacters);
        for (int number = 2;; ++number) {
            //: A new video's name when the folder's name is in use: the name and a number.
            const QString candidate = QCoreApplication::translate("Pellora", "%1 (%2)").arg(stem).arg(number);
            if (!taken.contains(candidate)) {
                name = candidate;
                break;
            }
        }
    }
    taken.insert(name);
    return name;
}

} // namespace

DroppedListing DroppedListing::list(const DroppedItem& item, const FolderListing& listing)
{
    DroppedListing result{.item = {.url = resolvedUrl(item.url), .kind = item.kind}, .files = {}, .stoppedEarly = false};
    if (item.kind == DroppedItem::Kind::file)
        return result;
    FolderWalk walk;
    try {
        walk = listing.files(result.item.url);
    } catch (const runtime::CancellationError&) {
        // Cancellation is not passed on: the listing comes back with no files and its flags unset.
        return result;
    }
    result.stoppedEarly = walk.stoppedEarly;
    result.unopened = walk.unopened;
    result.unreadableFolders = walk.unreadableFolders;
    const QStringList root = components(result.item.url.toLocalFile());
    for (const ListedFile& file : walk.files) {
        const QUrl url = resolvedUrl(file.url);
        const QStringList parts = components(url.toLocalFile());
        QString relative;
        // Compared by component, not as text, so /v/Trip2/a.mov is not taken to lie in /v/Trip.
        // There /v/Trip/day1/a.mov gives "day1/a.mov", while a link that leads out to /m/b.mov
        // gives just "b.mov".
        if (parts.size() > root.size() && std::equal(root.begin(), root.end(), parts.begin()))
            relative = parts.mid(root.size()).join(QLatin1Char('/'));
        else
            relative = parts.isEmpty() ? QString() : parts.last();
        result.files.push_back({.url = url, .relativePath = relative});
    }
    return result;
}

DropPlan DropPlan::plan(const std::vector<DroppedListing>& listings, const DropTarget& into,
                        const QSet<QString>& taken, const QDateTime& now, const DefaultVideoNaming& defaultName)
{
    DropPlan plan;
    Keeper keeper{.leftOut = plan.leftOut, .takenPaths = {}};
    struct Group {
        QString name;
        std::vector<QUrl> movies;
    };
    std::vector<Group> groups;
    std::vector<QUrl> loose;

    // Names sort as a file manager shows them (clip 2 before clip 10); the C locale
    // collates by code point alone, so it sorts as English does.
    QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (const DroppedListing& listing : listings) {
        if (listing.item.kind == DroppedItem::Kind::file) {
            if (keeper.keep(listing.item.url, listing.item.url.fileName()))
                loose.push_back(listing.item.url);
            continue;
        }
        const QString name = QFileInfo(listing.item.url.toLocalFile()).fileName();
        if (listing.stoppedEarly)
            plan.leftOut.stoppedEarly.push_back(name);
        std::vector<DroppedFile> files = listing.files;
        // Names that differ only in case compare equal and stay in the walk's order. Loose files
        // are not sorted: they keep the order of the drop.
        std::stable_sort(files.begin(), files.end(), [&](const DroppedFile& a, const DroppedFile& b) {
            return collator.compare(a.relativePath, b.relativePath) < 0;
        });
        Group group{.name = name, .movies = {}};
        for (const DroppedFile& file : files) {
            if (keeper.keep(file.url, file.relativePath))
                group.movies.push_back(file.url);
        }
        // A folder whose videos may lie in what could not be opened is not one without them.
        if (listing.unopened || (group.movies.empty() && listing.unreadableFolders > 0))
            plan.leftOut.unopenedFolders.push_back(name);
        else if (group.movies.empty())
            plan.leftOut.emptyFolders.push_back(name);
        else
            groups.push_back(std::move(group));
    }

    std::int64_t count = std::int64_t(loose.size());
    for (const Group& group : groups)
        count += std::int64_t(group.movies.size());
    // Counted after filtering, so duplicates and other files do not use up the limit. 500 takes
    // pass; 501 leave `videos` empty, with the counts in `leftOut` kept.
    if (count > maximumDropTakes) {
        plan.leftOut.tooMany = count;
        return plan;
    }

    if (const auto* video = std::get_if<DropTarget::Video>(&into.value)) {
        std::vector<QUrl> movies;
        for (const Group& group : groups)
            movies.insert(movies.end(), group.movies.begin(), group.movies.end());
        // Folder movies come before loose ones, whatever the order of the drop.
        movies.insert(movies.end(), loose.begin(), loose.end());
        if (!movies.empty())
            plan.videos.push_back({.into = PlannedVideo::Existing{video->projectId}, .movies = std::move(movies)});
        return plan;
    }
    const std::optional<QString> folderId = std::get<DropTarget::Library>(into.value).folderId;
    // A growing copy: names given to earlier groups count as used for later ones and for the loose
    // files.
    QSet<QString> names = taken;
    for (Group& group : groups) {
        const QString name = newName(group.name, names, now, defaultName);
        plan.videos.push_back({.into = PlannedVideo::New{name, folderId}, .movies = std::move(group.movies)});
    }
    if (!loose.empty()) {
        const QString name = defaultName(now, names);
        names.insert(name);
        plan.videos.push_back({.into = PlannedVideo::New{name, folderId}, .movies = std::move(loose)});
    }
    return plan;
}

std::int64_t DropPlan::takeCount() const
{
    std::int64_t count = 0;
    for (const PlannedVideo& video : videos)
        count += std::int64_t(video.movies.size());
    return count;
}

// The parameters are taken by value because the coroutine outlives the call's arguments while it
// is suspended.
runtime::Task<DropPlan> planDrop(std::vector<DroppedItem> items, DropTarget into,
                                 std::shared_ptr<LibraryClientProtocol> library, QDateTime now,
                                 DefaultVideoNaming defaultName, std::shared_ptr<const FolderListing> listing)
{
    if (!listing)
        listing = std::make_shared<LiveFolderListing>();
    // Walks can take long: never on the main thread.
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    std::vector<DroppedListing> listings;
    for (const DroppedItem& item : items)
        listings.push_back(DroppedListing::list(item, *listing));
    co_await runtime::resumeOnMain();
    // Read only after the walk, back on the main thread, so that videos added or renamed meanwhile
    // are seen.
    QSet<QString> taken;
    for (const auto& project : library->state().projects)
        taken.insert(project.name);
    co_return DropPlan::plan(listings, into, taken, now, defaultName);
}

} // namespace Pellora
