/*
 * Draws the state of the view model and sends every gesture back to it as a call; the screen
 * changes when the next state arrives. render() picks the parts for the phase, lays them out,
 * moves the pager and then gives views to the cards near the visible page. Skeletons live in
 * pages_ and cards in cardViews_, and one of the two is empty at any time. A card slot can be
 * null: placeCards() fills slots as the pager moves and takes views back from cards that are far
 * away. The revise sheet and the replace dialog also follow the state.
 */
#include "YDScripts/deck/ScriptDeckViewController.h"

#include "YDPresentationUI/YDAlert.h"
#include "YDScripts/ScriptsWords.h"
#include "YDScripts/deck/DeckPager.h"
#include "YDScripts/deck/PageDots.h"
#include "YDScripts/deck/ScriptCardView.h"
#include "YDScripts/deck/ScriptReviseViewController.h"
#include "YDScripts/deck/SkeletonCardView.h"
#include "YDScripts/views/ScreenBar.h"
#include "YDScripts/views/ScriptsButton.h"
#include "YDScripts/views/ScriptsScreenView.h"
#include "YDScripts/views/ScriptsStack.h"
#include "YDScripts/views/SheetPresentation.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/SheetPresentationController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace YDScripts {

using State = ScriptSetViewModel::State;
using Phase = ScriptSetViewModel::Phase;

namespace {

ScriptsButton::Configuration barLook(const ui::Color& background, const ui::Color& foreground, const QString& title)
{
    ScriptsButton::Configuration look;
    look.kind = ScriptsButton::Kind::filled;
    look.background = background;
    look.foreground = foreground;
    look.size = ScriptsButton::Size::large;
    look.title = title;
    look.numberOfLines = 1;
    return look;
}

ui::Label* makeLabel(const QFont& font, const ui::Color& color, ui::TextStyle textStyle)
{
    auto* label = new ui::Label;
    label->setFont(font);
    label->setTextColor(color);
    label->setNumberOfLines(0);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setAdjustsFontForContentSizeCategory(true, textStyle);
    return label;
}

// The third case leaves the switch for the final return, so the function also has a result for a
// value outside the enum.
int skeletonCount(ScriptCount count)
{
    switch (count) {
    case ScriptCount::one:
        return 1;
    case ScriptCount::two:
        return 2;
    case ScriptCount::three:
        break;
    }
    return 3;
}

} // namespace

// The parameter is moved into the member of the same name, so the later initializers must read
// this->style; plain style would name the emptied parameter.
ScriptDeckViewController::ScriptDeckViewController(std::shared_ptr<ScriptSetViewModel> viewModel, ScriptsStyle style)
    : viewModel(std::move(viewModel)),
      style(std::move(style)),
      pager_(new DeckPager),
      dots_(new PageDots(this->style)),
      caption_(makeLabel(this->style.fonts.footnote, this->style.colors.secondaryText, ui::TextStyle::footnote)),
      failure_(makeLabel(this->style.fonts.body, this->style.colors.text, ui::TextStyle::body)),
      recover_(this->style.actionButton(barLook(this->style.colors.accent, this->style.colors.onAccent, {}))),
      failurePanel_(ScriptsStack::vertical(failureSpacing)),
      notice_(makeLabel(this->style.fonts.footnote, this->style.colors.problem, ui::TextStyle::footnote)),
      rewrite_(this->style.actionButton(
          barLook(this->style.colors.surface, this->style.colors.text, ScriptsWords::rewrite()))),
      remix_(this->style.actionButton(barLook(this->style.colors.surface, this->style.colors.text, ScriptsWords::remix()))),
      use_(this->style.actionButton(
          barLook(this->style.colors.accent, this->style.colors.onAccent, ScriptsWords::useScript()))),
      bar_(ScriptsStack::horizontal(barSpacing))
{
    navigationItem().title = ScriptsWords::scripts();
}

ScriptDeckViewController::~ScriptDeckViewController()
{
    // The guard is set in viewDidLoad(), so a controller whose view was never loaded skips this.
    // Otherwise the pager must drop its delegate, or it could call into a destroyed controller.
    if (pagerGuard_)
        pagerGuard_->setDelegate(nullptr);
}

// viewDidLoad() casts the view back to this type, so the two must change together.
void ScriptDeckViewController::loadView() { setView(new ScriptsScreenView(style)); }

