#pragma once
// What the files that define HomeViewModel share: a library's video and folder by id, and
// the text a failed library call shows. Included only by those files.

#include "Pellora/common/library-seam/LibraryClientProtocol.h"

#include <QString>

#include <exception>

namespace Pellora {

// What the user reads of a library call's failure.
QString homeFailureText(const std::exception_ptr& error);

inline const LibraryClientProtocol::Project* homeVideo(const LibraryState& library, const QString& id)
{
    for (const auto& video : library.projects)
        if (video.id == id)
            return &video;
    return nullptr;
}

inline const VideoFolder* homeFolder(const LibraryState& library, const QString& id)
{
    for (const auto& folder : library.folders)
        if (folder.id == id)
            return &folder;
    return nullptr;
}

} // namespace Pellora
