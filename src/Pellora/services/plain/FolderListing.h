#pragma once
// The one bounded walk of a folder the user chose (a dropped or picked folder, the folder
// of original files to relink): the regular, non-empty files under it whose content is
// on this disk, in pre-order with names in byte order. It looks at no more than
// `walkLimit` entries, never lists or follows links, never enters hidden items or
// packages, and enters no folder deeper than level 10.
//
//   const FolderWalk walk = LiveFolderListing{}.files(folderUrl);   // throws on cancel
//   for (const ListedFile& file : walk.files) use(file.url, file.byteSize);
//
// Any thread; blocks while it walks, so callers keep it off the main thread. The only
// failure is runtime::CancellationError when the calling task is cancelled (checked
// before every entry); a folder that cannot be opened (missing, not a folder, not ours to
// read or to enter) gives an empty walk that says so (`unopened`), and the folders inside
// it that could not be are counted (`unreadableFolders`), so that neither is taken for a
// folder without videos.

#include <cstdint>
#include <optional>
#include <vector>

#include <QHashFunctions>
#include <QUrl>

namespace Pellora {

inline constexpr std::int64_t walkLimit = 20'000;

struct ListedFile {
    QUrl url; // keeps a path that is not UTF-8 byte for byte (files::urlOfNativePath)
    std::int64_t depth = 0; // 1 for a file directly in the walked folder
    std::int64_t byteSize = 0;

    friend bool operator==(const ListedFile&, const ListedFile&) = default;
};

inline size_t qHash(const ListedFile& file, size_t seed = 0) { return qHashMulti(seed, file.url, file.depth, file.byteSize); }

struct FolderWalk {
    std::vector<ListedFile> files;
    std::int64_t examined = 0;
    bool stoppedEarly = false;
    bool unopened = false; // the folder itself could not be opened
    std::int64_t unreadableFolders = 0; // folders inside it that could not be opened

    friend bool operator==(const FolderWalk&, const FolderWalk&) = default;
};

class FolderListing {
public:
    virtual ~FolderListing() = default;
    virtual FolderWalk files(const QUrl& folder) const = 0;
};

class LiveFolderListing final : public FolderListing {
public:
    FolderWalk files(const QUrl& folder) const override;
};

// Where a file in a cloud-synced place stands. Nothing on this desktop reports one, so
// callers pass none; the test still honours a status that is given.
enum class DownloadingStatus { current, downloaded, notDownloaded };

// Whether the file's content is on the local disk: false for a known status other than
// `current` or a file whose content was evicted; a file that cannot be examined passes.
bool hasLocalContent(const QUrl& file, std::optional<DownloadingStatus> status);
// The same, for a file not just walked (its status read afresh; none here).
bool hasLocalContent(const QUrl& file);

} // namespace Pellora
