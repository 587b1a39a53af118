#pragma once
// Renaming and deleting one video behind its dialogs: the name prompt and the confirm
// dialog come from the caller, the change goes to the library client, and a refusal
// reaches `onFailure` as its user text. Success says nothing: the library state shows it.
//
//   VideoChanges changes{.library = library, .askName = ..., .confirm = ...};
//   changes.rename(video, [](QString text) { toast(text); });
//
// Main thread only; the change runs in a main-thread task.

#include "Pellora/common/library-seam/LibraryClientProtocol.h"

#include <functional>

namespace Pellora {

struct VideoChanges {
    using Project = LibraryClientProtocol::Project;

    std::shared_ptr<LibraryClientProtocol> library;
    // Title, current text, and what receives the submitted text.
    std::function<void(QString, QString, std::function<void(QString)>)> askName;
    // Title, message, the confirming action's title, and what runs on confirmation.
    std::function<void(QString, QString, QString, std::function<void()>)> confirm;

    // "Rename Video"; the name goes to the library exactly as submitted.
    void rename(const Project& video, std::function<void(QString)> onFailure) const;
    // "Delete “name”?"; only the video is deleted, its takes and versions stay.
    void deleteVideo(const Project& video, std::function<void(QString)> onFailure) const;
};

} // namespace Pellora
