/*
 * Lays out the describe form in one column and keeps it in step with the state passed to render.
 * Typing and taps go out to the view model, and render hands the parts of a state to showModels,
 * showBatches and showRecent. Parts that replace each other sit in the column together and are
 * switched by visibility. Recent pictures take a separate path: new tiles ask for a layout pass,
 * and that pass or a scroll runs readVisibleRecent, which starts the loads. setUp must run once
 * before the first render, since it makes the words box and stores the reveal callback.
 */
#include "YDCreateOverlay/panels/WordsPanel.h"

#include "YDControls/SlidingSegmentedControl.h"
#include "YDControls/text/TextLimit.h"
#include "YDCreateOverlay/batchviews/BatchCardView.h"
#include "YDCreateOverlay/batchviews/BatchList.h"
#include "YDCreateOverlay/batchviews/SectionHeader.h"
#include "YDCreateOverlay/batchviews/SettingsStrip.h"
#include "YDCreateOverlay/model/CreateOverlayWords.h"
#include "YDCreateOverlay/panels/ModelRow.h"
#include "YDCreateOverlay/panels/RecentTile.h"
#include "YDCreateOverlay/panels/WordsTextView.h"
#include "YDCreateOverlay/style/ActivityIndicator.h"
#include "YDCreateOverlay/style/Localized.h"
#include "YDCreateOverlay/style/SheetButton.h"
#include "YDCreateOverlay/style/SheetText.h"
#include "YDCreateOverlay/style/SizedBox.h"
#include "platform/runtime/Task.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/parts/StackView.h"

#include <QLocale>
#include <QPalette>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace YDCreateOverlay {

namespace {

constexpr double wordsSpacing = 8;
constexpr double wordsSectionSpacing = 20;
constexpr ui::EdgeInsets wordsInset{12, 10, 12, 10};
constexpr double placeholderTop = 12;
// The editor's side inset of 10 plus the 5 points of line padding WordsTextView keeps at each
// side. Change these together, or the placeholder no longer lines up with typed text.
constexpr double placeholderSide = 15;
constexpr double spinnerHeight = 64;
constexpr double recentTitleToStrip = 10;
constexpr double recentSpacing = 4;
constexpr double recentTileSpacing = 8;

// The button has no title yet; setUp adds it to the configuration.
SheetButton* makeRetry(const CreateOverlayStyle& style)
{
    SheetButtonConfiguration again = SheetButtonConfiguration::filled();
    again.baseBackground = style.colors.surface;
    again.baseForeground = style.colors.text;
    again.size = SheetButtonConfiguration::Size::medium;
    return style.makeButton(again);
}

// The words box: the editor inside its insets, the placeholder where the first typed
// character shows, at least `minimum` points tall.
class WordsBox final : public ui::View {
public:
    WordsBox(WordsTextView* words, ui::Label* placeholder) : words_(words), placeholder_(placeholder)
    {
        words->setParent(this);
        placeholder->setParent(this);
        setHeightFollowsWidth();
    }

    // The stack has to hear of the new size through updateGeometry, while setNeedsLayout has the
    // box place its own children again.
    void setMinimumHeight(double height)
    {
        minimum_ = height;
        updateGeometry();
        setNeedsLayout();
    }

    // The text is measured at the width left inside the insets, and the minimum wins while the
    // text is short. At width 320 the editor gets 300; a text height of 60 needs 84 with its
    // insets, so a minimum of 96 gives 96, while a text height of 100 gives 124. A width of zero
    // or less counts as 320.
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        const double width = size.width() > 0 ? size.width() : 320;
        const double text = words_->textHeight(std::max(1.0, width - wordsInset.left - wordsInset.right));
        return QSizeF(width, std::max(minimum_, text + wordsInset.top + wordsInset.bottom));
    }

protected:
    void layoutSubviews() override
    {
        ui::setFrame(words_, wordsInset.inset(bounds()));
        const double width = std::max(0.0, double(this->width()) - 2 * placeholderSide);
        ui::setFrame(placeholder_, QRectF(placeholderSide, placeholderTop, width, placeholder_->textSize(width).height()));
    }

private:
    WordsTextView* words_;
    ui::Label* placeholder_;
    // Starts at the same value as the panel's wordsHeight_. They must agree, because
    // setWordsHeight skips the box when its own value is unchanged.
    double minimum_ = WordsPanel::tallWords;
};

} // namespace

