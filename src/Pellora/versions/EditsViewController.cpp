/*
 * Puts a video's versions, or the versions of the whole library, into a collection list and keeps
 * that list in step with two view models. States from the versions' model reach draw, which has
 * drawEdits fill memory_ and return a snapshot; the cells registered in viewDidLoad then read
 * memory_, drawnState_ and drawnVideo_ when the snapshot is applied, so these must be set first.
 * Taps, menus and chips go back to the view models, and what they change comes back as a new
 * state. A timer redraws the list while finished versions are held among the in-progress ones.
 */
#include "Pellora/versions/EditsViewController.h"

#include "PelloraUI/lists/PelloraCollectionCells.h"
#include "PelloraUI/cells/PelloraCuttingCell.h"
#include "PelloraUI/lists/PelloraListCell.h"
#include "PelloraUI/lists/PelloraSectionHeader.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/presentation/PelloraBarItem.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/tokens/PelloraInflect.h"
#include "PelloraCore/values/FailureTexts.h"
#include "RUZadedaDUR/APIFailure.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/runtime/Sleep.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/containers/NavigationController.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

namespace Pellora {

using PelloraUI::PelloraMenuItem;
using PelloraUI::PelloraRow;
using PelloraUI::PelloraSymbol;
using YDAutoEdits::EditsViewModel;

namespace {

// Looks `text` up in this class's translation context; without a translation the text itself comes
// back. Leading and trailing spaces, as in " Selected", are part of the text that is looked up.
QString listWords(const char* text) { return QCoreApplication::translate("EditsViewController", text); }

// Shared by the section headers and the bars at the bottom, so that both keep the same side edges.
constexpr double sidePadding = 16;
constexpr double barBottom = 8;

// A section header as a collection cell: the kit's header, made again for each section.
class HeaderCell final : public ui::CollectionViewCell {
public:
    // Takes the header over: the cell becomes its parent, and the header shown before is deleted.
    // `header` must therefore be a new one, neither null nor the one already held. A widget given
    // a parent after it was made stays hidden until show() is called on it.
    void show(PelloraUI::PelloraSectionHeader* header)
    {
        delete header_;
        header_ = header;
        header_->setParent(this);
        header_->show();
        setNeedsLayout();
    }
    // A cell that has no header yet takes no height, so the section closes up instead of leaving a
    // gap.
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        return header_ ? QSizeF(size.width(), header_->sizeThatFits(size).height()) : QSizeF(size.width(), 0);
    }

protected:
    void layoutSubviews() override
    {
        // Headers follow the sections' content insets.
        if (header_)
            ui::setFrame(header_, QRectF(sidePadding, 0, std::max(0.0, width() - 2 * sidePadding), height()));
    }

private:
    PelloraUI::PelloraSectionHeader* header_ = nullptr;
};

// The wide layout's footer of the last section: it takes the version button in, 18 points
// below the last version (the list's 12 between items and 6 of its own).
class FooterCell final : public ui::CollectionViewCell {
public:
    // One button serves whichever footer cell was configured last: reparenting takes it out of the
    // cell that had it before. Nothing is moved when this cell holds it already, and a null button
    // leaves the footer with its top space alone.
    void hold(QWidget* button)
    {
        button_ = button;
        if (button && button->parentWidget() != this) {
            button->setParent(this);
            button->show();
        }
        setNeedsLayout();
    }
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        // The button is measured at the full width the list offers: one that comes out 40 high
        // makes the footer 6 + 40 = 46 high.
        const double button = button_ ? ui::fittingSize(button_, size.width()).height() : 0;
        return QSizeF(size.width(), footerTop + button);
    }

protected:
    void layoutSubviews() override
    {
        // Another footer cell may have taken the button since hold() was called here; without the
        // parent check this cell would go on placing a button that now lives in the other one.
        if (button_ && button_->parentWidget() == this)
            ui::setFrame(button_, QRectF(0, footerTop, width(), std::max(0.0, height() - footerTop)));
    }

private:
    static constexpr double footerTop = 6;
    // Guarded because the button may be deleted while this cell still exists; it then reads as
    // null and the footer shrinks to its top space.
    QPointer<QWidget> button_;
};

// A tap recognizer that first asks whether it takes a press: a press it does not take
// goes on to the view as if the recognizer were not there.
class AskingTap final : public ui::TapGestureRecognizer {
public:
    // `takes` is asked anew at every mouse press with the press's global position, so its answer
    // may depend on what is on screen at that moment.
    AskingTap(QWidget* view, std::function<bool(const ui::GestureRecognizer&, QPointF)> takes,
              std::function<void(ui::GestureRecognizer&)> action)
        : ui::TapGestureRecognizer(view, std::move(action)), takes_(std::move(takes))
    {
    }

protected:
    // Only the press is put to `takes_`. Returning false lets the event go on to the watched view
    // and keeps the base recognizer from seeing it, so no tap begins; events other than a press go
    // to the base as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == view() && event->type() == QEvent::MouseButtonPress &&
            !takes_(*this, static_cast<QMouseEvent*>(event)->globalPosition()))
            return false;
        return ui::TapGestureRecognizer::eventFilter(watched, event);
    }

private:
    std::function<bool(const ui::GestureRecognizer&, QPointF)> takes_;
};

// Whether `global` lies on a label that shows `title`, grown by `margin` on every side,
// in `view` or the views inside it; hidden and transparent views and the list's cells,
// with everything in them, are not looked at. A navigation bar's drawn title counts as
// its label.
bool onTitleLabel(QWidget* view, const QString& title, QPointF global, double margin)
{
    // Cells are left out so that a version's row that happens to read the same as the title is not
    // taken for the title. The hidden test is about this view itself; since the walk stops at a
    // hidden view, whatever lies inside it is left out too.
    if (view->isHidden() || dynamic_cast<ui::CollectionViewCell*>(view))
        return false;
    if (auto* kitView = dynamic_cast<ui::View*>(view); kitView && kitView->alpha() <= 0.01)
        return false;
    // The point is brought into the view's own coordinates before the test. A label 100 wide and
    // 20 high with a margin of 4 holds points from -4 to 104 across and from -4 to 24 down.
    const auto holds = [&](const QRectF& frame) {
        return frame.adjusted(-margin, -margin, margin, margin).contains(view->mapFromGlobal(global));
    };
    if (auto* label = dynamic_cast<ui::Label*>(view); label && label->text() == title && holds(QRectF(view->rect())))
        return true;
    if (auto* label = dynamic_cast<PelloraUI::PelloraLabel*>(view); label && label->text() == title && holds(QRectF(view->rect())))
        return true;
    if (auto* label = qobject_cast<QLabel*>(view); label && label->text() == title && holds(QRectF(view->rect())))
        return true;
    // The bar draws its title itself, so there is no label widget to find, and the title's frame
    // within the bar stands in for one.
    if (auto* bar = dynamic_cast<ui::NavigationBar*>(view); bar && bar->title() == title && holds(bar->titleFrame()))
        return true;
    // Goes down through the child widgets and stops at the first match. A view that is a label
    // with other words, or is missed by the point, still has its children searched.
    for (QObject* child : view->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && onTitleLabel(widget, title, global, margin))
            return true;
    return false;
}

