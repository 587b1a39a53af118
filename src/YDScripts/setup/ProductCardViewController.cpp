/*
 * Builds the product form once and then redraws it from the model's states. User actions go to the
 * model, and their effect comes back through render, which updates the editors, the More section,
 * the bar items, the notice and the brief sheet. The editors must exist before the binding starts,
 * since render finds them by field key. The brief sheet follows the state too: syncBriefSheet
 * presents, redraws or dismisses it depending on whether the model's brief is set.
 */
#include "YDScripts/setup/ProductCardViewController.h"

#include "YDScripts/ScriptsWords.h"
#include "YDScripts/setup/BriefViewController.h"
#include "YDScripts/setup/ScriptFieldEditor.h"
#include "YDScripts/views/ScreenBar.h"
#include "YDScripts/views/ScriptsButton.h"
#include "YDScripts/views/ScriptsLayout.h"
#include "YDScripts/views/ScriptsScreenView.h"
#include "YDScripts/views/ScriptsStack.h"
#include "YDScripts/views/SheetPresentation.h"
#include "platform/ui/SheetPresentationController.h"

#include <QPointer>
#include <QTimer>

namespace YDScripts {

// The style parameter is moved into the member first, so the later initialisers must read
// this->style; this relies on style being declared before the views in the class.
ProductCardViewController::ProductCardViewController(std::shared_ptr<ProductCardViewModel> viewModel,
                                                     ScriptsStyle style)
    : viewModel(std::move(viewModel)),
      style(std::move(style)),
      content_(ScriptsStack::vertical(formSpacing)),
      moreButton_(this->style.plainButton(this->style.fonts.body)),
      moreStack_(ScriptsStack::vertical(formSpacing)),
      briefButton_(this->style.plainButton(this->style.fonts.body)),
      notice_(new ui::Label)
{
    notice_->setFont(this->style.fonts.footnote);
    notice_->setTextColor(this->style.colors.problem);
    notice_->setNumberOfLines(0);
    notice_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::footnote);
    navigationItem().title = ScriptsWords::product();
}

// The screen's own root view, made in place of the plain one (which nothing would own).
void ProductCardViewController::loadView() { setView(new ScriptsScreenView(style)); }

void ProductCardViewController::viewDidLoad()
{
    auto* root = static_cast<ScriptsScreenView*>(view());
    root->onShown = [this] {
        // After the show has settled, so the field can take the keyboard.
        QTimer::singleShot(0, this, [this] { appeared(); });
    };
    cancelItem_ = makeBarItem(ScriptsWords::cancel(), ui::BarButtonItem::Style::plain, QString(),
                              [this] { viewModel->close(); });
    saveItem_ = makeBarItem(ScriptsWords::save(), ui::BarButtonItem::Style::done,
                            QStringLiteral("scripts.product.save"), [this] {
                                // Editing ends before save() reads the card, so that anything an
                                // editor reports on losing focus is already in the model.
                                endEditing(view());
                                viewModel->save();
                            });
    navigationItem().leftBarButtonItem = cancelItem_;
    navigationItem().rightBarButtonItems = {saveItem_};
    reloadBarItems(this);
    // Must come before bind: render skips a field whose editor is not in editors_.
    layoutFields();
    bind(viewModel->statePublisher().receiveOnMain().removeDuplicates(),
         [this](const ProductCardViewModel::State& state) { render(state); });
}

ScriptFieldEditor* ProductCardViewController::makeEditor(const ScriptField& field,
                                                          const ProductCardViewModel::State& state)
{
    // The callbacks copy the key because `field` refers into a temporary list that is gone once
    // the layout loop ends.
    auto* editor = new ScriptFieldEditor(
        field, style, state.isRequired(field),
        [this, key = field.key](std::optional<ScriptFieldValue> value) { viewModel->setValue(std::move(value), key); },
        [this, key = field.key] { viewModel->useSuggestion(key); });
    editors_[field.key] = editor;
    return editor;
}

void ProductCardViewController::layoutFields()
{
    const ProductCardViewModel::State state = viewModel->state();
    for (const ScriptField& field : state.mainFields())
        content_->addArrangedSubview(makeEditor(field, state));
    for (const ScriptField& field : state.moreFields())
        moreStack_->addArrangedSubview(makeEditor(field, state));
    moreButton_->setTitle(ScriptsWords::more());
    moreButton_->setPrimaryAction([this] { viewModel->showMore(); });
    // Without "more" fields the button and the stack are not put in the form at all; they are
    // hidden so that neither shows by itself.
    if (!state.moreFields().empty()) {
        content_->addArrangedSubview(moreButton_);
        content_->addArrangedSubview(moreStack_);
    } else {
        moreButton_->hide();
        moreStack_->hide();
    }
    briefButton_->setTitle(ScriptsWords::pasteBrief());
    briefButton_->setAccessibilityIdentifier(QStringLiteral("scripts.product.brief"));
    briefButton_->setPrimaryAction([this] {
        endEditing(view());
        viewModel->openBrief();
    });
    content_->addArrangedSubview(briefButton_);
    content_->addArrangedSubview(notice_);
    notice_->hide();
    // Sets the More section for the starting state, so the first layout does not wait for a
    // render.
    moreStack_->setHidden(!state.showsMore);
    moreButton_->setHidden(state.showsMore || state.moreFields().empty());
    pinEdges(embedInScroll(content_, margin), view());
}

