/*
 * Draws the transfers list and turns presses into calls on the model. Each new state passes
 * through render, which regroups the rows, records them in drawn_ and its companions, and applies
 * a snapshot of ids; the registered cell and header callbacks then look the details up again by
 * id. The records therefore have to be current before a snapshot is applied. Posters take a path
 * of their own: makeRow asks for one, and posterLoaded has the rows showing that clip configured
 * again.
 */
#include "Pellora/home/main/TransfersViewController.h"

#include "Pellora/services/ListTexts.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/lists/PelloraCollectionCells.h"
#include "PelloraUI/lists/PelloraListCell.h"
#include "PelloraUI/lists/PelloraListLayout.h"
#include "PelloraUI/lists/PelloraSectionHeader.h"
#include "PelloraUI/lists/PelloraSectionHeaderView.h"
#include "PelloraUI/presentation/PelloraBarItem.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/LifeToken.h"

#include <QCoreApplication>
#include <QPointer>

namespace Pellora {

using PelloraUI::PelloraRow;
using PelloraUI::PelloraSymbol;
using YDExports::TransferRowModel;
using YDExports::TransfersViewModel;
using Action = TransferRowModel::Action;

namespace {

QString transfersWords(const char* text) { return QCoreApplication::translate("TransfersViewController", text); }

const QString rowCell = QStringLiteral("row");
const QString noteCell = QStringLiteral("note");

} // namespace

// A group's header: the kit's header view, given a new header each time.
class TransfersViewController::HeaderCell final : public ui::CollectionViewCell {
public:
    static constexpr double side = PelloraUI::PelloraListLayout::sideInset;

    HeaderCell() : host_(new PelloraUI::PelloraSectionHeaderView(this)) {}
    PelloraUI::PelloraSectionHeaderView* host() const { return host_; }
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        // The header is measured at the same width layoutSubviews gives it, so the height fits
        // what is drawn. Below twice the inset that width stops at 0 instead of turning negative.
        return QSizeF(size.width(), host_->sizeThatFits(QSizeF(std::max(0.0, size.width() - 2 * side), size.height())).height());
    }

protected:
    // Headers follow the list's side insets.
    void layoutSubviews() override { ui::setFrame(host_, QRectF(side, 0, std::max(0.0, width() - 2 * side), height())); }

private:
    PelloraUI::PelloraSectionHeaderView* host_;
};

// A row that lights up under a press only when choosing it does something.
class TransfersViewController::RowCell final : public PelloraUI::PelloraListCell {
public:
    // Written at each configuration, because a reused cell still holds the previous row's answer.
    bool highlightable = false;

protected:
    void updateConfiguration() override
    {
        // The highlight is taken back before the base class can draw it.
        if (isHighlighted() && !highlightable) {
            setHighlighted(false);
            return;
        }
        PelloraListCell::updateConfiguration();
    }
};

// status_ and toaster_ read the member theme_, as the parameter has been moved from by then;
// theme_ must stay declared ahead of them.
TransfersViewController::TransfersViewController(std::shared_ptr<TransfersViewModel> viewModel,
                                                 YDDesignSystem::ComponentTheme theme,
                                                 std::shared_ptr<PosterStoreProtocol> posters)
    : viewModel_(std::move(viewModel)), theme_(std::move(theme)), posters_(std::move(posters)),
      status_(new PelloraUI::PelloraStateView(theme_)), toaster_(std::make_unique<PelloraUI::PelloraToaster>(theme_))
{
    navigationItem().title = transfersWords("Transfers");
    navigationItem().leftBarButtonItem = std::make_shared<PelloraUI::PelloraBackBarItem>(this, theme_);
}

TransfersViewController::~TransfersViewController()
{
    // The state view lives in the view once it loaded; before that it is ours.
    if (status_ && !status_->parent())
        delete status_.data();
}

// These ids name the sections in the snapshot and are compared again in showHeader and
// refreshUploadingHeader, so they must differ from one another and from noteId.
QString TransfersViewController::sectionId(TransfersSection section)
{
    switch (section) {
    case TransfersSection::uploading:
        return QStringLiteral("uploading");
    case TransfersSection::saving:
        return QStringLiteral("saving");
    case TransfersSection::done:
        break;
    }
    return QStringLiteral("done");
}