// Scrolling may bring the last versions into view: the next page is asked for then.
class ScrollWatch final : public ui::ScrollViewDelegate {
public:
    explicit ScrollWatch(std::function<void()> scrolled) : scrolled_(std::move(scrolled)) {}
    // Runs on every scroll step; loadMoreIfNear keeps repeated calls from asking for a page again
    // and again.
    void scrollViewDidScroll(ui::ScrollView*) override { scrolled_(); }

private:
    std::function<void()> scrolled_;
};

} // namespace

// The screen's root: the collection over the whole view, the state view behind it and
// the selection bar at the bottom; the collection's bottom inset keeps its last row
// clear of the bar.
class EditsViewController::RootView final : public ui::View {
public:
    explicit RootView(EditsViewController* owner) : owner_(owner) {}

protected:
    // Places everything from the root's current size, so whatever changes a height or hides a bar
    // has to call setNeedsLayout on the root to be seen here.
    void layoutSubviews() override
    {
        if (!owner_)
            return;
        const QRectF bounds(0, 0, width(), height());
        auto* bar = owner_->parts_.selectionBar;
        if (auto* status = owner_->parts_.status)
            ui::setFrame(status, bounds);
        ui::setFrame(owner_->collection_, bounds);
        double inset = 0;
        // The selection bar, then (stack layout) New Version: the first one shown gets the fade.
        QWidget* fadeOver = nullptr;
        // Both candidates get the same place at the bottom, even while hidden, so that either is
        // in position when it is shown. The order matters: the selection bar is tried first and
        // wins the fade if both are visible. In the wide layout the second one is null and is
        // skipped.
        for (QWidget* candidate : {static_cast<QWidget*>(bar), static_cast<QWidget*>(owner_->newVersionButton_)}) {
            if (!candidate)
                continue;
            const double barWidth = std::max(0.0, bounds.width() - 2 * sidePadding);
            const double barHeight = ui::fittingSize(candidate, barWidth).height();
            // Measured up from the bottom edge: in a view 800 high, with an additional inset of 34
            // and a bar 50 high, the bar's top is at 800 - 34 - 8 - 50 = 708.
            ui::setFrame(candidate, QRectF(sidePadding,
                                           bounds.height() - owner_->additionalBottomInset_ - barBottom - barHeight,
                                           barWidth, barHeight));
            if (!fadeOver && !candidate->isHidden())
                fadeOver = candidate;
        }
        // The list's bottom inset is taken from the fade after it has been attached to the bar in
        // its new frame, because the covered height depends on where that bar now is. With neither
        // bar shown the inset goes back to 0.
        if (fadeOver) {
            owner_->bottomFade_->attach(this, fadeOver);
            owner_->bottomFade_->show();
            inset = owner_->bottomFade_->coveredHeight();
        } else if (owner_->bottomFade_) {
            owner_->bottomFade_->hide();
        }
        auto contentInset = owner_->collection_->contentInset();
        // Written only when it differs, so that a layout pass that changes nothing leaves the
        // scroll view alone. The other three insets are read and handed back as they were.
        if (contentInset.bottom != inset) {
            contentInset.bottom = inset;
            owner_->collection_->setContentInset(contentInset);
        }
    }

private:
    // The view may still be laid out while the controller is being torn down; the pointer is null
    // by then and layoutSubviews returns at once.
    QPointer<EditsViewController> owner_;
};

EditsViewController::EditsViewController(Parts parts) : parts_(std::move(parts))
{
}

// Stops the waiting redraw, which would otherwise sleep on for a screen that no longer exists.
EditsViewController::~EditsViewController()
{
    if (landingTick_)
        landingTick_->cancel();
}

// No selection reads as an invitation, "Select Versions"; 3 reads "3 Selected". The number is
// written by the user's locale, so 1200 may carry a group separator.
QString EditsViewController::selectionTitle(int count)
{
    if (count <= 0)
        return listWords("Select Versions");
    return QLocale().toString(count) + listWords(" Selected");
}

// Derives a tone from the id alone, so a version without a poster keeps the same placeholder in
// every drawing. The last two characters are read as a hexadecimal number: an id ending in "f3"
// gives 243. Ids shorter than two characters, or with an ending that is not hexadecimal, give 0.
int EditsViewController::placeholderTone(const QString& editId)
{
    if (editId.size() < 2)
        return 0;
    bool ok = false;
    const int tone = editId.right(2).toInt(&ok, 16);
    return ok ? tone : 0;
}

// Before the view is loaded the value is just kept; the first layout reads it. Afterwards a layout
// is asked for, which moves the bottom bars and, through the fade, the list's inset.
void EditsViewController::setAdditionalBottomInset(double inset)
{
    if (inset == additionalBottomInset_)
        return;
    additionalBottomInset_ = inset;
    if (auto* root = dynamic_cast<ui::View*>(viewIfLoaded()))
        root->setNeedsLayout();
}

// The new id is stored before the list is touched, because the row cells compare themselves with
// chosenEditId_ while they are reconfigured. Both the row that loses the mark and the one that
// gains it are redone; ids that are not in the list are passed over, and before the view is loaded
// only the value changes.
void EditsViewController::setChosenEditId(std::optional<QString> id)
{
    if (id == chosenEditId_)
        return;
    const auto old = std::exchange(chosenEditId_, std::move(id));
    if (!collection_)
        return;
    ui::CollectionSnapshot snapshot = collection_->snapshot();
    std::vector<QString> items;
    for (const auto& editId : {old, chosenEditId_})
        if (editId && snapshot.contains(editItemId(*editId)))
            items.push_back(editItemId(*editId));
    if (items.empty())
        return;
    snapshot.reconfigureItems(items);
    collection_->apply(snapshot, false);
}

// Made at first use. Its callbacks go from a clip's id to the rows that show that clip, and a
// poster that arrives later reaches the list by reconfiguring those rows, which makes versionRow
// ask for the image again.
ImageLoads<QString>& EditsViewController::posterLoads()
{
    if (!posterLoads_) {
        posterLoads_.emplace(
            [posters = parts_.posters](const QString& clipId) {
                return posters ? posters->cachedPoster(clipId) : std::nullopt;
            },
            ImageLoads<QString>::Miss::stopAsking,
            [this, alive = ui::watch(this)](const QString& clipId) {
                if (!alive || !collection_)
                    return;
                ui::CollectionSnapshot snapshot = collection_->snapshot();
                std::vector<QString> items;
                // Several versions may show the same clip's poster, so the whole of the drawn rows
                // is searched. A drawn version need not be a row of the current snapshot, hence
                // the second test: an unknown item must not be reconfigured.
                for (const auto& row : memory_.drawn)
                    if (row->posterClipId == clipId && snapshot.contains(editItemId(row->id)))
                        items.push_back(editItemId(row->id));
                if (items.empty())
                    return;
                snapshot.reconfigureItems(items);
                collection_->apply(snapshot, false);
            },
            parts_.clock);
    }
    return *posterLoads_;
}

