/*
 * Shows one video's versions as a toolbar, a preview column and a list, and keeps the three in
 * step. The list reports its finished rows and a cover after a draw; these and the last chosen
 * version decide what the column shows. Folder path, video name and selection count arrive as one
 * combined stream that rebuilds the toolbar. Sizes come from the root view's layout pass, which
 * also decides whether the column fits, so code that changes a part's height asks for a new pass
 * instead of moving anything itself. The navigation bar is hidden while the page is on top of its
 * stack.
 */
#include "Pellora/windows/MacVideoPageController.h"

#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/containers/NavigationController.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QSet>

namespace Pellora {

using PelloraUI::PelloraMenuItem;
using PelloraUI::PelloraSymbol;
using PelloraUI::PelloraToolbarButton;

namespace {

// The translation context is fixed here, so translations must be filed under this exact name; a
// text without one comes back unchanged.
QString videoPageText(const char* text) { return QCoreApplication::translate("MacVideoPageController", text); }

constexpr double previewMargin = 28;
constexpr double belowToolbar = 8;
constexpr double listGap = 16;
// Also the list's leading margin when the preview column is hidden.
constexpr double listTrailing = 12;

// The nearest navigation controller among the ancestors, not counting the controller itself. Null
// while the page is in no stack, so callers check the result.
ui::NavigationController* navigationAbove(ui::ViewController* controller)
{
    for (ui::ViewController* each = controller ? controller->parentViewController() : nullptr; each;
         each = each->parentViewController())
        if (auto* navigation = dynamic_cast<ui::NavigationController*>(each))
            return navigation;
    return nullptr;
}

} // namespace

// The page's view: every layout pass applies the width rule and places the three parts;
// while selecting it holds the keyboard focus so Escape reaches the page.
class MacVideoPageController::RootView final : public ui::View {
public:
    explicit RootView(MacVideoPageController* owner) : owner_(owner) { setFocusPolicy(Qt::ClickFocus); } // no Tab stop

protected:
    void layoutSubviews() override
    {
        if (owner_)
            owner_->laidOut();
    }
    // May run besides the controller's own disappearance call. Repeating it is harmless, because
    // the decision is taken from the stack's current top.
    void hideEvent(QHideEvent* event) override
    {
        // Covered or popped: the next screen gets its navigation bar back unless it has a
        // toolbar of its own.
        if (owner_)
            owner_->viewWillDisappear(false);
        ui::View::hideEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Takes a plain Escape, and only while selecting; any other key, or Escape with a
        // modifier, goes on to the base view.
        if (owner_ && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && owner_->list_ &&
            owner_->list_->viewModel()->state().isSelecting) {
            owner_->cancelSelecting();
            event->accept();
            return;
        }
        ui::View::keyPressEvent(event);
    }

private:
    // Weak, so that a layout, hide or key event arriving after the controller is gone does
    // nothing.
    QPointer<MacVideoPageController> owner_;
};

MacVideoPageController::MacVideoPageController(QString projectId, EditsViewController* list, Dependencies dependencies)
    : projectId_(std::move(projectId)), list_(list), dependencies_(std::move(dependencies))
{
}

// Made on first request, which may come before the view is loaded; layoutPage() gives it its
// parent later.
PelloraUI::PelloraDesktopToolbar* MacVideoPageController::desktopToolbar()
{
    if (!desktopToolbar_) {
        desktopToolbar_ = new PelloraUI::PelloraDesktopToolbar(dependencies_.theme);
        desktopToolbar_->setAccessibilityIdentifier(QStringLiteral("videoPage.toolbar"));
    }
    return desktopToolbar_;
}

VideoPreviewColumn* MacVideoPageController::preview()
{
    if (!preview_) {
        preview_ = new VideoPreviewColumn(dependencies_.theme, dependencies_.posters, ui::guarded(this, [this] {
            openShownVersion();
        }));
    }
    return preview_;
}

void MacVideoPageController::viewDidLoad()
{
    const auto& theme = dependencies_.theme;
    root_ = new RootView(this);
    subscriptions().add(theme.bindToView<ui::View>(root_, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.background);
    }));

    if (list_) {
        // Connected before layoutPage() asks for the list's view, so a draw made while that view
        // is being set up is heard too.
        list_->onDrawFinished = ui::guarded(this, [this](const EditRows& rows,
                                                          const std::optional<QString>& cover) {
            finished_ = rows;
            cover_ = cover;
            refreshPreview();
        });
    }
    setView(root_);
    layoutPage();

    if (list_ && list_->video()) {
        // Any change of the folder path, the name or the selection count redraws the toolbar.
        const QString projectId = projectId_;
        // Every toolbar update makes new buttons, so library changes that leave this video's path
        // as it was are dropped here.
        auto paths = dependencies_.library->statePublisher()
                         .map([projectId](const LibraryState& state) { return folderPath(state, projectId); })
                         .removeDuplicates();
        auto names = list_->video()->statePublisher().map([](const VideoViewModel::State& state) { return state.name; })
                         .removeDuplicates();
        // No value means not selecting, while 0 means selecting with nothing picked yet. Entering
        // selection therefore counts as a change and switches the toolbar even before a row is
        // picked.
        auto counts = list_->viewModel()
                          ->statePublisher()
                          .map([](const YDAutoEdits::EditsViewModel::State& state) -> std::optional<int> {
                              if (!state.isSelecting)
                                  return std::nullopt;
                              return int(state.selection.size());
                          })
                          .removeDuplicates();
        // Nothing is delivered until path, name and count have each given a value. The sink uses a
        // bare this and relies on the page's own subscriptions() to hold it.
        subscriptions().add(paths.combineLatest(names, counts)
                                .receiveOnMain()
                                .sink([this](const std::tuple<QString, QString, std::optional<int>>& latest) {
                                    updateToolbar(std::get<0>(latest), std::get<1>(latest), std::get<2>(latest));
                                }));
    }
}