void LayoutReportingScrollView::layoutSubviews()
{
    ui::ScrollView::layoutSubviews();
    // Calling an empty std::function throws, so an owner may clear the callback.
    if (onLayout)
        onLayout();
}

// Members are initialized in the order the header declares them, not the order written here. strip
// and batchList come before viewModel_ there, so they copy the shared pointer before it is moved
// from; declaring viewModel_ earlier would hand them null. For the same reason the initializers
// read the style argument and not style_.
WordsPanel::WordsPanel(std::shared_ptr<CreateOverlayViewModel> viewModel, const CreateOverlayStyle& style)
    : view(new ui::StackView), words(new WordsTextView), placeholder(wrappingLabel(style.fonts.body, style.colors.secondaryText)),
      hint(wrappingLabel(style.fonts.footnote, style.colors.secondaryText)),
      modelsHeader(std::make_unique<SectionHeader>(style)), modelsFrame(new ui::StackView), models(new ui::StackView),
      menuProblem(wrappingLabel(style.fonts.footnote, style.colors.problem)), retry(makeRetry(style)),
      variationsHeader(std::make_unique<SectionHeader>(style)),
      variations(new YDControls::SlidingSegmentedControl(style.segmentSkin(false), style.controlFeedback,
                                                         variationTitles(), std::nullopt)),
      strip(new SettingsStrip(viewModel, style)), batchList(std::make_unique<BatchList>(viewModel, style)),
      recent(new ui::StackView), recentStrip(new ui::StackView), recentScroller(new LayoutReportingScrollView),
      viewModel_(std::move(viewModel)), style_(style), wordsBox_(nullptr)
{
    scrollerGuard_ = recentScroller;
    modelsFrame->setBackgroundColor(style_.colors.surface);
    modelsFrame->setCornerRadius(style_.cornerRadius);
    modelsFrame->setContinuousCorners(true);
}

WordsPanel::~WordsPanel()
{
    // The scroller may have gone with its window already.
    if (scrollerGuard_)
        scrollerGuard_->setDelegate(nullptr);
}

