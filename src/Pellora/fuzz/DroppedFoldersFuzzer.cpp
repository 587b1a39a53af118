// Makes a folder tree from the input and drops it, as a file manager's drag would: the
// lines before "--" make the tree under a fresh folder ("d <path>" a folder, "f <path>"
// a file of one byte, "e <path>" an empty one, "p <path>" a FIFO, "u <path>" a folder
// nobody may open and "r <path>" one that may be read but not entered (their owner's
// bits set last, so that lines after them can fill them; the walks meet the bits as
// their owner does, root too), "l <path> <target>" a link to a path of the tree; names
// keep their bytes, "." and ".." make nothing), and
// the text after it is the drag's "text/uri-list", in which "@" stands for the tree's
// own URL (a file: URL off the tree is dropped from the list, so that no walk leaves it).
// The first byte picks the target: bit 0 an existing video, else the library. The drop
// is tagged, every folder walked and the drop planned; findings are a crash, a walk past
// its bound, and a plan that takes a movie it must not (one twice, a hidden one, one that
// is no movie, one from a walk that is no regular non-empty file of the tree beneath the
// dropped folder, more than a drop takes), names two new videos alike, or takes a folder
// it could not open, or whose videos may lie in a folder inside it that it could not, for
// one without videos.

#include "Pellora/desktop/MovieFiles.h"
#include "Pellora/intake/DropPlan.h"
#include "Pellora/intake/DroppedLoads.h"
#include "Pellora/services/plain/FolderListing.h"
#include "platform/files/NativePath.h"
#include "platform/runtime/testing/OwnerPermissions.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeData>
#include <QSet>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Pellora;

