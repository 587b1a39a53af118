#pragma once
// The main window's intake as the shell joins it: drops on the main area and the movies
// picked in the shell's panels go through the take intake over the upload center, and a
// new video made of them opens its page with the auto-edit sheet over it. Kept apart from
// the shell's own headers, which name the sidebar's drop interface differently.
//
//   auto take = MainWindowIntake::make(services, {.window = shell->view(), ...});
//   take(pickedItems, DropTarget::library(std::nullopt));
//
// Main thread only; what it makes lives as long as the returned function.

#include "Pellora/desktop/DroppedItem.h"
#include "YDAutoEdits/AutoEditSetupValues.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;

namespace ui {
class ViewController;
}

namespace Pellora {

class AppServices;

struct MainWindowIntake {
    struct Window {
        // The shell's view: panels open over it, drops land on `mainArea`.
        QPointer<QWidget> window;
        QPointer<QWidget> mainArea;
        std::function<void(const QString& text)> toast;
        // Opens the video's page and calls back with the top page once it is in place.
        std::function<void(const QString& projectId, std::function<void(ui::ViewController*)> whenShown)> openPage;
        std::function<void(YDAutoEdits::AutoEditOrigin origin, ui::ViewController* over)> autoEdit;
        // What the main area shows: the folder section, the video page on top, folders open.
        std::function<std::optional<QString>()> shownFolder;
        std::function<std::optional<QString>()> shownVideo;
        std::function<bool()> foldersOpen;
        std::function<bool()> presentsSomething;
    };

    using Take = std::function<void(std::vector<DroppedItem> items, DropTarget target)>;

    // The drop controller as the sidebar's rows meet it: a folder id, or none for the
    // library without a folder.
    struct SidebarDrops {
        std::function<bool(const QMimeData& drag)> canHandle;
        // `into` none: the row takes no drop.
        std::function<void(const QMimeData& drag, std::optional<std::optional<QString>> into)> update;
        std::function<void()> exit;
        std::function<void(const QMimeData& drag)> end;
        std::function<void(const QMimeData& drag, std::optional<QString> folderId)> take;
    };

    struct Made {
        Take take;
        SidebarDrops sidebar;
    };

    static Made make(const std::shared_ptr<AppServices>& services, Window window);
};

} // namespace Pellora