// The order counts. The cells, the header and the reuse provider are registered before any
// snapshot is applied, the bars and buttons exist before draw updates them, and the video's state
// is read before the first draw, which takes its title and its empty texts from it.
void EditsViewController::viewDidLoad()
{
    const auto& theme = parts_.theme;
    auto* root = new RootView(this);
    subscriptions_.add(theme.bindToView<ui::View>(root, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.background);
    }));

    if (!parts_.status)
        parts_.status = new PelloraUI::PelloraStateView(theme);
    // Given to the root before the collection is made, so that it lies behind the list in Qt's
    // stacking order, where later children are on top.
    parts_.status->setParent(root);
    collection_ = new ui::CollectionView(root);
    collection_->setAccessibilityIdentifier(QStringLiteral("edits.list"));
    // The video's parts (Footage, Script) and each group of versions are stops of Tab of
    // their own.
    collection_->setSectionsAreTabStops(true);
    // Draws a version as an ordinary row. The item carries just an id; the values come from
    // memory_.drawn, so a row whose id is no longer drawn is left as it was.
    collection_->registerCell(QStringLiteral("row"),
                              {[] { return new PelloraUI::PelloraListCell; },
                               [this, alive = ui::watch(this)](ui::CollectionViewCell& cell, const ui::IndexPath& path, const QString& item) {
                                   auto* list = dynamic_cast<PelloraUI::PelloraListCell*>(&cell);
                                   const auto id = editIdOfItem(item);
                                   if (!alive || !list || !id || !memory_.drawn.contains(*id))
                                       return;
                                   // The row's look depends on its place in its section, and the
                                   // section's length is taken from the snapshot being shown. A
                                   // footer item in the last section counts towards that length.
                                   const auto& sections = collection_->snapshot().sections();
                                   const int count = int(sections[std::size_t(path.section)].items.size());
                                   list->configure(versionRow(*memory_.drawn.value(*id)),
                                                   PelloraUI::PelloraGroupPositions::of(path.item, count),
                                                   parts_.theme);
                                   // While selecting, the rows show their selection marks instead,
                                   // so the chosen version's mark is taken off until selecting
                                   // ends.
                                   const bool selecting = drawnState_ && drawnState_->isSelecting;
                                   list->setChosen(!selecting && chosenEditId_ == *id);
                                   list->setAccessibilityIdentifier(QStringLiteral("edits.version.") + *id);
                                   if (auto* open = list->rowContent()->button())
                                       open->setAccessibilityIdentifier(QStringLiteral("edits.openInEditor"));
                               },
                               // A version's own Open in Editor, menu or chip: Tab goes
                               // into them from its row.
                               false, true});
    // Draws a version that has a card in memory_.drawnCards. The retry handler holds its own copy
    // of the id, since the item string belongs to the call.
    collection_->registerCell(QStringLiteral("cutting"),
                              {[] { return new PelloraUI::PelloraCuttingCell; },
                               [this, alive = ui::watch(this)](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& item) {
                                   auto* cutting = dynamic_cast<PelloraUI::PelloraCuttingCell*>(&cell);
                                   const auto id = editIdOfItem(item);
                                   if (!alive || !cutting || !id)
                                       return;
                                   const auto card = memory_.drawnCards.constFind(*id);
                                   if (card == memory_.drawnCards.constEnd())
                                       return;
                                   cutting->setAccessibilityIdentifier(QStringLiteral("edits.cutting.") + *id);
                                   cutting->configure(*card, this->parts_.theme,
                                                      ui::guarded(alive, [this, id = *id] {
                                                          parts_.viewModel->retry(id);
                                                      }));
                               }, true});
    // Serves the "footage" and "script" items, which have no edit id. Nothing is drawn until the
    // video's state is known.
    collection_->registerCell(QStringLiteral("video"),
                              {[] { return new PelloraUI::PelloraListCell; },
                               [this, alive = ui::watch(this)](ui::CollectionViewCell& cell, const ui::IndexPath& path, const QString& item) {
                                   auto* list = dynamic_cast<PelloraUI::PelloraListCell*>(&cell);
                                   if (!alive || !list || !drawnVideo_)
                                       return;
                                   const auto& sections = collection_->snapshot().sections();
                                   const int count = int(sections[std::size_t(path.section)].items.size());
                                   list->configure(videoRow(item), PelloraUI::PelloraGroupPositions::of(path.item, count),
                                                   parts_.theme);
                                   list->setAccessibilityIdentifier(QStringLiteral("edits.") + item);
                               }});
    // The empty, loading or failed text as an item of the list, for the "noVersions" item. The
    // other place for the same state is parts_.status, which draw hides on a video's page.
    collection_->registerCell(QStringLiteral("state"),
                              {[] { return new PelloraUI::PelloraStateCell; },
                               [this, alive = ui::watch(this)](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString&) {
                                   auto* state = dynamic_cast<PelloraUI::PelloraStateCell*>(&cell);
                                   if (alive && state && drawnState_)
                                       state->configure(statusState(drawnState_->edits), parts_.theme);
                               }, true});
    // The unchecked cast relies on the reuse provider giving the "footer" identifier to the footer
    // item alone, and on the factory beside it making nothing but a FooterCell.
    collection_->registerCell(QStringLiteral("footer"),
                              {[] { return new FooterCell; },
                               ui::guarded(this, [this](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString&) {
                                   static_cast<FooterCell&>(cell).hold(recutButton_);
                               }), true});
    // Chooses the cell type by item. A version gets the cutting cell exactly while
    // memory_.drawnCards has it, so its type can change from one drawing to the next under the
    // same item id; draw deals with that through its reload step. The fixed items are tested first
    // because they are no versions.
    collection_->setReuseIdentifierProvider([this, alive = ui::watch(this)](const ui::IndexPath&, const QString& item) {
        if (item == QLatin1String("footage") || item == QLatin1String("script"))
            return QStringLiteral("video");
        if (item == QLatin1String("noVersions"))
            return QStringLiteral("state");
        if (item == footerItem())
            return QStringLiteral("footer");
        const auto id = editIdOfItem(item);
        return alive && id && memory_.drawnCards.contains(*id) ? QStringLiteral("cutting")
                                                                     : QStringLiteral("row");
    });
    // The controller keeps the watch and hands the list a plain pointer to it, so scrollWatch_
    // must stay in place as long as the list may report scrolling.
    scrollWatch_ = std::make_unique<ScrollWatch>(ui::guarded(this, [this] {
        loadMoreIfNear();
    }));
    collection_->setDelegate(scrollWatch_.get());
    // Builds a new header at every configuration and gives it to the cell, which deletes the old
    // one. The finished group is the last branch; in the wide layout its caption counts the
    // versions by memory_.finishedCount, which drawEdits has to have set by then.
    collection_->registerHeader(
        {[] { return new HeaderCell; },
         ui::guarded(this, [this](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& section) {
             auto& header = static_cast<HeaderCell&>(cell);
             if (section == editsSectionId(EditsGroup::inProgress)) {
                 header.show(new PelloraUI::PelloraSectionHeader(parts_.theme, listWords("In progress")));
             } else if (section == editsSectionId(EditsGroup::failed)) {
                 header.show(new PelloraUI::PelloraSectionHeader(parts_.theme, listWords("Couldn’t cut")));
             } else if (parts_.listLayout == EditsListLayout::wide) {
                 header.show(PelloraUI::PelloraSectionHeader::withCaption(
                     parts_.theme, listWords("Versions"),
                     PelloraUI::inflected(memory_.finishedCount, listWords("version"))));
             } else {
                 header.show(new PelloraUI::PelloraSectionHeader(parts_.theme, listWords("Versions")));
             }
         })});
    subscriptions_.add(collection_->selections().sink([this](const ui::IndexPath& path) {
        tapped(collection_->itemIdentifier(path));
    }));
    collection_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Opens a menu for the version under the pointer. A press beside the items, or on one
    // contextMenu has nothing for, opens none.
    QObject::connect(collection_, &QWidget::customContextMenuRequested, this, [this, alive = ui::watch(this)](const QPoint& at) {
        if (!alive)
            return;
        const auto path = collection_->indexPathForItem(QPointF(at));
        if (!path)
            return;
        const auto groups = contextMenu(collection_->itemIdentifier(*path));
        if (!groups)
            return;
        // The menu is shown without waiting for it to end, so it cannot live on the stack; it
        // deletes itself when it closes.
        auto* menu = new QMenu(collection_);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (std::size_t index = 0; index < groups->size(); ++index) {
            if (index > 0)
                menu->addSeparator();
            for (const PelloraMenuItem& item : (*groups)[index]) {
                QAction* entry = menu->addAction(item.title);
                QObject::connect(entry, &QAction::triggered, menu, [handler = item.handler] { handler(); });
            }
        }
        // The chosen action starts once the menu has gone.
        QObject::connect(menu, &QMenu::aboutToHide, this, [this, alive] {
            // A QMenu announces that it is hiding before the chosen action fires. Queuing the call
            // lets the action's handler run first and leave its work in afterMenu_; called
            // directly, contextMenuEnded would find nothing to do. When the menu is dismissed
            // without a choice, afterMenu_ is empty and the call does nothing.
            QMetaObject::invokeMethod(
                this, [this, alive] { if (alive) contextMenuEnded(); }, Qt::QueuedConnection);
        });
        menu->popup(collection_->mapToGlobal(at));
    });

    const auto& spacing = YDDesignSystem::spacing();
    // A selection bar handed in by the caller is used as it is; otherwise one is stacked from the
    // export and delete buttons, either of which may be absent.
    if (!parts_.selectionBar) {
        parts_.selectionBar = new ui::StackView;
        for (auto* button : {parts_.exportSelected, parts_.deleteSelected})
            if (button)
                parts_.selectionBar->addArrangedSubview(button);
    }
    parts_.selectionBar->setAxis(ui::StackView::Axis::vertical);
    parts_.selectionBar->setSpacing(spacing.half);
    parts_.selectionBar->setParent(root);
    parts_.selectionBar->hide();
    bottomFade_ = new PelloraUI::PelloraBottomFade(theme);
    bottomFade_->hide();

    // Select and Cancel just tell the view model. The bars change when its new state comes through
    // draw, so the screen never shows a mode the model is not in.
    selectChip_ = new PelloraUI::PelloraChip(theme, listWords("Select"), std::nullopt,
                                             PelloraUI::PelloraChip::Style::filter, ui::guarded(this, [this] {
                                                 parts_.viewModel->setSelecting(true);
                                             }));
    cancelChip_ = new PelloraUI::PelloraChip(theme, listWords("Cancel"), std::nullopt,
                                             PelloraUI::PelloraChip::Style::filter, ui::guarded(this, [this] {
                                                 parts_.viewModel->setSelecting(false);
                                             }));
    selectItem_ = PelloraUI::PelloraBarItem::custom(selectChip_);
    cancelItem_ = PelloraUI::PelloraBarItem::custom(cancelChip_);
    restingLeftItem_ = std::make_shared<PelloraUI::PelloraBackBarItem>(this, theme);
    navigationItem().leftBarButtonItem = restingLeftItem_;
    navigationItem().rightBarButtonItems = {selectItem_};
    // The version button, the More menu, the taps on the name and the toasts exist only for a
    // screen that has a video; elsewhere their pointers stay null and the code that uses them
    // tests for that.
    if (parts_.video) {
        // Whether the takes have sound is decided at the press, not when the button is made,
        // because takes and versions change while the screen is open.
        const auto makeVersion = [this, alive = ui::watch(this)] {
            if (!alive || !parts_.video)
                return;
            if (takesHaveNoSound())
                parts_.video->addFootage();
            else
                parts_.video->newVersion();
        };
        // In the wide layout the button scrolls with the list. It has no parent yet:
        // FooterCell::hold gives it one and shows it once draw appends the footer item.
        if (parts_.listLayout == EditsListLayout::wide) {
            recutButton_ = new PelloraUI::PelloraButton(theme, listWords("New Version"), PelloraSymbol::recut,
                                                        PelloraUI::PelloraButton::Treatment::secondary,
                                                        PelloraUI::PelloraButton::Size::small, makeVersion);
            recutButton_->setAccessibilityIdentifier(QStringLiteral("edits.newVersion"));
            recutButton_->hide();
        } else {
            // In the stack layout the button stays at the bottom of the root, where RootView
            // places it and keeps the list's last row clear of it.
            newVersionButton_ = new PelloraUI::PelloraButton(theme, listWords("New Version"), PelloraSymbol::autoEdit,
                                                             PelloraUI::PelloraButton::Treatment::record,
                                                             PelloraUI::PelloraButton::Size::regular, makeVersion);
            newVersionButton_->setAccessibilityIdentifier(QStringLiteral("edits.newVersion"));
            newVersionButton_->setParent(root);
            // Listens on the whole collection for a press on the large title; nameTapTakes turns
            // down all other presses, so that rows and scrolling get them.
            largeNameTap_ = new AskingTap(
                collection_,
                [this, alive = ui::watch(this)](const ui::GestureRecognizer& recognizer, QPointF global) {
                    return alive && nameTapTakes(recognizer, global);
                },
                ui::guarded(this, [this](ui::GestureRecognizer&) {
                    tappedName();
                }));
        }
        auto* more = new PelloraUI::PelloraIconButton(
            theme, PelloraSymbol::more, listWords("More"),
            std::vector<PelloraMenuItem>{
                PelloraMenuItem{listWords("Rename Video"), PelloraSymbol::rename, ui::guarded(this, [this] { renameVideo(); }), false},
                PelloraMenuItem{listWords("Delete Video"), PelloraSymbol::delete_, ui::guarded(this, [this] { deleteVideo(); }), true}});
        moreItem_ = PelloraUI::PelloraBarItem::custom(more);
        navigationItem().rightBarButtonItems = {selectItem_, moreItem_};
        toaster_ = std::make_unique<PelloraUI::PelloraToaster>(theme);
    }
    setView(root);

    if (parts_.video) {
        subscriptions_.add(parts_.video->statePublisher().receiveOnMain().removeDuplicates().sink(
            [this](const VideoViewModel::State& state) {
                applyVideo(state);
            }));
        subscriptions_.add(parts_.video->notices().receiveOnMain().sink([this, alive = ui::watch(this)](const QString& text) {
            if (alive && toaster_)
                toaster_->show(text, PelloraUI::PelloraToaster::Feel::error, std::nullopt, viewIfLoaded());
        }));
        // Read directly, without waiting for the publisher, so that the draw at the end of this
        // method already has the name and the footage.
        drawnVideo_ = parts_.video->state();
    }

    subscriptions_.add(parts_.viewModel->statePublisher().receiveOnMain().removeDuplicates().sink(
        [this](const EditsViewModel::State& state) {
            draw(state);
        }));
    // The first drawing is made at once from the current state, so the list has its content before
    // the view is first shown.
    draw(parts_.viewModel->state());
}

