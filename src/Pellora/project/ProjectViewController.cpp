/*
 * Shows a video's takes, or all footage, as a grid with a script panel, tag chips, action buttons
 * and an uploads pill. Data goes one way: the view model publishes a state, apply redraws
 * everything from it and keeps it in drawn_, and clicks, buttons and menus call the model, whose
 * next state brings the result back. The parts are made in the constructor and joined to the view
 * in viewDidLoad, which subscribes last because apply relies on them all. Scrolling takes a second
 * path, through Scrolling to scrolled, which moves the status and the pill without a new state.
 * layOut is the one place that sets the grid's frame and insets, and it shares pillHidden_,
 * statusTop_ and lastOffset_ with the scroll path.
 */
#include "Pellora/project/ProjectViewController.h"

#include "Pellora/common/AutoEditButtonWords.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/lists/PelloraCollectionCells.h"
#include "PelloraUI/presentation/PelloraBarItem.h"
#include "PelloraUI/tiles/PelloraClipCell.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/containers/NavigationController.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace Pellora {

using PelloraUI::PelloraButton;
using PelloraUI::PelloraMenuItem;
using PelloraUI::PelloraSymbol;

namespace {

QString controllerText(const char* text) { return QCoreApplication::translate("ProjectViewController", text); }

// From the view's sides, the pill's gap to what it pushes down, and the pill's travel.
constexpr double projectSide = 16;
constexpr double pillGap = 16;
constexpr double pulseScale = 1.06;

ui::CollectionLayout fullWidthSection()
{
    ui::CollectionLayout layout;
    layout.columns = 1;
    layout.estimatedHeight = 32;
    layout.contentInsets = ui::EdgeInsets{0, 0, 12, 0};
    return layout;
}

ui::CollectionLayout clipsSectionLayout()
{
    ui::CollectionLayout layout = ui::CollectionLayout::grid(3, 10, 260);
    layout.contentInsets = ui::EdgeInsets{0, projectSide, projectSide, projectSide};
    return layout;
}

} // namespace

// Lays the screen out on every change of its size: the grid over the whole view, the
// status behind it, the buttons at the bottom with the fade behind them, the pill on top.
class ProjectViewController::RootView final : public ui::View {
public:
    // The owner is held weakly, so a layout pass that reaches the view after the controller is
    // gone does nothing.
    explicit RootView(ProjectViewController* owner) : owner_(owner) {}

protected:
    void layoutSubviews() override
    {
        if (owner_)
            owner_->layOut();
    }

private:
    QPointer<ProjectViewController> owner_;
};

// Passes on two scroll events: each movement shifts the status and the pill, and the end of an
// animated scroll fires the pulse that showUploads left waiting.
class ProjectViewController::Scrolling final : public ui::ScrollViewDelegate {
public:
    explicit Scrolling(ProjectViewController* owner) : owner_(owner) {}
    void scrollViewDidScroll(ui::ScrollView*) override
    {
        if (owner_)
            owner_->scrolled();
    }
    void scrollViewDidEndScrollingAnimation(ui::ScrollView*) override
    {
        if (owner_)
            owner_->pulsePending();
    }

private:
    QPointer<ProjectViewController> owner_;
};

