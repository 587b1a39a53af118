/*
 * Builds the pager's widgets once, then redraws them from each state the view model publishes.
 * Keys, wheel and buttons change nothing here directly: they ask the model, and the change comes
 * back through render, which sets the texts, brings players and page cells in line with the index,
 * refreshes the time and lays everything out, in that order. Players are opened and started
 * through a zero-interval timer, so a page change can paint first. Callbacks that capture the
 * controller check a life watch, and after tearDown a late state or start has no effect.
 */
#include "Pellora/versions/PreviewViewController.h"

#include "Pellora/services/ListTexts.h"
#include "Pellora/versions/PreviewDragDown.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Traits.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace Pellora {

namespace {

using namespace PelloraUI;

QString previewText(const char* text) { return QCoreApplication::translate("PreviewViewController", text); }

// Close and mute in the top corners, the title between them; the foot in from the sides,
// its parts a gap apart.
constexpr double previewSideInset = 16;
constexpr double previewTopInset = 8;
constexpr double previewFootGap = 8;

// The neighbours of the first and last page come through here as -1 and items.size(), and both
// give false, so callers can ask for index - 1 and index + 1 freely.
bool within(int page, const std::vector<PreviewItem>& items) { return page >= 0 && page < int(items.size()); }

// None means either a page outside the list or a take with no entry in the links yet; callers
// treat the two alike.
std::optional<PreviewViewModel::Link> linkOf(const PreviewViewModel::State& state, int page)
{
    if (!within(page, state.items))
        return std::nullopt;
    const auto found = state.links.find(state.items[std::size_t(page)].clipId);
    if (found == state.links.end())
        return std::nullopt;
    return found->second;
}

// The length of the player's item in seconds; none without one.
std::optional<double> durationOf(const PreviewPlayback& playback)
{
    // The item is made some time after the player, so none is the normal answer for a playback
    // that has just been created.
    const auto item = playback.player()->currentItem();
    if (!item || !item->composition())
        return std::nullopt;
    return item->composition()->duration().seconds();
}

} // namespace

PreviewViewController::PreviewViewController(std::shared_ptr<PreviewViewModel> viewModel, YDDesignSystem::ComponentTheme theme,
                                             std::shared_ptr<YDVideoEditor::EditorAudioSession> audioSession,
                                             MakeSource makeSource)
    : viewModel_(std::move(viewModel))
    , theme_(std::move(theme))
    , audioSession_(audioSession ? std::move(audioSession) : std::make_shared<YDVideoEditor::SystemEditorAudioSession>())
    , makeSource_(std::move(makeSource))
{
}

// Ending the life comes first: a time report or queued start that arrives while the players stop
// then finds its watch ended and leaves the controller alone. After tearDown the map is empty and
// the loop does nothing.
PreviewViewController::~PreviewViewController()
{
    life_.end();
    for (auto& [page, playback] : playbacks_)
        playback->stop();
}

PreviewPageCell* PreviewViewController::pageCell(int page) const
{
    // The map holds guarded pointers, so a cell that Qt has already destroyed also reads as null.
    const auto found = cells_.find(page);
    return found == cells_.end() ? nullptr : found->second.data();
}

PelloraStateView* PreviewViewController::status() const
{
    auto* cell = pageCell(viewModel_->currentState().index);
    return cell ? cell->status() : nullptr;
}

