/*
 * Turns the model's states into either a three-section collection or a full-size status view, and
 * turns clicks, buttons and menu entries into calls on the model. viewDidLoad builds the widgets
 * and registers the cells, then subscribes; from there render stores each state in shown_ and
 * applies a snapshot of item ids. Reference cells get their content while being configured, by
 * asking row, which looks the id up in shown_. Posters load separately and come back as a
 * reconfigure of their one item. A prefix on the item ids separates references from the intro and
 * the footnote.
 */
#include "Pellora/autoedit/ReferencePickerViewController.h"

#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/lists/PelloraCollectionCells.h"
#include "PelloraUI/lists/PelloraListCell.h"
#include "PelloraUI/lists/PelloraSectionHeader.h"
#include "PelloraUI/presentation/PelloraBarItem.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/parts/StackView.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

namespace Pellora {

using PelloraUI::PelloraRow;
using PelloraUI::PelloraSymbol;

namespace {

// All of the screen's strings are looked up under this one translation context. Qt returns the
// source text itself when it finds no translation, so a changed literal falls back to its own
// wording until it is translated again.
QString pickerText(const char* text) { return QCoreApplication::translate("ReferencePickerViewController", text); }

// These name sections only. The same words also serve as item ids and cell reuse identifiers
// below, which are looked up separately.
const QString introSection = QStringLiteral("intro");
const QString referencesSection = QStringLiteral("references");
const QString footnoteSection = QStringLiteral("footnote");

// The list's side inset, which its section header keeps too, and the room under each
// section.
constexpr double referenceSideInset = 16;
constexpr double referenceSectionBottom = 16;

// The reverse of referenceItem: "reference.ab3f" gives "ab3f", while "intro" and "footnote" give
// none. Callers use that none to ignore clicks and menus on items that are not references, so the
// prefix must stay the same in both functions.
std::optional<QString> referenceIdOf(const QString& item)
{
    static const QString prefix = QStringLiteral("reference.");
    if (!item.startsWith(prefix))
        return std::nullopt;
    return item.mid(prefix.size());
}

// Decides the subtitle look, the selection mark and whether a click counts.
// ReferencePickerViewModel::pick tests the same two kinds for itself, so a change here needs the
// same change there, or rows would look choosable and do nothing.
bool choosable(const ReferenceItem& item)
{
    using Kind = ReferenceItem::Status::Kind;
    return item.status.kind == Kind::ready || item.status.kind == Kind::sending;
}

// The section header as a collection cell, inset like the rows under it.
class ReferenceHeaderCell final : public ui::CollectionViewCell {
public:
    // Takes ownership of the header and deletes the one held before, so a reused cell does not
    // pile headers up. The caller must pass a new header each time, since the old one is gone
    // before the new one is stored.
    void show(PelloraUI::PelloraSectionHeader* header)
    {
        delete header_;
        header_ = header;
        header_->setParent(this);
        // Qt keeps a child hidden when it is added to a parent that is already visible, so it has
        // to be shown explicitly.
        header_->show();
        setNeedsLayout();
    }
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        // Measures at the width layoutSubviews will give the header: a 390 wide cell measures it
        // at 358. If the two widths differed, wrapped text could get the wrong height.
        return header_ ? QSizeF(size.width(),
                                header_->sizeThatFits(QSizeF(size.width() - 2 * referenceSideInset, -1)).height())
                       : QSizeF(size.width(), 0);
    }

protected:
    void layoutSubviews() override
    {
        // The clamp keeps a very narrow cell from producing a negative width: 20 wide would
        // otherwise give -12.
        if (header_)
            ui::setFrame(header_, QRectF(referenceSideInset, 0, std::max(0.0, double(width()) - 2 * referenceSideInset),
                                         double(height())));
    }

private:
    PelloraUI::PelloraSectionHeader* header_ = nullptr;
};

} // namespace

// Gives the list and the status view the same full bounds. They may overlap because render hides
// one whenever it shows the other.
class ReferencePickerViewController::RootView final : public ui::View {
public:
    explicit RootView(ReferencePickerViewController* owner) : owner_(owner) {}

protected:
    void layoutSubviews() override
    {
        // The owner is held through a QPointer, so a layout that comes after the controller is
        // gone does nothing.
        if (!owner_)
            return;
        const QRectF all(0, 0, width(), height());
        ui::setFrame(owner_->collection_, all);
        ui::setFrame(owner_->status_, all);
    }

private:
    QPointer<ReferencePickerViewController> owner_;
};