// The first appearance does not refresh; later ones do on a video's page, for example on coming
// back from a screen that covered this one. offScreen_ is cleared before the redraw because
// scheduleLandingTick refuses to start a timer while it is set, and the landings would then stop
// moving.
void EditsViewController::viewWillAppear(bool)
{
    if (hasAppeared_ && parts_.page == EditsListPageKind::video)
        startRefresh();
    hasAppeared_ = true;
    // The time texts moved on while nothing showed them.
    if (std::exchange(offScreen_, false) && drawnState_)
        draw(parts_.viewModel->state());
}

// Puts the second name tap on the navigation bar, where the title stands once the large one has
// scrolled away. It is for a video's page in the stack layout, needs a navigation controller as
// parent, and is not installed again while one is there.
void EditsViewController::viewDidAppear(bool)
{
    auto* navigation = dynamic_cast<ui::NavigationController*>(parentViewController());
    if (parts_.listLayout != EditsListLayout::stack || parts_.page != EditsListPageKind::video || !navigation ||
        smallNameTap_)
        return;
    smallNameTap_ = new AskingTap(
        navigation->navigationBar(),
        [this, alive = ui::watch(this)](const ui::GestureRecognizer& recognizer, QPointF global) {
            return alive && nameTapTakes(recognizer, global);
        },
        ui::guarded(this, [this](ui::GestureRecognizer&) {
            tappedName();
        }));
}

