/*
 * Runs the auto-edit sheet's main page: it shows the model's options as labels, cards and row
 * groups and hands the user's taps back to the model. The widgets are made with the controller;
 * `viewDidLoad` places them, makes a first pass over them and then subscribes to the remote gate,
 * the model, the overlays and the reference library. `render` covers the text, cards, options and
 * button, while `drawReferenceGroup` covers the reference rows, which also depend on the library
 * and its posters.
 */
#include "Pellora/autoedit/AutoEditViewController.h"

#include "Pellora/autoedit/AutoEditPageView.h"
#include "PelloraUI/controls/PelloraFootnote.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/lists/PelloraSectionHeader.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/LifeToken.h"

#include <QObject>

#include <algorithm>

namespace Pellora {

using PelloraCore::OverlaysState;
using PelloraCore::ReferencePart;
using PelloraUI::PelloraGroupView;
using PelloraUI::PelloraLabel;
using PelloraUI::PelloraRow;
namespace PelloraType = PelloraUI::PelloraType;
using YDAutoEdits::AutoEditReference;
using YDAutoEdits::AutoEditViewModel;
using YDAutoEdits::RecutStart;
using YDDesignSystem::ColorTokens;

namespace {

// Deletes the widgets that never joined the view tree.
void deleteOrphans(std::initializer_list<QWidget*> widgets)
{
    // A widget with a parent is left to that parent, which deletes its children; null entries are
    // skipped.
    for (QWidget* widget : widgets)
        if (widget && !widget->parent())
            delete widget;
}

bool hasPart(const std::vector<ReferencePart>& parts, ReferencePart part)
{
    return std::find(parts.begin(), parts.end(), part) != parts.end();
}

} // namespace

// The widgets start without a parent and get one in `buildTree`. If the view is never loaded they
// have no other owner, which is why the destructor goes through them.
AutoEditViewController::AutoEditViewController(Inputs inputs) : inputs_(std::move(inputs))
{
    const auto& theme = inputs_.theme;
    summary_ = new PelloraLabel(theme, PelloraType::Style::headline, &ColorTokens::textPrimary);
    subtitle_ = new PelloraLabel(theme, PelloraType::Style::body, &ColorTokens::textSecondary);
    thisVersion_ = new RecutStartCard(theme, QObject::tr("This version"), QObject::tr("The same takes it was cut from"));
    allTakes_ = new RecutStartCard(theme, QObject::tr("All takes"), QObject::tr("All takes\u2026"));
    reference_ = new PelloraGroupView(theme, {});
    options_ = new PelloraGroupView(theme, {});
    button_ = new PelloraUI::PelloraButton(theme, QObject::tr("Auto Edit"), std::nullopt,
                                           PelloraUI::PelloraButton::Treatment::primary,
                                           PelloraUI::PelloraButton::Size::regular, [] {});
    line_ = new PelloraLabel(theme, PelloraType::Style::footnote, &ColorTokens::textSecondary);
}

AutoEditViewController::~AutoEditViewController()
{
    deleteOrphans({summary_, subtitle_, thisVersion_, allTakes_, reference_, options_, button_, line_});
}

void AutoEditViewController::viewDidLoad()
{
    auto* page = new AutoEditPageView;
    page->setAccessibilityIdentifier(QStringLiteral("autoEdit.sheet"));
    setView(page);
    subscriptions_.push_back(inputs_.theme.bindToView<ui::View>(page, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.secondaryScreenBackground);
    }));

    auto cancel = std::make_shared<ui::BarButtonItem>();
    cancel->title = QObject::tr("Cancel");
    cancel->primaryAction = ui::guarded(this, [this] {
        inputs_.viewModel->close();
    });
    navigationItem().leftBarButtonItem = cancel;

    button_->setAction(ui::guarded(this, [this] {
        tapButton();
    }));
    button_->setAccessibilityIdentifier(QStringLiteral("autoEdit.submit"));
    setDefaultButton(button_);
    line_->setTextAlignment(Qt::AlignHCenter);
    thisVersion_->setAccessibilityIdentifier(QStringLiteral("autoEdit.start.thisVersion"));
    thisVersion_->setPrimaryAction(ui::guarded(this, [this] {
        tapThisVersion();
    }));
    allTakes_->setAccessibilityIdentifier(QStringLiteral("autoEdit.start.allTakes"));
    allTakes_->setPrimaryAction(ui::guarded(this, [this] {
        tapAllTakes();
    }));
    reference_->setAccessibilityIdentifier(QStringLiteral("autoEdit.reference"));

    // The gate comes before the state is read below: when off, it removes a reference the model
    // was created with, ahead of the first draw.
    applyGate(inputs_.editsLikeAVideo.read());
    // Must run before the block below, which sets the visibility of `joined_` and `startSection_`,
    // both made in `buildTree`.
    buildTree(page);

    const auto state = inputs_.viewModel->state();
    // Which of the two layouts is shown is settled here once; later draws change texts and cards
    // but not these hidden flags. A re-cut hides the summary and shows the start cards, a first
    // edit does the opposite.
    if (state.recut) {
        summary_->setHidden(true);
        joined_->setHidden(true);
        subtitle_->setText(QObject::tr("Auto Edit cuts it again. \u201C%1\u201D stays as it is.").arg(state.recut->sourceName));
        subtitle_->setHidden(false);
        startSection_->setHidden(false);
    } else {
        subtitle_->setText(std::nullopt);
        subtitle_->setHidden(true);
        startSection_->setHidden(true);
    }
    drawCards(state.recut, state.isWorking);

    const auto model = inputs_.viewModel->statePublisher();
    const auto overlays = inputs_.overlays->statePublisher();
    const auto library = inputs_.references->statePublisher();
    subscriptions_.push_back(inputs_.editsLikeAVideo.changes.sink(ui::guarded(this, [this](bool on) {
            applyGate(on);
        })));
    subscriptions_.push_back(model.combineLatest(overlays).receiveOnMain().sink(
        ui::guarded(this, [this](const std::tuple<AutoEditViewModel::State, OverlaysState>& both) {
            render(std::get<0>(both), std::get<1>(both));
        })));
    // Only loaded lists pass: one still being fetched could be empty and would tell the model that
    // there are no references.
    subscriptions_.push_back(library.receiveOnMain()
                                 .filter([](const ReferenceLibrary::State& s) {
                                     return s.phase.kind == ReferenceLibrary::Phase::Kind::loaded;
                                 })
                                 .sink(ui::guarded(this, [this](const ReferenceLibrary::State& s) {
                                     libraryToModel(s);
                                 })));
    // The model and the overlays are cut down to what the group draws before duplicates are
    // dropped, so unrelated model changes do not rebuild the rows. The delivered values are
    // ignored because `drawReferenceGroup` reads the current state itself.
    subscriptions_.push_back(
        model.map([](const AutoEditViewModel::State& s) { return ReferenceCard::of(s); })
            .removeDuplicates()
            .receiveOnMain()
            .combineLatest(library.receiveOnMain(),
                           overlays.map([](const OverlaysState& s) { return hasOverlays(s); }).removeDuplicates().receiveOnMain())
            .sink(ui::guarded(this, [this](const auto&) {
                drawReferenceGroup();
            })));
    // With (true, false) the part is switched off, the model then yields (false, false) and the
    // condition no longer holds, so this does not loop. Overlays arriving later give (false,
    // true), which leaves the part off.
    subscriptions_.push_back(
        model.map([](const AutoEditViewModel::State& s) { return hasPart(s.referenceParts, ReferencePart::overlays); })
            .removeDuplicates()
            .receiveOnMain()
            .combineLatest(overlays.map([](const OverlaysState& s) { return hasOverlays(s); }).removeDuplicates().receiveOnMain())
            .sink([this, alive = ui::watch(this)](const std::tuple<bool, bool>& both) {
                // Copying overlays needs overlays of the user's own.
                if (alive && std::get<0>(both) && !std::get<1>(both))
                    inputs_.viewModel->setReferencePart(ReferencePart::overlays, false);
            }));
}

