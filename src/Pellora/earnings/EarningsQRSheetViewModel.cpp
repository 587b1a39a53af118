/*
 * Runs the two actions of the QR sheet, saving the card and handing it to Instagram Stories, and
 * reports how they went through noticeSubject_. Each action does its synchronous part first, then
 * awaits the slow call in a task on the main thread. A save ends in one notice whether it succeeds
 * or fails, while a hand-off is announced only when it fails.
 */
#include "Pellora/earnings/EarningsQRSheetViewModel.h"

#include "platform/runtime/Executor.h"

namespace Pellora {

std::shared_ptr<EarningsQRSheetViewModel> EarningsQRSheetViewModel::create(EarningsQRCardContent content,
                                                                           std::shared_ptr<EarningsPhotoSaving> photos,
                                                                           std::shared_ptr<InstagramStoriesHandOff> stories)
{
    return std::make_shared<EarningsQRSheetViewModel>(Private{}, std::move(content), std::move(photos), std::move(stories));
}

EarningsQRSheetViewModel::EarningsQRSheetViewModel(Private, EarningsQRCardContent content,
                                                   std::shared_ptr<EarningsPhotoSaving> photos,
                                                   std::shared_ptr<InstagramStoriesHandOff> stories)
    : content_(std::move(content)), photos_(std::move(photos)), stories_(std::move(stories))
{
}

void EarningsQRSheetViewModel::save(QByteArray png)
{
    if (isSaving_.value())
        return;
    // Raised before the task is spawned, so a second press is already turned away while the first
    // save still waits to start.
    isSaving_.send(true);
    runtime::spawnOnMain([weak = weak_from_this(), photos = photos_, png = std::move(png)]() -> runtime::Task<void> {
        std::optional<Notice> outcome = Notice::saved;
        try {
            co_await photos->save(png);
        } catch (EarningsPhotoSaveFailure failure) {
            outcome = failure == EarningsPhotoSaveFailure::notAllowed ? Notice::photosRefused : Notice::failed;
        } catch (...) {
            outcome = Notice::failed;
        }
        auto self = weak.lock();
        if (!self)
            co_return;
        // The flag drops before the notice goes out, so an observer that answers the notice with
        // another save() is not ignored.
        self->isSaving_.send(false);
        self->noticeSubject_.send(*outcome);
    });
}

void EarningsQRSheetViewModel::shareToInstagram(QByteArray png)
{
    const auto url = stories_->storiesURL();
    if (!url) {
        noticeSubject_.send(Notice::instagramFailed);
        return;
    }
    // The card is on the pasteboard before the Stories link is opened, so it is there when the
    // other app comes up.
    stories_->pasteBackground(png, InstagramStoriesHandOff::backgroundKey, InstagramStoriesHandOff::expiry);
    runtime::spawnOnMain([weak = weak_from_this(), stories = stories_, url = *url]() -> runtime::Task<void> {
        const bool opened = co_await stories->open(url);
        if (auto self = weak.lock(); self && !opened)
            self->noticeSubject_.send(Notice::instagramFailed);
    });
}

} // namespace Pellora
