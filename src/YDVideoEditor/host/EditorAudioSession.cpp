#include "YDVideoEditor/host/EditorAudioSession.h"

namespace YDVideoEditor {

// The desktop has no shared playback session to claim: sound goes straight to the
// output device, and other applications keep theirs.
void SystemEditorAudioSession::activate() {}

void SystemEditorAudioSession::deactivate() {}

} // namespace YDVideoEditor
