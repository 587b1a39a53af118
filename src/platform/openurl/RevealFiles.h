#pragma once
// Shows files in the desktop's file manager, selected: one call of the freedesktop
// file manager's ShowItems for all of them, else the folder of the first one opened
// with the desktop's handler. Main thread.
//
//   openurl::revealFiles({"/home/me/Videos/Intro.mp4"});

#include <QStringList>
#include <QUrl>

namespace openurl {

// Whether the file manager or the desktop took the request (false for no usable path).
bool revealFiles(const QStringList& paths);

// Whether anything here can show a file: the freedesktop file manager on the session bus
// (running or activatable), or the desktop's generic handler (xdg-open) for its folder.
bool canRevealFiles();

// The file URLs ShowItems is handed: the absolute, cleaned paths in order, repeats and
// empty paths left out.
QList<QUrl> revealedItems(const QStringList& paths);
// The folder opened when no file manager answers: the first path's folder.
QUrl revealFallbackFolder(const QStringList& paths);

} // namespace openurl
