#pragma once
// One image model's run inside a batch card: a header (the model's name at the leading
// side; the run's progress, or Select All once its images can be picked, at the trailing
// side), a grid of tiles four to a row (a short last row keeps quarter widths), and, when
// every image failed, a warning row with Try Again in place of the grid. Tile views are
// kept while the run's list of tile ids stays the same (Try Again gives new ids, so a
// new grid). At the accessibility text sizes the header stacks. Main thread.
//
//   auto* run = new RunView(model, style);
//   run->setUp(runId);
//   run->show(card.runs[0], BatchDescribeState::runStatus(card.runs[0], isDone), state.isSaving);

#include "YDCreateOverlay/model/CreateOverlayViewModel.h"
#include "YDCreateOverlay/style/CreateOverlayStyle.h"
#include "platform/ui/View.h"

#include <QUuid>

#include <memory>
#include <vector>

namespace ui {
class Label;
class StackView;
} // namespace ui

namespace YDCreateOverlay {

class BatchTileView;
class RoomyButton;
class SheetButton;

class RunView : public ui::View {
public:
    static constexpr int tilesPerRow = 4;
    static constexpr double gap = 8;

    RunView(std::shared_ptr<CreateOverlayViewModel> viewModel, const CreateOverlayStyle& style, QWidget* parent = nullptr);

    // Once, with the id of the run it stands for.
    void setUp(const QUuid& runId);
    void show(const BatchRun& run, const BatchRunStatus& status, bool isSaving);

    // The accessibility label of the tile at `index` of `run`.
    static QString tileLabel(const BatchRun& run, std::size_t index);

    const std::vector<BatchTileView*>& tiles() const { return tiles_; }
    const std::vector<QUuid>& shownTileIds() const { return shownTileIds_; }
    ui::Label* name() const { return name_; }
    ui::Label* progress() const { return progress_; }
    RoomyButton* selectAll() const { return selectAll_; }
    ui::StackView* header() const { return header_; }
    ui::StackView* grid() const { return grid_; }
    ui::StackView* failed() const { return failed_; }
    ui::Label* failedLine() const { return failedLine_; }
    SheetButton* tryAgain() const { return tryAgain_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    void updateTiles(const BatchRun& run);
    BatchTileView* makeTile(std::size_t index, const QUuid& tileId);
    void arrangeHeader();

    const std::shared_ptr<CreateOverlayViewModel> viewModel_;
    const CreateOverlayStyle style_;
    QUuid runId_;
    ui::StackView* stack_;
    ui::StackView* header_;
    ui::Label* name_;
    ui::View* headerGap_;
    ui::Label* progress_;
    RoomyButton* selectAll_;
    ui::StackView* grid_;
    ui::StackView* failed_;
    ui::Label* failedLine_;
    SheetButton* tryAgain_;
    std::vector<BatchTileView*> tiles_;
    std::vector<QUuid> shownTileIds_;
};

} // namespace YDCreateOverlay