void EditsViewController::viewWillDisappear(bool)
{
    // The navigation bar is shared with the other screens of the stack, so the recognizer is taken
    // off before one of them uses the bar. Deleting a null pointer does nothing, which covers the
    // screens that never had one.
    delete smallNameTap_.data();
}

// A screen leaving for good (popped, or dismissed with its stack) stops reading its
// versions; one only covered by another keeps its read.
void EditsViewController::viewDidDisappear(bool)
{
    // Set before the timer is cancelled, and kept until the screen comes back: states that arrive
    // in between are still drawn, but scheduleLandingTick starts no timer for them.
    offScreen_ = true;
    scheduleLandingTick(std::nullopt);
    const ViewController* holder = parentViewController();
    if (isBeingDismissed() || isMovingFromParent() || (holder && holder->isBeingDismissed()))
        parts_.viewModel->cancelReading();
}

void EditsViewController::tappedName()
{
    if (parts_.page == EditsListPageKind::video && parts_.video)
        parts_.video->rename();
}

// The test for both name taps. Recognizers other than these two are refused, and so is any press
// while selecting, when the title is a count and not the video's name.
bool EditsViewController::nameTapTakes(const ui::GestureRecognizer& recognizer, QPointF global) const
{
    if (&recognizer != largeNameTap_.data() && &recognizer != smallNameTap_.data())
        return false;
    if (drawnState_ && drawnState_->isSelecting)
        return false;
    const QString title = navigationItem().title;
    // An empty title would match a label without text, so it is refused before the search.
    if (title.isEmpty())
        return false;
    const double margin = YDDesignSystem::spacing().half;
    // Looks for the title within the list first and then in the navigation bar, with the same
    // margin around it for both.
    if (collection_ && onTitleLabel(collection_, title, global, margin))
        return true;
    auto* navigation = dynamic_cast<ui::NavigationController*>(parentViewController());
    return navigation && onTitleLabel(navigation->navigationBar(), title, global, margin);
}

// The task holds the model weakly until it runs, then strongly until the refresh is done. A model
// that has gone by the time it starts makes it end without reading.
void EditsViewController::startRefresh()
{
    runtime::spawnOnMain([model = std::weak_ptr(parts_.viewModel)]() -> runtime::Task<void> {
        if (const auto held = model.lock())
            co_await held->refresh();
    });
}

// Says in words why there are no versions to show. It depends on drawnVideo_ as well as on the
// edits, which is why applyVideo reconfigures the "noVersions" item.
PelloraUI::PelloraStateView::State EditsViewController::statusState(const YDAutoEdits::EditsState& edits)
{
    using State = PelloraUI::PelloraStateView::State;
    using Kind = YDAutoEdits::EditsState::Load::Kind;
    switch (edits.load.kind) {
    // A read that has not begun counts as loading, so the screen does not claim that there are no
    // versions before it has looked.
    case Kind::idle:
    case Kind::loading:
        return State::loading(listWords("Reading your versions…"));
    case Kind::loaded:
        // Loaded and still empty has three texts: a video with footage invites a first version, a
        // video without it asks for footage, and all other cases, the page of all versions among
        // them, say that there are none yet.
        if (parts_.page == EditsListPageKind::video && drawnVideo_ && drawnVideo_->hasFootage)
            return State::empty(PelloraSymbol::autoEdit, listWords("Make your first version"),
                                listWords("New Version cuts your takes into one, keeping your best lines."));
        if (parts_.page == EditsListPageKind::video && drawnVideo_)
            return State::empty(PelloraSymbol::importVideo, listWords("Add your footage"),
                                listWords("Film a few takes or pick them from Photos. Then New Version cuts them into a video."));
        return State::empty(PelloraSymbol::edits, listWords("No versions yet"),
                            listWords("Your versions show here while they’re cut and once they’re ready."));
    case Kind::failed:
        break;
    }
    // Reached for a failed load, which leaves the switch without returning. A failure without
    // details shows the title and Try Again with an empty message.
    return State::failed(listWords("Couldn’t read your versions"),
                         edits.load.failure ? PelloraCore::message(*edits.load.failure) : QString(),
                         PelloraUI::PelloraAction{listWords("Try Again"), ui::guarded(this, [this] {
                                                      startRefresh();
                                                  })});
}

