/*
 * Shows a searchable list from which one video, or all of them, is chosen to search in. Each
 * published state reaches render, which stores it with the matching videos and applies a snapshot
 * of row identifiers; the cells then call row to turn an identifier into content. A tap goes
 * through chose to the router, which ends the sheet. Covers are asked for as rows are made, and
 * coverLoaded refreshes the rows that use the picture.
 */
#include "Pellora/search/VideoFilterViewController.h"

#include "Pellora/services/ListTexts.h"
#include "PelloraUI/lists/PelloraListCell.h"
#include "PelloraUI/lists/PelloraListLayout.h"
#include "PelloraUI/presentation/PelloraBarItem.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/controls/NavigationBar.h"

#include <QCoreApplication>

namespace Pellora {

using PelloraUI::PelloraRow;
using PelloraUI::PelloraSymbol;

namespace {

// Looks words up under one fixed context, so translations must be filed under that name; Qt
// returns the source text when it finds none.
QString filterWords(const char* text) { return QCoreApplication::translate("VideoFilterViewController", text); }

constexpr double sideInset = 16;

} // namespace

// The field and the state view are made from the member theme_, because the parameter has already
// been moved from; theme_ must therefore be declared before them in the class.
VideoFilterViewController::VideoFilterViewController(std::shared_ptr<VideoFilterViewModel> viewModel,
                                                     YDDesignSystem::ComponentTheme theme,
                                                     std::shared_ptr<PosterStoreProtocol> posters)
    : viewModel_(std::move(viewModel)), theme_(std::move(theme)), posters_(std::move(posters)),
      field_(new PelloraUI::PelloraTextField(theme_, PelloraUI::PelloraTextField::Kind::search(), filterWords("Find a video"))),
      status_(new PelloraUI::PelloraStateView(theme_))
{
    navigationItem().title = filterWords("Search in");
}

// After viewDidLoad both widgets have root as their parent and are deleted with it, so they are
// left alone here. A QPointer reads null once its widget is gone.
VideoFilterViewController::~VideoFilterViewController()
{
    // Before the view loads the field and the state view are ours.
    for (QWidget* owned : {static_cast<QWidget*>(field_.data()), static_cast<QWidget*>(status_.data())})
        if (owned && !owned->parent())
            delete owned;
}

void VideoFilterViewController::viewDidLoad()
{
    auto* root = new ui::LayoutCallbackView;
    subscriptions().add(theme_.bindToView<ui::View>(root, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.secondaryScreenBackground);
    }));

    auto close = PelloraUI::PelloraBarItem::symbol(PelloraSymbol::close, filterWords("Close"), theme_, ui::guarded(this, [this] {
        viewModel_->router().close();
    }));
    closeItem_ = close;
    navigationItem().rightBarButtonItems = {close};

    field_->setParent(root);
    ui::TextField* text = field_->field();
    text->setObjectName(QStringLiteral("videoFilter.field"));
    text->setReturnKeyType(ui::ReturnKeyType::done);
    text->addEditingChangedAction(ui::guarded(this, [this] {
        viewModel_->setQuery(field_->field()->text());
    }));
    // Return only ends the editing.
    text->shouldReturn = [text = QPointer<ui::TextField>(text)] {
        if (text)
            text->clearFocus();
        return false;
    };

    collection_ = new ui::CollectionView(root);
    collection_->setAccessibilityIdentifier(QStringLiteral("videoFilter.list"));
    collection_->setKeyboardDismissMode(ui::KeyboardDismissMode::onDrag);
    collection_->registerCell(QStringLiteral("row"),
                              {[] { return new PelloraUI::PelloraListCell; },
                               ui::guarded(this, [this](ui::CollectionViewCell& cell, const ui::IndexPath& path, const QString& item) {
                                   // The group position comes from the row's index and its
                                   // section's size: All Videos, alone in its section, is row 0 of
                                   // 1.
                                   const auto& section = collection_->snapshot().sections()[path.section];
                                   auto made = row(item, path);
                                   if (made.title.isEmpty())
                                       return;
                                   static_cast<PelloraUI::PelloraListCell&>(cell).configure(
                                       made, PelloraUI::PelloraGroupPositions::of(path.item, int(section.items.size())),
                                       theme_);
                               })});
    bind(collection_->selections(), [this](const ui::IndexPath& path) {
        chose(path);
    });
    status_->setParent(root);
    status_->hide();

    root->onLayout = ui::guarded(this, [this, root] {
        // At a width of 375 the field is 375 - 2 * 16 = 343 wide. The list takes the height left
        // below it, and max keeps that from going negative in a very short view. The state view
        // shares the list's frame, so it leaves the field uncovered.
        const double width = root->width();
        const double fieldTop = YDDesignSystem::spacing().half;
        const double fieldHeight = ui::fittingSize(field_, width - 2 * sideInset).height();
        ui::setFrame(field_, QRectF(sideInset, fieldTop, width - 2 * sideInset, fieldHeight));
        const double listTop = fieldTop + fieldHeight + YDDesignSystem::spacing().threeQuarters;
        const QRectF list(0, listTop, width, std::max(0.0, root->height() - listTop));
        ui::setFrame(collection_, list);
        ui::setFrame(status_, list);
    });
    setView(root);

    // Bound last, since render uses the collection and the state view built above.
    bind(viewModel_->statePublisher().receiveOnMain().removeDuplicates(), [this](const VideoFilterViewModel::State& state) {
        render(state);
    });
}

