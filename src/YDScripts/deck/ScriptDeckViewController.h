#pragma once
// The script deck: a pager of script cards (placeholder cards while the set is written)
// with page dots, the writing caption, a failure panel with its recovery button, the
// deck's notice and the bar of Rewrite, Remix and Use Script; Done (close) and Edit in
// the navigation bar, only a bold Done while lines are edited. It draws every state of
// its model and turns every gesture into one call of it: a click on a line picks it, the
// pager reports the page it settles on (a drag, the trackpad's horizontal scroll, or the
// Left and Right keys while no line is edited), and it presents the revise sheet and the
// "Replace your script?" question while the state asks for them. Only the cards on screen
// and one on each side of them have a view: a card scrolled away lends its view to the
// card scrolled in, so a set of forty scripts costs three or four cards.
//
//   auto* deck = new ScriptDeckViewController(model, style);
//   presenter->present(host->sheet(deck, {Detent::large()}), true);
//   model->start();
//
// Main thread only.

#include "YDScripts/views/ScriptsStyle.h"
#include "YDScripts/deck/ScriptReviseViewController.h"
#include "YDScripts/deck/ScriptSetViewModel.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

namespace YDScripts {

class DeckPager;
class PageDots;
class ScriptCardView;
class ScriptsButton;
class ScriptsStack;
class SkeletonCardView;

class ScriptDeckViewController : public ui::ViewController, private ui::ScrollViewDelegate {
public:
    static constexpr double spacing = 8;
    static constexpr double topInset = 8;
    static constexpr double bottomInset = 12;
    static constexpr double barInset = 16;
    static constexpr double pageVerticalInset = 4;
    static constexpr double pageSideInset = 16;
    static constexpr double failureSpacing = 16;
    static constexpr double failureInset = 24;
    static constexpr double barSpacing = 8;

    ScriptDeckViewController(std::shared_ptr<ScriptSetViewModel> viewModel, ScriptsStyle style);
    ~ScriptDeckViewController() override;

    const std::shared_ptr<ScriptSetViewModel> viewModel;
    const ScriptsStyle style;

    void render(const ScriptSetViewModel::State& state);

    DeckPager* pager() const { return pager_; }
    PageDots* dots() const { return dots_; }
    ui::Label* caption() const { return caption_; }
    ui::Label* failure() const { return failure_; }
    ScriptsButton* recover() const { return recover_; }
    ui::View* failurePanel() const { return failurePanel_; }
    ui::Label* notice() const { return notice_; }
    ScriptsButton* rewrite() const { return rewrite_; }
    ScriptsButton* remix() const { return remix_; }
    ScriptsButton* use() const { return use_; }
    ui::View* bar() const { return bar_; }
    // One per card, in card order: its view while it is on screen or next to it, else none.
    const std::vector<ScriptCardView*>& cardViews() const { return cardViews_; }
    const std::vector<SkeletonCardView*>& skeletons() const { return skeletons_; }
    ScriptReviseViewController* reviseSheet() const { return reviseSheet_; }
    ui::ViewController* replaceAlert() const { return replaceAlert_; }
    const std::shared_ptr<ui::BarButtonItem>& closeItem() const { return closeItem_; }
    const std::shared_ptr<ui::BarButtonItem>& editItem() const { return editItem_; }
    const std::shared_ptr<ui::BarButtonItem>& doneEditingItem() const { return doneEditingItem_; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    // Left and Right page the deck, Home and End go to its first and last card, wherever
    // the focus is inside it (a card's button, a line): before the focused view sees them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    void layOutPages();
    void updateBarItems(const ScriptSetViewModel::State& state);
    void updateButtons(const ScriptSetViewModel::State& state);
    void updateRecover(const ScriptSetViewModel::State& state);
    void updateReviseSheet(const ScriptSetViewModel::State& state);
    void updateReplaceAlert(const ScriptSetViewModel::State& state);
    void showSkeletons(int count);
    void showCards(const ScriptSetViewModel::State& state);
    // Gives the cards on screen and next to it a view (one a turn, the shown card first),
    // and takes it from the others; `showAll` shows the state on every card that has one,
    // else only on the one given a view.
    void placeCards(bool showAll);
    // Places the next card on a later turn.
    void placeLater();
    // The first and last card on screen or next to it.
    std::pair<int, int> nearCards() const;
    QRectF pageFrame(std::size_t index) const;
    void embedPage(QWidget* page);
    void clearPages();
    void scrollToPage(int page);
    void pageDidSettle();
    // The pager's page at rest: its offset in page widths, to the nearest.
    std::optional<int> restingPage() const;
    // Stops the model when the deck's sheet is on its way out.
    void stopIfDismissed();
    bool handleKey(QKeyEvent* event);

    void scrollViewDidScroll(ui::ScrollView*) override;
    void scrollViewDidEndDecelerating(ui::ScrollView*) override;
    void scrollViewDidEndDragging(ui::ScrollView*, bool willDecelerate) override;

    DeckPager* pager_;
    // The pager goes with the view, which may go first.
    QPointer<ui::ScrollView> pagerGuard_;
    // The placeholder pages (in holders); cards have no holder.
    std::vector<QWidget*> pages_;
    PageDots* dots_;
    ui::Label* caption_;
    ui::Label* failure_;
    ScriptsButton* recover_;
    ui::View* failurePanel_;
    ui::Label* notice_;
    ScriptsButton* rewrite_;
    ScriptsButton* remix_;
    ScriptsButton* use_;
    ui::View* bar_;
    std::vector<ScriptCardView*> cardViews_;
    // Card views away from the cards shown, kept to show the next one that comes near.
    std::vector<ScriptCardView*> spareCards_;
    bool placing_ = false;
    std::vector<SkeletonCardView*> skeletons_;
    QPointer<ScriptReviseViewController> reviseSheet_;
    QPointer<ui::ViewController> replaceAlert_;
    std::shared_ptr<ui::BarButtonItem> closeItem_;
    std::shared_ptr<ui::BarButtonItem> editItem_;
    std::shared_ptr<ui::BarButtonItem> doneEditingItem_;
    std::optional<ScriptSetViewModel::State> shown_;
};

} // namespace YDScripts