// Makes the widgets without a parent, before any view exists. viewDidLoad puts them into the tree,
// where Qt's parent ownership takes over; until then parts_ is what lets the destructor free them.
ProjectViewController::ProjectViewController(std::shared_ptr<ProjectViewModel> viewModel,
                                             YDDesignSystem::ComponentTheme theme,
                                             std::shared_ptr<PosterStoreProtocol> posters,
                                             std::shared_ptr<ScriptsFactory::ProjectScripts> scripts,
                                             RemoteSetting<bool> writesScripts, bool films)
    : viewModel(std::move(viewModel)), theme(std::move(theme)), films(films), posters(std::move(posters)),
      scripts(std::move(scripts))
{
    // The parameters were moved into the members of the same names, so the body has to read theme,
    // viewModel and scripts through this.
    status_ = new PelloraUI::PelloraStateView(this->theme);
    backdrop_ = new ui::View;
    toaster_ = std::make_unique<PelloraUI::PelloraToaster>(this->theme);
    using Treatment = PelloraButton::Treatment;
    recordButton_ = button("Record", PelloraSymbol::record, Treatment::primary, QStringLiteral("project.record"),
                           [](ProjectViewModel& model) { model.record(); });
    importButton_ = button("Import", PelloraSymbol::add, Treatment::secondary, QStringLiteral("project.import"),
                           [](ProjectViewModel& model) { model.importFootage(); });
    autoEditButton_ = button("Auto Edit", PelloraSymbol::autoEdit, Treatment::primary, QStringLiteral("project.autoEdit"),
                             [](ProjectViewModel& model) { model.autoEdit(); });
    editorButton_ = button("Open in Editor", std::nullopt, Treatment::secondary, QStringLiteral("project.openInEditor"),
                           [](ProjectViewModel& model) { model.openEditor(); });
    tagButton_ = button("Tags", PelloraSymbol::tag, Treatment::secondary, QStringLiteral("project.tags"),
                        [](ProjectViewModel& model) { model.tagSelected(); });
    moveButton_ = button("Move", PelloraSymbol::project, Treatment::secondary, QStringLiteral("project.move"),
                         [](ProjectViewModel& model) { model.moveSelected(); });
    deleteButton_ = button("Delete", PelloraSymbol::delete_, Treatment::destructive, QStringLiteral("project.delete"),
                           [](ProjectViewModel& model) { model.confirmDelete(model.selectedIds()); });
    // Held weakly, so the panel's closure does not keep the model alive.
    std::weak_ptr<ProjectViewModel> weakModel = this->viewModel;
    scriptPanel_ = new ProjectScriptPanel(this->theme, this->scripts, std::move(writesScripts), [weakModel] {
        if (auto model = weakModel.lock())
            model->editScript();
    });
    // The panel's height changes with the gate and the entry: the grid measures it again.
    scriptPanel_->redrawn = [this, alive = ui::watch(this)] {
        // The panel can redraw before viewDidLoad has made the grid, or on the footage screen,
        // whose snapshot has no script item. Neither case has a row to measure again.
        if (!alive || !collection_ || !collection_->snapshot().contains(scriptItem))
            return;
        auto snapshot = collection_->snapshot();
        snapshot.reconfigureItems({scriptItem});
        collection_->apply(snapshot, false);
    };
    chips_ = new PelloraUI::PelloraChipBar;
    chips_->setAccessibilityIdentifier(QStringLiteral("project.tags.filter"));
    // Each new widget made here without a parent belongs in this list, or it leaks when the view
    // is never loaded.
    for (QWidget* part : std::initializer_list<QWidget*>{status_, backdrop_, scriptPanel_, chips_, recordButton_, importButton_,
                                                          autoEditButton_, editorButton_, tagButton_, moveButton_, deleteButton_})
        parts_.emplace_back(part);
}

ProjectViewController::~ProjectViewController()
{
    // Parts that never made it into the view tree (the others went with it).
    for (const QPointer<QWidget>& part : parts_)
        if (part && !part->parent())
            delete part.data();
}

// Wraps a press so that it reaches the view model as a plain call; the guard ties it to this
// controller's life. The button comes back without a parent, so the caller has to place it or list
// it in parts_.
PelloraButton* ProjectViewController::button(const char* title, std::optional<PelloraSymbol> symbol,
                                             PelloraButton::Treatment treatment, const QString& identifier,
                                             std::function<void(ProjectViewModel&)> input)
{
    auto* made = new PelloraButton(theme, controllerText(title), symbol, treatment, PelloraButton::Size::regular,
                                   ui::guarded(this, [this, input = std::move(input)] {
                                       input(*viewModel);
                                   }));
    made->setAccessibilityIdentifier(identifier);
    return made;
}

// Made on first use and then kept. It turns a take's id into what its cell draws, and reports an
// id to redrawTile when that tile has to be drawn again by itself.
ClipGridTiles& ProjectViewController::tiles()
{
    if (!tiles_) {
        tiles_ = std::make_unique<ClipGridTiles>(posters, nullptr, ui::guarded(this, [this](const QString& id) {
            redrawTile(id);
        }));
    }
    return *tiles_;
}