// `root` must be the `AutoEditPageView` made in `viewDidLoad`, as the cast is unchecked.
void AutoEditViewController::buildTree(ui::View* root)
{
    auto* page = static_cast<AutoEditPageView*>(root);
    const auto& theme = inputs_.theme;
    const auto& spacing = YDDesignSystem::spacing();
    ui::StackView* column = page->column();
    column->setSpacing(spacing.half);

    column->addArrangedSubview(summary_);
    joined_ = new PelloraUI::PelloraFootnote(theme, QObject::tr("Joined in the order you picked"));
    column->addArrangedSubview(joined_);
    column->addArrangedSubview(subtitle_);

    auto* section = new ui::StackView;
    section->setAxis(ui::StackView::Axis::vertical);
    section->setSpacing(spacing.half);
    section->addArrangedSubview(new PelloraUI::PelloraSectionHeader(theme, QObject::tr("Start from")));
    auto* cards = new ui::StackView;
    cards->setAxis(ui::StackView::Axis::horizontal);
    cards->setDistribution(ui::StackView::Distribution::fillEqually);
    cards->setAlignment(ui::StackView::Alignment::fill);
    cards->setSpacing(spacing.half);
    cards->addArrangedSubview(thisVersion_);
    cards->addArrangedSubview(allTakes_);
    section->addArrangedSubview(cards);
    startSection_ = section;
    column->addArrangedSubview(section);

    column->addArrangedSubview(reference_);
    column->addArrangedSubview(new PelloraUI::PelloraSectionHeader(theme, QObject::tr("Options")));
    column->addArrangedSubview(options_);
    column->addArrangedSubview(new PelloraUI::PelloraSectionHeader(theme, QObject::tr("Advanced")));
    // The row's action holds the model weakly, so an action that outlives the sheet does not keep
    // the model alive.
    std::weak_ptr<AutoEditViewModel> weakModel = inputs_.viewModel;
    advanced_ = new PelloraGroupView(theme, {PelloraRow::titleTrailing(QObject::tr("How long spoken overlays stay up"),
                                                                      PelloraRow::Trailing::of(PelloraRow::Trailing::Kind::chevron),
                                                                      [weakModel] {
                                                                          if (auto model = weakModel.lock())
                                                                              model->showAdvanced();
                                                                      })});
    column->addArrangedSubview(advanced_);
    column->addArrangedSubview(new PelloraUI::PelloraFootnote(theme, QObject::tr("Silence, retakes and unclear lines are always cut.")));
    for (QWidget* after : {joined_.data(), static_cast<QWidget*>(subtitle_.data()), startSection_.data(),
                           static_cast<QWidget*>(reference_.data()), static_cast<QWidget*>(options_.data())})
        column->setCustomSpacing(spacing.regularAndHalf, after);

    auto* bottom = new ui::StackView;
    bottom->setAxis(ui::StackView::Axis::vertical);
    bottom->setSpacing(spacing.half);
    bottom->addArrangedSubview(button_);
    bottom->addArrangedSubview(line_);
    page->setBottom(bottom);
}

