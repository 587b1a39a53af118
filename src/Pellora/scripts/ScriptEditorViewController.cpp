/*
 * Lays out the script editor, ties its bar buttons to the view model and puts the result in a
 * sheet. Typed text leaves through Save into the model's `save`; what comes back is state, which
 * switches the button, and notices, which become toasts. Until Save is pressed the edit lives in
 * the text view alone, so Cancel, which only closes, drops it. `present` makes router, model,
 * screen and sheet in that order, since each goes into the next, and then hands the sheet back to
 * the router so that `close` has something to dismiss.
 */
#include "Pellora/scripts/ScriptEditorViewController.h"

#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraFootnote.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/sheets/PelloraSheet.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/View.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

// The context is spelled out because a free function has no `tr` of its own. Translations are
// looked up under this name, so changing it loses them.
QString editorText(const char* text) { return QCoreApplication::translate("ScriptEditorViewController", text); }

// The stack's insets inside the screen: top and bottom 8, sides 16.
constexpr double editorInset = 8;
constexpr double editorSide = 16;
constexpr double saveWidth = 72;
constexpr double saveHeight = 36;

} // namespace

// The editor and the toaster are built from the member `theme_`, as the parameter has been moved
// from by then. This relies on `theme_` being declared before both in the class.
ScriptEditorViewController::ScriptEditorViewController(std::shared_ptr<ScriptEditorViewModel> viewModel,
                                                       YDDesignSystem::ComponentTheme theme)
    : viewModel_(std::move(viewModel)),
      theme_(std::move(theme)),
      editor_(new PelloraUI::PelloraTextView(
          theme_, editorText("Write what you’ll say. It scrolls in the teleprompter as you film."))),
      toaster_(new PelloraUI::PelloraToaster(theme_, this))
{
    navigationItem().title = editorText("Script");
}

std::shared_ptr<ui::BarButtonItem> ScriptEditorViewController::saveItem()
{
    // Made once and kept, so that `saveButton_` stays the very button in the bar that the state
    // binding switches on and off.
    if (saveItem_)
        return saveItem_;
    // A custom view, so that the item can be switched off while a save runs.
    saveButton_ = new PelloraUI::PelloraButton(theme_, editorText("Save"), std::nullopt,
                                               PelloraUI::PelloraButton::Treatment::text,
                                               PelloraUI::PelloraButton::Size::small, ui::guarded(this, [this] {
                                                   // The text is read at the press, so the model gets
                                                   // what stands in the field then.
                                                   viewModel_->save(editor_->text());
                                               }));
    saveButton_->setObjectName(QStringLiteral("scriptEditor.save"));
    // The bar sizes a kit view to the whole row; a plain holder keeps the button its size.
    auto* holder = new QWidget();
    holder->setFixedSize(int(saveWidth), int(saveHeight));
    // As its Qt parent the holder now owns the button; `saveButton_` is a plain pointer that
    // doesn't keep it alive.
    saveButton_->setParent(holder);
    ui::setFrame(saveButton_, QRectF(0, 0, saveWidth, saveHeight));
    saveItem_ = std::make_shared<ui::BarButtonItem>();
    saveItem_->title = editorText("Save");
    saveItem_->style = ui::BarButtonItem::Style::done;
    saveItem_->customView = holder;
    return saveItem_;
}

void ScriptEditorViewController::viewDidLoad()
{
    auto* root = new ui::LayoutCallbackView();
    subscriptions().add(theme_.bindToView<ui::View>(root, [](ui::View* view, const YDDesignSystem::ThemeState& theme) {
        view->setBackgroundColor(theme.colors.secondaryScreenBackground);
    }));

    auto cancel = std::make_shared<ui::BarButtonItem>();
    cancel->title = editorText("Cancel");
    cancel->primaryAction = ui::guarded(this, [this] {
        viewModel_->router().close();
    });
    navigationItem().leftBarButtonItem = cancel;
    // `saveItem()` also creates `saveButton_`, so it runs before the state binding below, which
    // skips a missing button.
    navigationItem().rightBarButtonItems = {saveItem()};

    // The model compares against this same string, so Save on an untouched text just closes the
    // sheet, provided the script has no blanks at its ends.
    editor_->setText(viewModel_->script);
    editor_->setObjectName(QStringLiteral("scriptEditor.text"));
    editor_->setParent(root);
    auto* footnote = new PelloraUI::PelloraFootnote(theme_, editorText("Shows in the teleprompter and guides the auto edit."));
    footnote->setParent(root);
    // The text view takes the height the footnote leaves; the desktop has no screen
    // keyboard, so the column ends 8 above the bottom.
    root->onLayout = [root, editor = editor_, footnote] {
        // A root 390 wide leaves 390 - 2 * 16 = 358. The clamp at 0 keeps a tiny root from giving
        // a negative width.
        const double width = std::max(0.0, root->width() - 2 * editorSide);
        // Measured first, at the final width, because the editor's height is what remains after
        // it.
        const double noteHeight = ui::fittingSize(footnote, width).height();
        const double spacing = YDDesignSystem::Spacing{}.half;
        // When the root is too low for the footnote this becomes 0: the editor vanishes and the
        // footnote, which keeps its height, runs past the bottom.
        const double editorHeight = std::max(0.0, root->height() - 2 * editorInset - spacing - noteHeight);
        ui::setFrame(editor, QRectF(editorSide, editorInset, width, editorHeight));
        ui::setFrame(footnote, QRectF(editorSide, editorInset + editorHeight + spacing, width, noteHeight));
    };
    setView(root);

    bind(viewModel_->statePublisher().removeDuplicates().receiveOnMain(),
         [this, alive = ui::watch(this)](const ScriptEditorViewModel::State& state) {
             // After a successful save `isSaving` stays true, so the button stays off while the
             // sheet goes away; only a failed save switches it back on.
             if (alive && saveButton_)
                 saveButton_->setEnabled(!state.isSaving);
         });
    bind(viewModel_->notices().receiveOnMain(), [this](const QString& text) {
        toaster_->show(text, PelloraUI::PelloraToaster::Feel::error, std::nullopt, view());
    });
}

void ScriptEditorViewController::viewDidAppear(bool)
{
    editor_->textView()->setFocus(Qt::OtherFocusReason);
}

void ScriptEditorRouter::close()
{
    // Null until `present` has set it, and null again once the sheet is destroyed, since a
    // QPointer clears itself.
    if (controller)
        controller->dismiss(true);
}

ui::ViewController* ScriptEditorRouter::present(const LibraryClientProtocol::Project& video,
                                                std::shared_ptr<LibraryClientProtocol> library,
                                                const YDDesignSystem::ComponentTheme& theme, ui::ViewController* presenter)
{
    // The screen holds the model and the model holds the router, while the router only points
    // weakly at the sheet, so no ownership cycle forms.
    auto router = std::make_shared<ScriptEditorRouter>();
    auto model = ScriptEditorViewModel::create(video, std::move(library), router);
    auto* screen = new ScriptEditorViewController(model, theme);
    auto* sheet = new PelloraUI::PelloraNavigationController(theme, screen, false, false);
    PelloraUI::PelloraSheet::configure(sheet, {ui::SheetPresentationController::Detent::large()});
    sheet->setModalInPresentation(true);
    router->controller = sheet;
    // Without a presenter the sheet is still built and returned, and showing it is left to the
    // caller.
    if (presenter)
        presenter->present(sheet, true);
    return sheet;
}

} // namespace Pellora