// Makes all four buttons, whichever mode comes next. The caller must hand those it needs to the
// toolbar and delete the others, which have no owner yet.
void MacVideoPageController::makeButtons()
{
    const auto& theme = dependencies_.theme;
    backButton_ = new PelloraToolbarButton(theme, PelloraToolbarButton::Kind::withIcon(PelloraSymbol::back, videoPageText("Back")),
                                           [this, alive = ui::watch(this)] {
                                               if (auto* navigation = alive ? navigationAbove(this) : nullptr)
                                                   navigation->popViewController(true);
                                           });
    backButton_->setAccessibilityIdentifier(QStringLiteral("videoPage.back"));
    cancelButton_ = new PelloraToolbarButton(theme, PelloraToolbarButton::Kind::withText(videoPageText("Cancel")), [this, alive = ui::watch(this)] {
        if (alive && list_)
            list_->viewModel()->setSelecting(false);
    });
    cancelButton_->setAccessibilityIdentifier(QStringLiteral("videoPage.cancel"));
    selectButton_ = new PelloraToolbarButton(theme, PelloraToolbarButton::Kind::withText(videoPageText("Select")), [this, alive = ui::watch(this)] {
        if (alive && list_)
            list_->viewModel()->setSelecting(true);
    });
    selectButton_->setAccessibilityIdentifier(QStringLiteral("videoPage.select"));
    moreButton_ = new PelloraToolbarButton(theme, PelloraToolbarButton::Kind::withIcon(PelloraSymbol::more, videoPageText("More")),
                                           ui::guarded(this, [this] {
                                               // The menu is a child of the button, so a toolbar
                                               // update that deletes the button takes an open menu
                                               // with it.
                                               auto* menu = new QMenu(moreButton_);
                                               menu->setAttribute(Qt::WA_DeleteOnClose);
                                               for (const PelloraMenuItem& item : moreMenu()) {
                                                   QAction* entry = menu->addAction(item.title);
                                                   // The prompt opens once the menu has gone.
                                                   QObject::connect(entry, &QAction::triggered, menu, [handler = item.handler] {
                                                       // The handler is copied and queued on the
                                                       // application object, so it still runs after the
                                                       // menu and its entries are destroyed.
                                                       QMetaObject::invokeMethod(qApp, handler, Qt::QueuedConnection);
                                                   });
                                               }
                                               menu->popup(moreButton_->mapToGlobal(
                                                   QPoint(0, moreButton_->height())));
                                           }));
    moreButton_->setAccessibilityIdentifier(QStringLiteral("videoPage.more"));
}

void MacVideoPageController::layoutPage()
{
    auto* toolbar = desktopToolbar();
    toolbar->setParent(root_);
    preview()->setParent(root_);
    if (list_) {
        addChildViewController(list_);
        list_->view()->setParent(root_);
        list_->view()->show();
        // The list's selection bar rests as far above the window's bottom as the column
        // ends above it: its 8 points over this.
        list_->setAdditionalBottomInset(previewMargin - YDDesignSystem::spacing().regular);
    }
    applyPreviewVisibility();
}

