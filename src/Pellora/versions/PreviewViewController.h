#pragma once
// The take preview's full-window pager, always dark: the current page's title and its
// position, a close button, a mute button, the page's spoken words, the loop pill while a
// moment loops and the pick control. A wheel or trackpad scroll, or the arrow keys, page;
// Escape closes. Pages show the state of their take's link; the video itself is not
// played here yet.
//
//   auto* preview = new PreviewViewController(model, theme);
//   from->present(preview, true);
//
// Main thread only. The subscription holds the screen weakly.

#include "Pellora/versions/PreviewViewModel.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/presentation/PelloraStateView.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace Pellora {

class PreviewViewController : public ui::ViewController {
public:
    PreviewViewController(std::shared_ptr<PreviewViewModel> viewModel, YDDesignSystem::ComponentTheme theme);
    ~PreviewViewController() override;

    const std::shared_ptr<PreviewViewModel>& viewModel() const { return viewModel_; }
    PelloraUI::PelloraLabel* titleLabel() const { return title_; }
    PelloraUI::PelloraLabel* subtitleLabel() const { return subtitle_; }
    PelloraUI::PelloraLabel* wordsLabel() const { return words_; }
    PelloraUI::PelloraLabel* loopPill() const { return loop_; }
    PelloraUI::PelloraIconButton* muteButton() const { return mute_; }
    PelloraUI::PelloraButton* pickButton() const { return pick_; }
    PelloraUI::PelloraStateView* status() const { return status_; }

    void render(const PreviewViewModel::State& state);
    // The zoom's source view for the page shown, from the presenting screen.
    std::function<ui::View*(int page)> sourceView;

    void viewDidDisappear(bool animated) override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();

    std::shared_ptr<PreviewViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    QPointer<PelloraUI::PelloraLabel> title_;
    QPointer<PelloraUI::PelloraLabel> subtitle_;
    QPointer<PelloraUI::PelloraLabel> words_;
    QPointer<PelloraUI::PelloraLabel> loop_;
    QPointer<PelloraUI::PelloraIconButton> close_;
    QPointer<PelloraUI::PelloraIconButton> mute_;
    QPointer<PelloraUI::PelloraButton> pick_;
    QPointer<PelloraUI::PelloraStateView> status_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace Pellora
