#pragma once
// The main window's drop controller as the sidebar meets it: files dragged in from
// outside the application onto "Your videos" or a folder row.
//
//   if (finderDrops->canHandle(*drag)) finderDrops->update(*drag, SidebarTarget::folder(id));
//
// Main thread only.

#include <QString>

#include <optional>

class QMimeData;

namespace Pellora {

class SidebarDropTaking {
public:
    // Where the sidebar would put the files: a folder, or the library without one.
    struct Target {
        std::optional<QString> folderId;
        bool operator==(const Target&) const = default;
    };

    virtual ~SidebarDropTaking() = default;
    // Whether the drag carries files the controller takes.
    virtual bool canHandle(const QMimeData& drag) = 0;
    // The sidebar's current target; none: no target.
    virtual void update(const QMimeData& drag, std::optional<Target> target) = 0;
    // The sidebar's target is gone.
    virtual void exit() = 0;
    // The drag ended without the sidebar taking it.
    virtual void end(const QMimeData& drag) = 0;
    // Takes the drag's files into the folder (none: the library without a folder).
    virtual void take(const QMimeData& drag, std::optional<QString> folderId) = 0;
};

} // namespace Pellora
