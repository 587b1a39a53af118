#pragma once
// EarningsQRSheetViewModel: the QR sheet's model. It saves the card through the photo
// saving it was given, one save at a time (a press while one runs is ignored), and hands
// the card to Instagram Stories; results go out as one-off notices.
//
//   auto model = EarningsQRSheetViewModel::create(content, photos, stories);
//   model->save(png);
//
// Main thread only. Its tasks hold the model weakly: a result after the sheet closed is
// dropped.

#include "Pellora/earnings/EarningsPhotoSaving.h"
#include "Pellora/earnings/EarningsQRCardContent.h"
#include "Pellora/earnings/InstagramStoriesHandOff.h"
#include "platform/runtime/Subject.h"

#include <memory>

namespace Pellora {

class EarningsQRSheetViewModel : public std::enable_shared_from_this<EarningsQRSheetViewModel> {
public:
    enum class Notice { saved, photosRefused, failed, instagramFailed };

    static std::shared_ptr<EarningsQRSheetViewModel> create(EarningsQRCardContent content,
                                                            std::shared_ptr<EarningsPhotoSaving> photos,
                                                            std::shared_ptr<InstagramStoriesHandOff> stories);

    const EarningsQRCardContent& content() const { return content_; }
    bool isSaving() const { return isSaving_.value(); }
    runtime::Publisher<bool> savingPublisher() const { return isSaving_.publisher(); }
    runtime::Publisher<Notice> notices() const { return noticeSubject_.publisher(); }

    void save(QByteArray png);
    void shareToInstagram(QByteArray png);

    struct Private {};
    EarningsQRSheetViewModel(Private, EarningsQRCardContent content, std::shared_ptr<EarningsPhotoSaving> photos,
                             std::shared_ptr<InstagramStoriesHandOff> stories);

private:
    const EarningsQRCardContent content_;
    runtime::CurrentValueSubject<bool> isSaving_{false};
    const std::shared_ptr<EarningsPhotoSaving> photos_;
    const std::shared_ptr<InstagramStoriesHandOff> stories_;
    runtime::PassthroughSubject<Notice> noticeSubject_;
};

} // namespace Pellora