// Builds the whole tree, hides what the first state has not yet confirmed, and subscribes at the
// end. Moving the state subscription up would let apply meet null members, as it uses the chip,
// the bars, the grid, the pill and nextPages_ unchecked.
void ProjectViewController::viewDidLoad()
{
    auto* root = new RootView(this);
    root->setAccessibilityIdentifier(QStringLiteral("project.screen"));
    subscriptions_.add(theme.bindToView<ui::View>(root, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.background);
    }));
    const auto& spacing = YDDesignSystem::spacing();

    // The navigation bar: back, and the select chip on the right.
    selectChip_ = new PelloraUI::PelloraChip(theme, controllerText("Select"), std::nullopt,
                                             PelloraUI::PelloraChip::Style::filter, ui::guarded(this, [this] {
                                                 viewModel->toggleSelecting();
                                             }));
    selectChip_->setAccessibilityIdentifier(QStringLiteral("project.select"));
    navigationItem().leftBarButtonItem = std::make_shared<PelloraUI::PelloraBackBarItem>(this, theme);
    navigationItem().rightBarButtonItems = {PelloraUI::PelloraBarItem::custom(selectChip_)};

    // The status stands behind the clear grid.
    backdrop_->setParent(root);
    status_->setParent(backdrop_);
    status_->hide();
    collection_ = new ui::CollectionView(root);
    collection_->setAccessibilityIdentifier(QStringLiteral("project.grid"));
    collection_->registerCell(QStringLiteral("tile"),
                              {[] { return new PelloraUI::PelloraClipCell; },
                               ui::guarded(this, [this](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& id) {
                                   auto* clip = dynamic_cast<PelloraUI::PelloraClipCell*>(&cell);
                                   if (!clip)
                                       return;
                                   // An id that the tiles do not know gives nothing, and the cell
                                   // is then left as it was.
                                   if (auto tile = tiles().configure(id)) {
                                       clip->configure(*tile, theme);
                                       clip->setAccessibilityIdentifier(QStringLiteral("project.tile.") + id);
                                   }
                               })});
    // The panel is a single long-lived widget that the cell hosts. Making a new cell therefore
    // does not lose the panel's own state; the same goes for the chip bar below.
    collection_->registerCell(QStringLiteral("script"),
                              {[] { return new PelloraUI::PelloraViewCell; },
                               ui::guarded(this, [this](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString&) {
                                   static_cast<PelloraUI::PelloraViewCell&>(cell).host(scriptPanel_);
                               }), true});
    collection_->registerCell(QStringLiteral("filters"),
                              {[] { return new PelloraUI::PelloraChipBarCell; },
                               ui::guarded(this, [this](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString&) {
                                   static_cast<PelloraUI::PelloraChipBarCell&>(cell).host(chips_);
                               }), true});
    // Two reserved ids mark the script and filter rows, and any other id is taken for a tile. A
    // new special row needs its own id here and in clicked, tileMenu and redrawTile, which filter
    // these ids out.
    collection_->setReuseIdentifierProvider([](const ui::IndexPath&, const QString& item) {
        if (item == scriptItem)
            return QStringLiteral("script");
        if (item == filtersItem)
            return QStringLiteral("filters");
        return QStringLiteral("tile");
    });
    subscriptions_.add(collection_->selections().sink([this](const ui::IndexPath& path) {
        clicked(collection_->itemIdentifier(path));
    }));
    scrolling_ = std::make_unique<Scrolling>(this);
    collection_->setDelegate(scrolling_.get());
    // Asks the model for more as the grid nears what it needs. It is fed from two sides: scrolled
    // reports movement, and apply reports through drawn whether more pages exist.
    nextPages_ = std::make_unique<NextPageAsking>(collection_, [this] { viewModel->showMore(); });
    collection_->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(collection_, &QWidget::customContextMenuRequested, this, ui::guarded(this, [this](const QPoint& at) {
        const auto path = collection_->indexPathForItem(QPointF(at));
        if (!path)
            return;
        // Nothing comes back for the script and filter rows or in select mode, so no empty menu
        // opens.
        const auto items = tileMenu(collection_->itemIdentifier(*path));
        if (!items)
            return;
        auto* menu = new QMenu(collection_);
        // popup returns at once, so the menu has to live on the heap and free itself when it
        // closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->setObjectName(QStringLiteral("project.tileMenu"));
        for (const PelloraMenuItem& item : *items) {
            QAction* entry = menu->addAction(item.title);
            if (item.symbol)
                entry->setIcon(QIcon(QPixmap::fromImage(PelloraUI::PelloraSymbols::menuImage(*item.symbol, menu->devicePixelRatioF()))));
            // The handler is copied into the connection because items is gone by the time the user
            // picks an entry.
            QObject::connect(entry, &QAction::triggered, menu, [handler = item.handler] { handler(); });
        }
        menu->popup(collection_->mapToGlobal(at));
    }));

    // The buttons: Record, Import, Tags, Move, Delete in a row under Auto Edit and Open in Editor.
    bottomBar_ = new ui::StackView;
    bottomBar_->setAxis(ui::StackView::Axis::horizontal);
    bottomBar_->setDistribution(ui::StackView::Distribution::fillEqually);
    bottomBar_->setSpacing(spacing.half);
    // The order here is the order on screen. Hidden buttons stay in the row, and apply switches
    // between the two sets of them.
    for (QWidget* part : {recordButton_, importButton_, tagButton_, moveButton_, deleteButton_})
        bottomBar_->addArrangedSubview(part);
    bars_ = new ui::StackView(root);
    bars_->setAxis(ui::StackView::Axis::vertical);
    bars_->setSpacing(spacing.half);
    for (QWidget* part : {static_cast<QWidget*>(autoEditButton_), static_cast<QWidget*>(editorButton_),
                          static_cast<QWidget*>(bottomBar_)})
        bars_->addArrangedSubview(part);
    bottomFade_ = new PelloraUI::PelloraBottomFade(theme);

    // The pill, hidden until uploads show.
    pillHolder_ = new ui::View(root);
    pillHolder_->setHidden(true);
    uploadsPill_ = new PelloraUI::PelloraUploadsPill(theme, ui::guarded(this, [this] {
        showUploads();
    }));
    uploadsPill_->setAccessibilityIdentifier(QStringLiteral("project.uploads"));
    uploadsPill_->setParent(pillHolder_);
    // The animation drives a plain number, and this callback carries it over to the holder. Both
    // the fade in drawUploadsPill and the scroll in placePill write to that number.
    pillAlpha_.setOnChange([this, alive = ui::watch(this)] {
        if (alive && pillHolder_)
            pillHolder_->setAlpha(pillAlpha_.value());
    });
    // Nothing of select mode shows before the first state.
    for (QWidget* part : {static_cast<QWidget*>(autoEditButton_), static_cast<QWidget*>(editorButton_),
                          static_cast<QWidget*>(tagButton_), static_cast<QWidget*>(moveButton_),
                          static_cast<QWidget*>(deleteButton_)})
        part->setHidden(true);
    recordButton_->setHidden(!films);
    setView(root);

    // Equal states in a row are dropped, so a publish that changes nothing costs no redraw.
    subscriptions_.add(viewModel->statePublisher().receiveOnMain().removeDuplicates().sink(
        [this](const ProjectViewModel::State& state) {
            apply(state);
        }));
    subscriptions_.add(viewModel->notices().receiveOnMain().sink([this](const ProjectViewModel::Notice& notice) {
        showNotice(notice);
    }));
}