void ProductCardViewController::appeared()
{
    // Returning while the view is hidden leaves hasFocused_ unset, so a later show can still give
    // the focus. Once set, it keeps later shows from moving the keyboard away from where the user
    // left it.
    if (hasFocused_ || !view()->isVisible())
        return;
    hasFocused_ = true;
    const ProductCardViewModel::State state = viewModel->state();
    // Kept in a local because `first` below refers into it.
    const std::vector<ScriptField> missing = state.missingRequired();
    if (missing.empty())
        return;
    const ScriptField& first = missing.front();
    if (first.more) {
        // The model is told, and the views are also switched directly, so that the editor is
        // visible before it is focused, whenever the new state gets drawn.
        viewModel->showMore();
        moreButton_->hide();
        moreStack_->show();
    }
    if (auto found = editors_.find(first.key); found != editors_.end())
        found->second->focus();
}

void ProductCardViewController::render(const ProductCardViewModel::State& state)
{
    for (const ScriptField& field : state.fields) {
        const auto entry = state.card.fields.find(field.key);
        const auto editor = editors_.find(field.key);
        if (entry != state.card.fields.end() && editor != editors_.end())
            editor->second->update(entry->second.value, entry->second.origin, entry->second.suggestion);
    }
    moreButton_->setHidden(state.showsMore || state.moreFields().empty());
    moreStack_->setHidden(!state.showsMore);
    const bool saving = state.phase == ProductCardViewModel::Phase::saving;
    // render is public and can run before viewDidLoad has made the bar items.
    if (saveItem_ && cancelItem_) {
        saveItem_->isEnabled = state.canSave();
        // Matches close() in the model, which ignores the call while saving.
        cancelItem_->isEnabled = !saving;
        refreshBarItems(this);
    }
    setRefusesDismissal(this, saving);
    // While the brief is open the card keeps its own label empty: after a failed fill the brief is
    // still set, so the notice is not shown underneath the sheet.
    const bool shows = !state.brief && state.notice;
    notice_->setText(shows ? ScriptsWords::failure(*state.notice) : QString());
    notice_->setHidden(!shows);
    syncBriefSheet(state);
}

void ProductCardViewController::syncBriefSheet(const ProductCardViewModel::State& state)
{
    // The state and briefSheet_ together select the step: brief without sheet presents one, both
    // redraw it, sheet without brief dismisses it, and neither does nothing.
    if (state.brief && !briefSheet_) {
        auto* sheet = new BriefViewController(viewModel, style);
        // Called for its effect: the view has to be loaded before render draws into it.
        sheet->view();
        sheet->render(state);
        // Half the window, or what the column needs where a large text size makes it taller.
        ui::SheetPresentationController::configurePageSheet(
            sheet,
            {ui::SheetPresentationController::Detent::custom(
                 ui::SheetPresentationController::Detent::medium().identifier,
                 [sheet = QPointer<BriefViewController>(sheet), card = QPointer<QWidget>(view())](
                     const ui::SheetPresentationController::DetentResolutionContext& context) {
                     const double half = context.maximumDetentValue / 2;
                     // With a maximum of 800, half is 400: a column of 300 gives 400, one of 520
                     // gives 520, and one of 900 is cut to 800 by the next line. The pointers are
                     // guarded because the resolver may outlive either view; half is used then.
                     const double wanted = sheet && card ? std::max(half, sheet->fittedHeight(card->width())) : half;
                     return std::optional(std::min(wanted, context.maximumDetentValue));
                 }),
             ui::SheetPresentationController::Detent::large()})
            ->setDismissesOnEscape(true);
        // Set before presenting, so a state drawn during the presentation finds this sheet instead
        // of making a second one.
        briefSheet_ = sheet;
        ui::ViewController* from = presentedContainer(this);
        (from ? from : this)->present(sheet, true);
        return;
    }
    if (state.brief && briefSheet_) {
        briefSheet_->render(state);
        return;
    }
    if (!state.brief && briefSheet_) {
        // A sheet already on its way out, or not presented, must not be dismissed again. The
        // pointer is cleared in either case, so the next openBrief gets a new sheet.
        if (!briefSheet_->isBeingDismissed() && briefSheet_->presentingViewController())
            briefSheet_->presentingViewController()->dismiss(true);
        briefSheet_ = nullptr;
    }
}

} // namespace YDScripts
