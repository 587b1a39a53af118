/*
 * Draws the model's state as one sheet and sends taps back to the model, so control runs in a
 * loop: a tap calls a model operation, the model publishes a state, and render redraws from it.
 * render locks or frees the sheet, lets chooseScreen fill the panel that fits the state, swaps
 * panels if the choice changed, then updates the bottom area and the pushed detail screen. The
 * constructor makes the panels and controls, and viewDidLoad places them in the view and binds the
 * model last. Sizes are worked out by hand in layOut, so whatever changes a height has to end in
 * setNeedsLayout on the root view.
 */
#include "YDCreateOverlay/screens/CreateOverlayViewController.h"

#include "YDControls/SlidingSegmentedControl.h"
#include "YDCreateOverlay/model/CreateOverlayWords.h"
#include "YDCreateOverlay/panels/PhotoIntroPanel.h"
#include "YDCreateOverlay/panels/ResultPanel.h"
#include "YDCreateOverlay/panels/TextCardPanel.h"
#include "YDCreateOverlay/panels/WaitingPanel.h"
#include "YDCreateOverlay/panels/WordsPanel.h"
#include "YDCreateOverlay/screens/BatchDetailViewController.h"
#include "YDCreateOverlay/screens/OverlayCropViewController.h"
#include "YDCreateOverlay/screens/SheetDismissal.h"
#include "YDCreateOverlay/style/Localized.h"
#include "YDCreateOverlay/style/SheetButton.h"
#include "YDCreateOverlay/style/SheetText.h"
#include "platform/runtime/Executor.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/parts/StackView.h"

#include <QEvent>
#include <QPointer>

namespace YDCreateOverlay {

namespace {

using Model = CreateOverlayViewModel;

constexpr double modesTop = 8;
constexpr double sheetSides = 16;
constexpr double modesToScroll = 12;
constexpr double scrollToBottom = 8;
constexpr double contentTop = 4;
constexpr double contentBottom = 16;
constexpr double bottomSpacing = 8;
constexpr double bottomMargin = 8;
constexpr double buttonSpacing = 10;
// Save All is two thirds as wide as the primary button beside it.
constexpr double saveAllShare = 2.0 / 3.0;
constexpr double primaryImagePadding = 8;

// The order matters: render and modeChanged turn a segment's index into a mode, and back, by its
// place in Model::allModes(), so a title moved here without its mode would select the wrong one.
std::vector<QString> modeTitles() { return {localized("Describe"), localized("Photo"), localized("Text")}; }

// Save All and the primary button: side by side (Save All first, two thirds as wide),
// or one above the other with the primary button first.
class ButtonsRow final : public ui::View {
public:
    // Taking both buttons as children makes the row delete them with itself; the controller
    // follows them through QPointers in parts_ for that reason.
    ButtonsRow(SheetButton* saveAll, SheetButton* primary) : saveAll_(saveAll), primary_(primary)
    {
        saveAll->setParent(this);
        primary->setParent(this);
        setHeightFollowsWidth();
    }

    // Setting this does not lay the row out again; arrangeButtons follows it with updateGeometry
    // and setNeedsLayout.
    bool stacked = false;