// The result lies between 0 and 255: an id ending in "3f" gives 63, and one ending in "g1" gives
// 0. The same id gives the same tone each time, so a row keeps its placeholder across renders.
int ReferencePickerViewController::tone(const QString& id)
{
    if (id.size() < 2)
        return 0;
    const QString tail = id.right(2);
    // toInt alone would accept a sign, reading "-5" as minus five, so both characters are checked
    // to be digits first.
    for (const QChar c : tail)
        if (!isxdigit(c.toLatin1()))
            return 0;
    return tail.toInt(nullptr, 16);
}

ReferencePickerViewController::ReferencePickerViewController(std::shared_ptr<ReferencePickerViewModel> viewModel,
                                                             YDDesignSystem::ComponentTheme theme,
                                                             std::shared_ptr<RUZadedaDUR::SignedImageCache> posters)
    : viewModel(std::move(viewModel)), theme(std::move(theme)), posters(std::move(posters))
{
    // The constructor's parameters share the members' names and have been moved from by now, hence
    // this->theme. The status view is made here, so status() works before the view loads, while
    // collection() stays null until viewDidLoad.
    status_ = new PelloraUI::PelloraStateView(this->theme);
    toaster_ = std::make_unique<PelloraUI::PelloraToaster>(this->theme);
    navigationItem().title = pickerText("Edit Like a Video");
}

// viewDidLoad gives status_ a parent, and from then on Qt deletes it together with that parent.
// Only a controller whose view was not loaded still owns it here.
ReferencePickerViewController::~ReferencePickerViewController()
{
    // Not yet in the view tree: nobody else deletes it.
    if (status_ && !status_->parent())
        delete status_.data();
}

// Built on first use, so a screen whose rows have no poster URL does not create it.
ImageLoads<QString>& ReferencePickerViewController::posterLoads()
{
    if (!posterLoads_) {
        // A local copy lets the lookup hold the cache itself instead of reaching it through the
        // controller.
        auto cache = posters;
        posterLoads_ = std::make_unique<ImageLoads<QString>>(
            [cache](const QString& key) { return cache ? cache->cached(key) : std::nullopt; },
            ImageLoads<QString>::Miss::askAgain, [this, alive = ui::watch(this)](const QString& id) {
                if (!alive || !collection_)
                    return;
                // The reference may have been removed while its poster was loading, so the item is
                // looked for in the current snapshot before it is reconfigured. Reconfiguring
                // leads back to row, which asks for the image again and finds it loaded.
                auto snapshot = collection_->snapshot();
                if (!snapshot.contains(referenceItem(id)))
                    return;
                snapshot.reconfigureItems({referenceItem(id)});
                collection_->apply(snapshot, false);
            });
    }
    return *posterLoads_;
}

// The pointer leads into shown_, so it holds only until the next render replaces that state. Use
// it at once and don't store it. Before the first render there is nothing to find and the result
// is null.
const ReferenceItem* ReferencePickerViewController::item(const QString& id) const
{
    if (!shown_)
        return nullptr;
    for (const auto& each : shown_->items)
        if (each.id == id)
            return &each;
    return nullptr;
}

// Builds everything the cell shows from the item in shown_, and starts the poster's load as a side
// effect when it is not at hand yet. It can therefore run many times for one reference.
std::optional<PelloraRow> ReferencePickerViewController::row(const QString& id)
{
    const ReferenceItem* shown = item(id);
    if (!shown)
        return std::nullopt;
    using Kind = ReferenceItem::Status::Kind;
    PelloraRow row;
    row.title = shown->name;
    row.titleStyle = PelloraUI::PelloraType::Style::name;
    row.subtitle = shown->status.detail();
    row.subtitleLook = choosable(*shown) ? PelloraRow::SubtitleLook::quiet : PelloraRow::SubtitleLook::warning;
    QImage poster;
    if (shown->posterURL && posters) {
        // Keyed by reference id rather than by URL, because the completion callback in posterLoads
        // turns that key back into a collection item. Until the load ends, the row is made with an
        // empty image and the tone.
        if (auto loaded = posterLoads().image(id, [cache = posters, url = *shown->posterURL](QString key)
                                                      -> runtime::Task<std::optional<QImage>> {
                std::optional<QImage> image;
                try {
                    image = co_await cache->image(key, url);
                } catch (...) {
                    // A poster that does not load leaves the placeholder tone.
                }
                co_return image;
            }))
            poster = *loaded;
    }
    row.leading = PelloraRow::Leading::makePoster(poster, tone(id), PelloraRow::PosterSize::large);
    // The button actions are stored with the row, so they hold the model weakly and do nothing
    // once it is gone.
    std::weak_ptr<ReferencePickerViewModel> weakModel = viewModel;
    // Three cases. A ready or sending item gets a selection mark, on when its id is pickedId. A
    // failed sending that carries an API failure can be tried again. Whatever is left, including a
    // failed sending without an API failure, can only be removed from its button.
    if (choosable(*shown)) {
        row.trailing = PelloraRow::Trailing::makeSelection(shown_->pickedId == id);
    } else if (shown->status.kind == Kind::sendFailed && shown->status.sendFailure && shown->status.sendFailure->apiFailure()) {
        row.trailing = PelloraRow::Trailing::makeButton(PelloraUI::PelloraAction{pickerText("Try Again"), [weakModel, id] {
                                                                                    if (auto model = weakModel.lock())
                                                                                        model->retry(id);
                                                                                }});
    } else {
        row.trailing = PelloraRow::Trailing::makeButton(PelloraUI::PelloraAction{pickerText("Remove"), [weakModel, id] {
                                                                                    if (auto model = weakModel.lock())
                                                                                        model->remove(id);
                                                                                }});
    }
    row.accessibilityIdentifier = QStringLiteral("references.reference.") + id;
    return row;
}

