#pragma once
// What a drop becomes before anything is uploaded: on the library every dropped folder
// is one new video named after it and the loose files together one more; on a video
// every file is a take of it. Only movie files are taken, each at most once, hidden ones
// never, and a drop of more than `maximumDropTakes` plans nothing. What is left out is
// counted in `LeftOut`.
//
//   const DropPlan plan = co_await planDrop(items, DropTarget::library(std::nullopt), library, now, naming);
//   for (const PlannedVideo& video : plan.videos) make(video.into, video.movies);
//
// `DroppedListing::list` blocks while it walks (keep it off the main thread) and
// `DropPlan::plan` is pure; `planDrop` is called on the main thread, walks on the thread
// pool and plans back on the main thread. None of them fails.

#include "Pellora/desktop/DroppedItem.h"
#include "Pellora/desktop/MovieFiles.h"
#include "Pellora/services/plain/FolderListing.h"
#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "platform/runtime/Task.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUrl>

namespace Pellora {

inline constexpr std::int64_t maximumDropTakes = 500;

// The name of a new video of loose files: the date, numbered when the name is in use
// (the library screens' `defaultVideoName`).
using DefaultVideoNaming = std::function<QString(const QDateTime& now, const QSet<QString>& taken)>;

struct DroppedFile {
    QUrl url;             // links resolved
    QString relativePath; // inside the dropped folder, "/" between components

    friend bool operator==(const DroppedFile&, const DroppedFile&) = default;
};

struct DroppedListing {
    DroppedItem item; // its URL with links resolved
    std::vector<DroppedFile> files;
    bool stoppedEarly = false;
    bool unopened = false; // a folder item that could not be opened
    std::int64_t unreadableFolders = 0; // folders inside a folder item that could not be opened

    // A folder item is walked with `listing`; a file item has no files.
    static DroppedListing list(const DroppedItem& item, const FolderListing& listing);

    friend bool operator==(const DroppedListing&, const DroppedListing&) = default;
};

struct PlannedVideo {
    struct New {
        QString name;
        std::optional<QString> folderId;
        friend bool operator==(const New&, const New&) = default;
    };
    struct Existing {
        QString projectId;
        friend bool operator==(const Existing&, const Existing&) = default;
    };

    std::variant<New, Existing> into;
    std::vector<QUrl> movies; // in take order

    friend bool operator==(const PlannedVideo&, const PlannedVideo&) = default;
};

struct LeftOut {
    std::int64_t notMovies = 0;
    std::int64_t hidden = 0;
    std::int64_t duplicates = 0;
    std::vector<QString> emptyFolders;
    // Dropped folders that could not be opened, or that gave no video while a folder
    // inside could not be opened.
    std::vector<QString> unopenedFolders;
    std::vector<QString> stoppedEarly;
    std::optional<std::int64_t> tooMany;

    friend bool operator==(const LeftOut&, const LeftOut&) = default;
};

struct DropPlan {
    std::vector<PlannedVideo> videos;
    LeftOut leftOut;

    static DropPlan plan(const std::vector<DroppedListing>& listings, const DropTarget& into,
                         const QSet<QString>& taken, const QDateTime& now, const DefaultVideoNaming& defaultName);
    std::int64_t takeCount() const;

    friend bool operator==(const DropPlan&, const DropPlan&) = default;
};

// `listing` walks the dropped folders (on the thread pool); none walks the live file system.
runtime::Task<DropPlan> planDrop(std::vector<DroppedItem> items, DropTarget into,
                                 std::shared_ptr<LibraryClientProtocol> library, QDateTime now,
                                 DefaultVideoNaming defaultName,
                                 std::shared_ptr<const FolderListing> listing = nullptr);

} // namespace Pellora
