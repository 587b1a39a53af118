#pragma once
// Renaming and deleting one video, as every screen that lists videos offers them: the
// screen gives its library client and how it asks for a name and confirms a deletion
// (its router's prompts); a failure comes back as the text to show.
//
//   VideoChanges changes{library, askName, confirm};
//   changes.remove(video, [](QString text) { toast(text); });
//
// Main thread only. The library calls run in main-thread tasks nobody keeps; a failure
// closure should hold its screen weakly.

#include "Pellora/LibraryClientProtocol.h"

#include <functional>
#include <memory>

namespace Pellora {

struct VideoChanges {
    using Project = LibraryClientProtocol::Project;
    using Failed = std::function<void(QString)>;

    std::shared_ptr<LibraryClientProtocol> library;
    // (title, current name, completion with the new name); the completion runs only on Save.
    std::function<void(QString, QString, std::function<void(QString)>)> askName;
    // (title, message, destructive action's title, action); the action runs only when chosen.
    std::function<void(QString, QString, QString, std::function<void()>)> confirm;

    void rename(const Project& video, QString name, Failed failed) const;
    // Confirms first: "Delete “name”?"; deletes only on "Delete".
    void remove(const Project& video, Failed failed) const;
};

} // namespace Pellora
