#pragma once
// The describe form: the box the overlay is described in, the image models to draw it
// with (one chosen, or several checked with batches), the variations control with
// batches, and, once a batch card exists, the compact settings strip and the list of
// batch cards in their place; below everything, the pictures made in the last seven
// days. Whether it works with batches is fixed by the state it is set up with. Each
// render restyles what it shows and makes rows and recent tiles again only when their
// lists change; it never overwrites words being typed. Recent pictures are asked for
// only when their tile comes within one strip width of the visible part, each once. Not
// a view: its host places `view`. Main thread.
//
//   WordsPanel words(model, style);
//   words.setUp([this](QWidget* view) { reveal(view); });
//   words.render(state);

#include "YDCreateOverlay/model/CreateOverlayViewModel.h"
#include "YDCreateOverlay/style/CreateOverlayStyle.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/ScrollView.h"

#include <QUuid>

#include <functional>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

namespace YDControls {
class SlidingSegmentedControl;
}
namespace ui {
class Label;
class StackView;
class View;
} // namespace ui

namespace YDCreateOverlay {

class ActivityIndicator;
class BatchList;
class ModelRow;
class RecentTile;
class SectionHeader;
class SettingsStrip;
class SheetButton;
class WordsTextView;

// The Recent strip's scroll view: tells its owner after every layout pass.
class LayoutReportingScrollView : public ui::ScrollView {
public:
    using ui::ScrollView::ScrollView;
    std::function<void()> onLayout = [] {};

protected:
    void layoutSubviews() override;
};

class WordsPanel : private ui::ScrollViewDelegate {
public:
    static constexpr double tallWords = 96;
    static constexpr double shortWords = 48;

    WordsPanel(std::shared_ptr<CreateOverlayViewModel> viewModel, const CreateOverlayStyle& style);
    ~WordsPanel() override;
    WordsPanel(const WordsPanel&) = delete;
    WordsPanel& operator=(const WordsPanel&) = delete;

    void setUp(std::function<void(QWidget*)> reveal);
    void render(const CreateOverlayViewModel::State& state);

    ui::StackView* const view;
    WordsTextView* const words;
    ui::Label* const placeholder;
    ui::Label* const hint;
    std::unique_ptr<SectionHeader> const modelsHeader;
    ui::StackView* const modelsFrame;
    ui::StackView* const models;
    ui::Label* const menuProblem;
    SheetButton* const retry;
    std::unique_ptr<SectionHeader> const variationsHeader;
    YDControls::SlidingSegmentedControl* const variations;
    SettingsStrip* const strip;
    std::unique_ptr<BatchList> const batchList;
    ui::StackView* const recent;
    ui::StackView* const recentStrip;
    LayoutReportingScrollView* const recentScroller;

    const std::vector<ModelRow*>& modelRows() const { return modelRows_; }
    const std::vector<RecentTile*>& recentTiles() const { return recentTiles_; }
    // Recent tiles whose picture has not been asked for yet.
    std::size_t unreadRecentCount() const { return unreadRecent_.size(); }
    double wordsHeight() const { return wordsHeight_; }

private:
    struct Unread {
        OverlayDraft draft;
        RecentTile* tile;
    };

    void scrollViewDidScroll(ui::ScrollView*) override { readVisibleRecent(); }
    void setUpVariations(bool isBatch);
    void setUpRecent();
    void showModels(const std::vector<OverlayModelChoice>& shown, const std::vector<QString>& chosen,
                    const CreateOverlayViewModel::State& state);
    void showBatches(const BatchDescribeState& batches, const std::vector<QString>& chosen,
                     const CreateOverlayViewModel::State& state);
    void showRecent(const std::vector<OverlayDraft>& drafts);
    void readVisibleRecent();
    void wordsChanged();
    void setWordsHeight(double height);

    const std::shared_ptr<CreateOverlayViewModel> viewModel_;
    const CreateOverlayStyle style_;
    ui::View* wordsBox_;
    std::function<void(QWidget*)> reveal_ = [](QWidget*) {};
    std::vector<Unread> unreadRecent_;
    std::vector<OverlayModelChoice> shownModels_;
    std::vector<ModelRow*> modelRows_;
    std::vector<RecentTile*> recentTiles_;
    std::vector<QUuid> shownRecent_;
    double wordsHeight_ = tallWords;
    // Lets picture loads know the panel still exists.
    // The recent strip's scroller while it exists.
    QPointer<ui::ScrollView> scrollerGuard_;
    ui::LifeToken life_;
};

} // namespace YDCreateOverlay
