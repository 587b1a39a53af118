/*
 * Shows one edit's editor window: a dark screen that first reports how the opening goes and then
 * holds the video editor as a child. The model's phase drives it: render switches between the
 * status column, the update view and the editor, which openEditor builds once from the phase's
 * setup. Notices, export progress and re-cut events arrive through bindings made in viewDidLoad
 * and end up as toasts or calls on the editor. Much here is guarded on editor_, which is null
 * until the ready phase. Leaving goes through askToClose, and windowClosed or a dismissal then
 * takes the window's re-cuts off the shared list.
 */
#include "Pellora/editor-host/EditorHostViewController.h"

#include "Pellora/editor-host/EditorAppearance.h"
#include "Pellora/editor-host/EditorUpdateView.h"
#include "Pellora/editor-host/MacEditorItems.h"
#include "Pellora/editor-host/ReferenceOverlayNotice.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/presentation/PelloraCardPresentation.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "PelloraUI/tokens/PelloraType.h"
#include "YDVideoEditor/host/EditorAudioSession.h"
#include "YDVideoEditor/store/EditorSaving.h"
#include "platform/ui/Animator.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/View.h"

#include <QCoreApplication>

namespace Pellora {

using PelloraUI::PelloraButton;
using PelloraUI::PelloraToaster;
using YDAutoEdits::EditorHostViewModel;
using YDAutoEdits::EditorNoticeTone;
using YDAutoEdits::EditorRecuts;
using YDDesignSystem::ColorTokens;
using HostPhase = EditorHostViewModel::Phase;
namespace PelloraType = PelloraUI::PelloraType;

namespace {

QString hostText(const char* words)
{
    return QCoreApplication::translate("EditorHost", words);
}

// The form in which source ids are put to the cloud-copy and originals lookups below: no braces,
// lower case.
QString lowerUuid(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

// The notes of takes that exist only as 720p copies, in the wording that names no device.
QString cloudCopyNote(int count)
{
    // Counts other than one take the plural: 3 gives "3 takes play from their 720p copies, so
    // exports are 720p."
    return count == 1 ? hostText("1 take plays from its 720p copy, so exports are 720p.")
                      : hostText("%1 takes play from their 720p copies, so exports are 720p.").arg(count);
}

QString cloudCopyExportNote(int count)
{
    // The same split by count as above, worded for the moment of exporting.
    return count == 1 ? hostText("1 take is a 720p copy, so this exports at 720p.")
                      : hostText("%1 takes are 720p copies, so this exports at 720p.").arg(count);
}

struct HostMetrics {
    double statusSpacing = 16; // regular
    double statusInset = 32;   // double
    double closeTop = 8;       // half
    double closeLeading = 16;  // the layout margin
    double fadeSeconds = 0.25;
};

const HostMetrics& hostMetrics()
{
    static const HostMetrics metrics;
    return metrics;
}

} // namespace

// The screen's view: status column centred, close button at the top, the update view
// and the editor over everything.
class EditorHostViewController::Root : public ui::View {
public:
    explicit Root(EditorHostViewController& host) : host_(host) {}

protected:
    void layoutSubviews() override
    {
        // Places everything by hand from the current bounds. The update view and the editor fill
        // the whole area, the close button keeps its own size near the top left, and the status
        // column is centred last.
        const HostMetrics& metrics = hostMetrics();
        const QRectF area = bounds();
        if (host_.updateView_)
            ui::setFrame(host_.updateView_, area);
        if (host_.editor_ && host_.editor_->viewIfLoaded())
            ui::setFrame(host_.editor_->viewIfLoaded(), area);
        if (host_.closeButton_) {
            const QSizeF size = host_.closeButton_->sizeThatFits(area.size());
            ui::setFrame(host_.closeButton_, QRectF(QPointF(area.left() + metrics.closeLeading, area.top() + metrics.closeTop), size));
        }
        // Until viewDidLoad has made the status column there are no rows to measure.
        if (!host_.status_)
            return;
        // The inset is taken off both sides, so an 800 wide screen leaves a column of 800 - 2 * 32
        // = 736. The floor of 1 keeps the width positive on a window narrower than the insets.
        const double width = std::max(1.0, area.width() - 2 * metrics.statusInset);
        std::vector<std::pair<QWidget*, double>> rows;
        double height = 0;
        for (QWidget* row : {static_cast<QWidget*>(host_.spinner_), static_cast<QWidget*>(host_.message_),
                             static_cast<QWidget*>(host_.cancelButton_), static_cast<QWidget*>(host_.tryAgainButton_)}) {
            // Hidden rows are left out of the sum as well as the placing, so a missing button
            // leaves no gap behind.
            if (row->isHidden())
                continue;
            auto* view = dynamic_cast<ui::View*>(row);
            const QSizeF fits = view ? view->sizeThatFits(QSizeF(width, -1)) : QSizeF(row->sizeHint());
            // The spacing goes between rows, not before the first: a 40 high spinner over a 60
            // high message makes 40 + 16 + 60 = 116.
            height += (rows.empty() ? 0 : metrics.statusSpacing) + fits.height();
            // Centre alignment: everything but the message keeps its own width.
            rows.emplace_back(row, row == host_.message_ ? width : std::min(width, double(row->sizeHint().width())));
        }
        // On a 600 high screen that column of 116 starts at (600 - 116) / 2 = 242. One taller than
        // the screen starts at 0 and runs off the bottom, so its first rows stay in sight.
        const double top = std::max(0.0, (area.height() - height) / 2);
        ui::setFrame(host_.status_, QRectF(metrics.statusInset, top, width, height));
        double y = 0;
        for (const auto& [row, rowWidth] : rows) {
            auto* view = dynamic_cast<ui::View*>(row);
            // Measured against the full column width, as in the first pass, so that the rows add
            // up to the height given to the column.
            const QSizeF fits = view ? view->sizeThatFits(QSizeF(width, -1)) : QSizeF(row->sizeHint());
            const double w = rowWidth;
            // Row frames are relative to the status column, hence x starts from its own width: a
            // 120 wide button in a 736 column sits at 308.
            ui::setFrame(row, QRectF((width - w) / 2, y, w, fits.height()));
            y += fits.height() + metrics.statusSpacing;
        }
    }

private:
    EditorHostViewController& host_;
};

EditorHostViewController::EditorHostViewController(std::shared_ptr<EditorHostViewModel> viewModel,
                                                   std::shared_ptr<EditorRecuts> recuts,
                                                   std::shared_ptr<OpenRecuts> openRecuts, Tools tools,
                                                   YDDesignSystem::ComponentTheme theme,
                                                   YDDesignSystem::ComponentTheme dialogTheme)
    : viewModel_(std::move(viewModel))
    , recuts_(std::move(recuts))
    , openRecuts_(std::move(openRecuts))
    , tools_(std::move(tools))
    , theme_(std::move(theme))
    , dialogTheme_(std::move(dialogTheme))
    , toaster_(new PelloraToaster(theme_, this))
{
}

EditorHostViewController::~EditorHostViewController() = default;

void EditorHostViewController::loadView()
{
    setView(new Root(*this));
}

void EditorHostViewController::viewDidLoad()
{
    // The host is dark whatever the app's theme is, which matches the dark colours that
    // configuration hands to the editor.
    setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    auto* root = static_cast<Root*>(view());
    subscriptions().add(theme_.bindToView<ui::View>(
        root, [](ui::View* view, const YDDesignSystem::ThemeState& state) { view->setBackgroundColor(state.colors.background); }));

    // All these views have to exist before the first render below, because render checks status_
    // alone and then uses the others directly.
    status_ = new ui::View(root);
    spinner_ = new PelloraUI::PelloraSpinner(theme_, PelloraUI::PelloraSpinner::Size::regular, status_);
    message_ = new PelloraUI::PelloraLabel(theme_, PelloraType::Style::headline, &ColorTokens::textPrimary);
    message_->setParent(status_);
    message_->setTextAlignment(Qt::AlignHCenter);
    message_->setNumberOfLines(0);
    // The button closures hold the model itself and not this screen, so a press needs nothing from
    // the controller.
    cancelButton_ = new PelloraButton(theme_, hostText("Cancel"), std::nullopt, PelloraButton::Treatment::secondary,
                                      PelloraButton::Size::small, [model = viewModel_] { model->close(); });
    cancelButton_->setParent(status_);
    cancelButton_->setAccessibilityIdentifier(QStringLiteral("editor.cancelWaiting"));
    tryAgainButton_ = new PelloraButton(theme_, hostText("Try Again"), std::nullopt, PelloraButton::Treatment::secondary,
                                        PelloraButton::Size::small, [model = viewModel_] { model->retry(); });
    tryAgainButton_->setParent(status_);
    tryAgainButton_->setAccessibilityIdentifier(QStringLiteral("editor.tryAgain"));
    closeButton_ = new PelloraUI::PelloraIconButton(theme_, PelloraUI::PelloraIconButton::Style::plain,
                                                    PelloraUI::PelloraSymbol::close, hostText("Close"),
                                                    [model = viewModel_] { model->close(); });
    closeButton_->setParent(root);
    updateView_ = new EditorUpdateView(theme_, [model = viewModel_] { model->update(); },
                                       [model = viewModel_] { model->close(); }, root);
    updateView_->setVisible(false);
    // Qt keeps a child hidden when it is added to a parent already on screen, so each is shown
    // explicitly. The update view comes up here too and is hidden again by the render that
    // follows.
    for (QWidget* child : {static_cast<QWidget*>(status_.data()), static_cast<QWidget*>(closeButton_),
                           static_cast<QWidget*>(updateView_)})
        child->show();

    using State = EditorHostViewModel::State;
    const auto states = viewModel_->state.publisher().receiveOnMain();
    // The current phase is drawn at once instead of waiting for the first delivery; dropFirst on
    // the binding then skips that same value, so it is not drawn twice.
    render(viewModel_->state.value().phase);
    bind(states.map([](const State& state) { return state.phase; }).removeDuplicates().dropFirst(),
         [this](const HostPhase& phase) { render(phase); });
    // A title that arrives before the editor exists is passed over here, as configuration reads
    // the current title when the editor is built.
    bind(states.map([](const State& state) { return state.title; }).removeDuplicates(), [this](const QString& title) {
        if (editor_)
            editor_->setTitle(title);
    });
    bind(viewModel_->notices.publisher().receiveOnMain(),
         [this](const YDAutoEdits::EditorNotice& notice) { showNotice(notice); });
    bind(viewModel_->exportProgress.publisher().receiveOnMain(),
         [this](const YDVideoEditor::EditorExportProgress& progress) {
             if (editor_)
                 editor_->showExportProgress(progress);
         });
    // Passes for each state with the editor open, not just the first; greet keeps its own flag to
    // speak once.
    bind(states.filter([](const State& state) { return state.isEditorOpen; }), [this](const State&) { greet(); });
    bind(recuts_->work.publisher().receiveOnMain().removeDuplicates(),
         [this](const std::optional<YDVideoEditor::EditorHostWork>& work) {
             // Kept as well as shown, since a re-cut can be under way before the editor opens;
             // openEditor reads it then. No work clears the editor's display.
             hostWork_ = work;
             if (editor_)
                 editor_->showHostWork(work ? std::optional(work->title) : std::nullopt);
         });
    bind(recuts_->events.publisher().receiveOnMain(),
         [this](const EditorRecuts::Event& event) { showRecutEvent(event); });

    auto* warmer = new PelloraUI::PelloraHapticsWarmer(root, [] { PelloraUI::PelloraHaptics::shared().prepare(); });
    (void)warmer;
}

void EditorHostViewController::viewDidAppear(bool)
{
    PelloraUI::PelloraHaptics::shared().prepare();
}

// Disappearing alone is not the end: the host may merely be covered by another screen, and its
// re-cuts must then stay on the shared list.
void EditorHostViewController::viewDidDisappear(bool)
{
    // A host shown over another screen goes when it is dismissed.
    if (isBeingDismissed())
        forgetTrackedRecuts();
}

void EditorHostViewController::render(const HostPhase& phase)
{
    if (!status_)
        return;
    // The optional views start hidden for each phase, so a case below names just the ones it wants
    // and none is left over from the phase before.
    cancelButton_->setVisible(false);
    tryAgainButton_->setVisible(false);
    updateView_->setVisible(false);
    // While it waits, the screen itself holds the keys, not its one button: that button
    // closes the window, and the Space or Return meant for the editor about to show would
    // press it. Tab still reaches it.
    QWidget* root = view();
    const bool waiting = phase.kind == HostPhase::Kind::loading || phase.kind == HostPhase::Kind::gettingReady;
    // Read before the policy changes and before the switch hides views or opens the editor, as
    // those can move the focus.
    const bool heldTheKeys = root->window()->focusWidget() == root;
    // Outside the waiting phases the bare screen takes no focus, so Tab goes between real
    // controls.
    root->setFocusPolicy(waiting ? Qt::TabFocus : Qt::NoFocus);
    switch (phase.kind) {
    case HostPhase::Kind::loading:
        status_->setVisible(true);
        spinner_->setVisible(true);
        message_->setText(hostText("Opening your edit…"));
        closeButton_->setVisible(true);
        break;
    case HostPhase::Kind::gettingReady:
        status_->setVisible(true);
        spinner_->setVisible(true);
        message_->setText(phase.clipCount == 1 ? hostText("Getting your take ready…") : hostText("Getting your takes ready…"));
        // Cancel takes the place of the corner button while takes are prepared; both close through
        // the model, so one is enough.
        cancelButton_->setVisible(true);
        closeButton_->setVisible(false);
        break;
    case HostPhase::Kind::failed:
        status_->setVisible(true);
        spinner_->setVisible(false);
        message_->setText(phase.message);
        // Whether a retry is possible is read from the model's state at this moment, not from the
        // phase passed in.
        tryAgainButton_->setVisible(viewModel_->state.value().canRetry);
        closeButton_->setVisible(true);
        break;
    case HostPhase::Kind::needsUpdate:
        status_->setVisible(false);
        // The update view has its own way to close, so the corner button would be a second one.
        closeButton_->setVisible(false);
        updateView_->message()->setText(phase.message);
        // Without an updater to run, the message stays but the button goes.
        updateView_->updateButton()->setVisible(viewModel_->canUpdate());
        updateView_->setVisible(true);
        updateView_->raise();
        updateView_->setNeedsLayout();
        break;
    case HostPhase::Kind::ready:
        status_->setVisible(false);
        closeButton_->setVisible(false);
        // openEditor returns early if there is an editor already, so a repeated ready phase keeps
        // the open editor and whatever is being edited in it.
        if (phase.setup)
            openEditor(*phase.setup);
        break;
    }
    static_cast<ui::View*>(root)->setNeedsLayout();
    // The focus is passed on just when the screen itself held it; if the user had already moved it
    // elsewhere, it is left there.
    if (!waiting && heldTheKeys) {
        // The editor holds the keys on its own view, where its commands answer; its first
        // control is its Close button, which the next Return would press.
        if (editor_ && editor_->view()->isVisible())
            editor_->view()->setFocus(Qt::OtherFocusReason);
        else
            ui::focusFirstControl(root);
    }
}

YDVideoEditor::VideoEditorConfiguration
EditorHostViewController::configuration(const EditorHostViewModel::Setup& setup) const
{
    using namespace YDVideoEditor;
    // Taken from the dark palette directly, not from theme_, so that the editor looks the same
    // under a light app theme. Dialogs follow dialogTheme_ instead.
    const auto darkColors = PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::dark)->state().colors;
    const QFont speech = PelloraType::font(PelloraType::Style::spokenLine, ui::TraitCollection::current());
    VideoEditorConfiguration config(viewModel_->state.value().title, setup.project, setup.sources, tools_.media,
                                    tools_.images, makeEditorAppearance(darkColors, speech),
                                    PelloraEditor::allFeatures(), setup.looks, setup.groupName, setup.fonts,
                                    tools_.fonts, tools_.audioCleaner, tools_.cutouts, tools_.backgroundWork,
                                    std::make_shared<SystemEditorAudioSession>(), setup.savedProject,
                                    std::make_shared<PelloraUI::PelloraDialogStyle>(dialogTheme_), tools_.defaults);
    if (tools_.overlays) {
        const auto overlays = tools_.overlays->state();
        // The library counts as known to be empty only once it has loaded. No overlays while still
        // loading leaves the setting untouched; no overlays after loading sets true; 3 overlays
        // set false in whatever phase, since later loading does not make them fewer than what is
        // here.
        if (!overlays.overlays.empty() || overlays.phase.kind == PelloraCore::OverlaysState::Phase::Kind::loaded)
            config.overlayLibraryIsEmpty = overlays.overlays.empty();
    }
    config.unmatchedImages = setup.unmatchedImages();
    config.previewProxies = tools_.previewProxies;

