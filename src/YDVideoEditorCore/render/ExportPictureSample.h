#pragma once
// The bytes an export's picture comes to, measured rather than guessed: the encoder keeps
// a quality, so its file follows what the picture shows, which no source's facts tell
// (a phone writes its fixed rate whatever it films; a take written by quality holds
// grain an export keeps or drops). A few windows of the edit, spread over its length,
// are composed and encoded as the export does (its size, rate, compositor and encoder,
// without captions, overlays or sound), each once whole and once as its first frame
// alone; the whole less the first frame gives a window's frames between key frames, the
// first its key frame, and the edit's picture is as many of each as its length makes.
// Within about a fifth of what the export writes for the takes measured (talking heads
// by quality and by rate, flat pictures, moving test patterns, edits of several takes).
//
//   const auto bytes = co_await ExportPictureSample::measure(project, sources, settings, folder);
//
// Threads: composition on the calling task; reading, composing and encoding on the
// sessions' threads. Cancelling the awaiting task cancels the running session. Failures:
// none escape; an edit that cannot be built or a window that cannot be encoded gives
// none. The windows are written in `folder` and removed.

#include "YDVideoEditorCore/composition/LoadedSource.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/ExportSettings.h"
#include "platform/runtime/Task.h"

#include <cstdint>
#include <optional>

#include <QString>

namespace YDVideoEditorCore::ExportPictureSample {

// Windows spread over the edit, of this many frames each; an edit not twice as long as
// all of them is encoded whole.
inline constexpr int windows = 3;
inline constexpr int windowFrames = 30;

runtime::Task<std::optional<std::int64_t>> measure(YDVideoEditModel::EditProject project, LoadedSources sources,
                                                   YDVideoEditModel::ExportSettings settings, QString folder);

} // namespace YDVideoEditorCore::ExportPictureSample
