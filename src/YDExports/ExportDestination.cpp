/*
 * Passes an export's saving steps on to a shared photo library: prepare() asks for add access,
 * refusalText() words a refusal, and save() wraps the library's answer as a Photos place.
 */
#include "YDExports/ExportDestination.h"

#include "YDExports/words/NewerEditWords.h"

namespace YDExports {

PhotosDestination::PhotosDestination(std::shared_ptr<DAVuvuvoziz::PhotoLibraryProtocol> photos)
    : photos_(std::move(photos))
{
}

QString PhotosDestination::placeName() const { return NewerEditWords::localizedText(QStringLiteral("Photos")); }

QString PhotosDestination::footnote() const
{
    return NewerEditWords::localizedText(QStringLiteral("Videos you saved to Photos stay on your phone."));
}

// The body reads photos_ through this, so the destination must still exist when the task runs.
runtime::Task<bool> PhotosDestination::prepare() { co_return co_await photos_->requestAddAccess(); }

QString PhotosDestination::refusalText(const QString& appName) const
{
    // The error is built only for its text; nothing is thrown.
    return DAVuvuvoziz::PhotoLibraryError::notAllowed(appName).userText();
}

runtime::Task<SavedExport> PhotosDestination::save(QUrl file, QString)
{
    // `file` is moved from here, so don't read it afterwards.
    co_return SavedExport::photos(co_await photos_->saveVideo(std::move(file), true));
}

} // namespace YDExports
