/*
 * Reads one video's script from the library's state by project id, and hands a used script's text
 * back through the same client.
 */
#include "Pellora/scripts/ProjectScriptDestination.h"

namespace Pellora {

ProjectScriptDestination::ProjectScriptDestination(std::shared_ptr<LibraryClientProtocol> library, QString projectId)
    : library(std::move(library)), projectId(std::move(projectId))
{
}

bool ProjectScriptDestination::hasScript() const
{
    // A named copy, so the projects being looped over outlive the call that returned them.
    const LibraryState state = library->state();
    for (const auto& video : state.projects)
        if (video.id == projectId)
            return video.script.has_value();
    return false;
}

runtime::Task<bool> ProjectScriptDestination::accept(QString) { co_return true; }

void ProjectScriptDestination::use(const YDScripts::Script& script)
{
    if (script.text)
        library->applyScript(*script.text, projectId);
}

} // namespace Pellora