    // Has to agree with layoutSubviews on the same widths and the same three cases (primary alone,
    // stacked, side by side), or the buttons would be cut off or leave a gap. A hidden Save All
    // takes neither height nor spacing.
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        // With no width offered yet, the heights are measured as if the row were 320 wide.
        const double width = size.width() > 0 ? size.width() : 320;
        const bool both = !saveAll_->isHidden();
        const auto [saveWidth, primaryWidth] = widths(width);
        const double primaryHeight = primary_->sizeThatFits(QSizeF(primaryWidth, 0)).height();
        if (!both)
            return QSizeF(width, primaryHeight);
        const double saveHeight = saveAll_->sizeThatFits(QSizeF(saveWidth, 0)).height();
        return QSizeF(width, stacked ? primaryHeight + buttonSpacing + saveHeight : std::max(primaryHeight, saveHeight));
    }

protected:
    void layoutSubviews() override
    {
        const bool both = !saveAll_->isHidden();
        const auto [saveWidth, primaryWidth] = widths(width());
        const double primaryHeight = primary_->sizeThatFits(QSizeF(primaryWidth, 0)).height();
        if (!both) {
            ui::setFrame(primary_, QRectF(0, 0, width(), primaryHeight));
            return;
        }
        const double saveHeight = saveAll_->sizeThatFits(QSizeF(saveWidth, 0)).height();
        if (stacked) {
            ui::setFrame(primary_, QRectF(0, 0, width(), primaryHeight));
            ui::setFrame(saveAll_, QRectF(0, primaryHeight + buttonSpacing, width(), saveHeight));
            return;
        }
        // Side by side, both buttons get the height of the taller one, so their edges line up.
        const double rowHeight = std::max(primaryHeight, saveHeight);
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        const QRectF first(0, 0, saveWidth, rowHeight);
        const QRectF second(saveWidth + buttonSpacing, 0, primaryWidth, rowHeight);
        // Right to left mirrors the row, with Save All still leading. In a row 360 wide, Save All
        // (140) moves from x 0 to 360 - 140 = 220, and the primary button (210) from x 150 to 0.
        ui::setFrame(saveAll_, rightToLeft ? QRectF(width() - first.right(), 0, saveWidth, rowHeight) : first);
        ui::setFrame(primary_, rightToLeft ? QRectF(0, 0, primaryWidth, rowHeight) : second);
    }

private:
    // The widths of Save All and the primary button, in that order. Alone or stacked, a button
    // gets the full width. Otherwise the spacing comes off first and the rest is split 2 to 3: for
    // 360, room is 350, the primary button gets 350 / (5/3) = 210 and Save All the remaining 140.
    // The clamp keeps a row narrower than the spacing from giving negative widths.
    std::pair<double, double> widths(double width) const
    {
        if (saveAll_->isHidden() || stacked)
            return {width, width};
        const double room = std::max(0.0, width - buttonSpacing);
        const double primary = room / (1 + saveAllShare);
        return {room - primary, primary};
    }

    SheetButton* saveAll_;
    SheetButton* primary_;
};

} // namespace

// The controls are made here, not in viewDidLoad, so the accessors return real objects before the
// view loads. They have no parent until viewDidLoad places them; parts_ lists them so that the
// destructor can find those that did not get one.
CreateOverlayViewController::CreateOverlayViewController(std::shared_ptr<CreateOverlayViewModel> viewModel,
                                                         CreateOverlayStyle style)
    : viewModel_(std::move(viewModel)), style_(std::move(style))
{
    navigationItem().title = localized("Create Overlay");
    modes_ = new YDControls::SlidingSegmentedControl(style_.controls, style_.controlFeedback, modeTitles(), std::nullopt);
    wordsPanel_ = std::make_unique<WordsPanel>(viewModel_, style_);
    waitingPanel_ = std::make_unique<WaitingPanel>(style_);
    resultPanel_ = std::make_unique<ResultPanel>(viewModel_, style_);
    photoIntro_ = std::make_unique<PhotoIntroPanel>(style_);
    cardPanel_ = std::make_unique<TextCardPanel>(viewModel_, style_);
    notice_ = new ui::Label;
    notice_->setFont(style_.fonts.footnote);
    notice_->setTextColor(style_.colors.problem);
    notice_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::footnote);
    notice_->setNumberOfLines(0);
    line_ = new ui::Label;
    line_->setFont(style_.fonts.footnote);
    line_->setTextColor(style_.colors.secondaryText);
    line_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::footnote);
    line_->setNumberOfLines(0);
    SheetButtonConfiguration saveLook = SheetButtonConfiguration::filled();
    saveLook.baseBackground = style_.colors.surface;
    saveLook.baseForeground = style_.colors.text;
    saveLook.size = SheetButtonConfiguration::Size::medium;
    saveAll_ = style_.makeButton(saveLook);
    SheetButtonConfiguration primaryLook = SheetButtonConfiguration::filled();
    primaryLook.baseBackground = style_.colors.accent;
    primaryLook.baseForeground = style_.colors.onAccent;
    primaryLook.size = SheetButtonConfiguration::Size::large;
    primaryLook.imagePadding = primaryImagePadding;
    primary_ = style_.makeButton(primaryLook);
    parts_ = {modes_, notice_, line_, saveAll_, primary_};
}

