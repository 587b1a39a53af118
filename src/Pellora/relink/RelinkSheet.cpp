/*
 * Hosts one content screen at a time inside the sheet's root view and turns user actions into
 * calls on the shared model. New content is stored first and embedded once the root view exists,
 * so content may be set before or after the view loads. Each change of content ends in a new
 * measurement, which sets the preferred size from the content's height at its width. The second
 * half runs a file dialog as a coroutine that suspends until the dialog finishes or is destroyed.
 */
#include "Pellora/relink/RelinkSheet.h"

#include "Pellora/desktop/MovieFiles.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/Continuation.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/View.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QTimer>

#include <cmath>

namespace Pellora {

namespace {

QString sheetText(const char* text) { return QCoreApplication::translate("Pellora", text); }

// The sheet's view: takes the keyboard when shown so Escape reaches the sheet, never the
// editor behind it.
class SheetView : public ui::View {
protected:
    // Finds the content by the "relinkContent" property that embed() sets, so a child without that
    // mark is not sized here.
    void layoutSubviews() override
    {
        // The content is pinned to the top, leading and trailing edges at its own height.
        for (QObject* child : children())
            if (auto* widget = qobject_cast<QWidget*>(child); widget && widget->property("relinkContent").toBool())
                ui::setFrame(widget, QRectF(0, 0, QWidget::width(), fittingHeight(widget, QWidget::width())));
        // The button keeps its size hint and sits 14 points from the top and right edges: in a
        // 600-wide sheet a 32-wide button starts at x = 600 - 14 - 32 = 554. Raising it on each
        // layout keeps it clickable over content that spans the full width.
        if (closeButton) {
            const QSize size = closeButton->sizeHint();
            ui::setFrame(closeButton, QRectF(QWidget::width() - 14 - size.width(), 14, size.width(), size.height()));
            closeButton->raise();
        }
    }

public:
    // Not set until viewDidLoad() has built the button, so layout checks it for null. The button
    // is a child of this view.
    QWidget* closeButton = nullptr;
};

} // namespace

RelinkSheetController::RelinkSheetController(YDDesignSystem::ComponentTheme theme, std::shared_ptr<RelinkViewModel> model)
    : theme_(std::move(theme)), model_(std::move(model))
{
    // Escape is the close button's: the model's close() (accessibilityPerformEscape).
    ui::SheetPresentationController::configureFormSheet(this)->setDismissesOnEscape(true);
    setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    setModalInPresentation(true);
}

void RelinkSheetController::viewDidLoad()
{
    auto* root = new SheetView;
    root->setFocusPolicy(Qt::ClickFocus); // it takes the keyboard as it shows, but is no Tab stop
    root->setAccessibilityViewIsModal(true);
    // The closures hold their own shared pointer to the model instead of `this`, so they stay
    // valid whatever happens to the controller.
    std::shared_ptr<RelinkViewModel> model = model_;
    setView(root);
    subscriptions_.push_back(theme_.bindToView<ui::View>(root, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(PelloraUI::PelloraColors::dialog(state.colors));
    }));
    auto* close = new PelloraUI::PelloraIconButton(theme_, PelloraUI::PelloraIconButton::Style::round,
                                                   PelloraUI::PelloraSymbol::close, sheetText("Close"),
                                                   [model] { model->close(); });
    close->setParent(root);
    root->closeButton = close;
    // Content handed over before the view loaded was only measured; it is put on screen here.
    if (content_)
        embed();
}

void RelinkSheetController::closeFromKey() { model_->close(); }

bool RelinkSheetController::accessibilityPerformEscape()
{
    model_->close();
    return true;
}

void RelinkSheetController::viewDidAppear(bool)
{
    if (QWidget* root = viewIfLoaded())
        root->setFocus(Qt::OtherFocusReason);
}

void RelinkSheetController::viewDidDisappear(bool)
{
    // Merely being covered or hidden does not close the model, only a real dismissal does. When
    // the dismissal follows the close button or Escape, close() runs a second time, so it has to
    // tolerate repeated calls.
    if (isBeingDismissed())
        model_->close();
}

// Needs contentWidth_ set first, since text wraps by width and the height depends on it. Asking
// for the content's view loads it if it wasn't loaded yet.
void RelinkSheetController::measure()
{
    if (!content_)
        return;
    const double height = std::ceil(fittingHeight(content_->view(), contentWidth_));
    setPreferredContentSize(QSizeF(contentWidth_, height));
}

