#pragma once
// A video file the user picked in the file dialog. The dialog hands over the user's own
// file, not a private copy, so the take's copy shares its blocks where the file system
// can and copies them otherwise; the picked file is never moved, changed or deleted.
//
//   auto picked = std::make_shared<DocumentPickerVideo>(QUrl::fromLocalFile(path));
//   const QUrl copy = co_await picked->copyFile(QUrl::fromLocalFile(folder + "/source"));
//
// `copyFile` works on the thread pool and resumes its caller on the caller's executor.
// It throws the file system's std::system_error (the folder, the copy); the copy is 0600
// and a folder it makes 0700.

#include "DAVuvuvoziz/photos/PhotoLibrary.h"

#include <QUrl>

namespace PelloraCore {

class DocumentPickerVideo final : public DAVuvuvoziz::PickedVideo {
public:
    explicit DocumentPickerVideo(QUrl url) : url(std::move(url)) {}

    // The file's name without its extension; "Clip" when that is empty.
    QString name() const override;
    std::optional<QString> assetIdentifier() const override { return std::nullopt; }
    // Writes the file to `toBase` plus the picked file's extension ("mov" without one),
    // replacing what is there.
    runtime::Task<QUrl> copyFile(QUrl toBase) override;

    const QUrl url;

private:
    static runtime::Task<QUrl> copyInBackground(QString source, QString base);
};

} // namespace PelloraCore