namespace {

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

constexpr int kMostLines = 600;
constexpr int kMostComponents = 24;

// A path of the tree by its bytes: the components that name something, joined under root.
std::optional<QByteArray> treePath(const QByteArray& root, const QByteArray& relative)
{
    QByteArray path = root;
    int components = 0;
    for (const QByteArray& part : relative.split('/')) {
        if (part.isEmpty() || part == "." || part == ".." || part.contains('\0'))
            continue;
        if (++components > kMostComponents)
            return std::nullopt;
        path += '/' + part;
    }
    return components == 0 ? std::nullopt : std::optional(path);
}

void makeParents(const QByteArray& path)
{
    for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
        ::mkdir(path.left(slash).constData(), 0700);
}

// A folder whose owner's bits are narrowed once the tree is made.
struct ClosedFolder {
    QByteArray path;
    ::mode_t mode;
};

// Made with every line's parents and files first, closed last; the returned folders get
// their bits back before the tree is removed.
std::vector<ClosedFolder> makeTree(const QByteArray& root, const QList<QByteArray>& lines)
{
    std::vector<ClosedFolder> closed;
    int made = 0;
    for (const QByteArray& line : lines) {
        if (line.size() < 3 || line[1] != ' ' || ++made > kMostLines)
            continue;
        const QByteArray rest = line.mid(2);
        const qsizetype space = rest.indexOf(' ');
        const auto path = treePath(root, line[0] == 'l' && space > 0 ? rest.left(space) : rest);
        if (!path)
            continue;
        makeParents(*path);
        switch (line[0]) {
        case 'd':
            ::mkdir(path->constData(), 0700);
            break;
        case 'u':
        case 'r':
            ::mkdir(path->constData(), 0700);
            closed.push_back({*path, line[0] == 'u' ? ::mode_t(0) : ::mode_t(0600)});
            break;
        case 'f':
        case 'e': {
            // Never through a link or into a FIFO made before, which would wait for a reader.
            const int fd = ::open(path->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
            if (fd >= 0) {
                if (line[0] == 'f')
                    (void)!::write(fd, "x", 1);
                ::close(fd);
            }
            break;
        }
        case 'p':
            ::mkfifo(path->constData(), 0600);
            break;
        case 'l':
            if (space > 0)
                if (const auto target = treePath(root, rest.mid(space + 1)))
                    (void)::symlink(target->constData(), path->constData());
            break;
        default:
            break;
        }
    }
    // Deepest first, since a closed folder lets nobody reach the folders inside it.
    std::sort(closed.begin(), closed.end(),
              [](const ClosedFolder& a, const ClosedFolder& b) { return a.path.size() > b.path.size(); });
    for (const ClosedFolder& folder : closed)
        ::chmod(folder.path.constData(), folder.mode);
    return closed;
}

// A fresh folder for one input, removed with everything in it by the bytes of its names:
// QTemporaryDir removes by QString names, and left every tree whose names are not UTF-8.
struct ScratchTree {
    QByteArray path = QFile::encodeName(QDir::tempPath()) + "/dropped_folders_fuzzer-XXXXXX";
    ScratchTree()
    {
        if (!::mkdtemp(path.data()))
            finding("no scratch folder");
    }
    ~ScratchTree() { runtime::test::removeTree(QFile::decodeName(path)); }
};

// Gives the closed folders their bits back, outermost first, so that the scratch folder
// can be removed.
struct Reopened {
    std::vector<ClosedFolder> folders;
    ~Reopened()
    {
        for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
            ::chmod(folder->path.constData(), 0700);
    }
};

// The drag's list with "@" as the tree's URL, less the file: URLs off the tree.
QByteArray uriList(const QByteArray& text, const QByteArray& root)
{
    const QByteArray rootUrl = files::urlOfNativePath(root).toEncoded();
    QByteArray list;
    for (QByteArray line : text.split('\n')) {
        line.replace("@", rootUrl);
        const QUrl url = QUrl::fromEncoded(line.trimmed());
        if (url.isLocalFile()) {
            const QByteArray path = files::nativePath(url).value_or(QByteArray());
            if ((path != root && !path.startsWith(root + '/')) || path.split('/').contains(".."))
                continue;
        }
        list += line + '\n';
    }
    return list;
}

bool isBeneath(const QByteArray& path, const QByteArray& folder)
{
    return path.startsWith(folder + '/');
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool ontoVideo = (data[0] & 1) != 0;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qsizetype separator = input.indexOf("\n--\n");
    const QByteArray treeText = separator < 0 ? input : input.left(separator);
    const QByteArray dragText = separator < 0 ? QByteArray() : input.mid(separator + 4);

    const ScratchTree scratch;
    // The tree's own path without links, so that resolved paths compare with it.
    const QByteArray root = QFile::encodeName(QFileInfo(QFile::decodeName(scratch.path)).canonicalFilePath()) + "/Dropped";
    ::mkdir(root.constData(), 0700);
    const Reopened reopened{makeTree(root, treeText.split('\n'))};

    QMimeData drag;
    drag.setData(QStringLiteral("text/uri-list"), uriList(dragText, root));
    const DroppedLoads loads(drag);
    const auto [items, notInPlace] = runtime::test::runTask([&] { return loads.items(); });
    if (std::int64_t(items.size()) + notInPlace != std::int64_t(drag.urls().size()))
        finding("a dragged thing was neither taken nor counted");

    std::vector<DroppedListing> listings;
    // Each walked file's path, with the folder it was found in.
    QHash<QByteArray, QByteArray> walked;
    const LiveFolderListing listing;
    // The walks run on this thread, and meet the closed folders' bits there.
    const runtime::test::OwnerPermissions owner;
    for (const DroppedItem& item : items) {
        if (!item.url.isLocalFile())
            finding("a dropped item that is not in place");
        listings.push_back(DroppedListing::list(item, listing));
        const DroppedListing& listed = listings.back();
        if (std::int64_t(listed.files.size()) > walkLimit)
            finding("a walk past its bound");
        if (listed.unopened && (item.kind != DroppedItem::Kind::folder || !listed.files.empty() || listed.stoppedEarly))
            finding("a folder that could not be opened listed something");
        const QByteArray folder = files::nativePath(listed.item.url).value_or(QByteArray());
        for (const DroppedFile& file : listed.files) {
            const QByteArray path = files::nativePath(file.url).value_or(QByteArray());
            struct stat status {};
            if (::lstat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 1)
                finding("a walk listed what is no regular non-empty file");
            if (!isBeneath(path, folder) || !isBeneath(path, root))
                finding("a walk listed a file outside the dropped folder");
            walked.insert(path, folder);
        }
    }

    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const QSet<QString> taken{QStringLiteral("Trip"), QStringLiteral("Nov 14, 2023")};
    const auto naming = [](const QDateTime&, const QSet<QString>& names) {
        QString name = QStringLiteral("Nov 14, 2023");
        for (int number = 2; names.contains(name); ++number)
            name = QStringLiteral("Nov 14, 2023 (%1)").arg(number);
        return name;
    };
    const DropTarget target = ontoVideo ? DropTarget::video(QStringLiteral("6c1d2e3f-4a5b-4c7d-8e9f-0a1b2c3d4e5f"))
                                        : DropTarget::library(std::nullopt);
    const DropPlan plan = DropPlan::plan(listings, target, taken, now, naming);

    if (plan.takeCount() > maximumDropTakes || (plan.leftOut.tooMany && !plan.videos.empty()))
        finding("more takes planned than a drop takes");
    // Each dropped folder is said to be unopened, or empty, or gives its movies: never two.
    // A folder that opened with a folder inside that did not is said to be unopened when
    // it gives no movie.
    const auto isUnopened = [](const DroppedListing& listed) { return listed.unopened; };
    const auto isPartlyUnopened = [](const DroppedListing& listed) {
        return listed.unopened || listed.unreadableFolders > 0;
    };
    const auto isWhollyOpenedFolder = [](const DroppedListing& listed) {
        return listed.item.kind == DroppedItem::Kind::folder && !listed.unopened && listed.unreadableFolders == 0;
    };
    const auto unopened = std::int64_t(plan.leftOut.unopenedFolders.size());
    if (unopened < std::count_if(listings.begin(), listings.end(), isUnopened)
        || unopened > std::count_if(listings.begin(), listings.end(), isPartlyUnopened))
        finding("a folder that could not be opened was not said to be so, or one that was");
    if (std::int64_t(plan.leftOut.emptyFolders.size()) > std::count_if(listings.begin(), listings.end(), isWhollyOpenedFolder))
        finding("a folder that could not be opened was said to have no videos");
    QSet<QUrl> movies;
    QSet<QString> names = taken;
    for (const PlannedVideo& video : plan.videos) {
        if (video.movies.empty())
            finding("a video planned with no takes");
        if (const auto* made = std::get_if<PlannedVideo::New>(&video.into)) {
            if (ontoVideo || made->name.trimmed().isEmpty() || names.contains(made->name))
                finding("a new video with no name, or one in use");
            names.insert(made->name);
        } else if (!ontoVideo) {
            finding("a library drop planned into an existing video");
        }
        for (const QUrl& movie : video.movies) {
            if (movies.contains(movie))
                finding("one movie taken twice");
            movies.insert(movie);
            if (movie.fileName().startsWith(QLatin1Char('.')) || !isMovieExtension(QFileInfo(movie.path()).suffix()))
                finding("a hidden file or one that is no movie was taken");
            const QByteArray path = files::nativePath(movie).value_or(QByteArray());
            const bool dropped = std::any_of(listings.begin(), listings.end(), [&](const DroppedListing& listed) {
                return listed.item.kind == DroppedItem::Kind::file && listed.item.url == movie;
            });
            if (dropped)
                continue;
            const auto found = walked.constFind(path);
            if (found == walked.constEnd())
                finding("a movie taken that was neither dropped nor walked");
            for (const QByteArray& part : path.mid(found->size() + 1).split('/'))
                if (part.startsWith('.'))
                    finding("a movie taken from inside a hidden folder");
        }
    }
    return 0;
}