// Requires content_ and a loaded root view; both callers check this first. The mark goes on before
// the layout request because layoutSubviews() looks for it.
void RelinkSheetController::embed()
{
    addChildViewController(content_);
    QWidget* contentView = content_->view();
    contentView->setProperty("relinkContent", true);
    contentView->setParent(view());
    // A newly parented widget lands on top of its siblings, so it is lowered beneath the close
    // button. Qt also hides a widget when its parent changes, hence the explicit show().
    contentView->lower();
    contentView->show();
    measure();
    if (auto* root = dynamic_cast<ui::View*>(view()))
        root->setNeedsLayout();
}

// Replaces whatever is shown. The width is stored first because both paths below end in measure(),
// which reads it.
void RelinkSheetController::setContent(ui::ViewController* content, double width)
{
    contentWidth_ = width;
    if (content_) {
        // The old view leaves the root at once, so the next layout can't find two marked children.
        // The controller itself is deleted later, from the event loop, because this call may come
        // from one of its own button closures.
        QPointer<ui::ViewController> old = content_;
        if (QWidget* oldView = old->viewIfLoaded())
            oldView->setParent(nullptr);
        old->removeFromParentViewController();
        old->deleteLater(); // its view goes with it
    }
    content_ = content;
    if (isViewLoaded())
        embed();
    else
        measure();
}

// A matched screen already in place is updated rather than rebuilt, so going from scanning to
// results keeps the same controller. Its height may change with the new values, so it is measured
// after setShown(), never before. With a prompt or nothing in place, the cast gives null and a new
// screen is built.
void RelinkSheetController::showMatched(MatchedViewController::Shown shown)
{
    if (auto* matched = dynamic_cast<MatchedViewController*>(content_.data())) {
        matched->setShown(std::move(shown));
        measure();
        if (auto* root = dynamic_cast<ui::View*>(viewIfLoaded()))
            root->setNeedsLayout();
        return;
    }
    std::shared_ptr<RelinkViewModel> model = model_;
    MatchedViewController::Actions actions{
        .chooseAnotherFolder = [model] { model->chooseFolder(); },
        .export_ = [model] { model->export_(); },
        .exportAt720 = [model] { model->exportAt720(); },
        .cancelScan = [model] { model->cancelScan(); },
        .find = [model](const QString& clipId) { model->find(clipId); },
    };
    setContent(new MatchedViewController(theme_, std::move(shown), std::move(actions)), matchedWidth);
}

// MARK: Panels

runtime::Task<std::optional<QUrl>> DocumentPickers::pickFolder(ui::ViewController* over)
{
    return pick(Kind::folder, over);
}

runtime::Task<std::optional<QUrl>> DocumentPickers::pickMovie(ui::ViewController* over)
{
    return pick(Kind::movie, over);
}

// `over` is read only before the coroutine suspends, so the host need not outlive the dialog for
// this function's sake.
runtime::Task<std::optional<QUrl>> DocumentPickers::pick(Kind kind, ui::ViewController* over)
{
    // A busy host gets no panel.
    if (!over || over->presentedViewController() || !over->view())
        co_return std::nullopt;
    auto* dialog = new QFileDialog(over->view()->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (kind == Kind::folder) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setMimeTypeFilters(movieMimeTypes());
    }
    // Answers once: after `finished`, when the dialog has left the screen, on the next
    // loop turn, so the caller may present over the same host at once. A dialog that
    // goes away unanswered (its window closed) answers none.
    co_return co_await runtime::withContinuation<std::optional<QUrl>>(
        [dialog](runtime::Continuation<std::optional<QUrl>> answer) {
            // Shared by both handlers below. WA_DeleteOnClose means a finished dialog is also
            // destroyed, so the second signal finds this true and is ignored; the continuation is
            // resumed once.
            auto answered = std::make_shared<bool>(false);
            const auto deliver = [answer, answered](std::optional<QUrl> picked) {
                if (*answered)
                    return;
                *answered = true;
                // The application object is the timer's context because the dialog may be gone by
                // the next turn.
                QTimer::singleShot(0, QCoreApplication::instance(), [answer, picked] { answer.resume(picked); });
            };
            QPointer<QFileDialog> guard(dialog);
            QObject::connect(dialog, &QDialog::finished, dialog, [guard, deliver](int result) {
                std::optional<QUrl> picked;
                if (guard && result == QDialog::Accepted && !guard->selectedUrls().isEmpty())
                    picked = guard->selectedUrls().front();
                deliver(picked);
            });
            // The receiver is the application, not the dialog being destroyed.
            QObject::connect(dialog, &QObject::destroyed, QCoreApplication::instance(), [deliver] { deliver(std::nullopt); });
            // open() returns at once, so both handlers are connected before it.
            dialog->open();
        });
}

} // namespace Pellora
