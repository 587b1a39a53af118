/*
 * Delegates the copy, then returns to the main thread before reading the clip id and passing the
 * copied file on.
 */
#include "PelloraCore/footage/FramedVideo.h"

namespace PelloraCore {

runtime::Task<QUrl> FramedVideo::copyFile(QUrl toBase)
{
    co_await runtime::resumeOnMain();
    const QUrl copied = co_await video->copyFile(std::move(toBase));
    co_await runtime::resumeOnMain();
    if (!clipId)
        throw NoClip();
    kept->keep(copied, *clipId);
    frames->addFile(copied, *clipId);
    co_return copied;
}

} // namespace PelloraCore