void PreviewViewController::viewDidLoad()
{
    setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    auto* root = new ui::LayoutCallbackView;
    root->setObjectName(QStringLiteral("preview.pages"));
    root->setFocusPolicy(Qt::ClickFocus); // it holds the focus for its keys, but is no Tab stop
    root->subscriptions().add(theme_.bindToView<ui::View>(root, [](ui::View* view, const YDDesignSystem::ThemeState& theme) {
        view->setBackgroundColor(theme.colors.domainColor(QStringLiteral("pellora.midnight")));
    }));
    // The buttons' actions hold the model weakly, so the widgets don't prolong its life; a tap
    // after it has gone does nothing.
    std::weak_ptr<PreviewViewModel> weakModel = viewModel_;
    // Siblings stack in the order they are parented, later ones on top: pages, shade, titles and
    // buttons, then the foot. Moving one of these blocks changes what covers what.
    pages_ = new ui::View(root);
    pages_->setUserInteractionEnabled(false);
    shade_ = new PreviewShade(theme_);
    shade_->setParent(root);
    title_ = new PelloraLabel(theme_, PelloraType::Style::headline, &ColorTokens::textOnDark);
    subtitle_ = new PelloraLabel(theme_, PelloraType::Style::footnote, &ColorTokens::textOnDark);
    title_->setNumberOfLines(1);
    subtitle_->setNumberOfLines(1);
    subtitle_->setAlpha(0.75);
    title_->setTextAlignment(Qt::AlignHCenter);
    subtitle_->setTextAlignment(Qt::AlignHCenter);
    title_->setAccessibilityIdentifier(QStringLiteral("preview.title"));
    subtitle_->setAccessibilityIdentifier(QStringLiteral("preview.subtitle"));
    title_->setParent(root);
    subtitle_->setParent(root);
    close_ = new PelloraIconButton(theme_, PelloraIconButton::Style::glass, PelloraSymbol::collapse, previewText("Close"), [weakModel] {
        if (auto model = weakModel.lock())
            model->close();
    });
    close_->setObjectName(QStringLiteral("preview.close"));
    close_->setParent(root);
    mute_ = new PelloraIconButton(theme_, PelloraIconButton::Style::glass, PelloraSymbol::sound, previewText("Mute"), [weakModel] {
        // The state is read at the moment of the tap, not captured, so repeated taps toggle back
        // and forth.
        if (auto model = weakModel.lock())
            model->setMuted(!model->state().isMuted);
    });
    mute_->setObjectName(QStringLiteral("preview.mute"));
    mute_->setParent(root);

    foot_ = new ui::View(root);
    words_ = new PelloraLabel(theme_, PelloraType::Style::headline, &ColorTokens::textOnDark);
    words_->setNumberOfLines(3);
    words_->setParent(foot_);
    scrubber_ = new PelloraScrubber(theme_);
    scrubber_->setObjectName(QStringLiteral("preview.scrubber"));
    scrubber_->setAccessibilityLabel(previewText("Playback position"));
    scrubber_->setParent(foot_);
    time_ = new PelloraLabel(theme_, PelloraType::Style::caption, &ColorTokens::textOnDark);
    length_ = new PelloraLabel(theme_, PelloraType::Style::caption, &ColorTokens::textOnDark);
    for (PelloraLabel* label : {time_.data(), length_.data()}) {
        label->setNumberOfLines(1);
        label->setAlpha(0.8);
    }
    length_->setTextAlignment(Qt::AlignRight);
    times_ = new PreviewPassThroughStack(foot_);
    times_->setAxis(ui::StackView::Axis::horizontal);
    times_->setDistribution(ui::StackView::Distribution::fillEqually);
    times_->addArrangedSubview(time_);
    times_->addArrangedSubview(length_);
    loop_ = new PreviewLoopPill(theme_);
    pick_ = new PelloraButton(theme_, previewText("Pick for Auto Edit"), PelloraSymbol::add, PelloraButton::Treatment::overVideo,
                              PelloraButton::Size::regular, [weakModel] {
                                  if (auto model = weakModel.lock())
                                      model->pick();
                              });
    pick_->setObjectName(QStringLiteral("preview.pick"));
    actions_ = new PreviewPassThroughStack(foot_);
    actions_->setAxis(ui::StackView::Axis::horizontal);
    actions_->setSpacing(8);
    actions_->setAlignment(ui::StackView::Alignment::center);
    actions_->addArrangedSubview(loop_);
    actions_->addArrangedSubview(pick_);
    // The button is the part that gives or takes width in the row, next to the pill.
    actions_->setFlexibleView(pick_);

    // One watch is copied into the callbacks below; they capture a bare `this`, so each tests the
    // watch before touching a member.
    const ui::OwnerWatch alive = life_.watch();
    scrubber_->addAction(ui::ControlEvent::valueChanged, [this, alive] {
        if (alive)
            scrubbed();
    });
    // The filter hands the root's key, wheel and mouse events to eventFilter, so the root needs no
    // subclass of its own.
    root->installEventFilter(this);
    root->onLayout = [this] { relayout(); };
    // Must come before the first render: relayout returns early without a view, and startLater
    // makes the timer a child of it.
    setView(root);
    bind(viewModel_->statePublisher().receiveOnMain(), [this, alive](const PreviewViewModel::State& state) {
        if (alive)
            render(state);
    });
    // Back in front: a take held or paused while the application was away plays on.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, root, [this, alive](Qt::ApplicationState state) {
        if (!alive || state != Qt::ApplicationActive)
            return;
        // Just the front playback is touched, since the neighbours are not meant to play. The hold
        // is lifted first so that applyPlayState works from the new value.
        if (auto playback = front()) {
            playback->setHeld(false);
            playback->applyPlayState();
        }
    });
    // Fills the screen from the state as it is now, without waiting for the publisher to deliver
    // one.
    render(viewModel_->state());
}