// Builds a row from the drawn model and the current mode. It is called at each configuration, so
// selecting, the layout and a newly arrived poster take effect by reconfiguring the row.
PelloraRow EditsViewController::versionRow(const EditRowModel& row)
{
    PelloraRow shown;
    shown.title = row.title;
    shown.titleColor = &YDDesignSystem::ColorTokens::textPrimary;
    shown.titleStyle = PelloraUI::PelloraType::Style::nameSmall;
    shown.subtitle = row.status;
    shown.subtitleLook = PelloraRow::SubtitleLook::quiet;
    std::optional<QImage> poster;
    // A poster that is not at hand leaves the image empty for now, and the tone made from the id
    // fills its place. When it arrives, the callback in posterLoads has this row configured again.
    if (row.posterClipId && parts_.posters)
        poster = posterLoads().image(*row.posterClipId, [posters = parts_.posters](QString clipId) {
            return posters->poster(clipId);
        });
    shown.leading = PelloraRow::Leading::makePoster(poster.value_or(QImage()), placeholderTone(row.id),
                                                    PelloraRow::PosterSize::large);
    const bool ready = row.kind.kase == EditRowModel::Kind::Case::finished;
    const bool selecting = drawnState_ && drawnState_->isSelecting;
    // Turns a view model method and an id into a handler that does nothing once the screen has
    // gone.
    const auto ask = [this, alive = ui::watch(this)](void (EditsViewModel::*operation)(const QString&), QString id) {
        return ui::guarded(alive, [this, operation, id] {
            (parts_.viewModel.get()->*operation)(id);
        });
    };
    // The order of the cases decides what stands at the right. Selecting comes before everything,
    // so no row offers an action then. In the wide layout a finished row gets its button and menu
    // even when it can have a new hook, which its menu offers as well. In the stack layout the
    // hook chip takes the place of the chevron.
    if (selecting && ready) {
        shown.trailing = PelloraRow::Trailing::makeSelection(drawnState_->selection.contains(row.id));
    } else if (selecting) {
        shown.trailing = PelloraRow::Trailing::of(PelloraRow::Trailing::Kind::none);
    } else if (parts_.listLayout == EditsListLayout::wide && ready) {
        std::vector<PelloraMenuItem> more;
        // The menu's groups are run together into one list, without separators. These handlers are
        // not deferred: nothing calls contextMenuEnded for this menu, so work left in afterMenu_
        // would wait there.
        for (const auto& group : versionMenu(row, false))
            more.insert(more.end(), group.begin(), group.end());
        shown.trailing = PelloraRow::Trailing::makeButtonAndMore(
            PelloraUI::PelloraAction{listWords("Open in Editor"), ask(&EditsViewModel::openEdit, row.id)}, more);
    } else if (row.canDuplicateAsHook) {
        shown.trailing = PelloraRow::Trailing::makeChipAction(
            PelloraUI::PelloraAction{listWords("New hook"), ask(&EditsViewModel::newHook, row.id)});
    } else if (ready) {
        shown.trailing = PelloraRow::Trailing::of(PelloraRow::Trailing::Kind::chevron);
    }
    // While selecting, versions that are not finished cannot be picked and are dimmed to show it.
    shown.isDimmed = selecting && !ready;
    return shown;
}

// The actions for a version by its kind, in groups that the context menu parts with separators. A
// finished one gets four groups: open and export, copies, rename, delete. A failed one that can be
// redone gets Try Again and Delete; whatever else comes here gets Delete alone.
std::vector<EditsViewController::MenuGroup> EditsViewController::versionMenu(const EditRowModel& row, bool deferred)
{
    // With `deferred` the entry's handler does not act but leaves its work in afterMenu_, and
    // contextMenuEnded runs it once the menu has closed.
    const auto item = [this, alive = ui::watch(this), deferred](const char* title, PelloraSymbol symbol, std::function<void()> work,
                                       bool destructive = false) {
        std::function<void()> handler = work;
        if (deferred)
            handler = ui::guarded(alive, [this, work] {
                afterMenu_ = work;
            });
        return PelloraMenuItem{listWords(title), symbol, handler, destructive};
    };
    const auto model = [this, alive = ui::watch(this)](auto operation) {
        return ui::guarded(alive, [this, operation] {
            operation(*parts_.viewModel);
        });
    };
    // Copied, since the handlers run long after `row`, a reference to a drawn value, may have been
    // replaced.
    const QString id = row.id;
    std::vector<MenuGroup> groups;
    if (row.kind.kase == EditRowModel::Kind::Case::finished) {
        groups.push_back({item("Open in Editor", PelloraSymbol::rename, model([id](EditsViewModel& m) { m.openEdit(id); })),
                          item("Export Pack", PelloraSymbol::export_,
                               [this, alive = ui::watch(this), id] {
                                   if (alive && parts_.exportPack)
                                       parts_.exportPack(id);
                               }),
                          item("Export…", PelloraSymbol::export_, model([id](EditsViewModel& m) { m.saveEdit(id); }))});
        MenuGroup copies{item("Duplicate", PelloraSymbol::copy, model([id](EditsViewModel& m) { m.duplicate(id); }))};
        if (row.canDuplicateAsHook)
            copies.push_back(
                item("Copy with a New Hook", PelloraSymbol::autoEdit, model([id](EditsViewModel& m) { m.newHook(id); })));
        groups.push_back(copies);
        groups.push_back({item("Rename", PelloraSymbol::rename, model([id](EditsViewModel& m) { m.rename(id); }))});
    } else if (row.kind.kase == EditRowModel::Kind::Case::failed && row.kind.canRedo) {
        groups.push_back({item("Try Again", PelloraSymbol::autoEdit, model([id](EditsViewModel& m) { m.retry(id); }))});
    }
    groups.push_back(
        {item("Delete", PelloraSymbol::delete_, model([id](EditsViewModel& m) { m._delete({id}); }), true)});
    return groups;
}

// None for an item that is no drawn version, while selecting, and for versions still waiting or
// being cut. A finished version that is still landing has none either: it stands among the
// in-progress rows and is about to move.
std::optional<std::vector<EditsViewController::MenuGroup>> EditsViewController::contextMenu(const QString& itemId)
{
    const auto id = editIdOfItem(itemId);
    if ((drawnState_ && drawnState_->isSelecting) || !id || !memory_.drawn.contains(*id))
        return std::nullopt;
    // Holds the shared row itself, so the reference below stays valid whatever happens to
    // memory_.drawn.
    const EditRows::Row drawn = memory_.drawn.value(*id);
    const EditRowModel& row = *drawn;
    using Case = EditRowModel::Kind::Case;
    if (row.kind.kase == Case::waiting || row.kind.kase == Case::working)
        return std::nullopt;
    if (memory_.landings.isLanding(row, parts_.now()))
        return std::nullopt;
    return versionMenu(row, true);
}

void EditsViewController::contextMenuEnded()
{
    // The work is taken out before it runs, so it cannot run twice, not even if it opens another
    // menu.
    if (auto work = std::exchange(afterMenu_, {}))
        work();
}