void WordsPanel::setUp(std::function<void(QWidget*)> reveal)
{
    reveal_ = std::move(reveal);
    view->setAxis(ui::StackView::Axis::vertical);
    view->setSpacing(wordsSpacing);

    auto* box = new WordsBox(words, placeholder);
    wordsBox_ = box;
    box->setBackgroundColor(style_.colors.surface);
    box->setCornerRadius(style_.cornerRadius);
    box->setContinuousCorners(true);

    const ui::TraitCollection traits = ui::traitCollection(words);
    words->setFont(ui::scaledFont(style_.fonts.body, ui::TextStyle::body, traits));
    QPalette colors = words->palette();
    // A Qt palette holds separate colours for each group, so setting one alone would let the text
    // change colour when the window loses focus or the editor is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::Text, style_.colors.text.qColor(traits));
        colors.setColor(group, QPalette::Highlight, style_.colors.accent.qColor(traits));
        // Lets the surface colour of the box behind the editor show through.
        colors.setColor(group, QPalette::Base, Qt::transparent);
    }
    words->setPalette(colors);
    // The font and palette hold values already resolved for one set of traits, so they have to be
    // worked out again when text size, light or dark style, or contrast changes. The handler keeps
    // its own copy of the style and gets the editor as its argument, so it does not depend on the
    // panel.
    ui::registerForTraitChanges(words,
                                ui::Trait::preferredContentSizeCategory | ui::Trait::userInterfaceStyle |
                                    ui::Trait::accessibilityContrast,
                                [style = style_](QWidget* view, const ui::TraitCollection&) {
                                    auto* editor = static_cast<WordsTextView*>(view);
                                    const ui::TraitCollection now = ui::traitCollection(view);
                                    editor->setFont(ui::scaledFont(style.fonts.body, ui::TextStyle::body, now));
                                    QPalette changed = editor->palette();
                                    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                                        changed.setColor(group, QPalette::Text, style.colors.text.qColor(now));
                                        changed.setColor(group, QPalette::Highlight, style.colors.accent.qColor(now));
                                    }
                                    editor->setPalette(changed);
                                });
    words->setAccessibleName(localized("Describe it"));
    words->setObjectName(QStringLiteral("createOverlay.words"));
    // Asked before an insertion goes in, so text over the limit is refused and does not have to be
    // cut afterwards.
    words->shouldChangeText = [](const QString& text, ui::TextRange range, const QString& replacement) {
        return YDControls::TextLimit::fits(text, range, replacement, CreateOverlayViewModel::wordsLimit);
    };
    words->changed = [this] { wordsChanged(); };

    placeholder->setText(localized("Describe it, like \u201Ca matcha tin with a bamboo whisk\u201D"));
    placeholder->setIsAccessibilityElement(false);
    // The placeholder lies over the editor, so clicks have to pass through it to reach the text.
    // It is also kept from accessibility, where the editor's own name already says what to do.
    placeholder->setUserInteractionEnabled(false);

    hint->setText(localized("One thing on its own cuts out cleanest."));

    const bool isBatch = viewModel_->state().batches.has_value();
    modelsHeader->setUp(CreateOverlayWords::modelsSectionTitle(isBatch),
                        isBatch ? std::optional<QString>(localized("Pick one or more")) : std::nullopt);
    models->setAxis(ui::StackView::Axis::vertical);
    modelsFrame->addArrangedSubview(models);

    if (auto look = retry->configuration()) {
        look->title = localized("Try Again");
        retry->setConfiguration(std::move(look));
    }
    retry->setPrimaryAction([this] { viewModel_->retryMenu(); });

    setUpVariations(isBatch);
    strip->setUp();
    batchList->view->setAxis(ui::StackView::Axis::vertical);
    batchList->view->setSpacing(wordsSpacing);
    setUpRecent();

    // The order of this list is the order on screen, from top to bottom. Parts hidden now keep
    // their place, so showing them later needs no rearranging.
    for (QWidget* part : std::initializer_list<QWidget*>{box, hint, modelsHeader->view, modelsFrame, menuProblem, retry,
                                                         variationsHeader->view, variations, strip, batchList->view,
                                                         recent})
        view->addArrangedSubview(part);
    for (QWidget* after : std::initializer_list<QWidget*>{hint, modelsFrame, variations, batchList->view})
        view->setCustomSpacing(wordsSectionSpacing, after);
    menuProblem->setVisible(false);
    retry->setVisible(false);
}

void WordsPanel::setUpVariations(bool isBatch)
{
    variationsHeader->setUp(localized("Variations"), localized("Images from each model"));
    variations->setAccessibilityLabel(localized("Variations"));
    variations->setAccessibilityIdentifier(QStringLiteral("createOverlay.variations"));
    variations->addAction(ui::ControlEvent::valueChanged, [this] {
        // Segments count from 0 and variations from 1, so the third segment, index 2, sends 3.
        // showBatches makes the opposite step when it selects a segment. With nothing selected,
        // nothing is sent.
        if (const auto index = variations->selectedIndex())
            viewModel_->setVariations(*index + 1);
    });
    variationsHeader->view->setVisible(isBatch);
    variations->setVisible(isBatch);
    // The strip and the batch list stay hidden until showBatches finds a card. For states without
    // batches it does not run, so the visibilities set here remain.
    strip->setVisible(false);
    batchList->view->setVisible(false);
}