std::shared_ptr<PreviewPlayback> PreviewViewController::front() const
{
    // Null while the current page has no ready link, so callers test it before use.
    const auto found = playbacks_.find(viewModel_->currentState().index);
    return found == playbacks_.end() ? nullptr : found->second;
}

void PreviewViewController::render(const PreviewViewModel::State& state)
{
    // An empty list or an index outside it leaves the widgets as they were; item() below relies on
    // this check.
    if (tornDown_ || !within(state.index, state.items))
        return;
    const PreviewItem& item = state.item();
    title_->setText(item.title);
    subtitle_->setText(state.subtitleLine());
    if (item.words)
        words_->setValue(*item.words);
    else
        words_->setText(std::nullopt);
    // Visibility is settled here, before relayout, because the foot's height depends on which of
    // its parts are hidden.
    words_->setVisible(item.words.has_value());
    mute_->setSymbol(state.isMuted ? PelloraSymbol::muted : PelloraSymbol::sound);
    mute_->setLabel(state.isMuted ? previewText("Unmute") : previewText("Mute"));
    loop_->setVisible(state.isLooping);
    pick_->setVisible(state.pick.has_value());
    if (state.pick) {
        pick_->setTitle(state.pick->title);
        pick_->setSymbol(state.pick->isPicked ? PelloraSymbol::check : PelloraSymbol::add);
    }
    // The order matters: refreshTime reads the front playback that syncPlaybacks may just have
    // made, and relayout places the new cells and measures the new texts.
    syncPlaybacks(state);
    refreshTime();
    relayout();
}