// Whether onChoose is set decides what a click on a ready version does, so it has to change
// together with the column's visibility.
void MacVideoPageController::applyPreviewVisibility()
{
    if (!list_)
        return;
    preview()->setHidden(!showsPreview_);
    if (showsPreview_) {
        list_->onChoose = ui::guarded(this, [this](QString editId) {
            chosen_ = std::move(editId);
            refreshPreview();
        });
    } else {
        list_->onChoose = nullptr;
    }
    if (root_)
        root_->setNeedsLayout();
}

void MacVideoPageController::laidOut()
{
    // On top of its stack the page's toolbar takes the navigation bar's place.
    if (auto* navigation = navigationAbove(this);
        navigation && navigation->topViewController() == this && !navigation->isNavigationBarHidden())
        navigation->setNavigationBarHidden(true);
    const double width = root_->width();
    const double height = root_->height();
    // The margins are taken off first: 788 points leave 732 and show the column, 787 leave 731 and
    // hide it.
    const bool shows = width - 2 * previewMargin >= previewThreshold;
    // Acts only when the threshold is crossed. applyPreviewVisibility() asks for another layout
    // pass, and that pass finds the flag already right, so the passes settle.
    if (shows != showsPreview_) {
        showsPreview_ = shows;
        applyPreviewVisibility();
        refreshPreview();
    }
    const double toolbarHeight = desktopToolbar()->sizeThatFits(QSizeF(width, 0)).height();
    ui::setFrame(desktopToolbar(), QRectF(0, 0, width, toolbarHeight));
    const double top = toolbarHeight + belowToolbar;
    double listLeading = listTrailing;
    if (showsPreview_) {
        const double columnWidth = std::min(previewWidth, std::max(0.0, width - 2 * previewMargin));
        // As tall as its content, but ending at least 28 points above the bottom; a very short
        // window gives 0 rather than a negative height.
        const double columnHeight = std::min(preview()->sizeThatFits(QSizeF(columnWidth, 0)).height(),
                                             std::max(0.0, height - previewMargin - top));
        ui::setFrame(preview(), QRectF(previewMargin, top, columnWidth, columnHeight));
        listLeading = previewMargin + columnWidth + listGap;
    }
    if (list_) {
        // With the column the list starts at 28 + 340 + 16 = 384. A 1000-point page then gives it
        // 604, and from 1068 on it stays at 672 with the spare room on its right. Without the
        // column it starts at 12, so a 600-point page gives 576.
        const double listWidthNow = std::clamp(width - listTrailing - listLeading, 0.0, listWidth);
        ui::setFrame(list_->view(), QRectF(listLeading, top, listWidthNow, std::max(0.0, height - top)));
    }
}

// The first finished row is the fallback and a finished chosen row replaces it. With A finished, B
// unfinished and C finished, choosing C gives C, while choosing B or nothing gives A. No finished
// row gives no value.
std::optional<VersionPreview> MacVideoPageController::pickPreview(const EditRows& finished,
                                                                  const std::optional<QString>& chosen)
{
    const EditRowModel* picked = nullptr;
    for (const auto& row : finished) {
        if (row.kind.kase != EditRowModel::Kind::Case::finished)
            continue;
        if (!picked)
            picked = &row;
        if (chosen && row.id == *chosen) {
            picked = &row;
            break;
        }
    }
    if (!picked)
        return std::nullopt;
    return VersionPreview{.id = picked->id, .title = picked->title, .status = picked->status,
                          .posterClipId = picked->posterClipId};
}

// The comparison with the column's present content has to come before show(), which replaces that
// content; afterwards a change in height would go unnoticed.
void MacVideoPageController::refreshPreview()
{
    // chosen_ is kept even when its version is not among the finished rows, so the preview returns
    // to it once it is.
    const auto shown = pickPreview(finished_, chosen_);
    // A version's title, status and Open in Editor make the column taller than its empty
    // panel (and a new title another height): the page places it again.
    if (shown != preview()->shown() && root_)
        root_->setNeedsLayout();
    // Without a finished version the column shows the take a version was cut from.
    preview()->show(shown, shown ? std::nullopt : cover_);
    // The list's mark follows what the column shows, the fallback row included, and is cleared
    // while the column is hidden.
    if (list_)
        list_->setChosenEditId(showsPreview_ && shown ? std::optional(shown->id) : std::nullopt);
}

// Does nothing while rows are being selected or when the column shows no finished version.
void MacVideoPageController::openShownVersion()
{
    if (!list_ || list_->viewModel()->state().isSelecting)
        return;
    if (const auto& shown = preview()->shown())
        list_->viewModel()->openEdit(shown->id);
}

