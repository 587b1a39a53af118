/*
 * Shows one model's run as a header over either a grid of tiles or a failure panel. `setUp` builds
 * the fixed parts and must come before `show`, which then takes each new state of the run and
 * passes it down to the tiles. Tile views are kept while the tile ids stay the same and rebuilt
 * when they differ. Taps change nothing here: they go to the view model with the run's or tile's
 * id, and the result appears with the next `show`.
 */
#include "YDCreateOverlay/batchviews/RunView.h"

#include "YDCreateOverlay/batchviews/BatchTileView.h"
#include "YDCreateOverlay/model/CreateOverlayWords.h"
#include "YDCreateOverlay/style/Localized.h"
#include "YDCreateOverlay/style/RoomyButton.h"
#include "YDCreateOverlay/style/SheetImageView.h"
#include "YDCreateOverlay/style/SheetText.h"
#include "platform/ui/parts/StackView.h"

namespace YDCreateOverlay {

namespace {

using DraftState = OverlayDraft::State;

constexpr double runNameSize = 13;
constexpr double runNameMaximum = 30;
constexpr double stackSpacing = 6;
constexpr double failureIconPoints = 17;
constexpr double tryAgainIconPoints = 13;
constexpr double tryAgainImagePadding = 6;
constexpr ui::EdgeInsets failureMargins{10, 12, 10, 12};
constexpr double failureRadius = 14;

// Saved wins over the state, so a saved tile reads "saved" and not "ready". The empty string at
// the end is reached only by a value outside the four cases.
QString statusWord(const BatchTile& tile)
{
    if (tile.isSaved)
        return localized("saved");
    switch (tile.state) {
    case DraftState::waiting:
        return localized("waiting");
    case DraftState::generating:
        return localized("creating");
    case DraftState::ready:
        return localized("ready");
    case DraftState::failed:
        return localized("didn't work");
    }
    return {};
}

} // namespace

// Most parts start without a parent and join the view when `setUp` adds them to the stacks. The
// retry button is made in the body because its configuration has to be filled in first.
RunView::RunView(std::shared_ptr<CreateOverlayViewModel> viewModel, const CreateOverlayStyle& style, QWidget* parent)
    : View(parent), viewModel_(std::move(viewModel)), style_(style), stack_(new ui::StackView(this)),
      header_(new ui::StackView), name_(wrappingLabel(style.fonts.headline, style.colors.text)), headerGap_(new ui::View),
      progress_(wrappingLabel(style.fonts.footnote, style.colors.secondaryText)), selectAll_(new RoomyButton),
      grid_(new ui::StackView), failed_(new ui::StackView),
      failedLine_(wrappingLabel(style.fonts.footnote, style.batch.onWarning)), tryAgain_(nullptr)
{
    setScaledFootnoteFont(name_, style_.fonts.headline, runNameSize, runNameMaximum);
    selectAll_->setConfiguration(SheetButtonConfiguration::plain());
    SheetButtonConfiguration retry = SheetButtonConfiguration::filled();
    retry.baseBackground = style_.colors.surface;
    retry.baseForeground = style_.colors.text;
    tryAgain_ = style_.makeButton(retry);
    // The tiles are as high as they are wide, so the run's height depends on the width it is
    // given.
    setHeightFollowsWidth();
}

// Call once: it adds the parts to the stacks and registers for trait changes, and a second call
// would repeat both. The button actions read `runId_` when tapped.
void RunView::setUp(const QUuid& runId)
{
    runId_ = runId;
    const QString idText = runId.toString(QUuid::WithoutBraces).toLower();

    SheetButtonConfiguration select = SheetButtonConfiguration::plain();
    select.contentInsets = ui::EdgeInsets{};
    select.baseForeground = style_.batch.tint;
    select.font = style_.fonts.footnote;
    select.title = localized("Select All");
    selectAll_->setConfiguration(select);
    selectAll_->setAccessibilityIdentifier(QStringLiteral("createOverlay.selectAll.") + idText);
    // The button is this view's: its action cannot outlive it.
    selectAll_->setPrimaryAction([this] { viewModel_->selectAll(runId_); });

    header_->addArrangedSubview(name_);
    header_->addArrangedSubview(headerGap_);
    header_->addArrangedSubview(progress_);
    header_->addArrangedSubview(selectAll_);
    header_->setSpacing(gap);
    // The spacer has the usual gap before it; zero after it keeps the name and the status from
    // standing two gaps apart.
    header_->setCustomSpacing(0, headerGap_);
    // The spacer takes the spare width, which pushes the status or the button to the far end.
    header_->setFlexibleView(headerGap_);

    grid_->setSpacing(gap);

    auto* icon = new SheetImageView;
    icon->setSymbol(QStringLiteral("exclamationmark.circle.fill"), failureIconPoints, ui::SymbolWeight::medium,
                    style_.colors.problem);
    auto* row = new ui::StackView;
    row->setAxis(ui::StackView::Axis::horizontal);
    row->setSpacing(gap);
    row->setAlignment(ui::StackView::Alignment::leading);
    row->addArrangedSubview(icon);
    row->addArrangedSubview(failedLine_);
    row->setFlexibleView(failedLine_);

    // The configuration is optional and edited as a copy, so it has to be set back to take effect.
    // The title is left to `show`.
    if (auto look = tryAgain_->configuration()) {
        look->symbol = QStringLiteral("arrow.clockwise");
        look->symbolPoints = tryAgainIconPoints;
        look->symbolWeight = ui::SymbolWeight::bold;
        look->imagePadding = tryAgainImagePadding;
        look->size = SheetButtonConfiguration::Size::small;
        tryAgain_->setConfiguration(std::move(look));
    }
    tryAgain_->setAccessibilityIdentifier(QStringLiteral("createOverlay.tryAgain.") + idText);
    tryAgain_->setPrimaryAction([this] { viewModel_->retryRun(runId_); });

    failed_->setSpacing(gap);
    failed_->setAlignment(ui::StackView::Alignment::leading);
    failed_->setLayoutMargins(failureMargins);
    failed_->setBackgroundColor(style_.batch.warning);
    failed_->setCornerRadius(failureRadius);
    failed_->setContinuousCorners(true);
    failed_->addArrangedSubview(row);
    failed_->addArrangedSubview(tryAgain_);

    stack_->setSpacing(stackSpacing);
    stack_->addArrangedSubview(header_);
    stack_->addArrangedSubview(grid_);
    stack_->addArrangedSubview(failed_);
    // Hidden until `show` reports a failed run.
    failed_->setVisible(false);

    arrangeHeader();
    ui::registerForTraitChanges(this, ui::Trait::preferredContentSizeCategory,
                                [](QWidget* view, const ui::TraitCollection&) { static_cast<RunView*>(view)->arrangeHeader(); });
}

// At accessibility text sizes the name and status no longer share a line: the header turns
// vertical and its spacer, useful only across, is hidden. Runs once from `setUp` and again when
// the text size category changes.
void RunView::arrangeHeader()
{
    const bool stacked = isAccessibilityCategory(traitCollection());
    header_->setAxis(stacked ? ui::StackView::Axis::vertical : ui::StackView::Axis::horizontal);
    header_->setAlignment(stacked ? ui::StackView::Alignment::leading : ui::StackView::Alignment::center);
    headerGap_->setVisible(!stacked);
    updateGeometry();
}

// `index` must be within the run's tiles; it is not checked. The spoken position counts from 1:
// for a model "M", index 1 of 4, ready with a url and picked, the English label is "M image 2 of
// 4, ready, picked".
QString RunView::tileLabel(const BatchRun& run, std::size_t index)
{
    const BatchTile& tile = run.tiles[index];
    // One multi-argument fill, so a model name holding "%2" stays as it is.
    const QString label = localized("%1 image %2 of %3, %4")
                              .arg(run.model.name, QString::number(index + 1), QString::number(run.tiles.size()),
                                   statusWord(tile));
    // Only an unsaved, ready tile with a url mentions picking; for others the status word ends the
    // label.
    if (tile.isSaved || tile.state != DraftState::ready || !tile.url)
        return label;
    return (tile.isPicked ? localized("%1, picked") : localized("%1, not picked")).arg(label);
}

void RunView::show(const BatchRun& run, const BatchRunStatus& status, bool isSaving)
{
    using Kind = BatchRunStatus::Kind;
    name_->setText(run.model.name);
    const bool selectable = status.kind == Kind::selectable;
    // The progress line is hidden while the run is selectable, so its old text can stay.
    if (!selectable)
        progress_->setText(CreateOverlayWords::runProgress(status));
    progress_->setVisible(!selectable);
    selectAll_->setVisible(selectable);
    // While saving, the button stays in place but cannot change the picks.
    selectAll_->setEnabled(!isSaving);
    const bool failedRun = status.kind == Kind::failed;
    grid_->setVisible(!failedRun);
    failed_->setVisible(failedRun);
    // Runs for a failed run too, so the hidden grid already matches the run when it is shown
    // again.
    updateTiles(run);
    // Stacks do not follow their views' visibility: the header and the run lay out again.
    header_->setNeedsLayout();
    setNeedsLayout();
    if (failedRun) {
        failedLine_->setText(CreateOverlayWords::failedRunLine(int(run.tiles.size())));
        if (auto look = tryAgain_->configuration()) {
            look->title = CreateOverlayWords::tryAgain();
            tryAgain_->setConfiguration(std::move(look));
        }
    }
}

void RunView::updateTiles(const BatchRun& run)
{
    std::vector<QUuid> ids;
    ids.reserve(run.tiles.size());
    for (const BatchTile& tile : run.tiles)
        ids.push_back(tile.id);
    // The order counts as well as the ids. A tile going from waiting to ready keeps its id and so
    // its view; a reordered, added or removed tile rebuilds the whole grid.
    if (ids != shownTileIds_) {
        shownTileIds_ = ids;
        // Loops over a copy, because removing a row changes the grid's own list.
        for (QWidget* row : std::vector<QWidget*>(grid_->arrangedSubviews())) {
            grid_->removeArrangedSubview(row);
            // Hidden at once, since `deleteLater` waits for the event loop. That delay also keeps
            // a tile alive if its own tap led to this rebuild.
            row->hide();
            row->deleteLater();
        }
        tiles_.clear();
        for (std::size_t i = 0; i < ids.size(); ++i)
            tiles_.push_back(makeTile(i, ids[i]));
        // With four to a row, six tiles make two rows, the second ending in two blank views. The
        // blanks matter because a row divides its width equally: without them the last two tiles
        // would be twice as wide as those above.
        for (std::size_t start = 0; start < tiles_.size(); start += tilesPerRow) {
            auto* row = new ui::StackView;
            row->setAxis(ui::StackView::Axis::horizontal);
            row->setSpacing(gap);
            row->setDistribution(ui::StackView::Distribution::fillEqually);
            for (std::size_t i = start; i < start + tilesPerRow; ++i)
                row->addArrangedSubview(i < tiles_.size() ? static_cast<QWidget*>(tiles_[i]) : new ui::View);
            grid_->addArrangedSubview(row);
        }
        updateGeometry();
    }
    // Done on every call, rebuilt or not, so that changes of state, pick and label reach tiles
    // that were kept.
    for (std::size_t i = 0; i < tiles_.size() && i < run.tiles.size(); ++i)
        tiles_[i]->show(run.tiles[i], tileLabel(run, i));
}

// The phase depends on the column alone, so tiles above one another sweep together: with four to a
// row, index 5 is in column 1 and gets 0.35. The id is captured by value, as the caller's list
// does not outlast the update.
BatchTileView* RunView::makeTile(std::size_t index, const QUuid& tileId)
{
    // The tile is this view's: its actions cannot outlive it.
    auto* tile = new BatchTileView(style_, double(index % tilesPerRow) * BatchTileView::columnDelay,
                                   [this, tileId] { viewModel_->openTile(tileId); });
    tile->setAccessibilityIdentifier(QStringLiteral("createOverlay.tile.") + tileId.toString(QUuid::WithoutBraces).toLower());
    tile->setPrimaryAction([this, tileId] { viewModel_->togglePicked(tileId); });
    return tile;
}

// The stack fills the bounds exactly, so its size is the view's size. A margin added to one of
// these two methods would be needed in the other.
QSizeF RunView::sizeThatFits(const QSizeF& size) const { return stack_->sizeThatFits(size); }

void RunView::layoutSubviews() { ui::setFrame(stack_, bounds()); }

} // namespace YDCreateOverlay