void WordsPanel::setUpRecent()
{
    recent->setAxis(ui::StackView::Axis::vertical);
    recent->setSpacing(recentSpacing);
    auto* title = wrappingLabel(style_.fonts.headline, style_.colors.text);
    title->setText(localized("Recent"));
    title->setAccessibilityTraits(ui::AccessibilityTrait::header);
    auto* line = wrappingLabel(style_.fonts.footnote, style_.colors.secondaryText);
    line->setText(localized("What you made in the last 7 days."));
    recentStrip->setAxis(ui::StackView::Axis::horizontal);
    recentStrip->setSpacing(recentTileSpacing);
    recentScroller->setShowsHorizontalScrollIndicator(false);
    recentScroller->setShowsVerticalScrollIndicator(false);
    recentScroller->setAccessibilityIdentifier(QStringLiteral("createOverlay.recent"));
    recentScroller->setDelegate(this);
    recentStrip->setParent(recentScroller->contentView());
    // Runs after each layout pass of the scroller. The strip is asked for its own width, the
    // content size is set only if it differs, and the strip is framed to it. Reading comes last
    // because it tests tile positions, and it is what loads the first pictures before anyone
    // scrolls.
    recentScroller->onLayout = [this] {
        const QSizeF strip = recentStrip->sizeThatFits(QSizeF(-1, -1));
        const QSizeF content(strip.width(), RecentTile::side);
        if (recentScroller->contentSize() != content)
            recentScroller->setContentSize(content);
        ui::setFrame(recentStrip, QRectF(QPointF(0, 0), content));
        readVisibleRecent();
    };
    recent->addArrangedSubview(title);
    recent->addArrangedSubview(line);
    recent->addArrangedSubview(new SizedBox(recentScroller, {.height = RecentTile::side}));
    recent->setCustomSpacing(recentTitleToStrip, line);
    recent->setVisible(false);
}

// Runs for edits made in the editor, not for text that render puts in, since
// WordsTextView::setText keeps its callback quiet. The box's height depends on the text, so the
// stack is told to measure it again when lines are added or removed.
void WordsPanel::wordsChanged()
{
    placeholder->setVisible(words->text().isEmpty());
    if (wordsBox_)
        wordsBox_->updateGeometry();
    viewModel_->setWords(words->text());
}

void WordsPanel::setWordsHeight(double height)
{
    // render comes here for each batch state, so an unchanged height must not cost a new layout.
    if (wordsHeight_ == height)
        return;
    wordsHeight_ = height;
    // The cast holds because setUp stores a WordsBox here and nothing else sets the pointer
    // afterwards. Before setUp it is null.
    static_cast<WordsBox*>(wordsBox_)->setMinimumHeight(height);
}

void WordsPanel::render(const CreateOverlayViewModel::State& state)
{
    const CreateOverlayViewModel::Describe& describe = state.describe;
    // A focused editor with text in it is left alone: if the state still says "ca" while the user
    // has typed "cat", "cat" stays. A focused but empty editor does take the state's words.
    // Because setText does not report a change, the box's size and the placeholder are brought up
    // to date by hand here.
    if (words->text() != describe.words && !(words->hasFocus() && !words->text().isEmpty())) {
        words->setText(describe.words);
        wordsBox_->updateGeometry();
    }
    placeholder->setVisible(words->text().isEmpty());

    const std::vector<OverlayModelChoice>& menuModels = describe.models();
    // Keys of the models to mark: at most one without batches, or each checked model with them.
    // showBatches uses the same list for the strip.
    std::vector<QString> chosen;
    if (!state.batches) {
        if (describe.chosen)
            chosen.push_back(*describe.chosen);
    } else {
        for (const OverlayModelChoice& model : state.batches->checkedModels(menuModels))
            chosen.push_back(model.key);
    }

    using MenuKind = CreateOverlayViewModel::Menu::Kind;
    // Only a ready menu fills these two lists. Otherwise they stay empty, and showModels answers
    // an empty list with its spinner.
    std::vector<OverlayModelChoice> shown;
    std::vector<QString> shownKeys;
    switch (describe.menu.kind()) {
    case MenuKind::ready:
        menuProblem->setVisible(false);
        retry->setVisible(false);
        shown = menuModels;
        shownKeys = chosen;
        break;
    case MenuKind::failed:
        menuProblem->setText(describe.menu.notice() ? CreateOverlayWords::notice(*describe.menu.notice()) : QString());
        menuProblem->setVisible(true);
        retry->setVisible(true);
        break;
    case MenuKind::loading:
        menuProblem->setVisible(false);
        retry->setVisible(false);
        break;
    }
    showModels(shown, shownKeys, state);
    if (state.batches)
        showBatches(*state.batches, chosen, state);

    // A picture already shown as a tile in a batch card is left out of the strip. With recent
    // drafts a, b and c and a card holding b, the strip gets a and c, in their old order.
    QSet<QUuid> inCards;
    if (state.batches)
        for (const BatchCard& card : state.batches->cards)
            for (const BatchRun& run : card.runs)
                for (const BatchTile& tile : run.tiles)
                    inCards.insert(tile.id);
    std::vector<OverlayDraft> drafts;
    for (const OverlayDraft& draft : describe.recent)
        if (!inCards.contains(draft.id))
            drafts.push_back(draft);
    showRecent(drafts);
}

