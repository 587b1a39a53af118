#pragma once
// Opens a link with the desktop's handler for its scheme, on the main thread.
//
//   bool opened = co_await openurl::openURL(url);
//
// Answers whether the desktop took the link (false when no handler exists or the
// link is invalid). The calling task goes on on the main thread.

#include "platform/runtime/Task.h"

#include <QUrl>

namespace openurl {

runtime::Task<bool> openURL(QUrl url);

} // namespace openurl