void PreviewViewController::syncPlaybacks(const PreviewViewModel::State& state)
{
    const int index = state.index;
    // Two or more pages away: stopped, the item given up.
    for (auto it = playbacks_.begin(); it != playbacks_.end();) {
        // Moving from page 5 to 6 drops page 4, keeps 5 and 6, and leaves 7 to be made below.
        // erase returns the next entry, which keeps the loop valid.
        if (it->first < index - 1 || it->first > index + 1) {
            it->second->stop();
            it = playbacks_.erase(it);
        } else {
            ++it;
        }
    }
    const ui::OwnerWatch alive = life_.watch();
    for (const int page : {index - 1, index, index + 1}) {
        // A playback that exists is kept as it is, so the many renders that don't change the page
        // don't reopen the take.
        if (playbacks_.contains(page) || !within(page, state.items))
            continue;
        const auto link = linkOf(state, page);
        // A page whose link is still loading or has failed gets no playback now; a later render
        // with a ready link makes it.
        if (!link || link->kind != PreviewViewModel::Link::Kind::ready)
            continue;
        const PreviewItem& item = state.items[std::size_t(page)];
        PreviewPlayback::ItemSource source;
        // A given makeSource_ is used for local files too. Without one, a link that is not a local
        // file leaves the source empty.
        if (makeSource_)
            source = makeSource_(item.clipId, link->url);
        else if (link->url.isLocalFile())
            source = [path = link->url.toLocalFile()] { return PreviewPlayback::itemOfFile(path); };
        auto playback = std::make_shared<PreviewPlayback>(std::make_shared<player::Player>(), item.start, item.end,
                                                          std::move(source));
        // The page is fixed at creation and compared with the index at the time of the report, so
        // a neighbour's report doesn't move the front page's scrubber.
        playback->onTime = [this, alive, page](double) {
            if (alive && page == viewModel_->currentState().index)
                refreshTime();
        };
        // The front page opens its take at once, though it still starts playing through the timer
        // below; a neighbour waits for the timer for both opening and any later play.
        if (page == index)
            playback->observe();
        else
            startLater(playback);
        // The map takes the owning share. The waiting list holds weak ones, so a playback must be
        // in here by the time the timer fires.
        playbacks_[page] = std::move(playback);
    }
    for (auto& [page, playback] : playbacks_) {
        // Mute goes to all the players in the window, so a neighbour already has the right setting
        // when it becomes the front.
        playback->player()->setMuted(state.isMuted);
        if (page == index)
            playback->setLooping(state.isLooping);
        // A page left pauses at once; the new front plays once the change is painted.
        if (page != index)
            playback->setFront(false);
        else if (!playback->isFront())
            startLater(playback);
    }
    // Runs after the playbacks are settled, because each cell is handed the player found in the
    // map.
    configureCells(state);
}

// A neighbour's player starts making its item, and the new front page starts playing,
// once the events already waiting (the page change's paint among them) have run: opening
// a take, and the pictures and sound decoded when playing starts, would otherwise take
// the cores from that paint. The front still shows its ready picture in that paint.
void PreviewViewController::startLater(const std::shared_ptr<PreviewPlayback>& playback)
{
    // The same playback can be queued twice, for instance by two renders before the timer fires.
    // The second turn finds it observing already and just repeats setFront(true).
    waiting_.push_back(playback);
    if (!starter_) {
        // As a child of the view the timer dies with it, and the guarded pointer then reads null,
        // so a later call would make a new one.
        starter_ = new QTimer(viewIfLoaded());
        starter_->setSingleShot(true);
        const ui::OwnerWatch alive = life_.watch();
        QObject::connect(starter_, &QTimer::timeout, starter_, [this, alive] {
            if (!alive)
                return;
            // The list is taken out first, so a start queued while this loop runs goes into a
            // fresh list instead of changing the one being walked. The clear is there because a
            // moved-from vector has no promised content.
            auto waiting = std::move(waiting_);
            waiting_.clear();
            for (const auto& weak : waiting) {
                auto playback = weak.lock();
                // Much can happen between queueing and firing: the page may have left the window,
                // or the screen may have been torn down. The check is made for each entry, not
                // once.
                if (!playback || playback->isStopped() || tornDown_)
                    continue;
                if (!playback->isObserving())
                    playback->observe();
                // Compared with the front as it is now. A playback queued as the front but paged
                // away from since then is merely opened, not played.
                if (playback == front())
                    playback->setFront(true);
            }
        });
    }
    // An interval of 0 runs once the event loop has nothing else waiting.
    starter_->start(0);
}