void WordsPanel::showModels(const std::vector<OverlayModelChoice>& shown, const std::vector<QString>& chosen,
                            const CreateOverlayViewModel::State& state)
{
    // An unchanged list keeps its rows, and only their marks are set again. The second test
    // matters on the first render: shownModels_ starts empty, so an empty list would look already
    // shown and the spinner would never be put up.
    if (shown == shownModels_ && !models->arrangedSubviews().empty()) {
        for (ModelRow* row : modelRows_)
            row->setChosen(std::find(chosen.begin(), chosen.end(), row->choice().key) != chosen.end());
        return;
    }
    shownModels_ = shown;
    modelRows_.clear();
    // Loops over a copy, since removing a view changes the stack's own list. Old views are hidden
    // at once but deleted later from the event loop, because a render may have been set off by a
    // row's own action that is still running.
    for (QWidget* arranged : std::vector<QWidget*>(models->arrangedSubviews())) {
        models->removeArrangedSubview(arranged);
        arranged->hide();
        arranged->deleteLater();
    }
    if (shown.empty()) {
        auto* spinner = new ActivityIndicator(ActivityIndicator::Size::medium);
        spinner->setColor(style_.colors.secondaryText);
        spinner->startAnimating();
        models->addArrangedSubview(new SizedBox(spinner, {.height = spinnerHeight}));
        return;
    }
    // The mark decides both how a row looks and what a tap does. Circles toggle one model among
    // several, and a checkmark row makes its model the chosen one.
    const ModelRow::Mark mark = state.batches ? ModelRow::Mark::circle : ModelRow::Mark::checkmark;
    for (const OverlayModelChoice& choice : shown) {
        const bool isChosen = std::find(chosen.begin(), chosen.end(), choice.key) != chosen.end();
        auto* row = new ModelRow(choice, isChosen, mark, style_);
        // The row is this panel's view's: its action cannot outlive the panel.
        row->setPrimaryAction([this, key = choice.key, mark] {
            if (mark == ModelRow::Mark::circle)
                viewModel_->toggleBatchModel(key);
            else
                viewModel_->chooseModel(key);
        });
        modelRows_.push_back(row);
        models->addArrangedSubview(row);
    }
}

// The first card turns the form into its compact shape: the words box goes from 96 to 48 points,
// the hint, model list and variations hide, and the strip and card list show. With no cards left,
// the same lines turn it back.
void WordsPanel::showBatches(const BatchDescribeState& batches, const std::vector<QString>& chosen,
                             const CreateOverlayViewModel::State& state)
{
    const bool cards = !batches.cards.empty();
    setWordsHeight(cards ? shortWords : tallWords);
    for (QWidget* part : std::initializer_list<QWidget*>{hint, modelsHeader->view, modelsFrame, variationsHeader->view,
                                                         variations})
        part->setVisible(!cards);
    strip->setVisible(cards);
    batchList->view->setVisible(cards);
    variations->select(batches.variations - 1, true);
    strip->show(state.describe.models(), chosen, batches.variations);
    // A null result means there is no card to bring into view. This comes after the visibility and
    // height changes, so the host is asked to reveal the card in the form's new shape.
    if (BatchCardView* made = batchList->show(batches))
        reveal_(made);
}

