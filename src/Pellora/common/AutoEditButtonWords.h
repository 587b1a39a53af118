#pragma once
// The titles of the buttons that open the auto-edit sheet with a count of takes or clips:
// the make-video sheet, a video's takes and the take search show them. The sheet's own
// words (autoedit/AutoEditWords.h) include them.
//
//   button->setTitle(AutoEditWords::buttonTitle(3));   // "Auto Edit 3 Takes"
//
// Pure functions; main thread.

#include <QString>

namespace Pellora::AutoEditWords {

// "Auto Edit 1 Take", "Auto Edit 4 Takes".
QString buttonTitle(qint64 takes);
// "Auto Edit 2 Clips".
QString clipButtonTitle(qint64 clips);

} // namespace Pellora::AutoEditWords