void PreviewViewController::configureCells(const PreviewViewModel::State& state)
{
    const int index = state.index;
    for (auto it = cells_.begin(); it != cells_.end();) {
        // Entries whose cell Qt has already destroyed are dropped as well, so a page still in the
        // window gets a new cell below.
        if (!it->second || it->first < index - 1 || it->first > index + 1) {
            // deleteLater lets events already on their way to the cell finish before it is
            // destroyed.
            if (it->second)
                it->second->deleteLater();
            it = cells_.erase(it);
        } else {
            ++it;
        }
    }
    for (const int page : {index - 1, index, index + 1}) {
        if (!within(page, state.items))
            continue;
        // operator[] adds a null entry for a new page, and the reference lets the new cell be
        // stored straight into it.
        auto& cell = cells_[page];
        if (!cell) {
            cell = new PreviewPageCell(theme_, pages_);
            // Qt keeps a child added to a visible parent hidden until it is shown; relayout then
            // leaves just the current page visible.
            cell->show();
        }
        const auto found = playbacks_.find(page);
        // A cell is configured without a player too, so it can follow the link's state before the
        // take is ready.
        cell->configure(found == playbacks_.end() ? nullptr : found->second->player(), linkOf(state, page), theme_);
    }
}

void PreviewViewController::refreshTime()
{
    // During a scrub the time label belongs to scrubbed(); a time report from the player must not
    // pull the thumb back. The null test covers calls before the view is loaded.
    if (!scrubber_ || scrubber_->isScrubbing())
        return;
    const auto& state = viewModel_->currentState();
    if (!within(state.index, state.items))
        return;
    const PreviewItem& item = state.item();
    const auto playback = front();
    const auto d = playback ? durationOf(*playback) : std::nullopt;
    // Zero, infinite and NaN lengths all count as not ready, which keeps the divisions by the
    // length below valid. When this is true, playback is non-null as well.
    const bool enabled = d && std::isfinite(*d) && *d > 0;
    scrubber_->setEnabled(enabled);
    if (enabled) {
        const auto now = playback->player()->currentTime().seconds();
        // Until the player has a usable time, the take's start stands in for it.
        const double t = std::isfinite(now) ? now : playback->start();
        std::vector<double> marks;
        // Marks come in seconds and the scrubber takes fractions of the length: a mark at 3 s in a
        // 12 s take becomes 0.25.
        for (const double mark : item.marks)
            marks.push_back(mark / *d);
        scrubber_->setMarks(std::move(marks));
        scrubber_->setShown(t / *d);
        time_->setText(durationText(t));
        length_->setText(durationText(*d));
    } else {
        scrubber_->setShown(0);
        scrubber_->setMarks({});
        // With no usable length the label shows where the take will start, and the length stays
        // blank.
        time_->setText(durationText(item.start));
        length_->setText(std::nullopt);
    }
    scrubber_->setAccessibilityValue(time_->text());
}

void PreviewViewController::scrubbed()
{
    // Runs for each change of the scrubber's value, both while the thumb moves and when it is let
    // go.
    const auto playback = front();
    const auto d = playback ? durationOf(*playback) : std::nullopt;
    if (!d || !std::isfinite(*d) || *d <= 0)
        return;
    // The reverse of refreshTime: 0.25 of a 12 s take is 3 s.
    const double x = scrubber_->shown() * *d;
    time_->setText(durationText(x));
    // The hold lasts for the whole scrub and is lifted in the release branch below, or when the
    // application becomes active again.
    playback->setHeld(true);
    playback->player()->pause();
    const auto zero = media::MediaTime::zero();
    playback->player()->seek(PreviewPlayback::timeOf(x), zero, zero);
    if (!scrubber_->isScrubbing()) {
        // Released: the moment's loop ends and the take plays on through its length.
        viewModel_->setLooping(false);
        // Set on the playback too, so the loop is off before applyPlayState below without waiting
        // for the model's state to come round through render.
        playback->setLooping(false);
        playback->setHeld(false);
        if (playback->isReady() && !playback->isStopped())
            playback->applyPlayState();
    }
}

