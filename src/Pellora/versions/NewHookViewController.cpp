/*
 * Draws the view model's state and sends taps back to it. viewDidLoad() builds the column once;
 * after that each published state goes through render(), which either fills the column or hides it
 * and lets renderStatus() explain why there is nothing to pick. Taps call select, make, retry or
 * cancel on the model and change no view here, so the screen moves on only when a new state
 * arrives. A poster that finishes loading also leads back to render(), with the state of that
 * moment.
 */
#include "Pellora/versions/NewHookViewController.h"

#include "Pellora/common/parts/SheetColumnView.h"
#include "PelloraUI/lists/PelloraSectionHeader.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/LifeToken.h"

#include <QCoreApplication>
#include <QPointer>

namespace Pellora {

using YDAutoEdits::HookTake;
using HookPhase = YDAutoEdits::NewHookViewModel::State::Phase;

namespace {

QString hookWords(const char* text) { return QCoreApplication::translate("NewHookViewController", text); }

} // namespace

// The views are made here rather than in viewDidLoad(), so the accessors return them before the
// view loads. The button's closure copies viewModel_, which is declared first and therefore
// already set; it holds the model, not this controller.
NewHookViewController::NewHookViewController(std::shared_ptr<YDAutoEdits::NewHookViewModel> viewModel,
                                             const PelloraUI::ComponentTheme& theme,
                                             std::shared_ptr<PosterStoreProtocol> posters)
    : viewModel_(std::move(viewModel))
    , theme_(theme)
    , posters_(std::move(posters))
    , current_(new PelloraUI::PelloraGroupView(theme, {}))
    , others_(new PelloraUI::PelloraGroupView(theme, {}))
    , copyName_(new PelloraUI::PelloraFootnote(theme, QString()))
    , button_(new PelloraUI::PelloraButton(theme, QString(), std::nullopt, PelloraUI::PelloraButton::Treatment::primary,
                                           PelloraUI::PelloraButton::Size::regular,
                                           [model = viewModel_] { model->make(); }))
    , status_(new PelloraUI::PelloraStateView(theme))
{
    navigationItem().title = hookWords("New Hook");
}

// Two hexadecimal digits give 0 to 255: an id starting "3f" gives 63, one starting "zz" does not
// parse and gives 0. The length test is needed because "a" alone would parse as 10.
int NewHookViewController::placeholderTone(const QString& clipId)
{
    bool ok = false;
    const int tone = clipId.left(2).toInt(&ok, 16);
    return ok && clipId.size() >= 2 ? tone : 0;
}

// Built on first use, then kept for the controller's life. The arrival callback ignores which clip
// came in and redraws everything from the model's current state, since the rows may have changed
// while the poster loaded.
ImageLoads<QString>& NewHookViewController::posterLoads()
{
    if (!posterLoads_) {
        posterLoads_.emplace(
            [posters = posters_](const QString& clipId) { return posters->cachedPoster(clipId); },
            ImageLoads<QString>::Miss::stopAsking, ui::guarded(this, [this](const QString&) {
                render(viewModel_->state());
            }));
    }
    return *posterLoads_;
}

void NewHookViewController::viewDidLoad()
{
    auto cancel = std::make_shared<ui::BarButtonItem>();
    cancel->title = hookWords("Cancel");
    // cancelEnabled_ is read at the tap, so render() can turn the button off without touching the
    // bar item; alive is tested first because the item may outlast the controller.
    cancel->primaryAction = [this, alive = ui::watch(this)] {
        if (alive && cancelEnabled_)
            viewModel_->cancel();
    };
    navigationItem().leftBarButtonItem = cancel;
    // Must come before the first render(), which uses story_, and story_ is null until layOut()
    // sets it.
    layOut();
    subscriptions_.add(viewModel_->statePublisher().receiveOnMain().removeDuplicates().sink(
        [this](const YDAutoEdits::NewHookViewModel::State& state) {
            render(state);
        }));
    // Draws at once, so the first picture does not depend on the publisher sending a value on
    // subscription.
    render(viewModel_->state());
}

void NewHookViewController::layOut()
{
    const auto& spacing = YDDesignSystem::spacing();
    auto* body = new SheetColumnView(button_);
    story_ = body->column();
    story_->setSpacing(spacing.half);
    auto* lede = new PelloraUI::PelloraFootnote(theme_, hookWords("Only the opening line changes. Pick another take of it."));
    for (QWidget* view : std::initializer_list<QWidget*>{
             lede, new PelloraUI::PelloraSectionHeader(theme_, hookWords("In this edit")), current_,
             new PelloraUI::PelloraSectionHeader(theme_, hookWords("Other takes")), others_, copyName_})
        story_->addArrangedSubview(view);
    story_->setCustomSpacing(spacing.regular, lede);
    story_->setCustomSpacing(spacing.regularAndHalf, current_);
    // The status view lies over the column instead of being a part of it; render() shows one and
    // hides the other.
    body->setOverlay(status_);
    setView(body);
    subscriptions_.add(theme_.bindToView<ui::View>(body, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.secondaryScreenBackground);
    }));
}

