#pragma once
// The desktop's photo picker: a file dialog opened in the Videos folder that picks one
// or more movie files. The caller shows it (open() or exec()) and reads the chosen
// files; a picked file is the user's own and is only ever copied.
//
//   auto* picker = photos::makeVideoPicker(window, photos::VideoFolder::standardRoot());
//   QObject::connect(picker, &QFileDialog::filesSelected, window, [](const QStringList& files) { ... });
//   picker->open();
//
// Main thread only.

#include <QFileDialog>
#include <QString>

namespace photos {

// The movie types the picker offers: "*.mov *.mp4 *.m4v ...".
QStringList movieNameFilters();

// A dialog owned by `parent` (deleted when closed), in `root`, for existing movie files.
QFileDialog* makeVideoPicker(QWidget* parent, const QString& root);

} // namespace photos