void PreviewViewController::relayout()
{
    QWidget* root = viewIfLoaded();
    if (!root)
        return;
    // The root's size at this moment, not the window's: a drag to close shrinks the root, and its
    // parts are laid out in the smaller frame.
    const double width = root->width();
    const double height = root->height();
    ui::setFrame(pages_, QRectF(0, 0, width, height));
    const int index = viewModel_->currentState().index;
    for (auto& [page, cell] : cells_) {
        if (!cell)
            continue;
        // Pages are stacked by their distance from the current one: at index 3 and height 800,
        // page 4 sits at y 800 and page 2 at -800.
        ui::setFrame(cell, QRectF(0, (page - index) * height, width, height));
        cell->setVisible(page == index);
    }
    ui::setFrame(shade_, QRectF(0, 0, width, height));
    const QSizeF button = close_->sizeHint();
    ui::setFrame(close_, QRectF(previewSideInset, previewTopInset, button.width(), button.height()));
    ui::setFrame(mute_, QRectF(width - previewSideInset - button.width(), previewTopInset, button.width(), button.height()));
    // Both sides give up the same width, so the title stays centred on the page. With 44-wide
    // buttons on a 400-wide page it gets 400 - 2 × (16 + 44 + 8) = 264.
    const double titleWidth = std::max(0.0, width - 2 * (previewSideInset + button.width() + 8));
    const double titleHeight = title_->sizeThatFits(QSizeF(titleWidth, -1)).height();
    const double subtitleHeight = subtitle_->sizeThatFits(QSizeF(titleWidth, -1)).height();
    // Centred on the buttons' row, never above the buttons' top.
    const double titleTop =
        std::max(previewTopInset, previewTopInset + button.height() / 2 - (titleHeight + subtitleHeight) / 2);
    // With a 44-high button, texts 40 high in all start at 8 + 22 - 20 = 10; texts 60 high would
    // start at 0 and are held at 8.
    ui::setFrame(title_, QRectF((width - titleWidth) / 2, titleTop, titleWidth, titleHeight));
    ui::setFrame(subtitle_, QRectF((width - titleWidth) / 2, titleTop + titleHeight, titleWidth, subtitleHeight));

    // The foot, from its bottom up: actions, times, scrubber (no gap), words.
    const double footWidth = std::max(0.0, width - 2 * previewSideInset);
    // The pill beside the button; at the accessibility text sizes, where the two no
    // longer fit one row, the button goes under the pill.
    const bool stacked = traitCollection().preferredContentSizeCategory >= ui::ContentSizeCategory::accessibilityMedium;
    // The axis is set before the row is measured, because the height that sizeThatFits gives
    // depends on it.
    actions_->setAxis(stacked ? ui::StackView::Axis::vertical : ui::StackView::Axis::horizontal);
    actions_->setAlignment(stacked ? ui::StackView::Alignment::leading : ui::StackView::Alignment::center);
    // The row as it lays its pill and button out.
    const double actionsHeight =
        !pick_->isHidden() || !loop_->isHidden() ? actions_->sizeThatFits(QSizeF(footWidth, -1)).height() : 0.0;
    // Half the width, since the time and the length share the row equally.
    const double timesHeight = time_->sizeThatFits(QSizeF(footWidth / 2, -1)).height();
    // isHidden() tells whether the label itself was hidden, so it also works before the window is
    // on screen, when isVisible() is false for everything.
    const double wordsHeight = !words_->isHidden() ? words_->sizeThatFits(QSizeF(footWidth, -1)).height() : 0;
    // y runs down in the foot's own coordinates and ends as its height. A foot 150 high on an
    // 800-high page is then placed at 800 - 8 - 150 = 642.
    double y = 0;
    if (!words_->isHidden()) {
        ui::setFrame(words_, QRectF(0, y, footWidth, wordsHeight));
        y += wordsHeight + previewFootGap;
    }
    ui::setFrame(scrubber_, QRectF(0, y, footWidth, PelloraScrubber::intrinsicHeight));
    y += PelloraScrubber::intrinsicHeight;
    ui::setFrame(times_, QRectF(0, y, footWidth, timesHeight));
    y += timesHeight;
    if (actionsHeight > 0) {
        y += previewFootGap;
        ui::setFrame(actions_, QRectF(0, y, footWidth, actionsHeight));
        y += actionsHeight;
    }
    // Hiding the row leaves isHidden() of the pill and the button unchanged, so a later layout can
    // bring it back.
    actions_->setVisible(actionsHeight > 0);
    ui::setFrame(foot_, QRectF(previewSideInset, height - 8 - y, footWidth, y));
}