// Derived from the clip id where there is one, so an upload and a save of the same clip get the
// same placeholder; otherwise the row's own id decides.
int TransfersViewController::placeholderTone(const TransferRowModel& row)
{
    return ProjectListItem::tone(row.clipId.value_or(row.id));
}

void TransfersViewController::viewDidLoad()
{
    auto* root = new ui::LayoutCallbackView;
    subscriptions().add(theme_.bindToView<ui::View>(root, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.background);
    }));
    status_->setParent(root);
    status_->hide();
    collection_ = new ui::CollectionView(root);
    collection_->setAccessibilityIdentifier(QStringLiteral("transfers.list"));
    // The callback could run after a child has been deleted, hence the QPointers; root is captured
    // bare because the callback is stored in it.
    root->onLayout = [root, status = QPointer<QWidget>(status_), collection = QPointer<QWidget>(collection_)] {
        const QRectF bounds(0, 0, root->width(), root->height());
        if (status)
            ui::setFrame(status, bounds);
        if (collection)
            ui::setFrame(collection, bounds);
    };

    collection_->registerCell(rowCell, {[] { return new RowCell; },
                                        ui::guarded(this, [this](ui::CollectionViewCell& cell, const ui::IndexPath& path, const QString& item) {
                                            // An item id is a row id behind a prefix. Calling
                                            // itemId with an empty id yields just that prefix, so
                                            // cutting off its length gives back the key of drawn_.
                                            const auto row = drawn_.constFind(item.mid(itemId({}).size()));
                                            // render replaces drawn_ before it applies the new
                                            // snapshot, so the collection may still hold an item
                                            // whose row is gone; its cell is left as it was.
                                            if (row == drawn_.cend())
                                                return;
                                            const auto& section = collection_->snapshot().sections()[path.section];
                                            auto& rowCell = static_cast<RowCell&>(cell);
                                            rowCell.highlightable = canHighlight(item);
                                            rowCell.configure(makeRow(*row),
                                                              PelloraUI::PelloraGroupPositions::of(
                                                                  path.item, int(section.items.size())),
                                                              theme_);
                                        }), true});
    collection_->registerCell(noteCell, {[] { return new PelloraUI::PelloraFootnoteCell; },
                                         ui::guarded(this, [this](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString&) {
                                             static_cast<PelloraUI::PelloraFootnoteCell&>(cell).configure(
                                                 transfersWords("Uploads keep going while Tovo AI is open."),
                                                 Qt::AlignLeading, theme_);
                                         })});
    // noteId is the id of both the note's section and its single item; the other items are
    // transfers.
    collection_->setReuseIdentifierProvider(
        [](const ui::IndexPath&, const QString& item) { return item == noteId ? noteCell : rowCell; });
    collection_->registerHeader({[] { return new HeaderCell; },
                                 ui::guarded(this, [this](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& section) {
                                     showHeader(static_cast<HeaderCell&>(cell), section);
                                 })});
    bind(collection_->selections(), [this](const ui::IndexPath& path) {
        chose(path);
    });
    setView(root);

    // Subscribed last, since render needs the collection, its registrations and the state view in
    // place. Equal states in a row are dropped before they cost a new snapshot.
    bind(viewModel_->statePublisher().receiveOnMain().removeDuplicates(), [this](const TransfersViewModel::State& state) {
        render(state);
    });
}

