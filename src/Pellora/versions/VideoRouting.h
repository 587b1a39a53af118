#pragma once
// Where the page of one video goes: its name and confirm dialogs, the script editor, the
// video's takes, the auto-edit sheet, adding footage, and leaving once the video is gone.
// Every operation does nothing once the page it presents from is gone.
//
//   router->askName(QStringLiteral("Rename Video"), video.name, [](QString name) { ... });
//
// Main thread only.

#include "Pellora/desktop/VideoPageShowing.h"
#include "service-contract/PelloraAPIContract/SyncSchemas.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace Pellora {

class VideoRouting {
public:
    using Project = PelloraAPIContract::Components::Schemas::Project;

    virtual ~VideoRouting() = default;

    // A name prompt starting with `text`; `submit` gets the text on Save.
    virtual void askName(QString title, QString text, std::function<void(QString)> submit) = 0;
    // A confirm dialog whose destructive `action` runs `run`.
    virtual void confirm(QString title, QString message, QString action, std::function<void()> run) = 0;
    virtual void editScript(Project video) = 0;
    virtual void openTakes(QString videoId) = 0;
    virtual void autoEdit(std::vector<QString> clipIds, std::optional<QString> videoId) = 0;
    virtual void addFootage(Project video) = 0;
    // Pops the page's navigation to its root.
    virtual void leave() = 0;
};

} // namespace Pellora