bool PreviewViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewIfLoaded()) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            const int index = viewModel_->currentState().index;
            if (key == Qt::Key_Escape) {
                viewModel_->close();
                return true;
            }
            if (key == Qt::Key_Down || key == Qt::Key_Up) {
                // Only a request to the model: the page moves when the new index arrives through
                // render.
                viewModel_->show(key == Qt::Key_Down ? index + 1 : index - 1);
                return true;
            }
            // Other keys go on to the base class.
            break;
        }
        case QEvent::Wheel: {
            // A trackpad or wheel scroll pages.
            const auto* wheel = static_cast<QWheelEvent*>(event);
            // The angle is preferred; the pixel distance serves devices that report no vertical
            // angle. A downward scroll is negative, so -120 asks for the next page. The step is
            // one page whatever the size, and a purely sideways scroll is swallowed.
            const int delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->pixelDelta().y();
            if (delta != 0)
                viewModel_->show(viewModel_->currentState().index + (delta < 0 ? 1 : -1));
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            dragged(event);
            return true;
        default:
            break;
        }
    }
    return ui::ViewController::eventFilter(watched, event);
}

// Mouse drags follow the drag to close; one that may not begin (sideways, upwards, or from
// the foot) does nothing.
void PreviewViewController::dragged(QEvent* event)
{
    auto* root = viewIfLoaded();
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The position is taken in the window, not in the root: the root moves and shrinks under the
    // pointer, and a local position would feed that movement back into the drag.
    const QPointF point = mouse->scenePosition();
    if (event->type() == QEvent::MouseButtonPress) {
        // A press starts a fresh record, which also clears the active and refused flags and the
        // speed of the drag before.
        drag_ = Drag{.pressed = true, .start = point, .last = point, .lastAt = qint64(mouse->timestamp()),
                     .restFrame = QRectF(root->geometry())};
        return;
    }
    // Once refused, a drag stays refused until the next press, even if it later turns downwards.
    if (!drag_.pressed || drag_.refused)
        return;
    const QPointF translation = point - drag_.start;
    const qint64 at = qint64(mouse->timestamp());
    // Two events can carry the same timestamp; the speed is then kept rather than divided by zero.
    // Speed is in points per second: 12 points in 8 ms give 1500.
    if (at > drag_.lastAt) {
        drag_.velocity = (point - drag_.last) * 1000.0 / double(at - drag_.lastAt);
        drag_.lastAt = at;
    }
    drag_.last = point;
    if (event->type() == QEvent::MouseMove) {
        if (!drag_.active) {
            // A small slip during a click is not a drag: a move of (6, 8) is exactly 10 long and
            // still does nothing.
            if (std::hypot(translation.x(), translation.y()) <= 10)
                return;
            // Taking the translation off gives the point of the press, so it is where the drag
            // began, not where it is now, that is tested against the foot. The root has not moved
            // yet at this stage.
            const QPointF location = root->mapFromGlobal(mouse->globalPosition().toPoint()) - translation;
            const double footTop = foot_->mapTo(root, QPointF(0, 0)).y();
            if (!PreviewDragDown::mayBegin(translation, location, footTop)) {
                drag_.refused = true;
                return;
            }
            drag_.active = true;
        }
        applyDrag(translation);
        return;
    }
    // Released.
    const bool wasActive = drag_.active;
    drag_.pressed = false;
    // A plain click ends here, with the root untouched.
    if (!wasActive)
        return;
    // Both the distance and the last speed are passed, so a release is judged on the two together.
    if (PreviewDragDown::closes(translation.y(), drag_.velocity.y()))
        viewModel_->close();
    else
        springBack();
}