// Runs at each appearance, so coming back from a screen pushed on top also reads the takes again.
void ProjectViewController::viewWillAppear(bool)
{
    viewModel->reload();
}

// Draws one complete state and can be called again with any other. The order matters: the panel,
// chips and tiles take their new content before the grid applies the snapshot that shows them, and
// the status is placed afterwards because it reads the grid's content height.
void ProjectViewController::apply(const ProjectViewModel::State& state)
{
    // The navigation bar is rebuilt when the title differs, not on every state, since states also
    // arrive for upload progress.
    if (navigationItem().title != state.title) {
        navigationItem().title = state.title;
        if (auto* navigation = dynamic_cast<ui::NavigationController*>(parentViewController()))
            navigation->updateNavigationBar();
    }
    const QString chipTitle = state.selection ? controllerText("Cancel") : controllerText("Select");
    if (selectChip_->title() != chipTitle) {
        selectChip_->setTitle(chipTitle);
        // The bar sizes its items when it reads them.
        if (auto* navigation = dynamic_cast<ui::NavigationController*>(parentViewController()))
            navigation->updateNavigationBar();
    }

    // No selection means select mode is off, while an empty one means it is on with nothing
    // picked. In that second case the select buttons show but are disabled.
    const bool selecting = state.selection.has_value();
    const int count = selecting ? int(state.selection->size()) : 0;
    autoEditButton_->setHidden(!selecting);
    autoEditButton_->setEnabled(count >= 1);
    // With nothing picked the button carries its plain title; from one take on, the wording
    // depends on the count.
    autoEditButton_->setTitle(count == 0 ? controllerText("Auto Edit") : AutoEditWords::buttonTitle(count));
    editorButton_->setHidden(!selecting);
    editorButton_->setEnabled(count >= 1);
    editorButton_->setLoading(state.isOpeningEditor);
    recordButton_->setHidden(selecting || !films);
    importButton_->setHidden(selecting);
    for (PelloraButton* each : {tagButton_, moveButton_, deleteButton_}) {
        each->setHidden(!selecting);
        each->setEnabled(count >= 1);
    }
    // Record hidden on this platform: the row keeps the remaining buttons.
    bottomBar_->setNeedsLayout();
    bars_->setNeedsLayout();

    drawFilters(state);

    ui::CollectionSnapshot snapshot;
    // Read before drawn_ is set below; true just for the first state.
    const bool first = !drawn_.has_value();
    // Without a project this is the footage screen, which has no script row.
    if (state.project) {
        snapshot.appendSection(scriptSection, fullWidthSection());
        snapshot.appendItems({scriptItem});
        const std::optional<QString> script = state.project->script;
        // Two levels of optional: the outer one is empty until a script was drawn, the inner one
        // when the video has no script. A video without a script is thus still drawn once, and
        // then left alone while it stays without.
        if (!drawnScript_ || *drawnScript_ != script) {
            scriptPanel_->setScript(script);
            // On the first drawing the row is new and gets configured anyway, so asking for it is
            // needed just for later changes.
            if (!first)
                snapshot.reconfigureItems({scriptItem});
            drawnScript_ = script;
        }
    }
    if (!state.tags.empty()) {
        snapshot.appendSection(filtersSection, fullWidthSection());
        snapshot.appendItems({filtersItem});
    }
    // Sections stand in the order they are appended: script, filters, takes. The takes section is
    // there even with no tiles.
    snapshot.appendSection(clipsSection, clipsSectionLayout());
    std::vector<QString> ids;
    ids.reserve(state.tiles.size());
    for (const auto& tile : state.tiles)
        ids.push_back(tile.id);
    snapshot.appendItems(ids, clipsSection);
    // Has to run before the grid applies the snapshot, because the cells fetch their content from
    // tiles() by id. It returns the ids whose content changed; a tile that keeps its id would
    // otherwise keep its old look.
    const std::vector<QString> changed = tiles().update(state.tiles);
    if (!changed.empty())
        snapshot.reconfigureItems(changed);
    // Clicks, the tile menu and showUploads read this copy, so they act on what is on screen.
    drawn_ = state;
    // Changes are animated just while the window is visible; the first fill before that appears in
    // place.
    collection_->apply(snapshot, collection_->window() && collection_->window()->isVisible());

    drawStatus(state);
    drawUploadsPill(state);
    if (QWidget* root = viewIfLoaded())
        static_cast<ui::View*>(root)->setNeedsLayout();
    // Comes last, once the grid holds the new tiles.
    nextPages_->drawn(state.hasMore);
}

