#pragma once
// What the recording screen tells its owner: takes kept and deleted, the run finished or
// cancelled, a window of the recording chosen to fill a clip, footage wanted instead,
// the tip closed, and whether the screen offers the way to the other screens. Owners
// override what they need; the rest do nothing.
//
//   class Flow : public RecordingDelegate {
//       void recordingCancelled() override { deliver(std::nullopt); }
//   };
//
// Main thread. The screen holds its delegate weakly.

#include "YDVideoCapture/settings/RecordedTake.h"

#include <QUrl>
#include <vector>

namespace ui {
class ViewController;
}

namespace YDVideoCapture {

class RecordingDelegate {
public:
    virtual ~RecordingDelegate() = default;
    virtual void recordingTookTake(const RecordedTake&) {}
    virtual void recordingDeletedTake(const RecordedTake&) {}
    virtual void recordingFinished(const std::vector<RecordedTake>&) {}
    // The user closed the screen.
    virtual void recordingCancelled() {}
    // The window [start, start + length) of the joined `files` is to be used.
    virtual void recordingUsedWindow(ui::ViewController&, const std::vector<QUrl>&, double, double) {}
    virtual void recordingWantsFootage(ui::ViewController&) {}
    virtual void recordingClosedTip() {}
    // Whether the screen now offers the way to the other screens (told on changes only).
    virtual void recordingShowsWayToScreens(ui::ViewController&, bool) {}
};

} // namespace YDVideoCapture