void PreviewViewController::applyDrag(QPointF translation)
{
    auto* root = dynamic_cast<ui::View*>(viewIfLoaded());
    if (!root)
        return;
    // Each step is worked out from the frame at the press, not from the current one, so scaling
    // doesn't build up from move to move.
    const auto rest = drag_.restFrame;
    const auto follow = PreviewDragDown::follow(translation, rest.height());
    dragScale_ = follow.scale;
    // A 400 × 800 root at scale 0.9 becomes 360 × 720; with an offset of (0, 50) its centre goes
    // from (200, 400) to (200, 450), which puts its top at 90.
    QRectF frame(0, 0, rest.width() * follow.scale, rest.height() * follow.scale);
    frame.moveCenter(rest.center() + follow.offset);
    ui::setFrame(root, frame);
    root->setCornerRadius(follow.cornerRadius);
}

void PreviewViewController::springBack()
{
    auto* root = dynamic_cast<ui::View*>(viewIfLoaded());
    if (!root)
        return;
    const QRectF from = root->geometry();
    const QRectF to = drag_.restFrame;
    const double fromRadius = root->cornerRadius();
    // The root may be destroyed while the spring runs, so the step checks a guarded pointer, and
    // the other values are captured by copy.
    QPointer<ui::View> target = root;
    dragScale_ = 1;
    ui::animate(root, "dragDown", ui::Animation::spring(PreviewDragDown::springSeconds, 0.85, 0),
                [target, from, to, fromRadius](double t) {
                    if (!target)
                        return;
                    ui::setFrame(target, QRectF(ui::lerp(from.x(), to.x(), t), ui::lerp(from.y(), to.y(), t),
                                                ui::lerp(from.width(), to.width(), t),
                                                ui::lerp(from.height(), to.height(), t)));
                    target->setCornerRadius(ui::lerp(fromRadius, 0.0, t));
                });
}

void PreviewViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    try {
        audioSession_->activate();
    } catch (...) {
        // The preview plays on without it.
    }
}

void PreviewViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    // The window system gives keys to the focused widget, which is still the screen
    // underneath: Escape and the arrows must reach the pager.
    if (auto* root = viewIfLoaded())
        root->setFocus(Qt::OtherFocusReason);
}

void PreviewViewController::viewDidDisappear(bool animated)
{
    ui::ViewController::viewDidDisappear(animated);
    // Being covered by another screen is not the end: the players and cells are kept for the
    // return. Teardown happens when this screen is dismissed or no longer has a presenter.
    if (isBeingDismissed() || !presentingViewController())
        tearDown();
}

void PreviewViewController::tearDown()
{
    if (tornDown_)
        return;
    // Set before the rest, so that a state or queued start arriving from here on is turned away by
    // render and by the starter, and a second call returns at once.
    tornDown_ = true;
    viewModel_->cancelLoads();
    for (auto& [page, playback] : playbacks_)
        playback->stop();
    playbacks_.clear();
    // The cells are emptied but stay in the map; as children of pages_ they are destroyed with the
    // view.
    for (auto& [page, cell] : cells_)
        if (cell)
            cell->prepareForReuse();
    try {
        audioSession_->deactivate();
    } catch (...) {
        // Nothing to give back then.
    }
}

} // namespace Pellora
