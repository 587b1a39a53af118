#pragma once
// The welcome intro's AI-cut page: the sample video's name, its picture with a length
// pill, the AI-cut card walking through its stages, and the advert's spoken line, first
// raw with its filler words struck through one by one, then replaced by the clean line.
// A drawn imitation of the real page; the showcase hands it every frame and it redraws
// only when the cut's progress, strikes, tidiness or length changed. Main thread.
//
//   auto* cut = new WelcomeCutView(theme);
//   cut->build();
//   cut->show(frame, animated);

#include "Pellora/welcome/WelcomeScript.h"
#include "PelloraUI/tiles/PelloraCutting.h"
#include "PelloraUI/tokens/PelloraText.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/ui/View.h"

#include <array>
#include <optional>

namespace PelloraUI {
class PelloraCuttingView;
class PelloraLabel;
class PelloraVideoFrameView;
} // namespace PelloraUI

namespace Pellora {

class WelcomeCutView : public ui::View {
public:
    explicit WelcomeCutView(const YDDesignSystem::ComponentTheme& theme);

    // The filler words in the order they are struck.
    static const std::array<QString, 3>& fillers();
    static QString rawLine();
    static QString cleanLine();
    // The raw line with the first `strikes` fillers struck (a filler not found strikes
    // nothing).
    static PelloraUI::PelloraText rawText(int strikes);
    // The sample cut at a progress from 0 to 1.
    static PelloraUI::PelloraCutting cutting(double progress);

    // Builds the subviews; once.
    void build();
    void show(const WelcomeFrame& frame, bool animated);

    const std::optional<WelcomeFrame>& shown() const { return shown_; }
    PelloraUI::PelloraVideoFrameView* video() const { return video_; }
    PelloraUI::PelloraCuttingView* cuttingView() const { return cutting_; }
    PelloraUI::PelloraLabel* said() const { return said_; }
    // How many times the spoken line was set (a dissolve counts once).
    int lineChanges() const { return lineChanges_; }
    // How many of those dissolved.
    int dissolves() const { return dissolves_; }

protected:
    void layoutSubviews() override;

private:
    YDDesignSystem::ComponentTheme theme_;
    PelloraUI::PelloraVideoFrameView* video_;
    PelloraUI::PelloraCuttingView* cutting_;
    PelloraUI::PelloraLabel* said_;
    ui::View* stack_ = nullptr;
    std::optional<WelcomeFrame> shown_;
    runtime::AnyCancellable subscription_;
    int lineChanges_ = 0;
    int dissolves_ = 0;
};

} // namespace Pellora