bool ReferencePickerViewController::highlights(const QString& itemId) const
{
    const auto id = referenceIdOf(itemId);
    const ReferenceItem* shown = id ? item(*id) : nullptr;
    return shown && choosable(*shown);
}

// Clicks on the intro, the footnote and failed rows end at this check. Passing it also proves that
// the item has a reference id, which is why the optional below is dereferenced without another
// test.
void ReferencePickerViewController::clicked(const QString& itemId)
{
    if (!highlights(itemId))
        return;
    viewModel->pick(*referenceIdOf(itemId));
}

// Unlike a click, the menu is offered for every listed reference whatever its status, so a ready
// or sending one can be deleted too.
std::optional<std::vector<PelloraUI::PelloraMenuItem>> ReferencePickerViewController::rowMenu(const QString& itemId)
{
    const auto id = referenceIdOf(itemId);
    if (!id || !item(*id))
        return std::nullopt;
    std::weak_ptr<ReferencePickerViewModel> weakModel = viewModel;
    return std::vector<PelloraUI::PelloraMenuItem>{{pickerText("Delete"), PelloraSymbol::delete_,
                                                     [weakModel, id = *id] {
                                                         if (auto model = weakModel.lock())
                                                             model->remove(id);
                                                     },
                                                     true}};
}