void TransfersViewController::render(const TransfersViewModel::State& state)
{
    const auto groups = TransfersSections::groups(state);
    // Cell and header callbacks read these records, so they are refilled before the snapshot is
    // applied. They are rebuilt whole, so a row that left the state leaves no entry behind.
    drawn_.clear();
    drawnGroups_.clear();
    drawnPlaceName_ = state.placeName;
    ui::CollectionSnapshot snapshot;
    std::vector<QString> rows;
    for (const auto& group : groups) {
        snapshot.appendSection(sectionId(group.section),
                               PelloraUI::PelloraListLayout::listSection(PelloraUI::PelloraListLayout::listConfiguration(true),
                                                                         PelloraUI::PelloraListStyle::grouped));
        std::vector<QString> items;
        for (const auto& row : group.rows) {
            drawn_.insert(row.id, row);
            drawnGroups_.insert(row.id, group.section);
            items.push_back(itemId(row.id));
        }
        snapshot.appendItems(items);
        rows.insert(rows.end(), items.begin(), items.end());
    }
    // The note follows whenever a group is shown, even if only finished rows remain; an empty list
    // leaves the space to the state view.
    if (!groups.empty()) {
        snapshot.appendSection(noteId, PelloraUI::PelloraListLayout::listSection(
                                           PelloraUI::PelloraListLayout::listConfiguration(false),
                                           PelloraUI::PelloraListStyle::grouped));
        snapshot.appendItems({noteId});
    }
    // Rows that stay are configured again in place: progress never reloads a cell.
    snapshot.reconfigureItems(rows);
    // exchange stores the new answer and hands back the old one. It runs before apply, so a header
    // made during apply already sees the new value.
    const bool hadStopAll = std::exchange(drawnStopAll_, !state.stoppableUploadIds().empty());
    QWidget* view = collection_;
    collection_->apply(snapshot, view->window() && view->isVisible());
    // The snapshot reconfigures rows, not headers. If the stoppable uploads run out while rows
    // remain in the group, its header stays too and would keep a Stop All button with nothing to
    // stop.
    if (hadStopAll != drawnStopAll_)
        refreshUploadingHeader();
    if (!groups.empty()) {
        status_->hide();
        return;
    }
    status_->setState(PelloraUI::PelloraStateView::State::empty(
        PelloraSymbol::transfers, transfersWords("Nothing moving"),
        transfersWords("Uploads and saves to %1 show here while they run.").arg(state.placeName)));
    status_->show();
}

// Decides whether a press on an item leads anywhere. chose asks it too, so the highlight and the
// action agree. An id without the row prefix is no transfer and fails at once.
bool TransfersViewController::canHighlight(const QString& item) const
{
    if (!item.startsWith(itemId({})))
        return false;
    const auto row = drawn_.constFind(item.mid(itemId({}).size()));
    return row != drawn_.cend() && row->action == Action::saved;
}

PelloraRow TransfersViewController::makeRow(const TransferRowModel& row)
{
    PelloraRow made;
    made.title = row.title;
    made.titleColor = &YDDesignSystem::ColorTokens::textPrimary;
    made.titleStyle = PelloraUI::PelloraType::Style::nameSmall;
    made.subtitle = row.status;
    made.subtitleLook = PelloraRow::SubtitleLook::quiet;
    made.progress = row.progress;
    std::optional<QImage> poster;
    // Without a clip or a store there is nothing to ask for, and the row goes out with a null
    // image and its placeholder tone. The same happens while no image is at hand.
    if (row.clipId && posters_)
        poster = posterLoads().image(*row.clipId, [posters = posters_](QString id) { return posters->poster(std::move(id)); });
    made.leading = PelloraRow::Leading::makePoster(poster.value_or(QImage()), placeholderTone(row),
                                                   PelloraRow::PosterSize::small);
    made.trailing = makeTrailing(row);
    return made;
}

PelloraRow::Trailing TransfersViewController::makeTrailing(const TransferRowModel& row)
{
    switch (row.action) {
    case Action::cancel: {
        // The section recorded by render decides the word. An id that is not recorded yields the
        // enum's first value, uploading, and so reads Stop.
        const bool saving = drawnGroups_.value(row.id) == TransfersSection::saving;
        // The press handler keeps its own copy of the row, because render clears drawn_ on each
        // state and a reference into it would dangle.
        return PelloraRow::Trailing::makeSymbolButton(PelloraSymbol::close,
                                                      saving ? transfersWords("Cancel") : transfersWords("Stop"),
                                                      ui::guarded(this, [this, row] {
                                                          viewModel_->act(Action::cancel, row);
                                                      }));
    }
    case Action::retry:
        return PelloraRow::Trailing::makeButton(PelloraUI::PelloraAction{transfersWords("Retry"), ui::guarded(this, [this, row] {
                                                                             viewModel_->act(Action::retry, row);
                                                                         })});
    case Action::saved:
        // A saved row without a file shows a check mark, yet can still be pressed as a whole,
        // since canHighlight looks only at the action.
        if (row.savedFile)
            return PelloraRow::Trailing::makeButton(PelloraUI::PelloraAction{transfersWords("Show in folder"), ui::guarded(this, [this, row] {
                                                                                 viewModel_->revealSavedFile(row);
                                                                             })});
        return PelloraRow::Trailing::of(PelloraRow::Trailing::Kind::check);
    case Action::finished:
        return PelloraRow::Trailing::of(PelloraRow::Trailing::Kind::check);
    case Action::noAction:
        break;
    }
    return PelloraRow::Trailing::of(PelloraRow::Trailing::Kind::none);
}