// Changes only the list's state; the toolbar and the focus follow when the selection count becomes
// empty and updateToolbar() runs.
void MacVideoPageController::cancelSelecting()
{
    if (list_)
        list_->viewModel()->setSelecting(false);
}

std::vector<PelloraMenuItem> MacVideoPageController::moreMenu()
{
    // Handlers from the menu run later, from the event loop, when the list may already be gone.
    QPointer<EditsViewController> list(list_);
    return {PelloraMenuItem{videoPageText("Rename Video"), PelloraSymbol::rename,
                            [list] {
                                if (list)
                                    list->renameVideo();
                            },
                            false},
            PelloraMenuItem{videoPageText("Delete Video"), PelloraSymbol::delete_,
                            [list] {
                                if (list)
                                    list->deleteVideo();
                            },
                            true}};
}

// No count draws the normal toolbar, and any count, 0 included, the selecting one.
void MacVideoPageController::updateToolbar(const QString& path, const QString& name, std::optional<int> selected)
{
    auto* toolbar = desktopToolbar();
    QPointer<EditsViewController> list(list_);
    makeButtons();
    if (!selected) {
        toolbar->setLeadingControl(backButton_);
        toolbar->setTitle(name);
        toolbar->setBreadcrumb(path);
        toolbar->setTitleAction([list] {
            if (list)
                list->renameVideo();
        });
        // Never given to the toolbar, so it is deleted here. The weak pointer turns null, and
        // cancelButton() returns null in this mode.
        delete cancelButton_;
        toolbar->setControls({selectButton_, moreButton_});
        // Gives up the focus only if the root view has it, so a focus held elsewhere is left
        // alone.
        if (root_ && root_->hasFocus())
            root_->clearFocus();
    } else {
        toolbar->setLeadingControl(cancelButton_);
        toolbar->setTitle(EditsViewController::selectionTitle(*selected));
        toolbar->setBreadcrumb(std::nullopt);
        // Clicking the title must not rename the video while it shows the selection count.
        toolbar->setTitleAction(nullptr);
        // These are the buttons just made by makeButtons(), not the ones the toolbar held before.
        delete backButton_;
        delete selectButton_;
        delete moreButton_;
        toolbar->setControls({});
        // Runs again at every change of the count, so focus lost to another widget in between
        // comes back and Escape keeps working.
        if (root_ && !root_->hasFocus())
            root_->setFocus(Qt::OtherFocusReason);
    }
    toolbar->setNeedsLayout();
    // A longer title or a breadcrumb at a large text size makes the bar taller: the page
    // places it, and the parts under it, again.
    if (root_)
        root_->setNeedsLayout();
}

void MacVideoPageController::viewWillAppear(bool)
{
    if (auto* navigation = navigationAbove(this))
        navigation->setNavigationBarHidden(true);
}

// The bar returns only when another screen without its own desktop toolbar is on top. If this page
// is still the top, as when just its view is hidden, the bar stays as it is.
void MacVideoPageController::viewWillDisappear(bool)
{
    auto* navigation = navigationAbove(this);
    if (!navigation)
        return;
    ui::ViewController* top = navigation->topViewController();
    if (top && top != this && !dynamic_cast<DesktopToolbarOwning*>(top))
        navigation->setNavigationBarHidden(false);
}

// Falls back to "Your videos" when the project is unknown, has no folder, or names a folder the
// library does not hold.
QString MacVideoPageController::folderPath(const LibraryState& library, const QString& projectId)
{
    const QString none = videoPageText("Your videos");
    const auto project = library.project(projectId);
    if (!project || !project->folderId)
        return none;
    // Points into library.folders, which outlives this call. Of folders sharing an id, the first
    // is used.
    QHash<QString, const VideoFolder*> byId;
    for (const auto& folder : library.folders)
        if (!byId.contains(folder.id))
            byId.insert(folder.id, &folder);
    QStringList names;
    QSet<QString> visited;
    std::optional<QString> at = project->folderId;
    // Climbs from the video's folder to the outermost, prepending names: C inside B inside A reads
    // A, B, C. A parent that is not in the library ends the path there, and the visited set stops
    // folders that contain each other from looping forever.
    while (at && !visited.contains(*at) && byId.contains(*at)) {
        const VideoFolder* folder = byId.value(*at);
        names.prepend(folder->name);
        visited.insert(*at);
        at = folder->parentId;
    }
    return names.isEmpty() ? none : names.join(QStringLiteral(" \u203A "));
}

} // namespace Pellora
