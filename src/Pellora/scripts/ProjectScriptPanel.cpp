/*
 * Shows one project's script as a stack of cards and links, and decides which of them are visible
 * from three inputs: the project's own script, the state of the scripts entry, and the gate
 * `writesScripts`. The constructor builds every view once; later changes only hide, show or
 * retitle them in `showEntry`, which `setScript`, `gateChanged` and the entry's state subscription
 * all end in. Subscribing and starting the entry wait until the panel is in a window. `redrawn` is
 * called after changes of gate or entry state, not after `setScript`, whose caller already knows.
 */
#include "Pellora/scripts/ProjectScriptPanel.h"

#include "Pellora/scripts/ScriptEditorViewModel.h"
#include "PelloraUI/lists/PelloraSectionHeader.h"
#include "YDScripts/entry/ScriptsEntryView.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/Traits.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>

namespace Pellora {

using PelloraUI::PelloraButton;
using PelloraUI::PelloraLabel;
namespace PelloraType = PelloraUI::PelloraType;
using YDDesignSystem::ColorTokens;

namespace {

QString panelText(const char* text) { return QCoreApplication::translate("ProjectScriptPanel", text); }

PelloraButton* linkButton(const YDDesignSystem::ComponentTheme& theme, const QString& title, std::function<void()> action)
{
    return new PelloraButton(theme, title, std::nullopt, PelloraButton::Treatment::text, PelloraButton::Size::small,
                             std::move(action));
}

// Relies on the categories being ordered by size: accessibilityMedium and everything above it
// counts.
bool isAccessibilityText(ui::ContentSizeCategory category)
{
    return category >= ui::ContentSizeCategory::accessibilityMedium;
}

} // namespace

ProjectScriptPanel::ProjectScriptPanel(const YDDesignSystem::ComponentTheme& theme,
                                       std::shared_ptr<ScriptsFactory::ProjectScripts> scripts,
                                       RemoteSetting<bool> writesScripts, std::function<void()> editScript)
    : scripts(std::move(scripts)), writesScripts(std::move(writesScripts)), editScript_(std::move(editScript))
{
    // The parameters `scripts` and `writesScripts` are moved from by now and hide the members of
    // the same name, so the body has to reach the members through `this->`.
    setAccessibilityIdentifier(QStringLiteral("project.script"));
    const auto& spacing = YDDesignSystem::spacing();
    const auto edit = [this, alive = ui::watch(this)] {
        if (alive && editScript_)
            editScript_();
    };
    // Actions on the entry: nothing without one.
    const auto onEntry = [this, alive = ui::watch(this)](void (YDScripts::ScriptsEntryViewModel::*action)()) {
        // Entry and view model are looked up when the link is pressed, not when it is built, so
        // one closure shape serves all three links and a press without an entry does nothing.
        return [this, alive, action] {
            if (alive && this->scripts && this->scripts->viewModel)
                (this->scripts->viewModel.get()->*action)();
        };
    };

    scriptCard_ = new PelloraUI::PelloraScriptCard(theme, panelText("Script"), panelText("Edit"), edit);
    scriptCard_->setAccessibilityIdentifier(QStringLiteral("project.script.card"));
    // Without scripts `writeCard_` stays unset, hence the null checks wherever it is used.
    if (this->scripts)
        writeCard_ = makeWriteCard(theme);

    productName_ = new PelloraLabel(theme, PelloraType::Style::headline, &ColorTokens::textPrimary);
    productName_->setNumberOfLines(2);
    auto* productWord = new PelloraLabel(theme, PelloraType::Style::footnote, &ColorTokens::textSecondary);
    productWord->setText(panelText("Product"));
    auto* productText = new ui::StackView;
    productText->setAxis(ui::StackView::Axis::vertical);
    productText->setSpacing(spacing.quarter);
    productText->addArrangedSubview(productWord);
    productText->addArrangedSubview(productName_);
    editProduct_ = linkButton(theme, panelText("Edit"), onEntry(&YDScripts::ScriptsEntryViewModel::editProduct));
    editProduct_->setAccessibilityIdentifier(QStringLiteral("project.script.editProduct"));
    auto* productRow = new ui::StackView;
    productRow->setAxis(ui::StackView::Axis::horizontal);
    productRow->setAlignment(ui::StackView::Alignment::center);
    productRow->setSpacing(spacing.threeQuarters);
    productRow->addArrangedSubview(productText);
    productRow->addArrangedSubview(editProduct_);
    // The button keeps its natural width; the text column takes the rest.
    productRow->setFlexibleView(productText);
    productCard_ = new PelloraUI::PelloraCardView(theme, PelloraUI::PelloraCardView::Style::plain, productRow,
                                                  PelloraUI::PelloraCardView::standardInsets());
    productCard_->setAccessibilityIdentifier(QStringLiteral("project.script.product"));

    // The title is empty here because it carries a count; `showEntry` fills it in.
    moreSaved_ = linkButton(theme, QString(), onEntry(&YDScripts::ScriptsEntryViewModel::showSaved));
    moreSaved_->setAccessibilityIdentifier(QStringLiteral("project.script.saved"));
    writeScripts_ = linkButton(theme, panelText("Write Scripts"), onEntry(&YDScripts::ScriptsEntryViewModel::write));
    writeScripts_->setAccessibilityIdentifier(QStringLiteral("project.script.write"));
    links_ = new ui::StackView;
    links_->setAlignment(ui::StackView::Alignment::center);
    links_->setSpacing(spacing.regular);
    links_->addArrangedSubview(moreSaved_);
    links_->addArrangedSubview(writeScripts_);
    // `links_` changes axis with the text size, so it sits in a vertical row of its own that keeps
    // it centred and can be hidden as a whole.
    linksRow_ = new ui::StackView;
    linksRow_->setAxis(ui::StackView::Axis::vertical);
    linksRow_->setAlignment(ui::StackView::Alignment::center);
    linksRow_->addArrangedSubview(links_);

    stack_ = new ui::StackView(this);
    stack_->setAxis(ui::StackView::Axis::vertical);
    stack_->setSpacing(12);
    stack_->addArrangedSubview(productCard_);
    stack_->addArrangedSubview(scriptCard_);
    if (writeCard_)
        stack_->addArrangedSubview(writeCard_);
    stack_->addArrangedSubview(linksRow_);
    stack_->setCustomSpacing(spacing.quarter, scriptCard_);

    placeLinks();
    ui::registerForTraitChanges(this, ui::Trait::preferredContentSizeCategory, ui::guarded(this, [this](QWidget*, const ui::TraitCollection&) {
        placeLinks();
    }));
    // The gate is read before `setScript`, which ends in `showEntry` and depends on it; all views
    // must exist by then too. A setting without a `read` function counts as off.
    isGateOn_ = this->writesScripts.read ? this->writesScripts.read() : false;
    setScript(std::nullopt);
}

// Builds the card that takes the script card's place while there is no script: a header with an
// Add button that opens the same editor, above the entry's own view. Reads `scripts`, so it may
// only be called when that is set.
PelloraUI::PelloraCardView* ProjectScriptPanel::makeWriteCard(const YDDesignSystem::ComponentTheme& theme)
{
    auto* add = linkButton(theme, panelText("Add"), [this, alive = ui::watch(this)] {
        if (alive && editScript_)
            editScript_();
    });
    add->setAccessibilityIdentifier(QStringLiteral("project.script.add"));
    auto* stack = new ui::StackView;
    stack->setAxis(ui::StackView::Axis::vertical);
    stack->setSpacing(YDDesignSystem::spacing().half);
    stack->addArrangedSubview(new PelloraUI::PelloraSectionHeader(theme, panelText("Script"), add));
    stack->addArrangedSubview(new YDScripts::ScriptsEntryView(scripts->viewModel, scripts->style));
    auto* card = new PelloraUI::PelloraCardView(theme, PelloraUI::PelloraCardView::Style::plain, stack,
                                                PelloraUI::PelloraCardView::standardInsets());
    card->setAccessibilityIdentifier(QStringLiteral("project.script.writeCard"));
    return card;
}

// Puts the links below each other at accessibility text sizes and side by side otherwise. Runs
// once at construction and again on each text size change; layout is requested only if the axis
// really changes.
void ProjectScriptPanel::placeLinks()
{
    const bool stacked = isAccessibilityText(traitCollection().preferredContentSizeCategory);
    const auto axis = stacked ? ui::StackView::Axis::vertical : ui::StackView::Axis::horizontal;
    if (links_->axis() != axis) {
        links_->setAxis(axis);
        setNeedsLayout();
    }
}

std::optional<ProjectScriptPanel::Entry> ProjectScriptPanel::currentEntry() const
{
    if (!scripts || !scripts->viewModel)
        return std::nullopt;
    return scripts->viewModel->state();
}

// An empty string still counts as a script here: only nullopt switches the card to its Add wording
// and lets the write card appear.
void ProjectScriptPanel::setScript(const std::optional<QString>& script)
{
    script_ = script;
    if (script)
        scriptCard_->update(displayScript(*script), panelText("Edit"),
                            panelText("Shows in the teleprompter and guides the auto edit."));
    else
        scriptCard_->update(std::nullopt, panelText("Add"),
                            panelText("Write what you’ll say. It shows in the teleprompter and guides the auto edit."));
    // The script decides between the two cards, so the entry's part is worked out again from its
    // present state.
    showEntry(currentEntry());
}

// Derives all visibility from scratch, so calls may come in any order. Gate on, entry ready, no
// script: only the write card shows. With a script, a named product, 3 more saved and a used
// script id: the script card, the product card, "3 more saved" and Write Scripts show. Gate off or
// no entry: only the script card.
void ProjectScriptPanel::showEntry(const std::optional<Entry>& given)
{
    using Kind = YDScripts::ScriptsEntryViewModel::Load::Kind;
    // With the gate off the panel behaves as if there were no entry.
    const std::optional<Entry> entry = isGateOn_ ? given : std::nullopt;
    const bool available = entry && entry->load.kind != Kind::unavailable;
    // Exactly one of the two cards is visible: the script card is hidden under the very condition
    // that shows the write card. Any load kind but unavailable is enough, so the write card is
    // there before the entry is ready.
    const bool showsWrite = available && !script_;
    if (writeCard_)
        writeCard_->setHidden(!showsWrite);
    scriptCard_->setHidden(showsWrite);
    // The product and the links only accompany the script card, so they stay hidden while the
    // write card shows, even with a ready entry.
    const bool ready = entry && entry->load.kind == Kind::ready && !showsWrite;
    const std::optional<QString> name = entry && entry->product ? entry->product->name() : std::nullopt;
    productName_->setText(name);
    productCard_->setHidden(!(ready && name));
    const int count = entry ? entry->moreSavedCount() : 0;
    moreSaved_->setTitle(panelText("%1 more saved").arg(QLocale().toString(count)));
    moreSaved_->setHidden(!(ready && count > 0));
    writeScripts_->setHidden(!(ready && entry->usedScriptId()));
    // Must follow the two link updates above, since it reads their hidden flags.
    linksRow_->setHidden(moreSaved_->isHidden() && writeScripts_->isHidden());
    stack_->setNeedsLayout();
    setNeedsLayout();
    updateGeometry();
}

// May run many times as the panel is hidden and shown again; `didMoveToWindow` does its work only
// once.
void ProjectScriptPanel::showEvent(QShowEvent* event)
{
    ui::View::showEvent(event);
    if (window() && window()->isVisible())
        didMoveToWindow();
}

void ProjectScriptPanel::startEntry()
{
    if (!scripts || scripts->isStarted)
        return;
    // The flag lives in the shared `scripts`, not in the panel, so another panel given the same
    // object does not start the entry again. It is set before `start()`, so a call arriving during
    // the start returns early.
    scripts->isStarted = true;
    scripts->viewModel->start();
}

void ProjectScriptPanel::didMoveToWindow()
{
    // A non-empty `subscriptions_` marks the set-up as done; a second pass would handle each
    // change twice.
    if (!subscriptions_.empty() || !scripts || !scripts->viewModel)
        return;
    // With the gate off the entry is left unstarted; `gateChanged` starts it once the gate opens.
    if (isGateOn_)
        startEntry();
    subscriptions_.push_back(writesScripts.changes.sink(ui::guarded(this, [this](bool on) {
        gateChanged(on);
    })));
    subscriptions_.push_back(scripts->viewModel->statePublisher().receiveOnMain().removeDuplicates().sink(
        ui::guarded(this, [this](const Entry& entry) {
            // `redrawn` comes last, so its listener finds the views already updated.
            showEntry(entry);
            if (redrawn)
                redrawn();
        })));
}

void ProjectScriptPanel::gateChanged(bool on)
{
    // A repeated value is dropped, so it causes neither a redraw nor a `redrawn` call.
    if (on == isGateOn_)
        return;
    isGateOn_ = on;
    // Closing the gate does not stop a started entry: it only hides what the entry adds, and
    // reopening shows its current state.
    if (on)
        startEntry();
    showEntry(currentEntry());
    if (redrawn)
        redrawn();
}

} // namespace Pellora
