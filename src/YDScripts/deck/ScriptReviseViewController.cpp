/*
 * Gathers the instructions, and for a remix the ticked sources, and passes each change straight to
 * the view model. Cancel, typing, ticking and sending are calls on the model; titles, ticks, the
 * notice and the enabled states change only when `render` is given a state. `fittedHeight`
 * measures and `layOut` places the same five parts in the same order with the same insets and
 * gaps, so a part added to one must be added to the other and to the list in `viewDidLoad`.
 */
#include "YDScripts/deck/ScriptReviseViewController.h"

#include "YDControls/text/TextLimit.h"
#include "YDScripts/ScriptsWords.h"
#include "YDScripts/views/ScreenBar.h"
#include "YDScripts/views/ScriptsButton.h"
#include "YDScripts/views/ScriptsScreenView.h"
#include "YDScripts/views/ScriptsStack.h"
#include "PelloraUI/forms/ScriptsTextView.h"
#include "YDScripts/views/SheetHeaderView.h"
#include "YDScripts/views/SheetPresentation.h"
#include "YDScripts/views/TickRow.h"
#include "platform/ui/LifeToken.h"

#include <QPlainTextEdit>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace YDScripts {

// The parameter `style` has been moved into the base by the time the parts are built, so they must
// read the base's member through `this->style`.
ScriptReviseViewController::ScriptReviseViewController(std::shared_ptr<ScriptSetViewModel> viewModel,
                                                       ScriptsStyle style)
    : ScriptsSheetController(std::move(style)),
      viewModel(std::move(viewModel)),
      header_(new SheetHeaderView(this->style)),
      sources_(ScriptsStack::vertical(sourcesSpacing)),
      instructions_(this->style.textView(ScriptsWords::revisePlaceholder())),
      send_(this->style.actionButton(actionLook(this->style)))
{
}

void ScriptReviseViewController::viewDidLoad()
{
    ScriptsSheetController::viewDidLoad();
    QWidget* root = view();
    header_->cancel()->setPrimaryAction(ui::guarded(this, [this] {
        viewModel->closeRevise();
    }));
    instructions_->setAccessibilityLabel(ScriptsWords::revisePlaceholder());
    instructions_->setAccessibilityIdentifier(QStringLiteral("scripts.revise.instructions"));
    instructions_->textView()->setAccessibleName(ScriptsWords::revisePlaceholder());
    // A change past the limit is refused whole: what shows is what is sent.
    instructions_->shouldChange = [](const QString& current, ui::TextRange range, const QString& with) {
        return YDControls::TextLimit::fits(current, range, with, int(ScriptSetViewModel::instructionsLimit));
    };
    instructions_->didChange = ui::guarded(this, [this] {
        viewModel->setInstructions(instructions_->text());
    });
    send_->setAccessibilityIdentifier(QStringLiteral("scripts.revise.send"));
    send_->setPrimaryAction(ui::guarded(this, [this] {
        // Editing ends before the send, so the field is not left focused while `render` locks it.
        endEditing(view());
        viewModel->sendRevise();
    }));
    for (QWidget* part : std::initializer_list<QWidget*>{header_, sources_, instructions_, notice(), send_})
        ui::addSubview(root, part);
}

// Adds up the shown parts and the gaps between them. Parts of 20, 100 and 44 give 164 plus two
// gaps and both insets, rounded up so that no fraction is cut off. With nothing shown the gap
// count stays at zero instead of going to minus one.
double ScriptReviseViewController::fittedHeight(double width) const
{
    const double inner = std::max(0.0, width - 2 * sideInset);
    double height = topInset + bottomInset;
    int shown = 0;
    for (QWidget* part : std::initializer_list<QWidget*>{header_, sources_, instructions_, notice(), send_}) {
        if (part->isHidden())
            continue;
        height += ui::fittingSize(part, inner).height();
        ++shown;
    }
    return std::ceil(height + stackSpacing * std::max(0, shown - 1));
}