// cancelWork may already have run from viewDidDisappear or from the sheet's dismissal callback, so
// it has to bear being called again. Deleting the view also deletes the parts placed in it, which
// clears their QPointers; the loop then deletes what is left, which is the parts of a controller
// whose view was not loaded. The panels are members and go after this body.
CreateOverlayViewController::~CreateOverlayViewController()
{
    // The sheet is gone: nothing it started goes on. The view goes before the panels,
    // whose controls call into them.
    viewModel_->cancelWork();
    delete viewIfLoaded();
    // Parts still followed are alive: those without a parent belong to nothing else.
    for (const QPointer<QWidget>& part : parts_)
        if (part && !part->parent())
            delete part.data();
}

BatchDetailViewController* CreateOverlayViewController::detail() const { return detail_; }

// Null while the controller is not directly inside a navigation controller; callers test for that
// and skip what needs the stack.
ui::NavigationController* CreateOverlayViewController::navigation() const
{
    return dynamic_cast<ui::NavigationController*>(parentViewController());
}

void CreateOverlayViewController::loadView()
{
    auto* root = new ui::LayoutCallbackView;
    root->onLayout = [this] { layOut(); };
    setView(root);
}

void CreateOverlayViewController::viewDidLoad()
{
    auto* root = static_cast<ui::View*>(view());
    root->setBackgroundColor(style_.colors.background);

    // The bar's own Cancel item: it keeps to the bar's row at every text size.
    cancel_->title = localized("Cancel");
    cancel_->accessibilityIdentifier = QStringLiteral("createOverlay.cancel");
    cancel_->primaryAction = [this] { cancelTapped(); };
    navigationItem().leftBarButtonItem = cancel_;

    // The words panel gets reveal as a callback, so that it can ask for one of its widgets to be
    // scrolled into view without knowing the scroll view.
    wordsPanel_->setUp([this](QWidget* shown) { reveal(shown); });
    waitingPanel_->setUp();
    resultPanel_->setUp([this] { showCrop(this, viewModel_, style_); });
    photoIntro_->setUp();
    cardPanel_->setUp();

    modes_->setParent(root);
    modes_->setAccessibilityIdentifier(QStringLiteral("createOverlay.modes"));
    modes_->addAction(ui::ControlEvent::valueChanged, [this] { modeChanged(); });

    scroll_ = new ui::ScrollView(root);
    scroll_->setAlwaysBounceVertical(true);
    scroll_->setKeyboardDismissMode(ui::KeyboardDismissMode::interactive);
    content_ = new ui::StackView(scroll_->contentView());
    content_->setAxis(ui::StackView::Axis::vertical);
    // Each panel joins the stack hidden, so the scrolling area stays empty until the first render
    // calls showPanel. A new Screen value has to be added here, in showPanel and in panelView.
    for (Screen screen : {Screen::words, Screen::waiting, Screen::result, Screen::photoIntro, Screen::card}) {
        QWidget* panel = panelView(screen);
        content_->addArrangedSubview(panel);
        panel->setVisible(false);
    }

    notice_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    line_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    primary_->setAccessibilityIdentifier(QStringLiteral("createOverlay.primary"));
    primary_->setPrimaryAction([this] { primaryTapped(); });
    // The configuration is changed as a copy and set back. The size becomes large here, in place
    // of the constructor's medium, which gives both buttons the same size setting.
    if (auto look = saveAll_->configuration()) {
        look->title = localized("Save All");
        look->size = SheetButtonConfiguration::Size::large;
        saveAll_->setConfiguration(std::move(look));
    }
    saveAll_->setAccessibilityIdentifier(QStringLiteral("createOverlay.saveAll"));
    saveAll_->setPrimaryAction([this] { saveAllTapped(); });
    saveAll_->setVisible(false);
    buttons_ = new ButtonsRow(saveAll_, primary_);
    // The trait registration below reports later changes of text size; this call sets the
    // arrangement for the size in force now. It needs buttons_, so it comes after the row is made.
    arrangeButtons();
    ui::registerForTraitChanges(root, ui::Trait::preferredContentSizeCategory,
                                [this](QWidget*, const ui::TraitCollection&) { arrangeButtons(); });

    bottom_ = new ui::StackView(root);
    bottom_->setAxis(ui::StackView::Axis::vertical);
    bottom_->setSpacing(bottomSpacing);
    bottom_->addArrangedSubview(notice_);
    bottom_->addArrangedSubview(line_);
    bottom_->addArrangedSubview(buttons_);
    notice_->setVisible(false);
    line_->setVisible(false);

    // The callback holds the model, not this controller, so it can still end the work if the
    // controller has gone by then.
    whenSheetDismissed(this, [model = viewModel_] { model->cancelWork(); });

    // A panel that grows or shrinks lays the sheet out again.
    class RelayoutOnChange final : public QObject {
    public:
        // Being a child of the root view, the filter is deleted along with the view it marks for
        // layout.
        explicit RelayoutOnChange(ui::View* root) : QObject(root), root_(root) {}

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Qt sends LayoutRequest to a widget when something inside it has changed its size
            // needs. layOut places these areas by hand, so without this a panel that grew would
            // keep its old frame and scroll range. Returning false lets the event go on to the
            // widget itself.
            if (event->type() == QEvent::LayoutRequest && root_)
                root_->setNeedsLayout();
            return false;
        }

    private:
        QPointer<ui::View> root_;
    };
    auto* relayout = new RelayoutOnChange(root);
    content_->installEventFilter(relayout);
    scroll_->contentView()->installEventFilter(relayout);
    bottom_->installEventFilter(relayout);

    // Bound last, because render uses the scroll view, the button row and the panels built above.
    bind(viewModel_->statePublisher().receiveOnMain().removeDuplicates(),
         [this](const Model::State& state) { render(state); });
}

