#pragma once
// Which files the desktop takes as movies, by one test everywhere a movie comes in: drops,
// the upload panels, the video pickers and the find-originals sheet.
//
//   if (!isMovieExtension(QFileInfo(path).suffix())) return;
//   dialog->setMimeTypeFilters(movieMimeTypes());
//
// Any thread.

#include <QString>
#include <QStringList>

namespace Pellora {

// Whether a file with this extension is a movie: the uploads' own table of types first,
// then the desktop's MIME database (a video/ type, or one that inherits from one).
bool isMovieExtension(const QString& extension);

// Every movie type the desktop knows, by the same test drops use.
QStringList movieMimeTypes();

} // namespace Pellora
