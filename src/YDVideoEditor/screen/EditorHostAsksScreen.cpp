// What the host asks (store/EditorHostAsks.h) read of the screen: whether it is still
// open and its delegate. They are defined beside the screen because the store, below it,
// knows the screen by name only.
#include "YDVideoEditor/store/EditorHostAsks.h"

#include "YDVideoEditor/screen/VideoEditorViewController.h"

namespace YDVideoEditor {

bool EditorHostAsks::isOpen() const
{
    auto held = store.lock();
    return editor && held && !held->isDead();
}

std::shared_ptr<VideoEditorDelegate> EditorHostAsks::delegateOf(const QPointer<VideoEditorViewController>& screen)
{
    return screen->delegate.lock();
}

VideoEditorViewController& EditorHostAsks::screenOf(const QPointer<VideoEditorViewController>& screen)
{
    return *screen;
}

} // namespace YDVideoEditor