// Rebuilds the chips when the tags or the chosen tag differ from those last drawn. Without the
// comparison each upload progress state would replace the chips, even one being pressed.
void ProjectViewController::drawFilters(const ProjectViewModel::State& state)
{
    auto filters = std::make_pair(state.tags, state.tagId);
    if (drawnFilters_ && *drawnFilters_ == filters)
        return;
    drawnFilters_ = std::move(filters);
    std::vector<PelloraUI::PelloraChip*> made;
    auto* all = new PelloraUI::PelloraChip(theme, controllerText("All"), std::nullopt, PelloraUI::PelloraChip::Style::filter,
                                           ui::guarded(this, [this] {
                                               viewModel->chooseTag(std::nullopt);
                                           }));
    all->setSelected(!state.tagId);
    all->setAccessibilityIdentifier(QStringLiteral("project.tag.all"));
    made.push_back(all);
    for (const auto& tag : state.tags) {
        // The id is captured by value, since tag refers into a state that does not outlive this
        // call.
        auto* chip = new PelloraUI::PelloraChip(theme, tag.name, std::nullopt, PelloraUI::PelloraChip::Style::filter,
                                                ui::guarded(this, [this, id = tag.id] {
                                                    viewModel->chooseTag(id);
                                                }));
        chip->setSelected(state.tagId == tag.id);
        chip->setAccessibilityIdentifier(QStringLiteral("project.tag.") + tag.id);
        made.push_back(chip);
    }
    chips_->setChips(made);
}

// The status stands in for the tiles, so any tile at all hides it, whatever the phase. A failed
// reload over tiles already shown therefore does not bring up the failure text here.
void ProjectViewController::drawStatus(const ProjectViewModel::State& state)
{
    using State = PelloraUI::PelloraStateView::State;
    using Kind = PelloraCore::ClipPages::Phase::Kind;
    if (!state.tiles.empty()) {
        status_->hide();
        return;
    }
    status_->show();
    switch (state.phase.kind) {
    case Kind::loading:
        status_->setState(State::loading(controllerText("Reading your clips…")));
        break;
    case Kind::loaded:
        // An empty result under a tag filter means no match, not an empty video, so it gets its
        // own words instead of the invitation to import.
        if (state.tagId)
            status_->setState(State::noResults(PelloraSymbol::tag, controllerText("No clips with this tag"),
                                               controllerText("Select clips, then Tags, to add it.")));
        else
            status_->setState(State::empty(PelloraSymbol::importVideo, controllerText("Add footage"),
                                           controllerText("Import takes from Photos or Files. They upload in the "
                                                       "background, sound first.")));
        break;
    case Kind::failed: {
        status_->setState(State::failed(controllerText("Couldn’t read your clips"), state.phase.message,
                                        PelloraUI::PelloraAction{controllerText("Try Again"), ui::guarded(this, [this] {
                                                                     viewModel->reload();
                                                                 })}));
        break;
    }
    }
    // The status was hidden until now in some cases, and a hidden one is not kept in place by
    // layOut.
    placeStatus();
}

// Keeps the status just below the grid's content as it scrolls. With content 120 high and an
// offset of -40 the top is 160; at an offset of 200 the difference is -80 and the top stays at 0.
void ProjectViewController::placeStatus()
{
    if (!status_ || status_->isHidden() || !collection_)
        return;
    const double top = std::max(collection_->contentSize().height() - collection_->contentOffset().y(), 0.0);
    // Most of the work is saved here: a scroll that leaves the top unchanged does not lay the
    // screen out again.
    if (top == statusTop_)
        return;
    statusTop_ = top;
    layOut();
}

// The counts follow each state, but the layout and the fade run just when the pill comes or goes.
// Otherwise each progress step would restart the fade.
void ProjectViewController::drawUploadsPill(const ProjectViewModel::State& state)
{
    bool changed = false;
    if (state.uploads) {
        uploadsPill_->setCounts(state.uploads->uploading, state.uploads->waiting, state.uploads->fraction);
        if (!isPillShown_) {
            isPillShown_ = true;
            // A pill that scrolling had pushed away earlier starts again at its full position.
            pillHidden_ = 0;
            pillAlpha_.set(0);
            pillHolder_->setHidden(false);
            changed = true;
        }
    } else if (isPillShown_) {
        isPillShown_ = false;
        changed = true;
    }
    if (!changed)
        return;
    // Comes before the target is worked out, because the formula below needs the holder's height,
    // which placePill sets.
    layOut();
    // The goal is 0 when leaving, and otherwise what the scroll position allows. With a holder 36
    // high the travel is 52, so 13 points hidden give 1 - 13/52 = 0.75.
    const double to = isPillShown_ ? 1.0 - std::min(1.0, pillHidden_ / std::max(1.0, pillHolder_->height() + pillGap)) : 0.0;
    PelloraUI::PelloraMotion::animate(pillAlpha_, to, PelloraUI::PelloraMotion::standard, [this, alive = ui::watch(this)](bool) {
        // Uploads may have started again during the fade out, so the holder is hidden just if the
        // pill is still unwanted.
        if (alive && !isPillShown_)
            pillHolder_->setHidden(true);
    });
}

