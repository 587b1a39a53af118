#pragma once
// Where finished exports go on this desktop: movie files in the folder "Tovo AI" of the
// user's Videos folder. A title becomes a safe file name ("/" and ":" turn into "-",
// controls and line breaks into spaces, direction marks dropped, at most 200 bytes),
// made unique with " 2", " 3", ...; the rendered file keeps its extension ("mp4" when
// it has none) and is moved in without ever replacing a file or leaving a partial one.
//
//   auto videos = std::make_shared<MoviesFolderDestination>(directories.exports);  // "<Videos>/Tovo AI"
//   if (!co_await videos->prepare()) show(videos->refusalText(appName));
//   SavedExport saved = co_await videos->save(rendered, title);   // throws std::system_error
//
// Main thread; the file work (one folder creation, one move per name) is done inline.
// `save` throws the folder's creation error, the move's error, or EEXIST when ten
// thousand names are taken; the rendered file then stays where it was.

#include "YDExports/ExportDestination.h"
#include "platform/runtime/Task.h"

#include <QString>
#include <QUrl>

namespace Pellora {

class MoviesFolderDestination final : public YDExports::ExportDestination {
public:
    explicit MoviesFolderDestination(QString folder) : folder_(std::move(folder)) {}

    QString placeName() const override;          // "Videos"
    QString footnote() const override;           // "Videos you saved to the Videos folder stay there."
    bool keepsFiles() const override { return true; }
    // Makes the folder; false (and a log line) when it is not there afterwards.
    runtime::Task<bool> prepare() override;
    // "Couldn’t make the Tovo AI folder in Videos."; the name is not used.
    QString refusalText(const QString& appName) const override;
    // A file export at the saved file's URL.
    runtime::Task<YDExports::SavedExport> save(QUrl file, QString title) override;

    // The file name (without extension) a title gives.
    static QString baseName(const QString& title);

private:
    QString folder_;
};

} // namespace Pellora