QString TransfersViewController::groupTitle(TransfersSection section) const
{
    switch (section) {
    case TransfersSection::uploading:
        return transfersWords("Uploading");
    case TransfersSection::saving:
        return transfersWords("Saving to %1").arg(drawnPlaceName_);
    case TransfersSection::done:
        break;
    }
    return transfersWords("Done");
}

// Runs both when the collection asks for a header and from refreshUploadingHeader, so it reads the
// recorded state and needs only the section's id.
void TransfersViewController::showHeader(HeaderCell& cell, const QString& section)
{
    const auto button = [this](const char* title, std::function<void()> action) {
        return new PelloraUI::PelloraButton(theme_, transfersWords(title), std::nullopt,
                                            PelloraUI::PelloraButton::Treatment::text,
                                            PelloraUI::PelloraButton::Size::small, std::move(action));
    };
    PelloraUI::PelloraButton* trailing = nullptr;
    TransfersSection group = TransfersSection::done;
    if (section == sectionId(TransfersSection::uploading)) {
        group = TransfersSection::uploading;
        // The group can hold uploads while none can be stopped; it then has a title and no button.
        if (drawnStopAll_) {
            trailing = button("Stop All", ui::guarded(this, [this] {
                viewModel_->stopAll();
            }));
            trailing->setAccessibilityIdentifier(QStringLiteral("transfers.stopAll"));
        }
    } else if (section == sectionId(TransfersSection::saving)) {
        group = TransfersSection::saving;
    } else if (section == sectionId(TransfersSection::done)) {
        trailing = button("Clear", ui::guarded(this, [this] {
            viewModel_->clearFinished();
        }));
        trailing->setAccessibilityIdentifier(QStringLiteral("transfers.clear"));
    } else {
        return;
    }
    cell.host()->setHeader(new PelloraUI::PelloraSectionHeader(theme_, groupTitle(group), trailing));
    cell.setNeedsLayout();
}

void TransfersViewController::refreshUploadingHeader()
{
    const auto index = collection_->snapshot().sectionIndex(sectionId(TransfersSection::uploading));
    if (!index)
        return;
    // A null result from the cast means there is no header cell to mend now. One configured later
    // goes through the registered callback and reads the new drawnStopAll_ there.
    if (auto* cell = dynamic_cast<HeaderCell*>(collection_->headerForSection(*index)))
        showHeader(*cell, sectionId(TransfersSection::uploading));
}

void TransfersViewController::chose(const ui::IndexPath& path)
{
    const QString item = collection_->itemIdentifier(path);
    if (!canHighlight(item))
        return;
    // value returns a copy, which stays intact even if opening leads to a new state and render
    // clears drawn_ meanwhile.
    viewModel_->openSaved(drawn_.value(item.mid(itemId({}).size())));
}

// Made on first use. Callers must have checked posters_, as makeRow does, because the lookup
// dereferences the store.
ImageLoads<QString>& TransfersViewController::posterLoads()
{
    if (!posterLoads_) {
        posterLoads_.emplace([posters = posters_](const QString& id) { return posters->cachedPoster(id); },
                             ImageLoads<QString>::Miss::stopAsking, ui::guarded(this, [this](const QString& id) {
                                 posterLoaded(id);
                             }));
    }
    return *posterLoads_;
}

// Several rows may show one clip, for example an upload and a save of it, so the whole record is
// searched. A row without a clip never equals the id.
void TransfersViewController::posterLoaded(const QString& clipId)
{
    ui::CollectionSnapshot snapshot = collection_->snapshot();
    std::vector<QString> items;
    for (const auto& row : std::as_const(drawn_))
        if (row.clipId == clipId && snapshot.contains(itemId(row.id)))
            items.push_back(itemId(row.id));
    if (items.empty())
        return;
    // Configuring the rows again leads back through makeRow, which can now pick up the loaded
    // poster. No row moves, so no animation is asked for.
    snapshot.reconfigureItems(items);
    collection_->apply(snapshot, false);
}

} // namespace Pellora