// Places the pill by how far scrolling has pushed it up. With a travel of 52 and pillHidden_ at 26
// it sits 26 points higher at half strength; at 52 it is fully transparent.
void ProjectViewController::placePill()
{
    if (!pillHolder_)
        return;
    const double travel = pillHolder_->height() + pillGap;
    const double shift = std::min(travel, pillHidden_);
    const QSizeF size = uploadsPill_->sizeThatFits(QSizeF(-1, -1));
    const double width = viewIfLoaded() ? viewIfLoaded()->width() : size.width();
    // Keeps the side margin on both sides, and does not go negative in a view narrower than the
    // two margins.
    const double pillWidth = std::min(size.width(), std::max(0.0, width - 2 * projectSide));
    ui::setFrame(pillHolder_, QRectF((width - pillWidth) / 2, YDDesignSystem::spacing().half - shift, pillWidth, size.height()));
    ui::setFrame(uploadsPill_, QRectF(0, 0, pillWidth, size.height()));
    // While a fade runs it owns the alpha; writing here as well would fight with it on each scroll
    // event.
    if (isPillShown_ && !pillAlpha_.isRunning())
        pillAlpha_.set(travel == 0 ? 1.0 : 1.0 - shift / travel);
}

// Places everything from the root's current size. Each step feeds the next: the bars' height sets
// the fade, the fade sets the bottom inset, and the pill's height sets the top inset. Besides the
// root view's layout passes, placeStatus and drawUploadsPill call it directly.
void ProjectViewController::layOut()
{
    QWidget* root = viewIfLoaded();
    // Can be called before the view is loaded, when there is nothing to place.
    if (!root || !collection_)
        return;
    const double w = root->width();
    const double h = root->height();
    ui::setFrame(backdrop_, QRectF(0, 0, w, h));

    const double barWidth = std::max(0.0, w - 2 * projectSide);
    const double barHeight = ui::fittingSize(bars_, barWidth).height();
    const double barTop = h - YDDesignSystem::spacing().half - barHeight;
    ui::setFrame(bars_, QRectF(projectSide, barTop, barWidth, barHeight));
    bottomFade_->attach(root, bars_);
    bars_->raise();
    // The grid runs on under the fade and the buttons; its bottom inset lets the last row
    // scroll clear of them.
    ui::setFrame(collection_, QRectF(0, 0, w, h));

    auto inset = collection_->contentInset();
    // Read after the fade was attached to the bars in their new frame, so it matches their present
    // height.
    const double covered = bottomFade_->coveredHeight();
    bool insetChanged = false;
    if (inset.bottom != covered) {
        inset.bottom = covered;
        insetChanged = true;
    }
    // Sets the holder's height, which the top inset below is computed from.
    placePill();
    pillHolder_->raise();
    const double top = isPillShown_ ? pillHolder_->height() + pillGap : 0;
    if (inset.top != top) {
        // Has to be read before the inset changes. A grid resting at its top, within one point, is
        // moved along with the inset so its first row stays clear of the pill; a grid scrolled
        // further down keeps its offset.
        const bool atTop = collection_->contentOffset().y() <= -collection_->adjustedContentInset().top + 1;
        inset.top = top;
        collection_->setContentInset(inset);
        collection_->setVerticalScrollIndicatorInsets(inset);
        if (atTop)
            collection_->setContentOffset(QPointF(collection_->contentOffset().x(), -collection_->adjustedContentInset().top));
        // The inset change shifts the offset without the user scrolling. Forgetting the last
        // offset makes the next scroll event a fresh start instead of counting that jump as pill
        // travel.
        lastOffset_.reset();
    } else if (insetChanged) {
        // The branch above already carries a changed bottom along, since both edges sit in the
        // same inset value.
        collection_->setContentInset(inset);
        collection_->setVerticalScrollIndicatorInsets(inset);
    }

    // The status sits under the panel and chips and ends above the buttons.
    if (!status_->isHidden()) {
        // The same formula as in placeStatus, and the two must stay alike: placeStatus compares
        // its own result with the value stored here.
        statusTop_ = std::max(collection_->contentSize().height() - collection_->contentOffset().y(), 0.0);
        ui::setFrame(status_, QRectF(0, statusTop_, w, std::max(0.0, barTop - statusTop_)));
    }
}

