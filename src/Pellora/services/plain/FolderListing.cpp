#include "Pellora/services/plain/FolderListing.h"

#include "platform/files/DirectoryEnumerator.h"
#include "platform/files/NativePath.h"
#include "platform/runtime/Task.h"


namespace Pellora {

namespace {

// Folders of this level or deeper are listed as entries but not entered.
constexpr int deepestEnteredLevel = 10;

} // namespace

FolderWalk LiveFolderListing::files(const QUrl& folder) const
{
    FolderWalk walk;
    // One entry past the limit tells a tree of exactly walkLimit entries from a larger one.
    // By the path's bytes: a folder or file whose name is not UTF-8 is walked and listed too.
    const std::optional<QByteArray> root = files::nativePath(folder);
    auto enumerator = root ? files::DirectoryEnumerator::open(*root, {.maxEntries = walkLimit + 1})
                           : std::optional<files::DirectoryEnumerator>();
    if (!enumerator) {
        walk.unopened = true;
        return walk;
    }
    while (true) {
        runtime::checkCancellation();
        const auto entry = enumerator->next();
        if (!entry)
            break;
        if (walk.examined == walkLimit) {
            walk.stoppedEarly = true;
            break;
        }
        using Kind = files::DirectoryEntry::Kind;
        switch (entry->kind) {
        case Kind::unknown:
        case Kind::symbolicLink:
            break;
        case Kind::regularFile: {
            const QUrl url = files::urlOfNativePath(entry->nativePath);
            if (entry->size >= 1 && hasLocalContent(url, std::nullopt))
                walk.files.push_back({.url = url, .depth = entry->level, .byteSize = entry->size});
            break;
        }
        case Kind::folder:
        case Kind::other:
            if (entry->level > deepestEnteredLevel)
                enumerator->skipDescendants();
            break;
        }
        ++walk.examined;
    }
    walk.unreadableFolders = enumerator->unreadableFolders();
    return walk;
}

bool hasLocalContent(const QUrl& file, std::optional<DownloadingStatus> status)
{
    (void)file;
    // Linux file systems have no flag for content evicted to a cloud provider, so no
    // look at the file could hold it back: only a provider's own status can.
    return !status || *status == DownloadingStatus::current;
}

bool hasLocalContent(const QUrl& file) { return hasLocalContent(file, std::nullopt); }

} // namespace Pellora
