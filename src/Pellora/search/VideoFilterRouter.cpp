/*
 * Reports the choice before dismissing; an empty callback or a sheet already gone is skipped.
 */
#include "Pellora/search/VideoFilterRouter.h"

namespace Pellora {

void VideoFilterRouter::pick(std::optional<QString> videoId)
{
    if (picked_)
        picked_(std::move(videoId));
    close();
}

void VideoFilterRouter::close()
{
    if (controller)
        controller->dismiss(true);
}

} // namespace Pellora