// Serves the first read and each later change. Turning the gate off removes the chosen reference
// from the model, not just from sight, so that a choice the user cannot see does not go into the
// edit.
void AutoEditViewController::applyGate(bool on)
{
    reference_->setHidden(!on);
    if (on) {
        // `readsReferences_` is not cleared when the gate goes off, so switching off and on again
        // does not start the library a second time.
        if (!readsReferences_) {
            readsReferences_ = true;
            inputs_.references->start();
        }
    } else {
        inputs_.viewModel->removeReference();
    }
    if (auto* page = dynamic_cast<AutoEditPageView*>(viewIfLoaded()))
        page->setNeedsLayout();
}

void AutoEditViewController::render(const AutoEditViewModel::State& state, const OverlaysState& overlays)
{
    // `reference_` is hidden only by `applyGate`, so hidden means the gate is off. A reference
    // that reaches the model then is removed when its state is rendered, but not during a start:
    // `isWorking` puts it off to a later state.
    if (reference_->isHidden() && state.reference && !state.isWorking)
        inputs_.viewModel->removeReference();
    summary_->setText(AutoEditWords::summary(state));
    drawCards(state.recut, state.isWorking);
    options_->setRows(AutoEditWords::optionRows(state, inputs_.viewModel, hasOverlays(overlays), inputs_.openOverlays));

    const auto offer = AutoEditWords::offer(state);
    button_->setTitle(offer.title);
    // A re-cut from all takes cannot start until they are counted. With `allTakesCount` empty the
    // button shows loading and is disabled whatever the offer says; once there is a count, even 0,
    // the offer decides.
    const bool waiting =
        offer.isWaiting || (state.recut && state.recut->start == RecutStart::allTakes && !state.recut->allTakesCount);
    button_->setLoading(waiting);
    button_->setEnabled(offer.isEnabled && !waiting);
    buttonAction_ = offer.action;
    line_->setText(offer.line);
    line_->setHidden(!offer.line);
    if (auto* page = dynamic_cast<AutoEditPageView*>(viewIfLoaded()))
        page->setNeedsLayout();
}