// Done on appearing rather than on loading, because the sheet is reached through the navigation
// controller this screen sits in.
void CreateOverlayViewController::viewWillAppear(bool)
{
    // Escape anywhere in the stack closes the sheet as the user would.
    if (ui::SheetPresentationController* sheet = stackSheet())
        sheet->setDismissesOnEscape(true);
}

// Places the mode switch from the top and the bottom area from the foot, and gives the scroll view
// what is left. Example: at 390 by 700 with modes 36 high and a bottom area of 60, the modes end
// at 44, scrolling starts at 56, the bottom area starts at 700 - 8 - 60 = 632, and the scroll view
// is 632 - 8 - 56 = 568 high.
void CreateOverlayViewController::layOut()
{
    QWidget* root = view();
    const double width = root->width();
    const double height = root->height();
    const double inner = std::max(0.0, width - 2 * sheetSides);
    const double modesHeight = modes_->heightForWidth(int(inner));
    ui::setFrame(modes_, QRectF(sheetSides, modesTop, inner, modesHeight));
    const double bottomHeight = bottom_->sizeThatFits(QSizeF(inner, 0)).height();
    const double bottomTop = height - bottomMargin - bottomHeight;
    ui::setFrame(bottom_, QRectF(sheetSides, bottomTop, inner, bottomHeight));
    const double scrollTop = modesTop + modesHeight + modesToScroll;
    // In a very short sheet the two areas can meet; the clamp then gives the scroll view no height
    // instead of a negative one.
    ui::setFrame(scroll_, QRectF(0, scrollTop, width, std::max(0.0, bottomTop - scrollToBottom - scrollTop)));
    const double contentHeight = content_->sizeThatFits(QSizeF(inner, 0)).height();
    ui::setFrame(content_, QRectF(sheetSides, contentTop, inner, contentHeight));
    // The content size includes the margins above and below, so the panel's end can be scrolled
    // clear of the edge; the side margins are inside the full width, so nothing scrolls sideways.
    scroll_->setContentSize(QSizeF(width, contentTop + contentHeight + contentBottom));
}

// Stacks the buttons at accessibility text sizes. updateGeometry tells the enclosing stack that
// the row's height may have changed, setNeedsLayout moves the buttons inside it, and the root's
// layout then gives the bottom area its new height.
void CreateOverlayViewController::arrangeButtons()
{
    buttonsStacked_ = isAccessibilityCategory(ui::traitCollection(view()));
    auto* row = static_cast<ButtonsRow*>(buttons_);
    row->stacked = buttonsStacked_;
    row->updateGeometry();
    row->setNeedsLayout();
    if (QWidget* root = viewIfLoaded())
        static_cast<ui::View*>(root)->setNeedsLayout();
}