// The order matters: the widgets, cells, header and reuse provider must exist before the
// subscription at the end, because render uses collection_ and status_ without checking them and
// its snapshot needs the registered cells.
void ReferencePickerViewController::viewDidLoad()
{
    auto* root = new RootView(this);
    root->setAccessibilityIdentifier(QStringLiteral("references.screen"));
    subscriptions_.add(theme.bindToView<ui::View>(root, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.secondaryScreenBackground);
    }));
    auto* close = new PelloraUI::PelloraIconButton(theme, PelloraUI::PelloraIconButton::Style::plain, PelloraSymbol::close,
                                                   pickerText("Close"), ui::guarded(this, [this] {
                                                       viewModel->close();
                                                   }));
    close->setAccessibilityIdentifier(QStringLiteral("references.close"));
    navigationItem().rightBarButtonItems = {PelloraUI::PelloraBarItem::custom(close)};

    status_->setParent(root);
    status_->hide();
    collection_ = new ui::CollectionView(root);
    collection_->setAccessibilityIdentifier(QStringLiteral("references.list"));

    // The intro: the line and the two add buttons.
    const auto& spacing = YDDesignSystem::spacing();
    // The intro is built once and kept in intro_, and its cell hosts this same widget instead of
    // making a new one. Giving it the root as parent, hidden, means it has an owner before a cell
    // takes it.
    auto* intro = new ui::StackView;
    intro->setAxis(ui::StackView::Axis::vertical);
    intro->setSpacing(spacing.threeQuarters);
    auto* line = new PelloraUI::PelloraLabel(theme, PelloraUI::PelloraType::Style::footnote,
                                             &YDDesignSystem::ColorTokens::textSecondary);
    line->setText(pickerText("Pick a video you’d like yours to feel like. We copy its pacing and overlays, using your own takes."));
    intro->addArrangedSubview(line);
    auto* buttons = new ui::StackView;
    buttons->setAxis(ui::StackView::Axis::horizontal);
    buttons->setDistribution(ui::StackView::Distribution::fillEqually);
    buttons->setSpacing(spacing.threeQuarters);
    auto* photos = new PelloraUI::PelloraButton(theme, pickerText("Add from Photos"), PelloraSymbol::photos,
                                                PelloraUI::PelloraButton::Treatment::primary,
                                                PelloraUI::PelloraButton::Size::small, ui::guarded(this, [this] {
                                                    viewModel->addFromPhotos();
                                                }));
    photos->setAccessibilityIdentifier(QStringLiteral("references.addFromPhotos"));
    auto* files = new PelloraUI::PelloraButton(theme, pickerText("Add from Files"), PelloraSymbol::files,
                                               PelloraUI::PelloraButton::Treatment::secondary,
                                               PelloraUI::PelloraButton::Size::small, ui::guarded(this, [this] {
                                                   viewModel->addFromFiles();
                                               }));
    files->setAccessibilityIdentifier(QStringLiteral("references.addFromFiles"));
    buttons->addArrangedSubview(photos);
    buttons->addArrangedSubview(files);
    intro->addArrangedSubview(buttons);
    intro_ = intro;
    intro_->setParent(root);
    intro_->hide();

    collection_->registerCell(QStringLiteral("intro"),
                              {[] { return new PelloraUI::PelloraViewCell; },
                               ui::guarded(this, [this](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString&) {
                                   static_cast<PelloraUI::PelloraViewCell&>(cell).host(intro_);
                               }), true});
    collection_->registerCell(QStringLiteral("footnote"),
                              {[] { return new PelloraUI::PelloraFootnoteCell; },
                               ui::guarded(this, [this](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString&) {
                                   static_cast<PelloraUI::PelloraFootnoteCell&>(cell).configure(
                                       pickerText("Up to 3 minutes. We keep its sound and stills until you delete "
                                                  "it, never the video itself."),
                                       Qt::AlignLeading, theme);
                               })});
    // Leaves the cell as it is when the controller is gone, the item is not a reference, or the id
    // is no longer in shown_.
    collection_->registerCell(QStringLiteral("reference"),
                              {[] { return new PelloraUI::PelloraListCell; },
                               [this, alive = ui::watch(this)](ui::CollectionViewCell& cell, const ui::IndexPath& path, const QString& itemId) {
                                   const auto id = referenceIdOf(itemId);
                                   if (!alive || !id)
                                       return;
                                   const auto made = row(*id);
                                   if (!made)
                                       return;
                                   // The row's place in its group depends on the size of its
                                   // section: item 0 of 3 is the first, item 2 of 3 the last, and
                                   // item 0 of 1 is both.
                                   const auto& sections = collection_->snapshot().sections();
                                   const int count = int(sections[std::size_t(path.section)].items.size());
                                   auto& list = static_cast<PelloraUI::PelloraListCell&>(cell);
                                   list.configure(*made, PelloraUI::PelloraGroupPositions::of(path.item, count), theme);
                                   list.setAccessibilityIdentifier(QStringLiteral("references.reference.") + *id);
                               }});
    // Whatever is not the intro or the footnote is treated as a reference, so a new kind of item
    // needs its own branch here as well as its own registered cell.
    collection_->setReuseIdentifierProvider([](const ui::IndexPath&, const QString& itemId) {
        if (itemId == introItem)
            return QStringLiteral("intro");
        if (itemId == footnoteItem)
            return QStringLiteral("footnote");
        return QStringLiteral("reference");
    });
    // The title does not depend on the section. Only the references section sets a header height
    // in render; giving another section one would repeat "Your videos" there.
    collection_->registerHeader({[] { return new ReferenceHeaderCell; },
                                 ui::guarded(this, [this](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString&) {
                                     static_cast<ReferenceHeaderCell&>(cell).show(
                                         new PelloraUI::PelloraSectionHeader(theme, pickerText("Your videos")));
                                 })});
    subscriptions_.add(collection_->selections().sink([this](const ui::IndexPath& path) {
        clicked(collection_->itemIdentifier(path));
    }));
    // With this policy Qt emits customContextMenuRequested instead of handling the request in the
    // widget itself.
    collection_->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(collection_, &QWidget::customContextMenuRequested, this, ui::guarded(this, [this](const QPoint& at) {
        const auto path = collection_->indexPathForItem(QPointF(at));
        if (!path)
            return;
        const auto items = rowMenu(collection_->itemIdentifier(*path));
        if (!items)
            return;
        // popup returns at once, so the menu lives on the heap and deletes itself when closed. The
        // handlers are copied into the connections because items ends with this call.
        auto* menu = new QMenu(collection_);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (const auto& entry : *items) {
            QAction* action = menu->addAction(entry.title);
            QObject::connect(action, &QAction::triggered, menu, [handler = entry.handler] { handler(); });
        }
        menu->popup(collection_->mapToGlobal(at));
    }));
    setView(root);

    // States compare by value, so a library publication that changes neither items nor phase does
    // not rebuild the list.
    subscriptions_.add(viewModel->statePublisher().receiveOnMain().removeDuplicates().sink(
        [this](const ReferencePickerViewModel::State& state) {
            render(state);
        }));
    // Notices come straight from the library and are not part of the model's state, so a repeated
    // text is not dropped as a duplicate. A toast needs a loaded view to appear over.
    subscriptions_.add(viewModel->library->notices().receiveOnMain().sink([this, alive = ui::watch(this)](const QString& text) {
        if (alive && viewIfLoaded())
            toaster_->show(text, PelloraUI::PelloraToaster::Feel::error, std::nullopt, viewIfLoaded());
    }));
}

