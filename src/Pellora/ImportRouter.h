#pragma once
// The import router of the library screens: it opens the pickers that bring videos in,
// from the screen it presents from, and hands the picked videos to a completion. Files
// opens the window's movie panel (several movies); this desktop has no photo library, so
// Photos ends with nothing picked.
//
//   auto videos = std::make_shared<ImportRouter>(std::nullopt, ImportRouter::Picks::one);
//   videos->controller = sheet;
//   videos->pickFromFiles([](std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>> picked) { ... });
//
// Main thread only. The controller is held weakly; a completion runs at most once.

#include "DAVuvuvoziz/PhotoLibrary.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

class AppScreens;

class ImportRouter : public std::enable_shared_from_this<ImportRouter> {
public:
    enum class Picks { several, one };
    using Completion = std::function<void(std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>>)>;

    ImportRouter(std::optional<QString> projectId, Picks picks, std::shared_ptr<const AppScreens> screens = nullptr)
        : screens(std::move(screens)), projectId(std::move(projectId)), picks(picks)
    {
    }
    virtual ~ImportRouter() = default;

    // One video at most; no photo library here: the completion gets nothing, as when the
    // user cancels. With `several` it only logs.
    virtual void pickFromPhotos(Completion completion);
    // Movies, several allowed; cancelling drops the completion without calling it.
    virtual void pickFromFiles(Completion completion);

    const std::shared_ptr<const AppScreens> screens;
    const std::optional<QString> projectId;
    const Picks picks;
    QPointer<ui::ViewController> controller;
    // The pending completion.
    Completion picked;
};

} // namespace Pellora