QWidget* CreateOverlayViewController::panelView(Screen screen) const
{
    switch (screen) {
    case Screen::words:
        return wordsPanel_->view;
    case Screen::waiting:
        return waitingPanel_->view;
    case Screen::result:
        return resultPanel_->view;
    case Screen::photoIntro:
        return photoIntro_->view;
    case Screen::card:
        return cardPanel_->view;
    }
    return nullptr;
}

// The count of images appears in the title just when the action is create and the batches show
// over the describe form; other cases take the general title. batchesShown is the same test as
// batchesVisible in updateBottom, so the two have to change together.
QString CreateOverlayViewController::primaryTitle(const Model::State& state)
{
    const Model::Primary primary = state.primary();
    const bool batchesShown = state.batches && state.mode == Model::Mode::describe &&
                              state.describe.phase.kind() == Model::DescribePhase::Kind::form;
    if (primary.kind() == Model::Primary::Kind::create && batchesShown)
        return CreateOverlayWords::batchCreateTitle(state.batches->imageCount(state.describe.models()));
    return CreateOverlayWords::primaryTitle(primary, state.destination);
}

// Besides choosing, this fills the chosen panel from the state, so the panel is up to date before
// render makes it visible. It runs for every rendered state, also when the screen stays the same;
// panels not chosen keep their earlier content. The photo intro takes nothing from the state.
CreateOverlayViewController::Screen CreateOverlayViewController::chooseScreen(const Model::State& state)
{
    using Kind = Model::DescribePhase::Kind;
    switch (state.mode) {
    case Model::Mode::text:
        cardPanel_->show(state);
        return Screen::card;
    case Model::Mode::photo:
        switch (state.photo.kind()) {
        case Model::PhotoPhase::Kind::empty:
        case Model::PhotoPhase::Kind::unreadable:
            return Screen::photoIntro;
        // Cutting shares the waiting panel with creating and opening. Moving between them keeps
        // the screen at waiting, so the panel is given new texts without being stopped or the page
        // scrolled back.
        case Model::PhotoPhase::Kind::cutting:
            waitingPanel_->show(CreateOverlayWords::primaryTitle(Model::Primary::cutting(), state.destination),
                                std::nullopt, std::nullopt);
            return Screen::waiting;
        case Model::PhotoPhase::Kind::result:
            resultPanel_->render(*state.photo.made(), state);
            return Screen::result;
        }
        break;
    case Model::Mode::describe:
        switch (state.describe.phase.kind()) {
        case Kind::creating: {
            const int seconds = state.describe.phase.seconds();
            waitingPanel_->show(CreateOverlayWords::primaryTitle(Model::Primary::creating(), state.destination),
                                localized("About %1 s. If you close this, it waits in Recent.").arg(seconds),
                                localized("About %1 seconds. If you close this, it waits in Recent.").arg(seconds));
            return Screen::waiting;
        }
        case Kind::result:
            resultPanel_->render(*state.describe.phase.made(), state);
            return Screen::result;
        case Kind::form:
            wordsPanel_->render(state);
            return Screen::words;
        case Kind::opening:
            waitingPanel_->show(std::nullopt, std::nullopt, std::nullopt);
            return Screen::waiting;
        }
        break;
    }
    // Reached just by a value outside the enums; the words panel is then shown as it last was.
    return Screen::words;
}