PelloraUI::PelloraRow NewHookViewController::takeRow(const HookTake& take, QString title)
{
    PelloraUI::PelloraRow row;
    row.title = std::move(title);
    row.titleColor = &YDDesignSystem::ColorTokens::textPrimary;
    row.titleStyle = PelloraUI::PelloraType::Style::nameSmall;
    if (!take.quote.isEmpty())
        row.subtitle = QStringLiteral("“") + take.quote + QStringLiteral("”");
    row.subtitleLook = PelloraUI::PelloraRow::SubtitleLook::spoken;
    // Asking for the image also starts its load if needed. Until one is there the row gets an
    // empty image and the tone taken from the clip id, and posterLoads() brings the row back
    // through here later.
    const auto poster = posterLoads().image(take.clipId, [posters = posters_](QString clipId) {
        return posters->poster(clipId);
    });
    row.leading = PelloraUI::PelloraRow::Leading::makePoster(poster.value_or(QImage()), placeholderTone(take.clipId),
                                                             PelloraUI::PelloraRow::PosterSize::small);
    return row;
}

// Sorts the state into three cases: no choice shows the status view, a choice in the choosing
// phase shows live rows, and a choice in another phase means the copy is being made, so the same
// rows appear locked. The rows are rebuilt on every call, so nothing from an earlier state lingers
// in them.
void NewHookViewController::render(const YDAutoEdits::NewHookViewModel::State& state)
{
    const auto choice = state.phase.currentChoice();
    const bool making = choice && !state.phase.isChoosing();
    // The presented controller is the parent navigation controller, so the block on swiping must
    // be set there as well as on this screen. Both are set on every render, which also lifts the
    // block when making ends.
    if (auto* presented = parentViewController())
        presented->setModalInPresentation(making);
    setModalInPresentation(making);
    cancelEnabled_ = !making;

    story_->setHidden(!choice);
    button_->setHidden(!choice);
    status_->setHidden(choice.has_value());
    if (!choice) {
        renderStatus(state.phase);
        return;
    }
    // The current take gets no action, so it cannot be picked. Number 2 reads "Take 2 · Hook A" in
    // English, with digits in the user's locale.
    current_->setRows({takeRow(choice->current,
                               hookWords("Take %1 · Hook A").arg(QLocale().toString(choice->current.number)))});
    std::vector<PelloraUI::PelloraRow> rows;
    for (const auto& take : choice->others) {
        auto row = takeRow(take, hookWords("Take %1").arg(QLocale().toString(take.number)));
        row.trailing = PelloraUI::PelloraRow::Trailing::makeSelection(take.id == choice->selected);
        row.accessibilityHint = hookWords("Makes the copy open with this take");
        // Leaving the action out is what locks a row while the copy is made.
        if (!making)
            row.action = ui::guarded(this, [this, id = take.id] {
                viewModel_->select(id);
            });
        rows.push_back(std::move(row));
    }
    others_->setRows(rows);
    if (const auto name = state.copyName())
        copyName_->label()->setText(hookWords("Saved as “") + *name + hookWords("” next to the original."));
    else
        copyName_->label()->setText(std::nullopt);
    button_->setTitle(hookWords("Make Hook ") + choice->letter());
    button_->setLoading(making);
    button_->setEnabled(!making);
    // New rows and texts can change the heights. Before the view loads the cast gives null and
    // this is skipped.
    if (auto* body = dynamic_cast<ui::View*>(viewIfLoaded()))
        body->setNeedsLayout();
}

// Called by render() only when the phase has no choice. Loading and empty show no retry: the first
// is still under way, and the second asks for more takes instead. The other two offer it, and
// retry() goes to the model, whose next state redraws the sheet.
void NewHookViewController::renderStatus(const HookPhase& phase)
{
    using State = PelloraUI::PelloraStateView::State;
    const PelloraUI::PelloraAction retry{hookWords("Try Again"), ui::guarded(this, [this] {
                                             viewModel_->retry();
                                         })};
    switch (phase.kind) {
    case HookPhase::Kind::loading:
        status_->setState(State::loading(hookWords("Looking for other takes…")));
        break;
    case HookPhase::Kind::unfinished:
        status_->setState(State::failed(hookWords("Couldn’t open this edit"), hookWords("This edit isn’t finished yet."), retry));
        break;
    case HookPhase::Kind::empty:
        status_->setState(State::noResults(
            PelloraUI::PelloraSymbol::copy, hookWords("No other takes of the first line"),
            hookWords("Film or pick more takes of it, then start a new version from the video.")));
        break;
    case HookPhase::Kind::failed:
        status_->setState(State::failed(hookWords("Couldn’t open this edit"), phase.message, retry));
        break;
    default:
        break;
    }
    if (auto* body = dynamic_cast<ui::View*>(viewIfLoaded()))
        body->setNeedsLayout();
}

} // namespace Pellora
