#pragma once
// The take preview's full-window pager, always dark: the current page plays its take
// (the playback window keeps players for it and its two neighbours), under a shade with
// a close button, the page's title and position, a mute button, and a foot with the
// spoken words, a scrubber with the take's marks, its time and length, the loop pill
// while a moment loops and the pick control. A wheel or trackpad scroll, or the arrow
// keys, page; a mouse drag down above the foot pulls the screen away and closes it;
// Escape closes. It activates the audio session while on screen.
//
//   auto* preview = new PreviewViewController(model, theme, audioSession, makeSource);
//   from->present(preview, true);
//
// Main thread only. Every subscription, observer and task holds the screen weakly.

#include "Pellora/versions/PreviewLoopPill.h"
#include "Pellora/versions/PreviewPageCell.h"
#include "Pellora/versions/PreviewPassThroughStack.h"
#include "Pellora/versions/PreviewPlayback.h"
#include "Pellora/versions/PreviewShade.h"
#include "Pellora/versions/PreviewViewModel.h"
#include "PelloraUI/cells/PelloraScrubber.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "YDVideoEditor/host/EditorAudioSession.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

namespace Pellora {

class PreviewViewController : public ui::ViewController {
public:
    // The item of a take whose link is ready (fetching its file when needed).
    using MakeSource = std::function<PreviewPlayback::ItemSource(const QString& clipId, const QUrl& link)>;

    // Without `makeSource` a link is played when it is a local file.
    PreviewViewController(std::shared_ptr<PreviewViewModel> viewModel, YDDesignSystem::ComponentTheme theme,
                          std::shared_ptr<YDVideoEditor::EditorAudioSession> audioSession = nullptr,
                          MakeSource makeSource = {});
    ~PreviewViewController() override;

    const std::shared_ptr<PreviewViewModel>& viewModel() const { return viewModel_; }
    PelloraUI::PelloraLabel* titleLabel() const { return title_; }
    PelloraUI::PelloraLabel* subtitleLabel() const { return subtitle_; }
    PelloraUI::PelloraLabel* wordsLabel() const { return words_; }
    PreviewLoopPill* loopPill() const { return loop_; }
    PelloraUI::PelloraIconButton* closeButton() const { return close_; }
    PelloraUI::PelloraIconButton* muteButton() const { return mute_; }
    PelloraUI::PelloraButton* pickButton() const { return pick_; }
    PelloraUI::PelloraScrubber* scrubber() const { return scrubber_; }
    PelloraUI::PelloraLabel* timeLabel() const { return time_; }
    PelloraUI::PelloraLabel* lengthLabel() const { return length_; }
    PreviewShade* shade() const { return shade_; }
    ui::View* foot() const { return foot_; }
    // The page view of a page in the window, else null.
    PreviewPageCell* pageCell(int page) const;
    // The current page's state view (null until its link failed).
    PelloraUI::PelloraStateView* status() const;
    const std::map<int, std::shared_ptr<PreviewPlayback>>& playbacks() const { return playbacks_; }
    // The drag to close as it is drawn now.
    double dragScale() const { return dragScale_; }

    void render(const PreviewViewModel::State& state);
    void refreshTime();
    // The zoom's source view for the page shown, from the presenting screen.
    std::function<ui::View*(int page)> sourceView;
    // The presentation's transition, kept while the screen lives.
    std::shared_ptr<ui::TransitioningDelegate> transition;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();
    void syncPlaybacks(const PreviewViewModel::State& state);
    void startLater(const std::shared_ptr<PreviewPlayback>& playback);
    void configureCells(const PreviewViewModel::State& state);
    void scrubbed();
    void tearDown();
    void dragged(QEvent* event);
    void applyDrag(QPointF translation);
    void springBack();
    std::shared_ptr<PreviewPlayback> front() const;

    std::shared_ptr<PreviewViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    std::shared_ptr<YDVideoEditor::EditorAudioSession> audioSession_;
    MakeSource makeSource_;
    std::map<int, std::shared_ptr<PreviewPlayback>> playbacks_;
    std::map<int, QPointer<PreviewPageCell>> cells_;
    // Playbacks waiting for the page change to be painted (neighbours to open their
    // takes, the new front to play), and the timer that starts them.
    std::vector<std::weak_ptr<PreviewPlayback>> waiting_;
    QPointer<QTimer> starter_;
    QPointer<ui::View> pages_;
    QPointer<PreviewShade> shade_;
    QPointer<PelloraUI::PelloraLabel> title_;
    QPointer<PelloraUI::PelloraLabel> subtitle_;
    QPointer<PelloraUI::PelloraLabel> words_;
    QPointer<PreviewLoopPill> loop_;
    QPointer<PelloraUI::PelloraIconButton> close_;
    QPointer<PelloraUI::PelloraIconButton> mute_;
    QPointer<PelloraUI::PelloraButton> pick_;
    QPointer<PelloraUI::PelloraScrubber> scrubber_;
    QPointer<PelloraUI::PelloraLabel> time_;
    QPointer<PelloraUI::PelloraLabel> length_;
    QPointer<PreviewPassThroughStack> times_;
    QPointer<PreviewPassThroughStack> actions_;
    QPointer<ui::View> foot_;
    // The drag to close: where the press began, the last moves for the speed.
    struct Drag {
        bool pressed = false;
        bool active = false;
        bool refused = false;
        QPointF start;
        QPointF last;
        qint64 lastAt = 0;
        QPointF velocity;
        QRectF restFrame;
    } drag_;
    double dragScale_ = 1;
    bool tornDown_ = false;
    ui::LifeToken life_;
};

} // namespace Pellora
