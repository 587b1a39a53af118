#pragma once
// The library screen, the way into everything the user has made whatever the video: two
// tiles, "All Footage" and "Overlays" with their counts, and one row, "All Versions".
// LibraryFactory makes the router, the model (started at once) and the screen;
// LibraryRouter pushes the chosen screen onto the screen's navigation stack. The main
// container shows the screen as its library section's root, and the home screen's
// library row pushes it.
//
//   LibraryViewController* library = LibraryFactory{dependencies}.make();
//   navigation->pushViewController(library, true);
//
// Main thread only. The screen owns its model and the model its router; the router
// reaches the screen weakly and pushes nothing once it (or its stack) is gone.

#include "Pellora/home/LibraryViewController.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace Pellora {

// The screens the library opens, as the window makes them; an empty one is logged and
// nothing opens.
struct LibraryScreens {
    // Every clip of the library (the video screen without a video).
    std::function<ui::ViewController*()> allFootage;
    // The overlay library.
    std::function<ui::ViewController*()> overlays;
    // Every version of every video.
    std::function<ui::ViewController*()> allVersions;
};

struct LibraryFactory {
    struct Dependencies {
        std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips;
        std::shared_ptr<OverlaysClientProtocol> overlays;
        YDDesignSystem::ComponentTheme theme;
        LibraryScreens pages;
    };
    Dependencies dependencies;

    LibraryViewController* make() const;
};

class LibraryRouter final : public LibraryRouting {
public:
    explicit LibraryRouter(LibraryScreens pages) : pages_(std::move(pages)) {}

    void openAllFootage() override { push(pages_.allFootage, "All Footage"); }
    void openOverlays() override { push(pages_.overlays, "the overlay library"); }
    void openAllVersions() override { push(pages_.allVersions, "All Versions"); }

    // The library screen; never kept alive by the router.
    QPointer<ui::ViewController> controller;

private:
    void push(const std::function<ui::ViewController*()>& make, const char* what);

    LibraryScreens pages_;
};

} // namespace Pellora