void ScriptDeckViewController::viewDidLoad()
{
    auto* root = static_cast<ScriptsScreenView*>(view());
    root->onLayout = [this] { layOut(); };
    // Installed on the application, the filter sees key presses before the focused widget does,
    // whichever widget that is. Qt drops the filter when this object is destroyed.
    qApp->installEventFilter(this);
    root->onHidden = [this] { stopIfDismissed(); };

    pager_->setDelegate(this);
    pagerGuard_ = pager_;
    pager_->setAccessibilityIdentifier(QStringLiteral("scripts.deck.pager"));
    caption_->setAccessibilityIdentifier(QStringLiteral("scripts.deck.caption"));
    notice_->setAccessibilityIdentifier(QStringLiteral("scripts.deck.notice"));
    failure_->setAccessibilityIdentifier(QStringLiteral("scripts.deck.failure"));

    // Turns a plain function on the model into a button action guarded by the life of this
    // controller. The lambdas passed in can't capture anything, since they convert to function
    // pointers; the model is supplied at the call.
    const auto send = [this, alive = ui::watch(this)](void (*call)(ScriptSetViewModel&)) {
        return ui::guarded(alive, [this, call] {
            call(*viewModel);
        });
    };
    rewrite_->setAccessibilityIdentifier(QStringLiteral("scripts.deck.rewrite"));
    rewrite_->setPrimaryAction(send([](ScriptSetViewModel& model) { model.openRevise(ScriptSetViewModel::ReviseKind::rewrite); }));
    remix_->setAccessibilityIdentifier(QStringLiteral("scripts.deck.remix"));
    remix_->setPrimaryAction(send([](ScriptSetViewModel& model) { model.openRevise(ScriptSetViewModel::ReviseKind::remix); }));
    use_->setAccessibilityIdentifier(QStringLiteral("scripts.deck.use"));
    use_->setPrimaryAction(send([](ScriptSetViewModel& model) { model.use(); }));
    recover_->setAccessibilityIdentifier(QStringLiteral("scripts.deck.recover"));
    recover_->setPrimaryAction(send([](ScriptSetViewModel& model) { model.recover(); }));

    auto* bar = static_cast<ScriptsStack*>(bar_);
    bar->addArrangedSubview(rewrite_);
    bar->addArrangedSubview(remix_);
    bar->addArrangedSubview(use_);
    // Use takes the width the other two leave.
    // Use takes what Rewrite and Remix leave and keeps its whole title: where the three
    // do not fit (the largest text sizes), Rewrite and Remix give up the room, truncated.
    bar->setFlexibleView(use_);
    bar->setYieldingViews({rewrite_, remix_});
    auto* panel = static_cast<ScriptsStack*>(failurePanel_);
    panel->setAlignment(ui::StackView::Alignment::center);
    panel->addArrangedSubview(failure_);
    panel->addArrangedSubview(recover_);
    failurePanel_->hide();

    // The three bar items are made once and kept, which lets updateBarItems() compare them by
    // pointer.
    closeItem_ = makeBarItem(ScriptsWords::done(), ui::BarButtonItem::Style::plain,
                             QStringLiteral("scripts.deck.close"), send([](ScriptSetViewModel& model) { model.close(); }));
    editItem_ = makeBarItem(ScriptsWords::edit(), ui::BarButtonItem::Style::plain, QStringLiteral("scripts.deck.edit"),
                            send([](ScriptSetViewModel& model) { model.beginEditing(); }));
    doneEditingItem_ = makeBarItem(ScriptsWords::done(), ui::BarButtonItem::Style::done,
                                   QStringLiteral("scripts.deck.doneEditing"), ui::guarded(this, [this] {
                                       // The line being typed in gives up the keyboard first.
                                       endEditing(view());
                                       viewModel->finishEditing();
                                   }));

    for (QWidget* part : std::initializer_list<QWidget*>{pager_, dots_, caption_, notice_, bar_, failurePanel_})
        ui::addSubview(root, part);
    // Bound last, because render() uses the bar items, the buttons and the added subviews. A state
    // equal to the one before it is dropped and draws nothing.
    bind(viewModel->statePublisher().receiveOnMain().removeDuplicates(), [this](const State& state) { render(state); });
}

void ScriptDeckViewController::viewDidDisappear(bool) { stopIfDismissed(); }

