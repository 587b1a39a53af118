/*
 * Builds two editing sheets, one for a single clip's fit and zoom and one for the aspect of the
 * whole project, and turns the user's choices into edits on the store. Each show method makes its
 * panel, gives it a callback that runs the same make method again, and hands it to the sheet host
 * if there is one. The panels' own callbacks hold the store, the readout and this controller
 * weakly, so an open sheet keeps none of them alive.
 */
#include "YDVideoEditor/panels/FramingController.h"

#include "YDVideoEditor/host/EditorFormatting.h"
#include "YDVideoEditor/panels/PanelInputs.h"
#include "YDVideoEditor/panels/PanelRows.h"

namespace YDVideoEditor {

using YDVideoEditModel::EditAspect;
using YDVideoEditModel::EditFit;
using YDVideoEditModel::EditProject;

namespace {

// `shape` is width divided by height: 9:16 gives 9 / 16 = 0.5625.
struct AspectTile {
    EditAspect aspect;
    const char* title;
    double shape;
};

// The order matters: a tile's position here is the index the format row reports back and the one
// used to mark the current choice.
const std::vector<AspectTile>& aspectTiles()
{
    static const std::vector<AspectTile> tiles{{EditAspect::ratio9x16, "9:16", 0.5625},
                                               {EditAspect::ratio4x5, "4:5", 0.8},
                                               {EditAspect::ratio1x1, "1:1", 1.0},
                                               {EditAspect::ratio16x9, "16:9", 16.0 / 9.0}};
    return tiles;
}

} // namespace

FramingController::FramingController(EditorContext context, EditorSheetHost* sheets, PanelTransport transport)
    : context_(std::move(context)), sheets_(sheets), transport_(std::move(transport))
{
}

void FramingController::showFit(const QUuid& clipID)
{
    EditorPanelController* panel = makeFitPanel(clipID);
    if (!panel)
        return;
    // Comes after the null check, so an unknown clip returns without touching the transport.
    transport_.moveIntoClip(context_, clipID);
    std::weak_ptr<FramingController> weak = weak_from_this();
    // Captures the id rather than the clip, so each rebuild looks the clip up again; it yields
    // null once the clip or this controller is gone.
    panel->rebuildOrDismiss([weak, clipID]() -> EditorPanelController* {
        auto self = weak.lock();
        return self ? self->makeFitPanel(clipID) : nullptr;
    });
    if (sheets_)
        sheets_->show(panel);
}

// Returns null when no clip in the project has this id; callers must check.
EditorPanelController* FramingController::makeFitPanel(const QUuid& clipID)
{
    const EditProject& project = context_.store->project();
    const YDVideoEditModel::EditClip* clip = nullptr;
    for (const auto& candidate : project.clips)
        if (candidate.id == clipID) {
            clip = &candidate;
            break;
        }
    if (!clip)
        return nullptr;
    // The callbacks below take this id set, not `clip`, which points into the store's project and
    // is read only while the panel is being built.
    const QSet<QUuid> ids{clipID};
    // Segment 0 is Fill and 1 is Fit; `onSelect` reads the index the same way.
    auto* fitRow = new PanelSegmentRow(std::nullopt, {QStringLiteral("Fill"), QStringLiteral("Fit")}, context_.theme,
                                       clip->fit == EditFit::fit ? 1 : 0);
    fitRow->control()->setDetentIndex(0);
    std::weak_ptr<EditorStore> weakStore = context_.store;
    std::weak_ptr<EditorValueReadout> readout = context_.readout;
    fitRow->onSelect = [weakStore, readout, ids](int i) {
        if (auto shown = readout.lock()) {
            shown->showValue(i != 0 ? QStringLiteral("Fit") : QStringLiteral("Fill"));
            shown->scheduleHide();
        }
        if (auto store = weakStore.lock())
            store->apply([&](const EditProject& p) { return p.setFit(i != 0 ? EditFit::fit : EditFit::fill, ids); });
    };
    auto* zoom = new PanelSliderRow(QStringLiteral("Zoom"), SliderScale::linear(1, 4, multiplierText, {1}), clip->zoom,
                                    context_.theme);
    zoom->setValue(clip->zoom);
    const auto binding = context_.bindSlider(
        [ids](const EditProject& p, double v) { return p.setZoom(ids, v); },
        [](double v) { return QStringLiteral("Zoom ") + multiplierText(v); }, nullptr);
    zoom->onBegin = binding.onBegin;
    zoom->onChange = binding.onChange;
    zoom->onEnd = binding.onEnd;
    return new EditorPanelController(QStringLiteral("Fit and zoom"),
                                     QStringLiteral("Fill crops to the frame; Fit shows the whole picture"),
                                     context_.theme, {fitRow, zoom});
}

void FramingController::showFormat()
{
    // Needs no null check, as this panel depends on no clip and is always made.
    EditorPanelController* panel = makeFormatPanel();
    std::weak_ptr<FramingController> weak = weak_from_this();
    panel->rebuildOrDismiss([weak]() -> EditorPanelController* {
        auto self = weak.lock();
        return self ? self->makeFormatPanel() : nullptr;
    });
    if (sheets_)
        sheets_->show(panel);
}

EditorPanelController* FramingController::makeFormatPanel()
{
    std::vector<PanelTilesRow::Tile> tiles;
    // Stays empty when the project's aspect is none of the listed ones, so no tile is passed as
    // chosen.
    std::optional<int> chosen;
    const EditAspect current = context_.store->project().aspect;
    for (std::size_t i = 0; i < aspectTiles().size(); ++i) {
        tiles.push_back({QString::fromLatin1(aspectTiles()[i].title), QImage(), aspectTiles()[i].shape});
        if (aspectTiles()[i].aspect == current)
            chosen = int(i);
    }
    auto* row = new PanelTilesRow(tiles, chosen, context_.theme);
    std::weak_ptr<EditorStore> weakStore = context_.store;
    row->onSelect = [weakStore](int i) {
        // Must precede the cast to `std::size_t`, where -1 would become a huge index.
        if (i < 0 || i >= int(aspectTiles().size()))
            return;
        if (auto store = weakStore.lock())
            store->apply([&](const EditProject& p) { return p.settingAspect(aspectTiles()[std::size_t(i)].aspect); });
    };
    auto* note = new PanelNoteRow(QStringLiteral("9:16 for TikTok, Reels and Shorts · 4:5 for feeds · 16:9 for YouTube"),
                                  context_.theme);
    return new EditorPanelController(QStringLiteral("Format"), std::nullopt, context_.theme, {row, note});
}

} // namespace YDVideoEditor