void AutoEditViewController::drawCards(const std::optional<YDAutoEdits::RecutChoice>& recut, bool isWorking)
{
    if (!recut)
        return;
    thisVersion_->setEnabled(recut->canStartFromThisVersion && !isWorking);
    // An empty optional compares unequal to 0, so an unknown count leaves the card enabled, 0
    // disables it and 5 enables it. The user can thus choose all takes before the count arrives,
    // and the main button waits for it.
    allTakes_->setEnabled(!isWorking && recut->allTakesCount != 0);
    const QString detail = AutoEditWords::allTakesDetail(recut);
    if (detail != allTakes_->detailLabel()->text())
        allTakes_->setDetail(detail);
    thisVersion_->setSelected(recut->start == RecutStart::thisVersion);
    allTakes_->setSelected(recut->start == RecutStart::allTakes);
}

void AutoEditViewController::drawReferenceGroup()
{
    ++referenceDraws_;
    const auto state = inputs_.viewModel->state();
    std::optional<ReferenceItem> item;
    if (state.reference) {
        // The model keeps the chosen reference, the library its poster link. A reference the
        // library does not list leaves `item` empty, and the row is drawn without a poster.
        for (const auto& candidate : inputs_.references->state().items)
            if (candidate.id == state.reference->id) {
                item = candidate;
                break;
            }
    }
    std::optional<QImage> poster;
    if (item && item->posterURL && inputs_.posters) {
        // Made when a poster is first needed. When a load ends the callback draws the group again,
        // and this time `image` can answer from the cache.
        if (!posterLoads_) {
            auto posters = inputs_.posters;
            posterLoads_ = std::make_unique<ImageLoads<QString>>(
                [posters](const QString& key) { return posters->cached(key); }, ImageLoads<QString>::Miss::askAgain,
                ui::guarded(this, [this](const QString&) {
                    drawReferenceGroup();
                }));
        }
        // The item's id is the key, not its link, so a poster is still found when the link
        // changes. The task captures the cache and the link by value and not the controller, so it
        // can outlast it.
        poster = posterLoads_->image(item->id, [posters = inputs_.posters, url = *item->posterURL](QString key)
                                                   -> runtime::Task<std::optional<QImage>> {
            std::optional<QImage> image;
            try {
                image = co_await posters->image(key, url);
            } catch (...) {
                // A poster that does not load leaves the placeholder tone.
            }
            co_return image;
        });
    }
    const auto open = [this, alive = ui::watch(this)] {
        if (alive && inputs_.openReferences)
            inputs_.openReferences();
    };
    std::vector<PelloraRow> rows{AutoEditWords::referenceRow(state, item, poster, open, inputs_.viewModel)};
    for (auto& row : AutoEditWords::partRows(state, inputs_.viewModel, hasOverlays(inputs_.overlays->state())))
        rows.push_back(std::move(row));
    reference_->setRows(rows);
    if (auto* page = dynamic_cast<AutoEditPageView*>(viewIfLoaded()))
        page->setNeedsLayout();
}

// An empty list is passed on too: from a loaded library it means that no references are left.
void AutoEditViewController::libraryToModel(const ReferenceLibrary::State& library)
{
    std::vector<AutoEditReference> references;
    for (const auto& item : library.items)
        references.push_back(item.reference());
    inputs_.viewModel->referencesChanged(references);
}

void AutoEditViewController::tapThisVersion()
{
    // A tap on the card already chosen gives no haptic tick and no model call.
    const auto recut = inputs_.viewModel->state().recut;
    if (recut && recut->start == RecutStart::thisVersion)
        return;
    PelloraUI::PelloraHaptics::shared().play(PelloraUI::PelloraHaptic::tick);
    inputs_.viewModel->setRecutStart(RecutStart::thisVersion);
}

// Open to the user while the takes are still being counted; `render` then keeps the main button
// loading until the count is in.
void AutoEditViewController::tapAllTakes()
{
    const auto recut = inputs_.viewModel->state().recut;
    if (recut && recut->start == RecutStart::allTakes)
        return;
    PelloraUI::PelloraHaptics::shared().play(PelloraUI::PelloraHaptic::tick);
    inputs_.viewModel->setRecutStart(RecutStart::allTakes);
}

void AutoEditViewController::tapButton()
{
    // A new `Action` needs a case here, or its button does nothing when tapped.
    switch (buttonAction_) {
    case AutoEditWords::Offer::Action::make:
        inputs_.viewModel->start();
        break;
    }
}

} // namespace Pellora