    EditorCloudCopies copies;
    // With no lookup for originals each source counts as a cloud copy, so the editor promises no
    // more than 720p. The closures own copies of what they ask, and so do not depend on this
    // screen.
    copies.isCloudCopy = [cloud = tools_.cloudCopies](const QUuid& source) {
        return !cloud.hasOriginal || !cloud.hasOriginal(lowerUuid(source));
    };
    copies.isFindable = [finding = tools_.originalsFinding](const QUuid& source) {
        return finding && finding->isFindable(lowerUuid(source));
    };
    copies.note = cloudCopyNote;
    copies.exportNote = cloudCopyExportNote;
    // Has to agree with the two notes above, which tell the user 720p in words.
    copies.maxResolution = YDVideoEditModel::ExportSettings::Resolution::p720;
    // Without a finder the editor can merely tell the user about the copies, with no action to
    // offer.
    copies.remedy = tools_.originalsFinding ? tools_.originalsFinding->remedy()
                                            : EditorCloudCopyRemedy{.kind = EditorCloudCopyRemedy::NoteOnly{}};
    config.cloudCopies = copies;
    if (tools_.exportDestination)
        config.exportDestination = EditorExportDestination{.name = tools_.exportDestination->placeName()};
    config.haptics = std::make_shared<PelloraVideoHaptics>();
    config.deviceWords = YDPlatformInterface::DeviceWords::mac;
    config.topBarLeadingInset = tools_.topBarLeadingInset;
    config.keyCommands = MacEditorItems::editorOnlyKeys();
    // Read once, when the editor is built; a later change of access does not reach an editor
    // through this configuration.
    if (tools_.access)
        config.hiddenFeatures = tools_.access->value().hidden;
    return config;
}

void EditorHostViewController::openEditor(const EditorHostViewModel::Setup& setup)
{
    // One editor per host: building a second would drop the first with its unsaved work, so later
    // setups are ignored.
    if (editor_)
        return;
    auto* editor = new YDVideoEditor::VideoEditorViewController(configuration(setup));
    // Set before the view is asked for below, so the delegate is in place while the editor's view
    // loads.
    editor->delegate = viewModel_->delegate;
    addChildViewController(editor);
    QWidget* editorView = editor->view();
    editorView->setParent(view());
    ui::setFrame(editorView, static_cast<ui::View*>(view())->bounds());
    editorView->show();
    editorView->raise();
    editor_ = editor;
    // Work reported before the editor existed was only stored, so it is shown now.
    if (hostWork_)
        editor->showHostWork(hostWork_->title);
    if (auto* faded = dynamic_cast<ui::View*>(editorView)) {
        // The fade starts from fully clear and covers the status screen's change to the editor;
        // with reduced motion the view goes straight to opaque.
        faded->setAlpha(0);
        if (PelloraUI::PelloraMotion::isReduced()) {
            faded->setAlpha(1);
        } else {
            QPointer<ui::View> target(faded);
            // The alpha follows the eased progress from 0 to 1 over 0.25 seconds. The view is held
            // weakly because the window can close in the middle of the fade.
            ui::animate(faded, "editorFadeIn", ui::Animation::easeOut(hostMetrics().fadeSeconds, QStringLiteral("editor")),
                        [target](double t) {
                            if (target)
                                target->setAlpha(t);
                        });
        }
    }
}

void EditorHostViewController::greet()
{
    if (greeted_)
        return;
    // Set before the checks below, so this is the one attempt: if they fail, a later state does
    // not bring the greeting back.
    greeted_ = true;
    const auto state = viewModel_->state.value();
    if (state.phase.kind != HostPhase::Kind::ready || !state.phase.setup || !editor_)
        return;
    const auto& setup = *state.phase.setup;
    // The notice about overlays from the reference comes before the edit's name, and returns, so
    // that one toast does not replace the other.
    if (const auto notice = ReferenceOverlayNotice::make(setup.referenceParts, setup.referenceOverlays, setup.unmatchedImages())) {
        std::optional<PelloraUI::PelloraAction> action;
        // The button is offered only when there is an unmatched picture to suggest; otherwise the
        // notice is words alone.
        if (notice->guess) {
            action = PelloraUI::PelloraAction{hostText("Add one"), [editor = editor_, image = *notice->guess] {
                                                  if (editor)
                                                      editor->addOverlayReplacingUnmatched(image);
                                              }};
        }
        toaster_->showMarked(notice->text, PelloraToaster::Feel::neutral, action, view());
        return;
    }
    // The router sets saysName on a host swapped in for another edit; an edit opened in the
    // ordinary way is not announced.
    if (saysName)
        toaster_->show(hostText("Now editing ") + state.title, PelloraToaster::Feel::neutral, std::nullopt, view());
}

void EditorHostViewController::noteSaveRefused()
{
    // Without an editor, or without its saving part, there is no save to mark as refused.
    if (editor_ && editor_->saving())
        editor_->saving()->noteSaveRefused();
}

void EditorHostViewController::showNotice(const YDAutoEdits::EditorNotice& notice)
{
    std::optional<PelloraUI::PelloraAction> action;
    // The update button runs the model's update, the same as the one on the update view.
    if (notice.offersUpdate)
        action = PelloraUI::PelloraAction{hostText("Update"), [model = viewModel_] { model->update(); }};
    toaster_->show(notice.words, notice.tone == EditorNoticeTone::problem ? PelloraToaster::Feel::error : PelloraToaster::Feel::neutral,
                   action, view());
}

QWidget* EditorHostViewController::toastContainer()
{
    // Climbs from this host through each presented screen, so a toast lands where the user is
    // looking. It stops below one that is being dismissed, since a toast put there would vanish
    // with it: with a sheet open and a dialog over it closing, the sheet gets the toast.
    ui::ViewController* top = this;
    while (ui::ViewController* presented = top->presentedViewController()) {
        if (presented->isBeingDismissed())
            break;
        top = presented;
    }
    return top->view();
}

void EditorHostViewController::showToast(const QString& text, PelloraToaster::Feel feel,
                                         std::optional<PelloraUI::PelloraAction> action)
{
    toaster_->show(text, feel, std::move(action), toastContainer());
}

void EditorHostViewController::showRecutEvent(const EditorRecuts::Event& event)
{
    const QString name = QStringLiteral("“") + event.edit.name + QStringLiteral("”");
    // Failure is the special case; an event of another kind is announced as a finished cut.
    if (event.kind == EditorRecuts::Event::Kind::failed) {
        showToast(name + hostText(" couldn’t be cut."), PelloraToaster::Feel::error);
        return;
    }
    const QString editId = event.edit.id;
    // The toast can be pressed much later, so the closure carries the id by value and checks
    // through the watch token that this screen still exists before touching it.
    showToast(name + hostText(" is ready"), PelloraToaster::Feel::success,
              PelloraUI::PelloraAction{hostText("Open"), [this, alive = ui::watch(this), editId] {
                                           if (!alive || !editor_)
                                               return;
                                           ui::ViewController* presented = presentedViewController();
                                           // A sheet over the editor is dismissed first, so the
                                           // next edit is not opened from underneath it. One
                                           // already on its way out is not dismissed twice.
                                           if (presented && !presented->isBeingDismissed())
                                               dismiss(true);
                                           viewModel_->openEdit(editId, editor_);
                                       }});
}

void EditorHostViewController::followNewRecuts(const std::vector<QString>& editIds, bool waitsForTakes)
{
    recuts_->follow(editIds);
    // Goes through all tracked ids, not just the new ones; inserting one the set already has
    // changes nothing. They are stored in lower case, and forgetTrackedRecuts must lower them in
    // the same way to find them again.
    for (const QString& id : recuts_->tracked)
        openRecuts_->editIds.insert(id.toLower());
    // When takes are still missing the cutting has not begun, so the words promise a start and not
    // a cut in progress.
    showToast(waitsForTakes
                  ? hostText("It starts cutting once your takes are in. Keep editing; we’ll tell you when it’s ready.")
                  : hostText("Cutting a new version. Keep editing; we’ll tell you when it’s ready."),
              PelloraToaster::Feel::neutral);
}

// Takes this window's re-cuts off the shared list. It can run twice, once on dismissal and once
// from windowClosed, as removing an absent id does nothing.
void EditorHostViewController::forgetTrackedRecuts()
{
    for (const QString& id : recuts_->tracked)
        openRecuts_->editIds.remove(id.toLower());
}

void EditorHostViewController::windowClosed()
{
    // The work below is done once, however many times the closing is reported.
    if (closed_)
        return;
    closed_ = true;
    if (editor_)
        editor_->letGo();
    forgetTrackedRecuts();
}

bool EditorHostViewController::canPerformAction(MenuAction action) const
{
    if (!editor_)
        return false;
    switch (action) {
    // Finding originals is unavailable while a sheet or dialog is up, because the prompt needs the
    // screen to itself; renaming is left to the editor's own judgement.
    case MenuAction::findOriginalFiles: return !presentedViewController() && editor_->findsOriginals();
    case MenuAction::renameSelection: return editor_->canRun(YDVideoEditor::EditorCommand::rename);
    }
    return false;
}

void EditorHostViewController::perform(MenuAction action)
{
    // Checks no more than that there is an editor. The other conditions are in canPerformAction,
    // which a caller has to ask first.
    if (!editor_)
        return;
    switch (action) {
    case MenuAction::renameSelection: editor_->run(YDVideoEditor::EditorCommand::rename); break;
    case MenuAction::findOriginalFiles: editor_->findOriginals(); break;
    }
}

void EditorHostViewController::closeEditor(std::function<void()> done)
{
    // done runs as soon as the close has been asked for, so it does not mean the editor has
    // closed; the user may still have a question to answer.
    askToClose();
    if (done)
        done();
}

bool EditorHostViewController::isAskingToSave() const
{
    // False before the editor opens, so a window still loading never holds up a close with a save
    // question.
    return editor_ && editor_->saving() && editor_->saving()->unsavedChangesPrompt();
}

bool EditorHostViewController::hasUnsavedChanges() const
{
    // An edit that has not opened counts as having nothing unsaved.
    return editor_ && editor_->saving() && !editor_->saving()->isSaved();
}

void EditorHostViewController::askToClose(std::function<void()> declined)
{
    // Drops the previous ask's listener, even when this ask brings none, so that an old caller is
    // not told about a decline meant for a newer one.
    closeDeclined_.cancel();
    // While still loading there is nothing to save, so the model closes at once and declined is
    // not called.
    if (!editor_) {
        viewModel_->close();
        return;
    }
    // Until the next ask: the asker takes a later decline as the same answer.
    if (declined && editor_->saving())
        closeDeclined_ = editor_->saving()->closeDeclined().sink([declined = std::move(declined)](std::monostate) { declined(); });
    // Comes after the subscription, so that a decline given during this very call is heard too.
    editor_->requestClose();
}

} // namespace Pellora