// Does nothing until the view is loaded, and does not load it.
void ScriptReviseViewController::layOut()
{
    QWidget* root = viewIfLoaded();
    if (!root)
        return;
    const double width = std::max(0.0, root->width() - 2 * sideInset);
    const std::vector<QWidget*> column{header_, sources_, instructions_, notice(), send_};
    double others = 0;
    int shown = 0;
    for (QWidget* part : column) {
        if (part == instructions_ || part->isHidden())
            continue;
        others += ui::fittingSize(part, width).height();
        ++shown;
    }
    // The instructions take what the others leave above the sheet's bottom edge, never
    // less than their own least height.
    const double spacing = stackSpacing * shown;
    const double textHeight = std::max(ui::fittingSize(instructions_, width).height(),
                                       root->height() - topInset - bottomInset - others - spacing);
    double y = topInset;
    for (QWidget* part : column) {
        if (part->isHidden())
            continue;
        const double height = part == instructions_ ? textHeight : ui::fittingSize(part, width).height();
        ui::setFrame(part, QRectF(sideInset, y, width, height));
        y += height + stackSpacing;
    }
}

// A state without a revise leaves the sheet as it was last drawn.
void ScriptReviseViewController::render(const ScriptSetViewModel::State& state)
{
    if (!state.revise)
        return;
    const ScriptSetViewModel::Revise& revise = *state.revise;
    const bool remix = revise.kind == ScriptSetViewModel::ReviseKind::remix;
    header_->title()->setText(ScriptsWords::reviseLines(remix, state.picked.size()));

    // Rows are made once, from the first list that is not empty; later calls only configure them
    // again, so their tick actions are set a single time.
    if (sourceRows_.empty() && !revise.sources.empty()) {
        for (const ScriptSetViewModel::RemixSource& source : revise.sources) {
            auto* row = new TickRow(style);
            row->setAccessibilityIdentifier(QStringLiteral("scripts.revise.source.")
                                            + source.id.toString(QUuid::WithoutBraces).toLower());
            // The id is captured by value because `source` refers into a state that need not
            // outlive this call.
            row->setPrimaryAction(ui::guarded(this, [this, id = source.id] {
                viewModel->toggleSource(id);
            }));
            sourceRows_[source.id] = row;
            sources_->addArrangedSubview(row);
        }
    }
    for (const ScriptSetViewModel::RemixSource& source : revise.sources) {
        const auto row = sourceRows_.find(source.id);
        if (row == sourceRows_.end())
            continue;
        const bool ticked = std::find(revise.ticked.begin(), revise.ticked.end(), source.id) != revise.ticked.end();
        // The hook leads with the name after it; a source without a hook leads with its name and
        // has no second text.
        if (source.hook.isEmpty())
            row->second->configure(source.name, std::nullopt, ticked, !revise.isSending);
        else
            row->second->configure(source.hook, source.name, ticked, !revise.isSending);
    }
    sources_->setHidden(revise.sources.empty());

    // The field being typed in is left alone, so a state that arrives late cannot overwrite newer
    // typing.
    if (!instructions_->isFirstResponder() && instructions_->text() != revise.instructions)
        instructions_->setText(revise.instructions);
    instructions_->setEditable(!revise.isSending);

    send_->setTitle(remix ? ScriptsWords::remix() : ScriptsWords::rewrite());
    send_->setShowsActivityIndicator(revise.isSending);
    // A remix needs at least one ticked source, while a rewrite can go with none; neither can be
    // sent again while a send is running.
    send_->setEnabled(!revise.isSending && (!remix || !revise.ticked.empty()));

    const QString words = state.notice ? ScriptsWords::failure(*state.notice) : QString();
    notice()->setText(words);
    // An empty notice is hidden and not just blank, because both height calculations skip hidden
    // parts and so leave no gap for it.
    notice()->setHidden(words.isEmpty());
    // Set on every call, so the sheet can be dismissed again once a state says the send is over.
    setRefusesDismissal(this, revise.isSending);
    // New words or a notice can change the heights, so the parts must be placed again.
    if (QWidget* root = viewIfLoaded())
        static_cast<ui::View*>(root)->setNeedsLayout();
}

// A sheet dismissed without Cancel reports to the model by the same call that Cancel makes.
void ScriptReviseViewController::sheetDidDismiss(ui::SheetPresentationController*) { viewModel->closeRevise(); }

} // namespace YDScripts
