#pragma once
// The sheet's fixed user texts, looked up in the application's translations with the
// English text as the key (only English exists). Texts that depend on a state are
// `CreateOverlayWords`'. Main thread.
//
//   label->setText(localized("Remove Background"));

#include <QCoreApplication>
#include <QString>

namespace YDCreateOverlay {

inline QString localized(const char* english) { return QCoreApplication::translate("YDCreateOverlay", english); }

} // namespace YDCreateOverlay