// Scrolling down pushes the pill away point for point, and scrolling up brings it back from
// wherever the grid is. With a travel of 52, going from offset 100 to 120 hides 20 points, and
// going back to 110 leaves 10 hidden.
void ProjectViewController::scrolled()
{
    placeStatus();
    // viewDidLoad sets the scroll delegate before it makes nextPages_, so an event in between
    // finds null.
    if (nextPages_)
        nextPages_->scrolled();
    const double offset = collection_->contentOffset().y();
    const auto inset = collection_->adjustedContentInset();
    const double lower = -inset.top;
    // Content shorter than the grid would put the end above the start; raising it to the start
    // keeps the clamp's bounds in order, which std::clamp requires.
    const double upper = std::max(lower, collection_->contentSize().height() + inset.bottom - collection_->height());
    // Overscroll past either end is cut off, so the bounce back does not count as scrolling the
    // other way.
    const double clamped = std::clamp(offset, lower, upper);
    // With no earlier offset there is no distance to count, so this event just records where the
    // grid stands.
    if (lastOffset_) {
        // At the top the pill is fully out, however the distances added up on the way.
        if (clamped <= lower)
            pillHidden_ = 0;
        else
            pillHidden_ = std::clamp(pillHidden_ + clamped - *lastOffset_, 0.0, pillHolder_->height() + pillGap);
        placePill();
    }
    lastOffset_ = clamped;
}

// Scrolls to the first uploading tile and then pulses all of them. The pulse normally waits for
// the end of the scroll animation; when no animation will run, no such event can be relied on, so
// it is fired from here.
void ProjectViewController::showUploads()
{
    if (!drawn_ || !drawn_->uploads || drawn_->uploads->tileIds.empty())
        return;
    const auto& ids = drawn_->uploads->tileIds;
    const auto path = collection_->indexPath(ids.front());
    if (!path)
        return;
    // A copy, because a new state may replace drawn_ while the scroll is still running.
    pendingPulse_ = ids;
    const bool reduced = PelloraUI::PelloraMotion::isReduced();
    // Where centring the target leaves the grid: no travel pulses at once.
    const QRectF frame = collection_->layoutFrame(*path);
    const auto inset = collection_->adjustedContentInset();
    const double lower = -inset.top;
    const double upper = std::max(lower, collection_->contentSize().height() + inset.bottom - collection_->height());
    // Centres the tile in the part of the grid left free by the insets. With a grid 800 high,
    // insets of 50 and 150 and a tile centred at 1000, the offset is 1000 - 300 - 50 = 650; the
    // free part then runs from 700 to 1300. Near the ends the clamp wins.
    const double target = std::clamp(frame.center().y() - (collection_->height() - inset.top - inset.bottom) / 2 - inset.top,
                                     lower, upper);
    // Under half a point of travel counts as standing still.
    const bool moves = std::abs(target - collection_->contentOffset().y()) >= 0.5;
    collection_->scrollToItem(*path, ui::ScrollPosition::centeredVertically, !reduced);
    if (reduced || !moves)
        pulsePending();
}

// Runs at the end of any animated scroll, and does nothing unless showUploads left ids behind.
void ProjectViewController::pulsePending()
{
    if (pendingPulse_.empty())
        return;
    // Takes the ids and empties the member in one step, so one tap gives one pulse.
    const std::vector<QString> ids = std::exchange(pendingPulse_, {});
    // The grid has just moved; laying the cells out now gives the tiles that came into view their
    // cells before they are looked up.
    collection_->layoutCellsNow();
    const auto first = collection_->indexPath(ids.front());
    // Sent before the reduced motion check, so assistive technology hears of the jump even when no
    // tile pulses.
    ui::postAccessibilityNotification(ui::AccessibilityNotification::layoutChanged,
                                      first ? collection_->cellForItem(*first) : nullptr);
    if (PelloraUI::PelloraMotion::isReduced())
        return;
    for (const QString& id : ids) {
        const auto path = collection_->indexPath(id);
        QPointer<ui::CollectionViewCell> cell = path ? collection_->cellForItem(*path) : nullptr;
        // Tiles outside the visible part may have no cell and are skipped.
        if (!cell)
            continue;
        // Up over the first 40 % of half a second, back over the rest.
        auto scale = std::make_shared<ui::AnimatedValue<double>>(1.0);
        // The callback takes a raw pointer, because a shared one stored inside the value itself
        // would be a cycle that never frees. The completion closures hold the shared pointer and
        // keep the value alive until the second animation ends.
        scale->setOnChange([cell, raw = scale.get()] {
            if (cell)
                ui::setTransformScale(cell, raw->value());
        });
        scale->animateTo(pulseScale, ui::Animation::easeOut(0.2), [scale, cell](bool) {
            scale->animateTo(1.0, ui::Animation::easeOut(0.3), [scale, cell](bool) {
                // Ends at exactly the normal size, so a cell reused later does not stay slightly
                // enlarged.
                if (cell)
                    ui::setTransformScale(cell, 1.0);
            });
        });
    }
}

// Draws one tile again without a new state, on a report from tiles(). The report can come after
// the tile has left the grid, so an id missing from the snapshot is ignored.
void ProjectViewController::redrawTile(const QString& id)
{
    if (!collection_)
        return;
    ui::CollectionSnapshot snapshot = collection_->snapshot();
    if (!snapshot.contains(id) || id == scriptItem || id == filtersItem)
        return;
    snapshot.reconfigureItems({id});
    collection_->apply(snapshot, false);
}