// Footage opens the takes, except while selecting. Items without an edit id do nothing beyond
// that.
void EditsViewController::tapped(const QString& itemId)
{
    const bool selecting = drawnState_ && drawnState_->isSelecting;
    if (itemId == QLatin1String("footage") && !selecting && parts_.video) {
        parts_.video->openTakes();
        return;
    }
    const auto id = editIdOfItem(itemId);
    if (!id)
        return;
    const auto row = memory_.drawn.constFind(*id);
    // A caller that sets onChoose gets the finished versions itself, when not selecting. All other
    // taps go on to the view model, as they do when onChoose is not set.
    if (onChoose && !selecting && row != memory_.drawn.constEnd() &&
        (*row)->kind.kase == EditRowModel::Kind::Case::finished) {
        onChoose(*id);
        return;
    }
    // openEdit may change the selection instead of opening anything. Comparing the selection
    // before and after tells which happened, and the haptic is played only when a version was
    // picked or dropped.
    const QSet<QString> before = parts_.viewModel->state().selection;
    parts_.viewModel->openEdit(*id);
    if (parts_.viewModel->state().selection != before)
        PelloraUI::PelloraHaptics::shared().play(PelloraUI::PelloraHaptic::pick);
}

// Brings the whole screen up to a state. It is called for each new state, when the landing timer
// fires and on coming back to the screen; the same state may be drawn again, since the time texts
// and landings also depend on the clock.
void EditsViewController::draw(const EditsViewModel::State& state)
{
    if (!collection_)
        return;
    // Stored before any snapshot is applied, because the cells read the selecting mode and the
    // selection from it.
    drawnState_ = state;
    std::vector<QString> shown;
    const ui::CollectionSnapshot before = collection_->snapshot();
    // The in-progress ids in the order now on screen, read before the list changes: drawEdits
    // needs them to keep a landing version where the user last saw it.
    if (const auto section = before.sectionIndex(editsSectionId(EditsGroup::inProgress)))
        for (const auto& item : before.sections()[std::size_t(*section)].items)
            if (const auto id = editIdOfItem(item))
                shown.push_back(*id);
    // An unset selection means not selecting, which is not the same as selecting with nothing
    // picked yet.
    std::optional<QSet<QString>> selection;
    if (state.isSelecting)
        selection = state.selection;
    const bool inWindow = collection_->isVisible();
    // Besides the snapshot this brings memory_ up to date: the drawn rows, the cards and the
    // finished count. All that follows, the cells included, reads the new values.
    EditsDrawing drawing = drawEdits(memory_, {.edits = state.edits,
                                               .waiting = state.waiting,
                                               .selection = selection,
                                               .inWindow = inWindow,
                                               .page = parts_.page,
                                               .layout = parts_.listLayout,
                                               .now = parts_.now(),
                                               .calendar = parts_.calendar,
                                               .shownInProgress = shown,
                                               .soundless = parts_.soundless});
    scheduleLandingTick(drawing.nextMoment);
    // The drawing tells when selecting began or ended, so that updateBars settles the bars'
    // visibility even if they look right already.
    updateBars(state, drawing.selectionModeToggled);
    // The wide layout's version button follows the last section while not selecting.
    const bool hasFooter = parts_.listLayout == EditsListLayout::wide && parts_.video && !state.isSelecting &&
                           drawing.snapshot.numberOfSections() > 0;
    // Appended last, so it joins the last section, whichever group that is. Without sections there
    // is nothing to append to, and the button is then not shown by a footer.
    if (hasFooter)
        drawing.snapshot.appendItems({footerItem()});

    if (!drawing.reload.empty()) {
        // The cell type of these items changes: take them out of the list as it was so
        // that they come back with new cells.
        ui::CollectionSnapshot without;
        const QSet<QString> reload(drawing.reload.begin(), drawing.reload.end());
        for (const auto& section : before.sections()) {
            without.appendSection(section.identifier, section.layout);
            std::vector<QString> kept;
            for (const auto& item : section.items)
                if (!reload.contains(item))
                    kept.push_back(item);
            without.appendItems(kept);
        }
        // Applied without animation, so the old cells go at once; the full snapshot below then
        // brings the items back, and the reuse provider picks the new cell type for them.
        collection_->apply(without, false);
    }
    // Changes are animated only while the list is visible.
    collection_->apply(drawing.snapshot, inWindow);

    const bool hasGroups = !drawing.groups.empty();
    // The full-screen state is for the page of all versions when it has no groups. A video's page
    // shows its state as an item of the list instead.
    parts_.status->setHidden(hasGroups || parts_.page == EditsListPageKind::video);
    if (!parts_.status->isHidden())
        parts_.status->setState(statusState(state.edits));
    if (auto* root = dynamic_cast<ui::View*>(viewIfLoaded()))
        root->setNeedsLayout();
    if (parts_.listLayout == EditsListLayout::wide) {
        // The ready section's header counts the versions.
        const auto finished = collection_->snapshot().sectionIndex(editsSectionId(EditsGroup::finished));
        // A change in the number of versions does not by itself renew a header, so the one on
        // screen gets a new caption here. When the section has no header cell at the moment, it
        // reads the count when it is next configured.
        if (drawing.finishedCountChanged && finished)
            if (auto* header = dynamic_cast<HeaderCell*>(collection_->headerForSection(*finished)))
                header->show(PelloraUI::PelloraSectionHeader::withCaption(
                    parts_.theme, listWords("Versions"), PelloraUI::inflected(memory_.finishedCount, listWords("version"))));
    }
    // After drawEdits, since the button's words depend on the finished count and on the versions
    // still in processing.
    updateRecutButton();
    loadMoreIfNear();
    // Told last, when the list already shows what is handed over: the finished rows and the cover.
    if (onDrawFinished)
        onDrawFinished(drawing.readyRows(), drawing.cover);
}

// Asks for the next page when an item near the end comes into view. It runs on scrolling and after
// each drawing, since a short list may show its end without ever being scrolled.
void EditsViewController::loadMoreIfNear()
{
    if (!collection_)
        return;
    const auto& sections = collection_->snapshot().sections();
    if (sections.empty())
        return;
    const int last = int(sections.size()) - 1;
    const int count = int(sections.back().items.size());
    QSet<QString> near;
    bool newlyShown = false;
    for (const auto& path : collection_->indexPathsForVisibleItems())
        if (path.section == last && path.item >= count - 5) {
            const QString item = sections.back().items[std::size_t(path.item)];
            near.insert(item);
            newlyShown = newlyShown || !shownNearEnd_.contains(item);
        }
    // Remembers what is in view now, even when that is nothing. An item that stays visible
    // therefore asks once, however many scroll steps follow, while one that leaves and comes back
    // asks again.
    shownNearEnd_ = near;
    if (newlyShown)
        parts_.viewModel->loadMore();
}

void EditsViewController::renameVideo()
{
    if (parts_.video)
        parts_.video->rename();
}

void EditsViewController::deleteVideo()
{
    if (parts_.video)
        parts_.video->deleteVideo();
}

// Has the cells of the given items drawn again in place. Candidates that are not in the list are
// dropped, so callers may name items that a page or state does not show.
void EditsViewController::reconfigure(const std::vector<QString>& candidates)
{
    if (!collection_)
        return;
    ui::CollectionSnapshot snapshot = collection_->snapshot();
    std::vector<QString> items;
    for (const auto& item : candidates)
        if (snapshot.contains(item))
            items.push_back(item);
    if (items.empty())
        return;
    snapshot.reconfigureItems(items);
    collection_->apply(snapshot, false);
}

