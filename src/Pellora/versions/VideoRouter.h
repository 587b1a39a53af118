#pragma once
// The page of one video's router: the name and confirm dialogs, the script editor's sheet,
// adding footage, and leaving once the video is gone. Opening the video's takes and the
// auto-edit sheet wait for their screens, and only log until then.
//
//   auto router = std::make_shared<VideoRouter>(theme, library);
//   router->controller = page;
//
// Main thread only. Every operation does nothing once the page is gone.

#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "Pellora/versions/VideoRouting.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace Pellora {

class VideoRouter final : public VideoRouting {
public:
    VideoRouter(YDDesignSystem::ComponentTheme theme, std::shared_ptr<LibraryClientProtocol> library);

    void askName(QString title, QString text, std::function<void(QString)> submit) override;
    void confirm(QString title, QString message, QString action, std::function<void()> run) override;
    void editScript(Project video) override;
    void openTakes(QString videoId) override;
    void autoEdit(std::vector<QString> clipIds, std::optional<QString> videoId) override;
    void addFootage(Project video) override;
    void leave() override;

    // The page; the router never keeps it alive.
    QPointer<ui::ViewController> controller;
    // The screen of the video's takes, pushed by openTakes; none: only logged.
    std::function<ui::ViewController*(QString videoId)> takesScreen;
    // Opens the auto-edit sheet for the takes over the given screen; none: only logged.
    std::function<void(std::vector<QString> clipIds, std::optional<QString> videoId, ui::ViewController* presenter)>
        autoEditSheet;

private:
    YDDesignSystem::ComponentTheme theme_;
    std::shared_ptr<LibraryClientProtocol> library_;
};

} // namespace Pellora
