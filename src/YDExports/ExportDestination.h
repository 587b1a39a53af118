#pragma once
// Where finished exports go. The export center hands a destination the rendered video
// or the copy of a clip's original and learns where the export ended up (SavedExport).
// PhotosDestination saves into the Photos library, which on this desktop is the Videos
// folder stand-in (the video is moved into "<Videos>/<app name>/"); the application's
// own folder destination in Movies is the other implementation.
//
//   if (!co_await destination->prepare()) show(destination->refusalText(appName));
//   SavedExport saved = co_await destination->save(file, title);   // may throw
//
// Main thread only. `save` throws what the destination's store throws; the Photos
// destination moves the file, so it is gone from its folder after a successful save.

#include "DAVuvuvoziz/photos/PhotoLibrary.h"
#include "platform/runtime/Task.h"

#include <memory>
#include <optional>
#include <variant>

#include <QString>
#include <QUrl>

namespace YDExports {

struct SavedExport {
    // An item of the Photos library with this local identifier (none when the library
    // gave none).
    struct Photos {
        std::optional<QString> identifier;
        friend bool operator==(const Photos&, const Photos&) = default;
    };
    // A file in a folder.
    struct File {
        QUrl url;
        friend bool operator==(const File&, const File&) = default;
    };
    std::variant<Photos, File> place;

    static SavedExport photos(std::optional<QString> identifier) { return {Photos{std::move(identifier)}}; }
    static SavedExport file(QUrl url) { return {File{std::move(url)}}; }

    friend bool operator==(const SavedExport&, const SavedExport&) = default;
};

class ExportDestination {
public:
    virtual ~ExportDestination() = default;

    // The name the status lines show after "Saving to " and "Saved to ".
    virtual QString placeName() const = 0;
    // A sentence on where saved videos stay.
    virtual QString footnote() const = 0;
    // True when exports become files in a folder (SavedExport::File).
    virtual bool keepsFiles() const = 0;
    // Gets the destination ready; false when exports cannot be saved there.
    virtual runtime::Task<bool> prepare() = 0;
    // What to show when prepare() said false.
    virtual QString refusalText(const QString& appName) const = 0;
    virtual runtime::Task<SavedExport> save(QUrl file, QString title) = 0;
};

class PhotosDestination final : public ExportDestination {
public:
    explicit PhotosDestination(std::shared_ptr<DAVuvuvoziz::PhotoLibraryProtocol> photos);

    QString placeName() const override;  // "Photos"
    QString footnote() const override;   // "Videos you saved to Photos stay on your phone."
    bool keepsFiles() const override { return false; }
    // Whether the library lets us add to it.
    runtime::Task<bool> prepare() override;
    // The library's own refusal sentence for the name.
    QString refusalText(const QString& appName) const override;
    // Moves the file into the library; the title is not used.
    runtime::Task<SavedExport> save(QUrl file, QString title) override;

private:
    std::shared_ptr<DAVuvuvoziz::PhotoLibraryProtocol> photos_;
};

} // namespace YDExports