void WordsPanel::showRecent(const std::vector<OverlayDraft>& drafts)
{
    recent->setVisible(!drafts.empty());
    std::vector<QUuid> ids;
    for (const OverlayDraft& draft : drafts)
        ids.push_back(draft.id);
    // The same ids in the same order keep the tiles, together with the pictures already loaded.
    // Any other list remakes them all: going from a, b to c, a, b makes three new tiles, and each
    // picture is asked for again.
    if (ids == shownRecent_)
        return;
    shownRecent_ = ids;
    for (QWidget* arranged : std::vector<QWidget*>(recentStrip->arrangedSubviews())) {
        recentStrip->removeArrangedSubview(arranged);
        arranged->hide();
        arranged->deleteLater();
    }
    // Both lists hold plain pointers to the tiles just handed to deleteLater, so they must be
    // emptied before the event loop deletes them.
    unreadRecent_.clear();
    recentTiles_.clear();
    for (const OverlayDraft& draft : drafts) {
        auto* tile = new RecentTile(style_);
        tile->setAccessibilityLabel(draft.words);
        tile->setAccessibilityHint(localized("Opens this image"));
        tile->setPrimaryAction([this, id = draft.id] { viewModel_->openRecent(id); });
        recentStrip->addArrangedSubview(tile);
        recentTiles_.push_back(tile);
        unreadRecent_.push_back(Unread{draft, tile});
    }
    // The new tiles have no positions yet. The pass asked for here frames the strip and then calls
    // readVisibleRecent.
    recentScroller->setNeedsLayout();
}

void WordsPanel::readVisibleRecent()
{
    const double width = recentScroller->width();
    // Without a width there is no visible part to test against, so the entries stay unread for a
    // later pass.
    if (width <= 0 || unreadRecent_.empty())
        return;
    // Tiles just added must be placed first, or the frames tested below would be stale.
    recentStrip->layoutIfNeeded();
    const double offset = recentScroller->contentOffset().x();
    // The range reaches one strip width beyond the visible part on both sides. With offset 300 and
    // width 200, 300 to 500 is visible and 100 to 700 is read: a tile starting at 650 is asked for
    // now, one starting at 710 waits.
    const double start = offset - width;
    const double end = offset + width + width;
    std::vector<Unread> due;
    for (auto it = unreadRecent_.begin(); it != unreadRecent_.end();) {
        const QRectF frame = ui::frame(it->tile);
        if (frame.right() > start && frame.left() < end) {
            due.push_back(*it);
            // Taking the entry out of the unread list is what keeps a later layout or scroll from
            // asking for the same tile again.
            it = unreadRecent_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Unread& entry : due) {
        // The task may run after the panel, the view model or the tile has gone, so it captures
        // something that can tell for each of them, and a copy of the draft, but not `this`.
        const ui::OwnerWatch alive = life_.watch();
        std::weak_ptr<CreateOverlayViewModel> weakModel = viewModel_;
        QPointer<RecentTile> tile = entry.tile;
        OverlayDraft draft = entry.draft;
        runtime::spawnOnMain([alive, weakModel, tile, draft]() -> runtime::Task<void> {
            auto model = weakModel.lock();
            if (!alive || !model)
                co_return;
            auto load = model->thumbnail(draft);
            // Drops the strong reference before the wait, so this task's own pointer does not keep
            // the view model alive while the picture loads.
            model.reset();
            const std::optional<QImage> picture = co_await std::move(load);
            // Checked again because things can change during the wait: a new recent list deletes
            // the old tiles, which turns the tile pointer null. If no picture came, the tile stays
            // as it was.
            if (alive && tile && picture)
                tile->setImage(*picture);
        });
    }
}

} // namespace YDCreateOverlay
