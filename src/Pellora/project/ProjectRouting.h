#pragma once
// Everything that leaves the screen of one video's takes (or of all footage): sheets,
// dialogs, the preview and the editor's window. Each operation does nothing once the
// screen it presents from is gone.
//
//   router->confirmStopUpload(job.name, [uploads, id] { uploads->cancel(id); });
//
// Main thread only.

#include "Pellora/project/MovedTakes.h"
#include "Pellora/common/PreviewItem.h"
#include "platform/runtime/Task.h"

#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace Pellora {

class ProjectRouting {
public:
    using Project = PelloraAPIContract::Components::Schemas::Project;
    // A take's play link; may throw RUZadedaDUR::APIFailure.
    using Links = std::function<runtime::Task<std::optional<QUrl>>(QString)>;

    virtual ~ProjectRouting() = default;

    virtual void editScript(Project video) = 0;
    virtual void preview(std::vector<PreviewItem> items, int index, Links links,
                         std::function<std::optional<bool>(QString)> isPicked, std::function<void(QString)> pickTake) = 0;
    virtual void editTags(std::vector<QString> clipIds) = 0;
    virtual void moveTakes(std::vector<QString> clipIds, std::optional<QString> from,
                           std::function<void(MovedTakes)> moved) = 0;
    virtual void askName(QString title, QString name, std::function<void(QString)> done) = 0;
    virtual void autoEdit(std::vector<QString> clipIds, std::optional<QString> projectId) = 0;
    virtual void confirmStopUpload(QString name, std::function<void()> stop) = 0;
    virtual void confirmDelete(QString title, QString message, std::function<void()> deleteClips) = 0;
    virtual void openEditor(QString editId) = 0;
    virtual void importFootage(std::optional<QString> projectId) = 0;
    // Films new takes for the video (none: takes of no video).
    virtual void record(std::optional<Project> video) = 0;
};

} // namespace Pellora
