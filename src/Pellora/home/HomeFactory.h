#pragma once
// Assembles one home screen (the top level of the user's videos or the inside of a
// folder) and carries out what its model asks: HomeFactory makes the router, the model
// and the screen; HomeRouter pushes folder screens, takes a screen whose folder is gone
// out of its stack, shows the prompts, and hands pages, edits and sheets to the screens
// the window provides.
//
//   HomeFactory factory{dependencies};
//   HomeViewController* home = factory.make(std::nullopt, HomeLayout::sidebar);
//
// Main thread only. The screen owns its model and the model its router; the router
// reaches the screen weakly and does nothing once it is gone.

#include "Pellora/desktop/EditorPresenting.h"
#include "Pellora/home/HomeViewController.h"
#include "Pellora/home/HomeViewModel.h"
#include "YDPresentationUI/YDAlert.h"
#include "platform/ui/containers/NavigationController.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace Pellora {

// The screens a home screen opens that other parts of the window make; an empty one is
// logged and nothing opens.
struct HomeScreens {
    std::shared_ptr<EditorPresenting> editors;
    std::function<ui::ViewController*()> library;
    std::function<ui::ViewController*(QString projectId)> videoPage;
    std::function<void(std::optional<QString> folderId, ui::ViewController* from)> makeVideo;
    std::function<void(FolderMoveSubject subject, std::function<void(MovedToFolder)> moved, ui::ViewController* from)>
        moveToFolder;
};

struct HomeFactory {
    struct Dependencies {
        std::shared_ptr<LibraryClientProtocol> library;
        std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips;
        std::shared_ptr<OverlaysClientProtocol> overlays;
        std::shared_ptr<YDAutoEdits::EditsClientProtocol> edits;
        std::shared_ptr<PosterStoreProtocol> posters;
        std::shared_ptr<defaults::Store> defaults;
        YDDesignSystem::ComponentTheme theme;
        HomeScreens screens;
    };
    Dependencies dependencies;

    HomeViewController* make(std::optional<QString> folderId, HomeLayout layout) const;
};

class HomeRouter final : public HomeRouting {
public:
    HomeRouter(HomeFactory::Dependencies dependencies, HomeLayout layout);

    void openFolder(const QString& folderId) override;
    void leave() override;
    void askName(QString title, QString current, std::function<void(QString)> completion) override;
    void confirm(QString title, QString message, QString actionTitle, std::function<void()> action) override;
    void openEdit(const QString& editId) override;
    void openLibrary() override;
    void openVideo(const QString& videoId) override;
    void makeVideo(const std::optional<QString>& folderId) override;
    void renameFolder(QString currentName, std::function<void(QString)> completion) override;
    void newFolder(QString locationName, std::function<void(QString)> completion) override;
    void newFolderForDrop(QStringList videoNames, std::function<void(QString)> completion) override;
    void moveToFolder(FolderMoveSubject subject, std::function<void(MovedToFolder)> moved) override;

    // The home screen; never kept alive by the router.
    QPointer<ui::ViewController> controller;

private:
    ui::NavigationController* navigation() const;
    void present(YDPresentationUI::YDAlert alert);

    HomeFactory::Dependencies dependencies_;
    HomeLayout layout_;
};

} // namespace Pellora
