#pragma once
// One page of the take preview: the take's video, a spinner until its picture is up, and
// "This take can’t play" with the reason when its link failed.
//
//   cell->configure(playback ? playback->player() : nullptr, link, theme);
//
// Main thread. The state view is made on first need and then only shown or hidden.

#include "Pellora/versions/PreviewVideoView.h"
#include "Pellora/versions/PreviewViewModel.h"
#include "PelloraUI/controls/PelloraSpinner.h"
#include "PelloraUI/mascot/PelloraStateView.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/View.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace Pellora {

class PreviewPageCell : public ui::View {
public:
    PreviewPageCell(const YDDesignSystem::ComponentTheme& theme, QWidget* parent = nullptr);

    void configure(std::shared_ptr<player::Player> player, const std::optional<PreviewViewModel::Link>& link,
                   const YDDesignSystem::ComponentTheme& theme);
    // Ready for another page: no player.
    void prepareForReuse();

    PreviewVideoView* video() const { return video_; }
    PelloraUI::PelloraSpinner* loading() const { return loading_; }
    // None until a link failed.
    PelloraUI::PelloraStateView* status() const { return status_; }
    bool isLoading() const { return loading_ && !loading_->isHidden(); }

protected:
    void layoutSubviews() override;

private:
    void refreshSpinner();

    QPointer<PreviewVideoView> video_;
    QPointer<PelloraUI::PelloraSpinner> loading_;
    QPointer<PelloraUI::PelloraStateView> status_;
    bool failed_ = false;
};

} // namespace Pellora