void VideoFilterViewController::viewWillAppear(bool)
{
    // The bar makes the Close item's button as the sheet appears; it carries the identifier.
    auto* navigation = dynamic_cast<ui::NavigationController*>(parentViewController());
    if (!navigation)
        return;
    for (const auto& view : navigation->navigationBar()->rightViews())
        if (auto* button = dynamic_cast<ui::BarItemButton*>(view.data()); button && button->item() == closeItem_)
            button->setObjectName(QStringLiteral("videoFilter.close"));
}

// The stored state and matches are replaced before the snapshot is applied, because row reads them
// to fill the cells. A query that matches nothing leaves an empty list under the state view; an
// empty library without a query still shows All Videos and no message.
void VideoFilterViewController::render(const VideoFilterViewModel::State& state)
{
    shown_ = state;
    matches_ = VideoFilterViewModel::matching(state.all, state.query);
    if (!state.query.isEmpty() && matches_.empty()) {
        status_->setState(PelloraUI::PelloraStateView::State::noResults(PelloraSymbol::search, filterWords("No videos match"),
                                                                         filterWords("Try another name.")));
        status_->show();
        status_->raise();
    } else {
        status_->hide();
    }
    const auto layout = PelloraUI::PelloraListLayout::listSection(PelloraUI::PelloraListLayout::listConfiguration(false),
                                                                   PelloraUI::PelloraListStyle::grouped);
    ui::CollectionSnapshot snapshot;
    std::vector<QString> items;
    if (state.query.isEmpty()) {
        snapshot.appendSection(QStringLiteral("all"), layout);
        snapshot.appendItems({allItem});
        items.push_back(allItem);
    }
    // With no matches no section is added. Section numbers shift too: videos are section 1 below
    // All Videos but section 0 during a query, so rows are told apart by identifier.
    if (!matches_.empty()) {
        snapshot.appendSection(QStringLiteral("videos"), layout);
        std::vector<QString> videos;
        for (const auto& match : matches_)
            videos.push_back(videoItem(match.project.id));
        snapshot.appendItems(videos);
        items.insert(items.end(), videos.begin(), videos.end());
    }
    // An identifier stays the same when a name, detail or check mark changes, so the rows are
    // marked for refilling; a kept row could otherwise show old content.
    snapshot.reconfigureItems(items);
    collection_->apply(snapshot, false);
}

// Builds content from the last rendered state. Before the first state, or for a video no longer
// matched, the row is empty and the cell is not configured.
PelloraRow VideoFilterViewController::row(const QString& item, const ui::IndexPath&)
{
    if (!shown_)
        return {};
    const auto checked = [](PelloraRow& row, bool chosen) {
        row.trailing = PelloraRow::Trailing::of(chosen ? PelloraRow::Trailing::Kind::check : PelloraRow::Trailing::Kind::none);
        row.isChosen = chosen;
    };
    PelloraRow made;
    made.titleStyle = PelloraUI::PelloraType::Style::name;
    made.titleColor = &YDDesignSystem::ColorTokens::textPrimary;
    if (item == allItem) {
        made.title = filterWords("All Videos");
        made.subtitle = videoCountText(qint64(shown_->all.size()));
        made.leading = PelloraRow::Leading::makeMark(PelloraSymbol::allFootage);
        made.accessibilityIdentifier = QStringLiteral("videoFilter.all");
        // Without a picked id the check belongs to All Videos; the comparison for videos below is
        // then false, as an empty optional equals no id.
        checked(made, !shown_->pickedId);
        return made;
    }
    for (const auto& match : matches_) {
        if (videoItem(match.project.id) != item)
            continue;
        made.title = match.project.name;
        made.subtitle = match.detail;
        made.leading = ProjectListItem::leading(match, covers(), posters_);
        made.accessibilityIdentifier = QStringLiteral("videoFilter.video.") + match.project.id;
        checked(made, shown_->pickedId == match.project.id);
        return made;
    }
    return {};
}

// Works from the identifier under the tap. A video that has left the matches picks nothing, and
// the sheet stays open.
void VideoFilterViewController::chose(const ui::IndexPath& path)
{
    const QString item = collection_->itemIdentifier(path);
    if (item == allItem) {
        viewModel_->router().pick(std::nullopt);
        return;
    }
    for (const auto& match : matches_)
        if (videoItem(match.project.id) == item) {
            viewModel_->router().pick(match.project.id);
            return;
        }
}

// Made on first use, when a video's row is built. The lookup holds its own reference to the poster
// store and answers none when there is no store.
ImageLoads<QString>& VideoFilterViewController::covers()
{
    if (!covers_) {
        covers_.emplace(
            [posters = posters_](const QString& id) { return posters ? posters->cachedPoster(id) : std::nullopt; },
            ImageLoads<QString>::Miss::askAgain, ui::guarded(this, [this](const QString& id) {
                coverLoaded(id);
            }));
    }
    return *covers_;
}

// Goes through all matches because videos can share a cover clip. Matches the snapshot does not
// hold are skipped, and if no row is left nothing is applied. Refilling a row runs row again,
// which asks for the cover anew.
void VideoFilterViewController::coverLoaded(const QString& clipId)
{
    ui::CollectionSnapshot snapshot = collection_->snapshot();
    std::vector<QString> items;
    for (const auto& match : matches_)
        if (match.cover && match.cover->id == clipId && snapshot.contains(videoItem(match.project.id)))
            items.push_back(videoItem(match.project.id));
    if (items.empty())
        return;
    snapshot.reconfigureItems(items);
    collection_->apply(snapshot, false);
}

} // namespace Pellora
