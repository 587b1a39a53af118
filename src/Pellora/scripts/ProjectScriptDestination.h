#pragma once
// Where a script used from the script deck goes for one video: it becomes the video's
// script at once in the library state (until the video's own record changes).
//
//   auto destination = std::make_shared<ProjectScriptDestination>(library, videoId);
//
// Main thread only.

#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "YDScripts/ScriptDestination.h"

#include <memory>

namespace Pellora {

class ProjectScriptDestination final : public YDScripts::ScriptDestination {
public:
    ProjectScriptDestination(std::shared_ptr<LibraryClientProtocol> library, QString projectId);

    // The video is in the library and has a script, even an empty one.
    bool hasScript() const override;
    // Always.
    runtime::Task<bool> accept(QString text) override;
    // A script without text changes nothing.
    void use(const YDScripts::Script& script) override;

    const std::shared_ptr<LibraryClientProtocol> library;
    const QString projectId;
};

} // namespace Pellora
