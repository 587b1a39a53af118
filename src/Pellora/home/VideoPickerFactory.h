#pragma once
// The video picker sheet around its model: VideoPickerFactory builds the model (started
// at once), the screen, the sheet's navigation stack (large detent, grabber, always dark)
// and the router; VideoPickerRouter hands the caller its answer (a clip id, or none when
// the user cancels or swipes the sheet away) once and closes the sheet, and opens the
// Photos picker through the import router.
//
//   auto* sheet = VideoPickerFactory{dependencies}.make(usedIds, videoId, VideoPickerPurpose::layer,
//                                                      [](std::optional<QString> clipId) { ... });
//   editor->present(sheet, true);
//
// Main thread only. The caller owns the returned sheet while it shows; the sheet owns the
// screen, the screen the model, the model the router and the router the import router.
// The routers know the sheet only weakly.

#include "Pellora/importing/ImportRouter.h"
#include "Pellora/services/PosterStore.h"
#include "Pellora/home/VideoPickerViewModel.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"

#include <QPointer>
#include <QSet>

#include "Pellora/common/VideoPickerPurpose.h"

#include <functional>
#include <memory>
#include <optional>

namespace Pellora {

struct VideoPickerFactory {
    struct Dependencies {
        std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips;
        std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;
        std::shared_ptr<PelloraCore::ClipFirstLinesProtocol> firstLines;
        std::shared_ptr<PelloraCore::SearchAPIProtocol> search;
        std::shared_ptr<PosterStoreProtocol> posters;
        YDDesignSystem::ComponentTheme theme;
    };
    Dependencies dependencies;

    // The sheet, not yet presented; `answer` is called once.
    PelloraUI::PelloraNavigationController* make(QSet<QString> used, std::optional<QString> projectId,
                                                 VideoPickerPurpose purpose,
                                                 std::function<void(std::optional<QString>)> answer) const;
};

class VideoPickerRouter final : public VideoPickerRouting {
public:
    VideoPickerRouter(std::shared_ptr<ImportRouting> photos, std::function<void(std::optional<QString>)> answer)
        : photos_(std::move(photos)), answer_(std::move(answer))
    {
    }

    void finish(std::optional<QString> clipId) override;
    void pickFromPhotos(std::function<void(PickedVideos)> picked) override;
    // The user swiped the sheet away (or clicked outside it): the answer is none.
    void presentationControllerDidDismiss();

    bool hasAnswered() const { return !answer_; }

    // The sheet's navigation stack.
    QPointer<ui::ViewController> navigation;

private:
    std::shared_ptr<ImportRouting> photos_;
    std::function<void(std::optional<QString>)> answer_;
};

} // namespace Pellora