void CreateOverlayViewController::render(const Model::State& state)
{
    ++renders_;
    // Kept for primaryTapped, which acts on what the user was shown rather than on a newer state
    // not drawn yet.
    rendered_ = state;
    const bool saving = state.isSaving;
    // The lock follows state.isSaving, and is set on each render so that it is lifted again when
    // the save ends. state.batches->isSaving is a separate flag, which updateBottom uses for Save
    // All.
    if (ui::NavigationController* stack = navigation())
        stack->setModalInPresentation(saving);
    // Equal means out of step: enabled while saving, or disabled while not. The bar is refreshed
    // on such a change alone, not on every state.
    if (cancel_->isEnabled == saving) {
        cancel_->isEnabled = !saving;
        if (ui::NavigationController* stack = navigation())
            stack->navigationBar()->refreshItemStates();
    }
    const auto modes = Model::allModes();
    const int modeIndex = int(std::find(modes.begin(), modes.end(), state.mode) - modes.begin());
    modes_->select(modeIndex, true);

    const Screen screen = chooseScreen(state);
    // The work of a change of screen is done once per change. Repeating it for each state would
    // take the focus from a user who is typing and throw the page back to the top. shown_ is empty
    // before the first render, which therefore counts as a change.
    if (!shown_ || *shown_ != screen) {
        // An empty shown_ compares unequal to waiting, so the first render stops nothing.
        // chooseScreen has not called show on the panel in this pass, since the new screen is
        // another one.
        if (shown_ == Screen::waiting)
            waitingPanel_->stop();
        shown_ = screen;
        if (QWidget* focused = view()->focusWidget())
            focused->clearFocus();
        showPanel(screen);
        // The top of the content lies at minus the inset: with an inset of 10 the offset is -10,
        // while 0 would leave the first 10 points scrolled away.
        scroll_->setContentOffset(QPointF(0, -scroll_->adjustedContentInset().top), false);
        ui::postAccessibilityNotification(ui::AccessibilityNotification::layoutChanged, nullptr);
    }
    updateBottom(state);
    updateDetail(state);
    static_cast<ui::View*>(view())->setNeedsLayout();
}

void CreateOverlayViewController::showPanel(Screen screen)
{
    for (Screen each : {Screen::words, Screen::waiting, Screen::result, Screen::photoIntro, Screen::card})
        panelView(each)->setVisible(each == screen);
}

void CreateOverlayViewController::updateBottom(const Model::State& state)
{
    const bool batchesVisible = state.batches && state.mode == Model::Mode::describe &&
                                state.describe.phase.kind() == Model::DescribePhase::Kind::form;
    const Model::Primary primary = state.primary();
    if (auto look = primary_->configuration()) {
        look->title = primaryTitle(state);
        look->showsActivityIndicator = primary.isBusy();
        primary_->setConfiguration(std::move(look));
    }
    primary_->setEnabled(state.isPrimaryEnabled());

    // Save All stays through a batch save even if no tile is picked any more, so the row does not
    // change its layout halfway; it is just disabled until the save ends.
    const bool showsSaveAll =
        batchesVisible && (state.batches->isSaving || !state.batches->pickedTiles().empty());
    // isHidden equal to the wanted visibility means a change is due. isHidden tells whether the
    // button itself was hidden, whatever its ancestors are, and ButtonsRow makes the same test to
    // choose its layout; that is why the row is measured and laid out again here.
    if (saveAll_->isHidden() == showsSaveAll) {
        saveAll_->setVisible(showsSaveAll);
        buttons_->updateGeometry();
        static_cast<ui::View*>(buttons_)->setNeedsLayout();
    }
    saveAll_->setEnabled(batchesVisible && !state.batches->isSaving);
    line_->setText(localized("Closing drops unsaved ones; Recent keeps them 7 days."));
    line_->setVisible(showsSaveAll);

    // One label serves both problems and plain news, so the colour is set along with each text;
    // otherwise news after a problem would keep the problem's colour.
    if (const auto shown = state.shownNotice()) {
        notice_->setText(shown->text);
        notice_->setTextColor(shown->isProblem ? style_.colors.problem : style_.colors.secondaryText);
        notice_->setVisible(true);
    } else {
        notice_->setVisible(false);
    }
}