void ReferencePickerViewController::render(const ReferencePickerViewModel::State& state)
{
    using Kind = ReferenceLibrary::Phase::Kind;
    using State = PelloraUI::PelloraStateView::State;
    // Must come before the snapshot is applied, because the cells configured by it read their rows
    // from shown_.
    shown_ = state;
    std::optional<State> status;
    // Listed items win over the phase: when a later read fails while three videos are shown, the
    // list stays. The phase picks the status view only when there is nothing to list.
    if (state.items.empty()) {
        // Turns a method of the model into a button action that does nothing once this controller
        // is gone.
        const auto run = [this, alive = ui::watch(this)](void (ReferencePickerViewModel::*input)()) {
            return ui::guarded(alive, [this, input] {
                ((*viewModel).*input)();
            });
        };
        switch (state.phase.kind) {
        case Kind::loading:
            status = State::loading(pickerText("Reading your videos…"));
            break;
        case Kind::loaded:
            status = State::emptyWithChoice(
                PelloraSymbol::edits, pickerText("No videos yet"),
                pickerText("Add a video you’d like yours to feel like. Tovo AI copies its pacing and overlays."),
                PelloraUI::PelloraAction{pickerText("Add from Photos"), run(&ReferencePickerViewModel::addFromPhotos)},
                PelloraUI::PelloraAction{pickerText("Add from Files"), run(&ReferencePickerViewModel::addFromFiles)});
            break;
        case Kind::failed:
            status = State::failed(pickerText("Couldn’t open your videos"), state.phase.message,
                                   PelloraUI::PelloraAction{pickerText("Try Again"), run(&ReferencePickerViewModel::reload)});
            break;
        }
    }
    // Exactly one of the two is visible. When the status view shows, the collection keeps its old
    // snapshot behind it, and the next state with items replaces that.
    collection_->setHidden(status.has_value());
    status_->setHidden(!status.has_value());
    if (status) {
        status_->setState(*status);
        return;
    }
    // The snapshot is rebuilt whole each time. appendItems names no section, so each section has
    // to be appended right before its own items.
    ui::CollectionSnapshot snapshot;
    ui::CollectionLayout introLayout;
    introLayout.estimatedHeight = 100;
    introLayout.contentInsets = ui::EdgeInsets{8, 0, referenceSectionBottom, 0};
    snapshot.appendSection(introSection, introLayout);
    snapshot.appendItems({introItem});
    ui::CollectionLayout list = ui::CollectionLayout::list(0, 64);
    list.contentInsets = ui::EdgeInsets{0, referenceSideInset, referenceSectionBottom, referenceSideInset};
    list.headerEstimatedHeight = 36;
    snapshot.appendSection(referencesSection, list);
    // Rows keep the library's order: ids ab3f and 07c2 become "reference.ab3f" and
    // "reference.07c2", in that order.
    std::vector<QString> ids;
    for (const auto& each : state.items)
        ids.push_back(referenceItem(each.id));
    snapshot.appendItems(ids);
    // Statuses change under the same ids.
    snapshot.reconfigureItems(ids);
    ui::CollectionLayout footnote;
    footnote.estimatedHeight = 100;
    footnote.contentInsets = ui::EdgeInsets{8, referenceSideInset, referenceSectionBottom, referenceSideInset};
    snapshot.appendSection(footnoteSection, footnote);
    snapshot.appendItems({footnoteItem});
    // Changes are animated only while the window is on screen, so a list filled before that
    // appears in place at once.
    collection_->apply(snapshot, collection_->window() && collection_->window()->isVisible());
}

} // namespace Pellora