// Being hidden is not enough to stop the model: the controller or the container it is presented in
// must be on its way out. Both onHidden and viewDidDisappear() come here, so one dismissal may
// call stop() more than once.
void ScriptDeckViewController::stopIfDismissed()
{
    ui::ViewController* container = presentedContainer(this);
    if (isBeingDismissed() || (container && container->isBeingDismissed()))
        viewModel->stop();
}

bool ScriptDeckViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Each key is offered to the focused view first, then on up: only that first offer.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && watched == QApplication::focusWidget()) {
        QWidget* root = viewIfLoaded();
        auto* focused = static_cast<QWidget*>(watched);
        // The key counts only if the focus is on the deck's visible root or inside it, so typing
        // elsewhere in the application is left alone. Returning true consumes the key before the
        // focused view gets it.
        if (root && root->isVisible() && (focused == root || root->isAncestorOf(focused)) && handleKey(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return ui::ViewController::eventFilter(watched, event);
}

// Returns true when the key belongs to the deck, and false to let it go on to the focused view.
// The keypad modifier is masked out so that arrows from the keypad work too, while Shift, Ctrl and
// the like turn the key away.
bool ScriptDeckViewController::handleKey(QKeyEvent* event)
{
    const int key = event->key();
    if ((key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Home && key != Qt::Key_End)
        || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const State state = viewModel->state();
    // While lines are edited the keys are the text's, as the drag is then off.
    if (state.isEditing() || state.phase.kind != Phase::Kind::ready || state.cards.empty())
        return false;
    const int last = int(state.cards.size()) - 1;
    int page = state.page;
    if (key == Qt::Key_Home)
        page = 0;
    else if (key == Qt::Key_End)
        page = last;
    else
        page += key == Qt::Key_Left ? -1 : 1;
    // With three cards, Right on page 2 gives 3, which is clamped back to 2. The model is then not
    // called, yet the key still counts as handled.
    page = std::clamp(page, 0, last);
    if (page != state.page)
        viewModel->setPage(page);
    return true;
}

void ScriptDeckViewController::render(const State& state)
{
    // Stored before anything is drawn: nearCards() and placeCards() read it, also later when the
    // pager scrolls between two states.
    shown_ = state;
    updateBarItems(state);
    switch (state.phase.kind) {
    case Phase::Kind::writing: {
        const int count = skeletonCount(state.phase.count);
        showSkeletons(count);
        caption_->setText(ScriptsWords::writing(state.phase.count));
        caption_->show();
        failurePanel_->hide();
        bar_->hide();
        dots_->setNumberOfPages(count);
        dots_->setCurrentPage(0);
        dots_->setHidden(count < 2);
        break;
    }
    case Phase::Kind::failed:
        clearPages();
        caption_->hide();
        failure_->setText(state.phase.notice ? ScriptsWords::failure(*state.phase.notice) : QString());
        updateRecover(state);
        failurePanel_->show();
        bar_->hide();
        dots_->hide();
        break;
    case Phase::Kind::opening:
        showSkeletons(1);
        caption_->hide();
        failurePanel_->hide();
        bar_->hide();
        dots_->hide();
        break;
    case Phase::Kind::ready:
        // Only makes room for the cards here. Their views come from placeCards() below, once the
        // pager has its size and offset.
        showCards(state);
        caption_->hide();
        failurePanel_->hide();
        bar_->setHidden(state.isEditing());
        dots_->setNumberOfPages(int(state.cards.size()));
        dots_->setCurrentPage(state.page);
        dots_->setHidden(state.cards.size() < 2);
        updateButtons(state);
        pager_->setScrollEnabled(!state.isEditing());
        break;
    }

    // While the revise sheet is open the deck holds its own notice back.
    const bool showsNotice = !state.revise && state.notice;
    notice_->setText(showsNotice ? ScriptsWords::failure(*state.notice) : QString());
    notice_->setHidden(!showsNotice);
    // Editing or busy work blocks dismissal until a later state lifts it.
    setRefusesDismissal(this, state.isEditing() || state.isBusy());
    // The order matters: layout gives the pager its width, scrollToPage() multiplies by that
    // width, and placeCards() reads the resulting offset to choose the cards that need views.
    layOut();
    if (state.phase.kind == Phase::Kind::ready) {
        scrollToPage(state.page);
        placeCards(true);
    }
    updateReviseSheet(state);
    updateReplaceAlert(state);
}

void ScriptDeckViewController::updateButtons(const State& state)
{
    const bool canAct = state.canAct();
    // Rewrite follows the general permission to act, while Remix and Use each have a condition of
    // their own.
    rewrite_->setEnabled(canAct);
    remix_->setEnabled(state.canRemix());
    // Busy, it stays (disabled) rather than vanish and come back.
    remix_->setHidden(!(state.canRemix() || state.isBusy()));
    use_->setEnabled(state.canUse());
    use_->setShowsActivityIndicator(state.isUsing);
}

void ScriptDeckViewController::updateBarItems(const State& state)
{
    std::shared_ptr<ui::BarButtonItem> left, right;
    // Editing leaves no close item, so the way out is the item that finishes the edit. Outside the
    // ready phase there is only the close item.
    if (state.phase.kind == Phase::Kind::ready && state.isEditing()) {
        right = doneEditingItem_;
    } else if (state.phase.kind == Phase::Kind::ready) {
        left = closeItem_;
        right = editItem_;
    } else {
        left = closeItem_;
    }
    const std::vector<std::shared_ptr<ui::BarButtonItem>> rights = right ? std::vector{right}
                                                                         : std::vector<std::shared_ptr<ui::BarButtonItem>>{};
    closeItem_->isEnabled = !state.isUsing;
    editItem_->isEnabled = state.canAct();
    doneEditingItem_->isEnabled = !state.isSavingEdit;
    // A different set of items needs a reload of the bar; the same set is only refreshed, which
    // carries over the enabled flags set just above.
    if (navigationItem().leftBarButtonItem != left || navigationItem().rightBarButtonItems != rights) {
        navigationItem().leftBarButtonItem = left;
        navigationItem().rightBarButtonItems = rights;
        reloadBarItems(this);
    } else {
        refreshBarItems(this);
    }
}

void ScriptDeckViewController::updateRecover(const State& state)
{
    const std::optional<ScriptSetViewModel::Recovery> recovery = state.recovery();
    // Without a recovery the button is hidden and keeps its old title.
    recover_->setHidden(!recovery);
    if (recovery)
        recover_->setTitle(*recovery == ScriptSetViewModel::Recovery::editProduct ? ScriptsWords::editProduct()
                                                                                  : ScriptsWords::tryAgain());
}

void ScriptDeckViewController::showSkeletons(int count)
{
    // Repeated states of the same phase keep their skeletons. Any card slot, even a null one,
    // forces a rebuild.
    if (int(skeletons_.size()) == count && cardViews_.empty())
        return;
    clearPages();
    for (int index = 0; index < count; ++index) {
        auto* skeleton = new SkeletonCardView(style);
        skeletons_.push_back(skeleton);
        embedPage(skeleton);
    }
}

void ScriptDeckViewController::showCards(const State& state)
{
    // The slots start as null and are filled later. When the count is unchanged the existing views
    // stay and are shown the new state, even if the scripts in them differ.
    if (cardViews_.size() != state.cards.size() || !skeletons_.empty()) {
        clearPages();
        cardViews_.assign(state.cards.size(), nullptr);
    }
}

// Returns the first and last index that should have a view: the pages in sight plus one on each
// side. With a width of 400 and an offset of 600, pages 1 and 2 are in sight and the range is 0 to
// 3, given four cards or more. At an offset of 400 only page 1 is, so the range is 0 to 2. The
// small 1e-6 keeps rounding noise at a page boundary from counting a neighbour. There must be at
// least one card, which placeCards() checks first.
std::pair<int, int> ScriptDeckViewController::nearCards() const
{
    const int count = int(cardViews_.size());
    const double width = pager_->width();
    int first = shown_ ? shown_->page : 0, last = first;
    if (width > 0) {
        const double left = pager_->contentOffset().x();
        first = int(std::floor(left / width + 1e-6));
        last = int(std::ceil((left + width) / width - 1e-6)) - 1;
    }
    return {std::clamp(first - 1, 0, std::max(count - 1, 0)), std::clamp(std::max(first, last) + 1, 0, count - 1)};
}

// Gives the frame in the pager's content for a card. Index 0 has no page offset, so it also serves
// as the frame of a skeleton inside its own holder.
QRectF ScriptDeckViewController::pageFrame(std::size_t index) const
{
    const QSizeF page = pager_->size();
    return QRectF(page.width() * double(index) + pageSideInset, pageVerticalInset,
                  std::max(0.0, page.width() - 2 * pageSideInset), std::max(0.0, page.height() - 2 * pageVerticalInset));
}

// Brings the views in line with the range from nearCards(). Views outside it become spares, empty
// slots inside it take a spare or a new view, and at most one slot is filled per call. showAll is
// true for a new state, which each card with a view must be shown, and false for scrolling, where
// only a newly filled slot needs it.
void ScriptDeckViewController::placeCards(bool showAll)
{
    // Scrolling can bring a call in any phase, so the slots must match the stored state before
    // they are indexed with it.
    if (!shown_ || shown_->phase.kind != Phase::Kind::ready || cardViews_.empty()
        || cardViews_.size() != shown_->cards.size())
        return;
    const State& state = *shown_;
    const auto [first, last] = nearCards();
    for (std::size_t index = 0; index < cardViews_.size(); ++index) {
        ScriptCardView*& card = cardViews_[index];
        // This pass runs first, so a view given up on one side can be reused at once on the other.
        if (card && (int(index) < first || int(index) > last)) {
            card->hide();
            spareCards_.push_back(card);
            card = nullptr;
        }
    }
    // The card shown first, then outwards; one card gets a view a turn, so a new set
    // holds the main thread for one card's lines at a time.
    const int focus = std::clamp(restingPage().value_or(state.page), first, last);
    bool placedOne = false;
    // The steps alternate right and left of the focus: from focus 1 they visit 1, 2, 0, 3, -1, and
    // indexes out of range are skipped. Twice the span is enough to reach the far end even when
    // the focus sits at the other end.
    for (int step = 0; step <= 2 * (last - first); ++step) {
        const int index = focus + (step % 2 == 1 ? (step + 1) / 2 : -(step / 2));
        if (index < first || index > last)
            continue;
        ScriptCardView*& card = cardViews_[std::size_t(index)];
        if (!card) {
            // A second empty slot waits for the next turn. The loop goes on instead of stopping,
            // because cards further out that already have views may still need the new state.
            if (placedOne) {
                placeLater();
                continue;
            }
            placedOne = true;
            if (!spareCards_.empty()) {
                card = spareCards_.back();
                spareCards_.pop_back();
            } else {
                const ScriptCardView::Actions actions{
                    .tapLine = ui::guarded(this, [this](const QString& id) { viewModel->togglePick(id); }),
                    .tapCue = ui::guarded(this, [this](const QString& id) { viewModel->createOverlay(id); }),
                    .editLine = ui::guarded(this, [this](const QString& id, const QString& text) { viewModel->editLine(id, text); }),
                    .undo = ui::guarded(this, [this] { viewModel->undo(); })};
                card = new ScriptCardView(style, actions);
                ui::addSubview(pager_->contentView(), card);
            }
            // Set for spares too, which still carry the identifier and frame of the page they had
            // before.
            card->setAccessibilityIdentifier(QStringLiteral("scripts.card.%1").arg(index));
            ui::setFrame(card, pageFrame(std::size_t(index)));
            // The base class is named because the card's own show(), with other parameters, hides
            // this one.
            card->QWidget::show();
        } else if (!showAll) {
            continue;
        }
        const ScriptSetCard& shownCard = state.cards[std::size_t(index)];
        card->show(shownCard.lineage, shownCard.shownIndex, index, state);
    }
}

// Asks for one more pass from the event loop; calls made while one is pending add nothing. The
// timer has this controller as its context, so it does not fire after the controller is destroyed.
void ScriptDeckViewController::placeLater()
{
    if (placing_)
        return;
    placing_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the pass, so that placeCards() can ask for the next one if slots are
        // still empty.
        placing_ = false;
        placeCards(false);
    });
}

// Wraps a skeleton in a holder that will span a whole page. layOutPages() and clearPages() find
// the holder as the page's parent, so the page must stay its direct child.
void ScriptDeckViewController::embedPage(QWidget* page)
{
    auto* holder = new ui::View;
    ui::addSubview(holder, page);
    ui::addSubview(pager_->contentView(), holder);
    pages_.push_back(page);
}

void ScriptDeckViewController::clearPages()
{
    for (QWidget* page : pages_) {
        QWidget* holder = page->parentWidget();
        holder->hide();
        // Deleting the holder deletes the skeleton with it. The deletion is deferred so that a
        // handler of one of these views that is still running can finish.
        holder->deleteLater();
    }
    // Cards in use join the spares, so that one loop hides and deletes them all. Spares are not
    // kept for the next set.
    for (ScriptCardView* card : cardViews_)
        if (card)
            spareCards_.push_back(card);
    for (ScriptCardView* card : spareCards_) {
        card->hide();
        card->deleteLater();
    }
    pages_.clear();
    cardViews_.clear();
    spareCards_.clear();
    skeletons_.clear();
}

// Runs when the root view lays out and at the end of each render, since showing or hiding a part
// changes the height left for the pager.
void ScriptDeckViewController::layOut()
{
    QWidget* root = viewIfLoaded();
    if (!root)
        return;
    const double width = root->width();
    const double inner = std::max(0.0, width - 2 * barInset);
    double bottom = root->height() - bottomInset;
    // From the bottom up: what shows takes its height, the pager the rest.
    const auto place = [&](QWidget* part, double partWidth) {
        // A hidden part takes neither its height nor the gap above it.
        if (part->isHidden())
            return;
        const double height = ui::fittingSize(part, partWidth).height();
        bottom -= height;
        ui::setFrame(part, QRectF((width - partWidth) / 2, bottom, partWidth, height));
        bottom -= spacing;
    };
    // The calls run from the lowest part to the highest: the buttons, the notice, the caption,
    // then the dots.
    place(bar_, inner);
    place(notice_, inner);
    place(caption_, width);
    place(dots_, width);
    const QRectF pagerFrame(0, topInset, width, std::max(0.0, bottom - topInset));
    ui::setFrame(pager_, pagerFrame);
    const double panelWidth = std::max(0.0, width - 2 * failureInset);
    const double panelHeight = ui::fittingSize(failurePanel_, panelWidth).height();
    // The panel is centred on the pager's area and is placed even while hidden, so its frame is
    // ready when it is shown.
    ui::setFrame(failurePanel_, QRectF(failureInset, pagerFrame.center().y() - panelHeight / 2, panelWidth, panelHeight));
    layOutPages();
}

void ScriptDeckViewController::layOutPages()
{
    const QSizeF page = pager_->size();
    // The slots are counted, not the views, so the pager can scroll to cards that have no view
    // yet. Three cards at a width of 400 make the content 1200 wide.
    const std::size_t count = cardViews_.empty() ? pages_.size() : cardViews_.size();
    pager_->setContentSize(QSizeF(page.width() * double(count), page.height()));
    for (std::size_t index = 0; index < pages_.size(); ++index) {
        QWidget* holder = pages_[index]->parentWidget();
        ui::setFrame(holder, QRectF(page.width() * double(index), 0, page.width(), page.height()));
        ui::setFrame(pages_[index], pageFrame(0));
    }
    for (std::size_t index = 0; index < cardViews_.size(); ++index)
        if (cardViews_[index])
            ui::setFrame(cardViews_[index], pageFrame(index));
}

void ScriptDeckViewController::scrollToPage(int page)
{
    // A state that arrives during a drag or a glide must not pull the pager away from the user;
    // the page is reported once the movement ends. Without a width there is no offset to work out.
    if (pager_->width() <= 0 || pager_->isDragging() || pager_->isDecelerating())
        return;
    const QPointF target(pager_->width() * page, 0);
    if (pager_->contentOffset() != target)
        pager_->setContentOffset(target, false);
}

// Rounds the offset to the nearest page: at a width of 400, an offset of 610 is 1.525 pages and
// gives 2. Before the pager has a width there is no answer, and callers fall back or do nothing.
std::optional<int> ScriptDeckViewController::restingPage() const
{
    if (pager_->width() <= 0)
        return std::nullopt;
    return int(std::lround(pager_->contentOffset().x() / pager_->width()));
}

// Reports the page the user scrolled to. The model's page is changed here and by the keys; the
// dots follow with the next state.
void ScriptDeckViewController::pageDidSettle()
{
    if (const std::optional<int> page = restingPage())
        viewModel->setPage(*page);
}

// The cards that come into view as the pager moves get their views on the way.
void ScriptDeckViewController::scrollViewDidScroll(ui::ScrollView*) { placeCards(false); }

void ScriptDeckViewController::scrollViewDidEndDecelerating(ui::ScrollView*) { pageDidSettle(); }

// A drag released on a page boundary has nothing to glide: it settles at once.
void ScriptDeckViewController::scrollViewDidEndDragging(ui::ScrollView*, bool willDecelerate)
{
    // If the pager is still going to glide, the page is reported when the glide ends.
    if (!willDecelerate)
        pageDidSettle();
}

// Keeps the sheet in step with state.revise: it is presented when the value appears, fed each
// later state while it stays, and dismissed when the value goes.
void ScriptDeckViewController::updateReviseSheet(const State& state)
{
    if (!state.revise) {
        // A sheet that is already closing, or is no longer presented, must not be dismissed a
        // second time. The pointer is dropped in either case, so the next revision gets a new
        // sheet.
        if (reviseSheet_ && !reviseSheet_->isBeingDismissed() && reviseSheet_->presentingViewController())
            reviseSheet_->presentingViewController()->dismiss(true);
        reviseSheet_ = nullptr;
        return;
    }
    if (reviseSheet_) {
        reviseSheet_->render(state);
        return;
    }
    auto* sheet = new ScriptReviseViewController(viewModel, style);
    const double height = state.revise->kind == ScriptSetViewModel::ReviseKind::remix
                              ? ScriptReviseViewController::remixHeight
                              : ScriptReviseViewController::rewriteHeight;
    // At a large text size the column needs more than the fixed height: the sheet rests
    // at what it needs, within the large one.
    ui::SheetPresentationController::configurePageSheet(
        sheet, {ui::SheetPresentationController::Detent::custom(
                    QStringLiteral("scripts.revise"),
                    [height, sheet = QPointer<ScriptReviseViewController>(sheet), deck = QPointer<QWidget>(view())](
                        const ui::SheetPresentationController::DetentResolutionContext& context) {
                        // Starts from the fixed height, grows to the fitted one and is then
                        // capped. If 520 is wanted and the maximum is 480, the sheet rests at 480;
                        // a maximum of zero sets no cap. The weak pointers matter because the
                        // sheet keeps this function and may call it when the deck's view is gone.
                        double wanted = height;
                        if (sheet && deck)
                            wanted = std::max(wanted, sheet->fittedHeight(deck->width()));
                        return std::optional(context.maximumDetentValue > 0 ? std::min(wanted, context.maximumDetentValue)
                                                                            : wanted);
                    }),
                ui::SheetPresentationController::Detent::large()})
        ->setDismissesOnEscape(true);
    sheet->view();
    // The state is drawn before the sheet is presented, so it does not appear empty.
    sheet->render(state);
    reviseSheet_ = sheet;
    // The container this deck is shown in presents the sheet; without one the deck does so itself.
    ui::ViewController* from = presentedContainer(this);
    (from ? from : this)->present(sheet, true);
}

void ScriptDeckViewController::updateReplaceAlert(const State& state)
{
    // While replaceAlert_ is set, further states that still ask for confirmation add no second
    // dialog. Without a dialog provider in the style nothing is presented.
    if (!state.confirmsReplace || replaceAlert_ || !style.dialogs)
        return;
    using YDPresentationUI::YDAlert;
    YDAlert alert;
    alert.title = ScriptsWords::replaceTitle();
    alert.accessibilityIdentifier = QStringLiteral("scripts.replace");
    // Neither button changes the deck directly: each reports the choice to the model, guarded in
    // case the deck is gone by then.
    alert.actions = {
        YDAlert::Action{ScriptsWords::replace(), YDAlert::Role::primary, QStringLiteral("scripts.replace.confirm"),
                        YDAlert::Action::Run{ui::guarded(this, [this] {
                            viewModel->confirmReplace();
                        })}},
        YDAlert::Action{ScriptsWords::cancel(), YDAlert::Role::cancel, QStringLiteral("scripts.replace.cancel"),
                        YDAlert::Action::Run{ui::guarded(this, [this] {
                            viewModel->cancelReplace();
                        })}}};
    ui::ViewController* dialog = style.dialogs->controller(alert);
    replaceAlert_ = dialog;
    ui::ViewController* from = presentedContainer(this);
    (from ? from : this)->present(dialog, true);
}

} // namespace YDScripts