void ProjectViewController::clicked(const QString& itemId)
{
    if (!drawn_ || itemId.isEmpty() || itemId == scriptItem || itemId == filtersItem)
        return;
    // The haptic plays when the model reports that the toggle took effect, and is left out when no
    // player was supplied.
    if (viewModel->toggle(itemId) && viewModel->dependencies().play)
        viewModel->dependencies().play(PelloraUI::PelloraHaptic::pick);
}

// Builds the menu from the last drawn state. Nothing comes back in select mode, for the two
// reserved rows, or for an id that state does not hold.
std::optional<std::vector<PelloraMenuItem>> ProjectViewController::tileMenu(const QString& itemId)
{
    if (!drawn_ || drawn_->selection || itemId == scriptItem || itemId == filtersItem)
        return std::nullopt;
    const auto found = std::find_if(drawn_->tiles.begin(), drawn_->tiles.end(),
                                    [&](const ClipTileItem& tile) { return tile.id == itemId; });
    if (found == drawn_->tiles.end())
        return std::nullopt;
    const ClipTileItem tile = *found;
    // Ties each handler to this controller, since the menu can still be open when the screen goes.
    const auto input = [this, alive = ui::watch(this)](std::function<void(ProjectViewModel&)> call) {
        return ui::guarded(alive, [this, call = std::move(call)] {
            call(*viewModel);
        });
    };
    // The handlers keep just the id. If a new state arrives while the menu is open, the model
    // looks at its current data and not at a copy from when the menu opened.
    const QString id = tile.id;
    std::vector<PelloraMenuItem> items;
    if (viewModel->canPreview(id))
        items.push_back({controllerText("Play"), PelloraSymbol::play, input([id](ProjectViewModel& m) { m.preview(id); }), false});
    // A tile without a clip is still just an upload, so there is nothing to rename, tag or move
    // yet.
    if (tile.clip) {
        items.push_back({controllerText("Rename"), PelloraSymbol::rename, input([id](ProjectViewModel& m) { m.rename(id); }), false});
        items.push_back({controllerText("Tags"), PelloraSymbol::tag, input([id](ProjectViewModel& m) { m.tagClip(id); }), false});
        items.push_back(
            {controllerText("Move to Video"), PelloraSymbol::project, input([id](ProjectViewModel& m) { m.moveClip(id); }), false});
    }
    if (tile.canRetry)
        items.push_back(
            {controllerText("Retry Upload"), PelloraSymbol::retry, input([id](ProjectViewModel& m) { m.retryUpload(id); }), false});
    // The last entry is either Stop Upload or Delete, not both. A tile that has its clip but is
    // still uploading gets Rename, Tags and Move to Video from above, and Stop Upload here.
    if (!tile.clip || tile.isUploading)
        items.push_back(
            {controllerText("Stop Upload"), PelloraSymbol::close, input([id](ProjectViewModel& m) { m.stopUpload(id); }), true});
    else
        items.push_back({controllerText("Delete"), PelloraSymbol::delete_,
                         input([id](ProjectViewModel& m) { m.confirmDelete({id}); }), true});
    return items;
}

// Shows a one-time message as a toast over the view. Notices are not part of the state, so one
// that arrives without a loaded view is dropped.
void ProjectViewController::showNotice(const ProjectViewModel::Notice& notice)
{
    QWidget* over = viewIfLoaded();
    if (!over)
        return;
    using Kind = ProjectViewModel::Notice::Kind;
    using Feel = PelloraUI::PelloraToaster::Feel;
    switch (notice.kind) {
    case Kind::failed:
        toaster_->show(notice.text, Feel::error, std::nullopt, over);
        return;
    case Kind::moved: {
        if (!notice.move)
            return;
        const auto& move = *notice.move;
        const QString text = MovedTakes::movedText(qint64(move.takes.size()), move.project.name);
        // Undo needs a video to return each take to. If one of three takes came from no video, the
        // toast appears without the button.
        const bool undoable = std::all_of(move.takes.begin(), move.takes.end(),
                                          [](const MovedTakes::Take& take) { return take.from.has_value(); });
        std::optional<PelloraUI::PelloraAction> undo;
        if (undoable) {
            // The toast's action does not keep the model alive; an Undo pressed after the model is
            // gone does nothing.
            std::weak_ptr<ProjectViewModel> weakModel = viewModel;
            undo = PelloraUI::PelloraAction{controllerText("Undo"), [weakModel] {
                                                if (auto model = weakModel.lock())
                                                    model->undoLastMove();
                                            }};
        }
        toaster_->showMarked(PelloraUI::PelloraText::withStrongWord(text, move.project.name), Feel::success, undo, over);
        return;
    }
    case Kind::versionWaiting:
        // A notice without its wait has no text to show and passes silently.
        if (notice.wait)
            toaster_->show(notice.wait->message(), Feel::neutral, std::nullopt, over);
        return;
    }
}

} // namespace Pellora