// A new state of the video changes its name, its button and the items that read it, without a full
// draw. While selecting the title is left alone, as it shows the count; updateBars puts the name
// back afterwards.
void EditsViewController::applyVideo(const VideoViewModel::State& state)
{
    drawnVideo_ = state;
    if (!(drawnState_ && drawnState_->isSelecting))
        navigationItem().title = state.name;
    updateRecutButton();
    reconfigure({QStringLiteral("footage"), QStringLiteral("script"), QStringLiteral("noVersions")});
}

// Whether the service has already found all of the video's takes to be without sound. False as
// long as the video, the versions or the check are unknown, there are no takes, or one is still
// uploading, since that one may bring sound.
bool EditsViewController::takesHaveNoSound() const
{
    if (!drawnVideo_ || !drawnState_ || !parts_.soundless || drawnVideo_->uploadingTakes > 0 || drawnVideo_->takes < 1)
        return false;
    // A soundless version tells about all takes only if it was made from at least as many clips as
    // there are takes. With 3 takes, one made from 3 clips decides it; one made from 2 says
    // nothing of the third.
    for (const auto& edit : drawnState_->edits.processing)
        if (std::int64_t(edit.clipIds.size()) >= drawnVideo_->takes && parts_.soundless(edit))
            return true;
    return false;
}

// Sets the words, symbol and progress of whichever version button the layout has. Both draw and
// applyVideo call it, since its result depends on the versions as well as on the video; before the
// video is known the button keeps its first look.
void EditsViewController::updateRecutButton()
{
    if (!drawnVideo_)
        return;
    // Takes the service found no sound in cannot make a version either: more footage can.
    const bool cuts = drawnVideo_->hasFootage && !takesHaveNoSound();
    if (newVersionButton_) {
        newVersionButton_->setTitle(cuts ? listWords("New Version") : listWords("Add Footage"));
        newVersionButton_->setSymbol(cuts ? PelloraSymbol::autoEdit : PelloraSymbol::importVideo);
        newVersionButton_->setLoading(drawnVideo_->isGathering);
    }
    if (!recutButton_)
        return;
    if (cuts) {
        // The first cut is called New Version; from one finished version on, the wide layout
        // speaks of cutting again.
        recutButton_->setTitle(memory_.finishedCount < 1 ? listWords("New Version") : listWords("Re-cut…"));
        recutButton_->setSymbol(PelloraSymbol::recut);
    } else {
        recutButton_->setTitle(listWords("Add Footage"));
        recutButton_->setSymbol(PelloraSymbol::importVideo);
    }
    recutButton_->setLoading(drawnVideo_->isGathering);
}

// Every item but "footage" becomes the script row, so the reuse provider must send no other item
// here. A video without a script shows a hint in place of its line.
PelloraRow EditsViewController::videoRow(const QString& item)
{
    PelloraRow shown;
    shown.titleColor = &YDDesignSystem::ColorTokens::textPrimary;
    shown.titleStyle = PelloraUI::PelloraType::Style::nameSmall;
    shown.subtitleLook = PelloraRow::SubtitleLook::quiet;
    shown.trailing = PelloraRow::Trailing::of(PelloraRow::Trailing::Kind::chevron);
    shown.isDimmed = drawnState_ && drawnState_->isSelecting;
    if (item == QLatin1String("footage")) {
        shown.title = listWords("Footage");
        shown.subtitle = drawnVideo_ ? drawnVideo_->footage : QString();
        shown.leading = PelloraRow::Leading::makeSymbol(PelloraSymbol::allFootage);
    } else {
        shown.title = listWords("Script");
        shown.subtitle = drawnVideo_ && drawnVideo_->scriptLine ? *drawnVideo_->scriptLine
                                                                : listWords("Add one for the teleprompter");
        shown.leading = PelloraRow::Leading::makeSymbol(PelloraSymbol::teleprompter);
    }
    return shown;
}

// Switches the title, the bar items and the bottom bars between resting and selecting. The title
// counts the state's selection, while the buttons go by the view model's selectedIds.
void EditsViewController::updateBars(const EditsViewModel::State& state, bool toggled)
{
    const int count = int(parts_.viewModel->selectedIds().size());
    if (state.isSelecting) {
        navigationItem().title = selectionTitle(int(state.selection.size()));
        navigationItem().leftBarButtonItem = cancelItem_;
        navigationItem().rightBarButtonItems = {};
    } else {
        // The page of all versions has a fixed title; a video's page takes the video's name and
        // stays untitled until that is known.
        navigationItem().title = parts_.page == EditsListPageKind::all ? listWords("All Versions")
                                 : drawnVideo_                         ? drawnVideo_->name
                                                                       : QString();
        navigationItem().leftBarButtonItem = restingLeftItem_;
        navigationItem().rightBarButtonItems = {selectItem_};
        if (moreItem_)
            navigationItem().rightBarButtonItems.push_back(moreItem_);
    }
    if (parts_.exportSelected) {
        // One version has a text of its own; other counts are put together, so none selected reads
        // "Export 0 Versions" on a disabled button.
        parts_.exportSelected->setTitle(count == 1 ? listWords("Export 1 Version")
                                                   : listWords("Export ") + QLocale().toString(count) +
                                                         listWords(" Versions"));
        parts_.exportSelected->setEnabled(count > 0);
    }
    if (parts_.deleteSelected)
        parts_.deleteSelected->setEnabled(count > 0);
    // A bar that is hidden while selecting, or shown while not, is out of step with the state: the
    // two values are equal exactly then. New Version gives way to the selection bar, as both have
    // the same place.
    if (toggled || parts_.selectionBar->isHidden() == state.isSelecting) {
        parts_.selectionBar->setHidden(!state.isSelecting);
        if (newVersionButton_)
            newVersionButton_->setHidden(state.isSelecting);
    }
}

// Replaces the waiting redraw, so that at most one is pending. No moment, or a screen out of
// sight, leaves none. Every draw calls this with the next moment, so the chain of redraws ends by
// itself once no more changes are due.
void EditsViewController::scheduleLandingTick(std::optional<QDateTime> moment)
{
    if (landingTick_) {
        landingTick_->cancel();
        landingTick_.reset();
    }
    if (!moment || offScreen_)
        return;
    // A moment that has already passed gives 0 and a redraw as soon as possible, not a negative
    // wait.
    const qint64 ms = std::max<qint64>(0, parts_.now().msecsTo(*moment));
    // The moment is fixed now, however late the task starts.
    const auto deadline = parts_.clock->now() + std::chrono::milliseconds(ms);
    landingTick_ = runtime::spawnOnMain([this, alive = ui::watch(this), deadline, clock = parts_.clock]() -> runtime::Task<void> {
        co_await runtime::sleepUntil(deadline, clock);
        // Draws the state of the moment the timer fires, not the one it was set with, so a change
        // in between is not undone.
        if (alive)
            draw(parts_.viewModel->state());
    });
}

} // namespace Pellora
