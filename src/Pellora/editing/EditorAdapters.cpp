/*
 * Connects the video editor to the application: editor feedback becomes application haptics,
 * imported font requests fail with a file error, and two functions state which editor features are
 * offered. The haptics adapter keeps no state of its own and forwards to the shared player.
 */
#include "Pellora/editing/EditorAdapters.h"

#include "PelloraUI/haptics/PelloraHaptics.h"

namespace Pellora {

using PelloraUI::PelloraHaptic;
using YDVideoEditModel::VideoEditorFeatures;
using YDVideoEditorCore::VideoFeel;

namespace {

PelloraHaptic haptic(VideoFeel feel)
{
    // No `default`, so a compiler that checks enum switches can report a newly added feel. A value
    // outside the listed ones ends as a tick.
    switch (feel) {
    case VideoFeel::tap:
    case VideoFeel::step: return PelloraHaptic::tick;
    case VideoFeel::snap: return PelloraHaptic::snap;
    case VideoFeel::detent: return PelloraHaptic::detent;
    case VideoFeel::cut: return PelloraHaptic::cut;
    case VideoFeel::limit: return PelloraHaptic::limit;
    case VideoFeel::recordStart: return PelloraHaptic::recordStart;
    case VideoFeel::recordStop: return PelloraHaptic::recordStop;
    case VideoFeel::countdownTick: return PelloraHaptic::countdownTick;
    case VideoFeel::done: return PelloraHaptic::success;
    case VideoFeel::warning: return PelloraHaptic::warning;
    case VideoFeel::failure: return PelloraHaptic::error;
    }
    return PelloraHaptic::tick;
}

} // namespace

void PelloraVideoHaptics::play(VideoFeel feel)
{
    PelloraUI::PelloraHaptics::shared().play(haptic(feel));
}

void PelloraVideoHaptics::prepare(const std::vector<VideoFeel>&)
{
    // The list of expected feels is ignored; the shared player is prepared as a whole.
    PelloraUI::PelloraHaptics::shared().prepare();
}

// Every code other than `fileNoSuchFile` gets the format message.
FileError::FileError(Code code)
    : std::runtime_error(code == Code::fileNoSuchFile ? "The file doesn’t exist." : "The file couldn’t be opened because it isn’t in the correct format."),
      code(code)
{
}

runtime::Task<QUrl> NoImportedFonts::fontFile(QUuid)
{
    throw FileError(FileError::Code::fileNoSuchFile);
    // Never reached, but it makes this function a coroutine, so the error travels in the task
    // instead of being thrown as an ordinary function would.
    co_return QUrl();
}

namespace PelloraEditor {

const VideoEditorFeatures& allFeatures()
{
    // Starts from the full set and subtracts, so a feature later added to `all` is offered here
    // unless it is subtracted too.
    static const VideoEditorFeatures features = VideoEditorFeatures::all - VideoEditorFeatures::customCaptionFonts -
                                                VideoEditorFeatures::lookSaving - VideoEditorFeatures::removeBackground;
    return features;
}

Access access(bool replaceClipsOn, bool takesSourceFilms)
{
    // Replacing clips needs both flags; if either is false, the feature is hidden.
    if (takesSourceFilms && replaceClipsOn)
        return {};
    return {.hidden = VideoEditorFeatures::replaceClip};
}

} // namespace PelloraEditor

} // namespace Pellora
