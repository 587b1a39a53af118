// Every public header of the module, compiled once while their implementations land.
#include "YDVideoCapture/model/RecordingModel.h"
#include "YDVideoCapture/screen/RecordingViewController.h"
#include "YDVideoCapture/views/RecordZoneDelegate.h"
#include "YDVideoCapture/session/LiveCaptureSession.h"
#include "YDVideoCapture/takes/OpenTakes.h"
#include "YDVideoCapture/takes/TakeWriter.h"
#include "YDVideoCapture/voice/SpeechFeed.h"
#include "YDVideoCapture/voice/SpeechListener.h"
#include "YDVideoCapture/windows/ClipWindowFormat.h"
#include "YDVideoCapture/windows/JoinedRecording.h"
#include "platform/mediaexport/PassthroughCopy.h"
#include "platform/speech/Language.h"
#include "platform/speech/StreamingRecognizer.h"

namespace YDVideoCapture {

// The table of open takes over the session's writer, instantiated so its template compiles.
template class OpenTakes<TakeWriter, TakeOutcome>;

} // namespace YDVideoCapture