// Brings the stack in line with the state. A detail with a made picture is pushed once; a detail
// without one changes nothing; no detail pops the screen if it is still on top. Without a
// navigation controller nothing is pushed and detail_ stays null, so the next state tries again.
void CreateOverlayViewController::updateDetail(const Model::State& state)
{
    const bool hasDetail = state.batches && state.batches->detail;
    if (hasDetail && state.batches->detail->made) {
        if (detail_)
            return;
        ui::NavigationController* stack = navigation();
        if (!stack)
            return;
        auto* screen = new BatchDetailViewController(viewModel_, style_);
        // Set before the push, so a render that comes while the screen slides in finds it and does
        // not push a second one.
        detail_ = screen;
        if (QWidget* focused = view()->focusWidget())
            focused->clearFocus();
        stack->pushViewController(screen, true);
        return;
    }
    if (hasDetail)
        return;
    if (!detail_)
        return;
    // detail_ is also null once the screen has been deleted, as a QPointer clears itself. It is
    // cleared here before the pop, so whatever the pop sets off finds no detail. The test for the
    // top screen keeps a return the user already made from popping this screen as well.
    BatchDetailViewController* shownDetail = detail_;
    detail_ = nullptr;
    if (ui::NavigationController* stack = navigation(); stack && stack->topViewController() == shownDetail)
        stack->popViewController(true);
}

// Just passes the choice on; the panel changes when the model's new state reaches render. The
// focus is dropped first, so the field being edited finishes before the mode changes.
void CreateOverlayViewController::modeChanged()
{
    const auto index = modes_->selectedIndex();
    if (!index)
        return;
    if (QWidget* focused = view()->focusWidget())
        focused->clearFocus();
    viewModel_->setMode(Model::allModes()[std::size_t(*index)]);
}

// Does nothing before the first render. The four busy kinds have no action, so a tap that comes
// through during work is ignored.
void CreateOverlayViewController::primaryTapped()
{
    if (!rendered_)
        return;
    switch (rendered_->primary().kind()) {
    case Model::Primary::Kind::create:
        viewModel_->create();
        break;
    case Model::Primary::Kind::savePicked:
        viewModel_->savePicked();
        break;
    case Model::Primary::Kind::choosePhoto:
        viewModel_->choosePhoto();
        break;
    case Model::Primary::Kind::save:
        viewModel_->save();
        break;
    case Model::Primary::Kind::creating:
    case Model::Primary::Kind::opening:
    case Model::Primary::Kind::cutting:
    case Model::Primary::Kind::saving:
        break;
    }
}

void CreateOverlayViewController::saveAllTapped()
{
    if (QWidget* focused = view()->focusWidget())
        focused->clearFocus();
    viewModel_->saveAll();
}

// Cancel asks the model to close instead of dismissing the sheet itself.
void CreateOverlayViewController::cancelTapped() { viewModel_->close(); }

// Scrolls a widget of the words panel into view. It waits for a later turn of the main loop so
// that a change of size made in this turn is taken in first; by then the controller or the widget
// may be gone, hence the two checks. The widget has to lie inside the scroll view's content, as
// mapTo needs an ancestor.
void CreateOverlayViewController::reveal(QWidget* shown)
{
    QPointer<QWidget> target = shown;
    runtime::mainExecutor()->enqueue([this, alive = ui::watch(this), target] {
        if (!alive || !target || !scroll_)
            return;
        // Pending layout is carried out now, because the position and size read below would
        // otherwise be the old ones.
        static_cast<ui::View*>(view())->layoutIfNeeded();
        QWidget* content = scroll_->contentView();
        const QRectF area(target->mapTo(content, QPoint(0, 0)), QSizeF(target->size()));
        scroll_->scrollRectToVisible(area, true);
    });
}

// Disappearing alone does not end the work, since a pushed detail or crop screen also covers this
// one. Work ends if this controller or the navigation controller around it is being dismissed.
void CreateOverlayViewController::viewDidDisappear(bool)
{
    if (isBeingDismissed())
        viewModel_->cancelWork();
    else if (ui::NavigationController* stack = navigation(); stack && stack->isBeingDismissed())
        viewModel_->cancelWork();
}

ui::SheetPresentationController* CreateOverlayViewController::stackSheet() const
{
    ui::NavigationController* stack = navigation();
    return stack ? stack->sheetPresentationController() : nullptr;
}

// Goes through the sheet as a dismissal by the user, not through the model as Cancel does. False,
// with no sheet or a refusal, tells the caller that Escape was not handled.
bool CreateOverlayViewController::accessibilityPerformEscape()
{
    ui::SheetPresentationController* sheet = stackSheet();
    return sheet && sheet->dismissAsUser();
}

} // namespace YDCreateOverlay
