/*
 * Lists frameworks as tick rows, each with its extra fields in a block beneath, and a row on top
 * that stands for no tick at all. viewDidLoad makes the rows, blocks and editors once, from the
 * frameworks in the state at that moment, and files them by framework key; render looks them up by
 * key and updates them. Taps and typed values go to the model, and the screen follows when the new
 * state comes back. The binding is the last step of viewDidLoad, so a state it draws finds the
 * rows in place.
 */
#include "YDScripts/setup/FrameworkChoiceViewController.h"

#include "YDScripts/ScriptsWords.h"
#include "YDScripts/setup/ScriptFieldEditor.h"
#include "YDScripts/views/ScreenBar.h"
#include "YDScripts/views/ScriptsLayout.h"
#include "YDScripts/views/ScriptsScreenView.h"
#include "YDScripts/views/ScriptsStack.h"
#include "YDScripts/views/SheetPresentation.h"
#include "YDScripts/views/TickRow.h"

namespace YDScripts {

FrameworkChoiceViewController::FrameworkChoiceViewController(std::shared_ptr<FrameworkChoiceViewModel> viewModel,
                                                             ScriptsStyle style)
    : viewModel(std::move(viewModel)), style(std::move(style)), pickForMe_(new TickRow(this->style)), hint_(new ui::Label)
{
    hint_->setFont(this->style.fonts.footnote);
    hint_->setTextColor(this->style.colors.secondaryText);
    hint_->setNumberOfLines(0);
    hint_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::footnote);
    navigationItem().title = ScriptsWords::frameworks();
}

// The screen's own root view, made in place of the plain one (which nothing would own).
void FrameworkChoiceViewController::loadView() { setView(new ScriptsScreenView(style)); }

void FrameworkChoiceViewController::viewDidLoad()
{
    auto* root = static_cast<ScriptsScreenView*>(view());
    doneItem_ = makeBarItem(ScriptsWords::done(), ui::BarButtonItem::Style::done,
                            QStringLiteral("scripts.frameworks.done"), [this] {
                                // A field being typed in keeps what it holds: every keystroke was reported.
                                endEditing(view());
                                viewModel->done();
                            });
    navigationItem().rightBarButtonItems = {doneItem_};
    reloadBarItems(this);

    pickForMe_->setAccessibilityIdentifier(QStringLiteral("scripts.frameworks.pickForMe"));
    pickForMe_->setPrimaryAction([this] { viewModel->pickForMe(); });
    hint_->setText(ScriptsWords::upTo(FrameworkChoiceViewModel::tickLimit));
    auto* stack = ScriptsStack::vertical(spacing);
    stack->addArrangedSubview(pickForMe_);
    stack->setCustomSpacing(afterPickForMe, pickForMe_);
    stack->addArrangedSubview(hint_);
    for (const ScriptFrameworkDefinition& framework : viewModel->state().frameworks) {
        auto* row = new TickRow(style);
        row->setAccessibilityIdentifier(QStringLiteral("scripts.frameworks.") + framework.key);
        // The key is copied into the action, which is run long after the loop's framework is gone.
        row->setPrimaryAction([this, key = framework.key] { viewModel->toggle(key); });
        rows_[framework.key] = row;
        stack->addArrangedSubview(row);
        // The block is added right after its row, so the fields appear directly under the tick. A
        // framework without extras gets neither a block nor editors.
        if (!framework.extras.empty())
            stack->addArrangedSubview(makeExtras(framework));
    }
    pinEdges(embedInScroll(stack, margin), root);
    bind(viewModel->statePublisher().receiveOnMain().removeDuplicates(),
         [this](const FrameworkChoiceViewModel::State& state) { render(state); });
}

ScriptsStack* FrameworkChoiceViewController::makeExtras(const ScriptFrameworkDefinition& framework)
{
    auto* block = ScriptsStack::vertical(extrasSpacing);
    block->setLayoutMargins(extrasMargins);
    auto& editors = editors_[framework.key];
    for (const ScriptField& field : framework.extras) {
        // Both keys are copied into the callback, which outlives this call. Together they tell the
        // model which field of which framework changed, so two frameworks can use the same field
        // key.
        auto* editor = new ScriptFieldEditor(
            field, style, field.required,
            [this, fieldKey = field.key, frameworkKey = framework.key](std::optional<ScriptFieldValue> value) {
                viewModel->setExtra(std::move(value), fieldKey, frameworkKey);
            },
            [] {});
        editors[field.key] = editor;
        block->addArrangedSubview(editor);
    }
    // Stays hidden until render sees the framework ticked.
    block->hide();
    extras_[framework.key] = block;
    return block;
}

void FrameworkChoiceViewController::render(const FrameworkChoiceViewModel::State& state)
{
    // This row shows as ticked exactly when no framework is, so it needs no flag of its own.
    pickForMe_->configure(ScriptsWords::pickForMe(), std::nullopt, state.ticked.isEmpty(), true);
    // At the limit a ticked row gets true || false and stays usable, so its tick can be taken
    // away, while an unticked one gets false || false and is blocked until there is room.
    const bool full = state.ticked.size() >= FrameworkChoiceViewModel::tickLimit;
    for (const ScriptFrameworkDefinition& framework : state.frameworks) {
        const auto row = rows_.find(framework.key);
        // A framework that joined the state after the rows were made has no row and is passed
        // over.
        if (row == rows_.end())
            continue;
        const bool ticked = state.ticked.contains(framework.key);
        row->second->configure(framework.name,
                               framework.summary.isEmpty() ? std::nullopt : std::optional<QString>(framework.summary),
                               ticked, ticked || !full);
        if (const auto block = extras_.find(framework.key); block != extras_.end())
            block->second->setHidden(!ticked);
        const auto editors = editors_.find(framework.key);
        if (editors == editors_.end())
            continue;
        const auto values = state.extras.find(framework.key);
        for (const auto& [fieldKey, editor] : editors->second) {
            // Stays empty when the framework has no values or lacks this field; the editor is then
            // updated to no value with the empty origin.
            std::optional<ScriptFieldValue> value;
            if (values != state.extras.end())
                if (const auto found = values->second.find(fieldKey); found != values->second.end())
                    value = found->second;
            editor->update(value, value ? ScriptFieldOrigin::typed() : ScriptFieldOrigin::empty(), std::nullopt);
        }
    }
    if (doneItem_) {
        // Set before refreshBarItems, so that call works with the new value.
        doneItem_->isEnabled = state.isComplete();
        refreshBarItems(this);
    }
}

} // namespace YDScripts
