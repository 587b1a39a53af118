/*
 * Builds the tools shown for the current selection and runs what a tap on one asks for. refresh()
 * reads the selection, picks the matching list builder and gives the result to the toolbar.
 * Entries depend on feature flags, the project's state and what the parts interface reports. A tap
 * reaches this object through a weak pointer, then calls the parts interface directly or through a
 * method that adds checks, haptics or a toast. A list is as current as the last refresh. A
 * shared_ptr must own the object before tools are built, or their actions do nothing.
 */
#include "YDVideoEditor/timeline-gestures/EditorTools.h"

#include "YDVideoEditor/timeline-gestures/TimelineEdits.h"

#include "edit-model/YDVideoEditModel/AudioRoom.h"
#include "platform/runtime/ThreadSafety.h"
#include "platform/ui/Accessibility.h"

#include <algorithm>

namespace YDVideoEditor {

using YDVideoEditModel::EditCut;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::KeyframeTarget;
using YDVideoEditModel::VideoEditorFeatures;
using YDVideoEditorCore::VideoFeel;
using Look = EditorTool::Look;

namespace {

// Slots of a tool list: a tool or nothing; the list is the filled slots in order.
class Slots {
public:
    // Takes builders that may decline, such as backgroundTool or keyframeTool: a nullopt leaves no
    // gap, and the next tool simply follows the previous one.
    void add(std::optional<EditorTool> tool)
    {
        if (tool)
            tools_.push_back(std::move(*tool));
    }
    // Calls make at once and only when present is true. That is why the callers' lambdas may
    // capture locals by reference, while the action inside the tool, which runs much later, has to
    // capture its ids by value.
    void addIf(bool present, const std::function<EditorTool()>& make)
    {
        if (present)
            tools_.push_back(make());
    }
    // Moves the list out, so this is the last call on a Slots.
    std::vector<EditorTool> take() { return std::move(tools_); }

private:
    std::vector<EditorTool> tools_;
};

// Wraps one id for the calls that work on sets, so a single item and a multiple selection share
// the same path.
QSet<QUuid> setOf(const QUuid& id)
{
    return QSet<QUuid>{id};
}

} // namespace

// Builds no tools here: weak_from_this() is still empty during construction, so an action made now
// would never find its object.
EditorTools::EditorTools(EditorContext context, QPointer<EditorToolbar> toolsBar, std::shared_ptr<EditorToolParts> parts)
    : context_(std::move(context)), toolsBar_(std::move(toolsBar)), parts_(std::move(parts))
{
}

EditorTools::~EditorTools() = default;

// Hiding wins over enabling: a feature present in both sets is not visible, and one missing from
// features stays invisible whether or not it is hidden.
bool EditorTools::visible(VideoEditorFeatures feature) const
{
    const auto& configuration = context_.configuration;
    return configuration.features.contains(feature) && !configuration.hiddenFeatures.contains(feature);
}

// One visible clean-up feature of the three is enough to offer the "Clean audio" tool.
bool EditorTools::anyCleanUpVisible() const
{
    return visible(VideoEditorFeatures::denoise) || visible(VideoEditorFeatures::lowCut) ||
           visible(VideoEditorFeatures::level);
}

EditorTool EditorTools::tool(QString id, QString title, EditorIcon icon, Look look,
                             std::function<void(EditorTools&)> operation)
{
    // Taken when the tool is built. The action locks it at tap time, and the resulting shared_ptr
    // keeps this object alive until the operation returns, even if the operation makes its other
    // owners let go.
    std::weak_ptr<EditorTools> weak = weak_from_this();
    return EditorTool{std::move(id), std::move(title), icon, std::move(look),
                      [weak, operation = std::move(operation)] {
                          if (auto self = weak.lock())
                              operation(*self);
                      }};
}

EditorTool EditorTools::tool(QString id, QString title, EditorIcon icon, std::function<void(EditorTools&)> operation)
{
    return tool(std::move(id), std::move(title), icon, Look::plain(), std::move(operation));
}

void EditorTools::play(VideoFeel feel) const
{
    if (context_.theme.haptics)
        context_.theme.haptics->play(feel);
}

void EditorTools::toast(const QString& text, EditorIcon icon, const QString& symbol) const
{
    // The toast is optional, so callers must not count on the message having been seen.
    if (context_.toast)
        context_.toast->show(text, context_.theme.image(icon, 14, symbol, ui::SymbolWeight::regular));
}

// MARK: Refresh

void EditorTools::refresh()
{
    runtime::assertMainThread("EditorTools::refresh");
    // The QPointer turns null when the toolbar is destroyed, so a late refresh ends here instead
    // of reaching a dead widget. The list builders use the store and parts without checking, and
    // rely on this test.
    if (!toolsBar_ || !context_.store || !parts_)
        return;
    const EditorSelection selection = context_.store->selection();
    std::weak_ptr<EditorTools> weak = weak_from_this();
    // The toolbar keeps this handler beyond the call, hence the weak pointer rather than a
    // captured this.
    auto back = [weak] {
        if (auto self = weak.lock())
            self->clearSelection();
    };
    // Asks for a strip first and builds the tools only when there is none, so the builder passed
    // in costs nothing while a job is shown. It captures by reference, which holds because it is
    // used only within this call.
    auto showOrStrip = [&](const QUuid& item, const std::function<std::vector<EditorTool>()>& tools) {
        if (auto strip = parts_->progressStrip(item))
            toolsBar_->showStrip(std::move(*strip), back);
        else
            toolsBar_->showTools(tools(), back);
    };
    switch (selection.kind()) {
    case EditorSelection::Kind::clip:
        showOrStrip(selection.id(), [&] { return clipTools(selection.id()); });
        break;
    // An empty id set still lands here: select mode with nothing chosen is a selection of kind
    // clips, not of kind none.
    case EditorSelection::Kind::clips:
        toolsBar_->showTools(selectModeTools(selection.ids()), back);
        break;
    case EditorSelection::Kind::cut:
        toolsBar_->showTools(cutTools(selection.editCut()), back);
        break;
    case EditorSelection::Kind::audio:
        toolsBar_->showTools(audioTools(selection.id()), back);
        break;
    case EditorSelection::Kind::text:
        toolsBar_->showTools(textTools(selection.id()), back);
        break;
    case EditorSelection::Kind::image:
        toolsBar_->showTools(imageTools(selection.id()), back);
        break;
    case EditorSelection::Kind::video:
        showOrStrip(selection.id(), [&] { return videoLayerTools(selection.id()); });
        break;
    case EditorSelection::Kind::caption:
        toolsBar_->showTools(parts_->captionTools(selection.captionIndex(), QStringLiteral("Edit words")), back);
        break;
    // Nothing is selected, so there is nothing to go back from and no back handler is given.
    case EditorSelection::Kind::none:
        toolsBar_->showTools(startTools(), nullptr);
        break;
    }
}

// MARK: Tool lists

std::vector<EditorTool> EditorTools::startTools()
{
    const EditProject& shown = context_.store->project();
    Slots list;
    list.addIf(visible(VideoEditorFeatures::addClips), [&] {
        return tool(QStringLiteral("add"), QStringLiteral("Add clips"), EditorIcon::addClips,
                    [](EditorTools& t) { t.addClips(); });
    });
    list.addIf(visible(VideoEditorFeatures::captions), [&] {
        // The look reflects the shown project at build time, so switching captions on or off
        // appears in the button only after another refresh.
        return tool(QStringLiteral("captions"), QStringLiteral("Captions"), EditorIcon::captions,
                    shown.captions.enabled ? Look::on() : Look::plain(), [](EditorTools& t) { t.openCaptions(); });
    });
    // Depends on there being a script rather than on a feature flag. openScript() asks again,
    // because the script may be gone by the time of the tap.
    list.addIf(parts_->hasScript(), [&] {
        return tool(QStringLiteral("script"), QStringLiteral("Script"), EditorIcon::script,
                    [](EditorTools& t) { t.openScript(); });
    });
    list.addIf(visible(VideoEditorFeatures::texts), [&] {
        return tool(QStringLiteral("text"), QStringLiteral("Text"), EditorIcon::text,
                    [](EditorTools& t) { t.parts_->addText(); });
    });
    list.addIf(visible(VideoEditorFeatures::images), [&] {
        return tool(QStringLiteral("image"), QStringLiteral("Image"), EditorIcon::addImage,
                    [](EditorTools& t) { t.parts_->addImage(); });
    });
    // Needs both features: video layers without the layers feature offer no way to add one here.
    list.addIf(visible(VideoEditorFeatures::videoLayers) && visible(VideoEditorFeatures::layers), [&] {
        return tool(QStringLiteral("video"), QStringLiteral("Video"), EditorIcon::addVideo,
                    [](EditorTools& t) { t.parts_->addVideo(); });
    });
    // With no clips there is nothing to clean, so the tool is left out rather than shown as a dead
    // button.
    list.addIf(anyCleanUpVisible() && !shown.clips.empty(), [&] {
        return tool(QStringLiteral("clean_audio"), QStringLiteral("Clean audio"), EditorIcon::cleanAudio,
                    [](EditorTools& t) { t.cleanAllClips(); });
    });
    list.addIf(visible(VideoEditorFeatures::format), [&] {
        return tool(QStringLiteral("format"), QStringLiteral("Format"), EditorIcon::format,
                    [](EditorTools& t) { t.parts_->showFormat(); });
    });
    list.addIf(visible(VideoEditorFeatures::select), [&] {
        return tool(QStringLiteral("select"), QStringLiteral("Select"), EditorIcon::select,
                    [](EditorTools& t) { t.enterSelectMode(); });
    });
    return list.take();
}

// Each action copies the clip's id, so it stays bound to that clip even if the selection has moved
// on before the tap. Split, delete and duplicate are present whatever the flags say; the other
// entries depend on a feature or on a builder that may return nothing.
std::vector<EditorTool> EditorTools::clipTools(const QUuid& clip)
{
    Slots list;
    list.add(tool(QStringLiteral("split"), QStringLiteral("Split"), EditorIcon::split,
                  [clip](EditorTools& t) { t.parts_->splitClip(clip); }));
    list.addIf(visible(VideoEditorFeatures::replaceClip), [&] {
        return tool(QStringLiteral("replace"), QStringLiteral("Replace"), EditorIcon::replace,
                    [clip](EditorTools& t) { t.parts_->replaceClip(clip); });
    });
    // The parts decide whether this clip offers keyframes; a nullopt drops the slot.
    list.add(parts_->keyframeTool(KeyframeTarget::clip(clip)));
    list.add(tool(QStringLiteral("delete"), QStringLiteral("Delete"), EditorIcon::delete_, Look::destructive(),
                  [clip](EditorTools& t) { t.parts_->deleteItems(setOf(clip)); }));
    list.add(backgroundTool(setOf(clip)));
    list.addIf(visible(VideoEditorFeatures::speed), [&] {
        return tool(QStringLiteral("speed"), QStringLiteral("Speed"), EditorIcon::speed,
                    [clip](EditorTools& t) { t.showLevels(LevelKind::speed, clip); });
    });
    list.addIf(visible(VideoEditorFeatures::volume), [&] {
        return tool(QStringLiteral("volume"), QStringLiteral("Volume"), EditorIcon::volume,
                    [clip](EditorTools& t) { t.showLevels(LevelKind::volume, clip); });
    });
    list.addIf(anyCleanUpVisible(), [&] {
        return tool(QStringLiteral("clean_audio"), QStringLiteral("Clean audio"), EditorIcon::cleanAudio,
                    [clip](EditorTools& t) { t.parts_->showCleanAudio(setOf(clip)); });
    });
    // The panel serves two features, so either one is enough to show its tool.
    list.addIf(visible(VideoEditorFeatures::jlCuts) || visible(VideoEditorFeatures::clipAudio), [&] {
        return tool(QStringLiteral("audio"), QStringLiteral("Audio"), EditorIcon::audio,
                    [clip](EditorTools& t) { t.parts_->showClipAudio(clip); });
    });
    list.addIf(visible(VideoEditorFeatures::framing), [&] {
        return tool(QStringLiteral("fit"), QStringLiteral("Fit/Zoom"), EditorIcon::crop,
                    [clip](EditorTools& t) { t.parts_->showFit(clip); });
    });
    list.add(tool(QStringLiteral("duplicate"), QStringLiteral("Duplicate"), EditorIcon::duplicate,
                  [clip](EditorTools& t) { t.duplicateClip(clip); }));
    list.add(extractAudioTool(clip));
    return list.take();
}

// Tools for select mode. Apart from the background tool, the actions do not capture the ids given
// here: they read the selection at the tap through withSelectedClips or toggleSelectAll. With
// nothing selected the tools remain, and a tap on one that needs clips answers with a hint.
std::vector<EditorTool> EditorTools::selectModeTools(const QSet<QUuid>& clips)
{
    const auto selectable = parts_->selectableClipIDs();
    const QSet<QUuid> all(selectable.begin(), selectable.end());
    // The non-empty test matters when no clip is selectable: both sets are then empty and equal,
    // yet "Clear" would have nothing to clear. With A and B selectable, {A} gives "Select all" and
    // {A, B} gives "Clear".
    const bool clears = !clips.isEmpty() && clips == all;
    Slots list;
    // The id is the same in both states; only the title and icon change. The action decides its
    // direction again from the selection at the tap.
    list.add(tool(QStringLiteral("select_all"), clears ? QStringLiteral("Clear") : QStringLiteral("Select all"),
                  clears ? EditorIcon::clearSelection : EditorIcon::selectAll,
                  [](EditorTools& t) { t.toggleSelectAll(); }));
    // Unlike its neighbours, this tool keeps the ids it was built with, because its title already
    // depends on their state. It needs a refresh after each change of the selection.
    list.add(backgroundTool(clips));
    list.addIf(visible(VideoEditorFeatures::speed), [&] {
        return tool(QStringLiteral("speed"), QStringLiteral("Speed"), EditorIcon::speed,
                    [](EditorTools& t) { t.showLevelsForSelection(LevelKind::speed); });
    });
    list.addIf(visible(VideoEditorFeatures::volume), [&] {
        return tool(QStringLiteral("volume"), QStringLiteral("Volume"), EditorIcon::volume,
                    [](EditorTools& t) { t.showLevelsForSelection(LevelKind::volume); });
    });
    // Muting has no flag of its own and follows the volume feature.
    list.addIf(visible(VideoEditorFeatures::volume), [&] {
        return tool(QStringLiteral("mute"), QStringLiteral("Mute"), EditorIcon::mute, [](EditorTools& t) {
            t.withSelectedClips([&t](const QSet<QUuid>& ids) { t.parts_->mute(ids); });
        });
    });
    list.addIf(anyCleanUpVisible(), [&] {
        return tool(QStringLiteral("clean_audio"), QStringLiteral("Clean audio"), EditorIcon::cleanAudio,
                    [](EditorTools& t) {
                        t.withSelectedClips([&t](const QSet<QUuid>& ids) { t.parts_->showCleanAudio(ids); });
                    });
    });
    list.add(tool(QStringLiteral("delete"), QStringLiteral("Delete"), EditorIcon::delete_, Look::destructive(),
                  [](EditorTools& t) {
                      t.withSelectedClips([&t](const QSet<QUuid>& ids) { t.parts_->deleteItems(ids); });
                  }));
    return list.take();
}

std::vector<EditorTool> EditorTools::cutTools(const EditCut& cut)
{
    // An empty list is a valid result: the toolbar then shows no tools for the cut.
    if (!visible(VideoEditorFeatures::jlCuts))
        return {};
    // Configuration visibility alone isn't enough for the two tools that act on existing overlaps:
    // the stored project must have its flag on and the store must list the feature. Otherwise only
    // "Overlap" is offered.
    const bool active = context_.store->stored().jlCuts && context_.store->features().contains(VideoEditorFeatures::jlCuts);
    Slots list;
    list.add(tool(QStringLiteral("overlap"), QStringLiteral("Overlap"), EditorIcon::overlap,
                  [cut](EditorTools& t) { t.parts_->showOverlap(cut); }));
    list.addIf(active, [&] {
        return tool(QStringLiteral("overlap_all"), QStringLiteral("Apply to all"), EditorIcon::applyToAll,
                    [cut](EditorTools& t) { t.parts_->applyOverlapToAll(cut); });
    });
    list.addIf(active, [&] {
        return tool(QStringLiteral("overlap_none"), QStringLiteral("No overlap"), EditorIcon::noOverlap,
                    [cut](EditorTools& t) { t.removeCutOverlap(cut); });
    });
    return list.take();
}

// Audio items get speed, volume and delete; with both features hidden only delete is left.
std::vector<EditorTool> EditorTools::audioTools(const QUuid& item)
{
    Slots list;
    list.addIf(visible(VideoEditorFeatures::speed), [&] {
        return tool(QStringLiteral("speed"), QStringLiteral("Speed"), EditorIcon::speed,
                    [item](EditorTools& t) { t.showLevels(LevelKind::speed, item); });
    });
    list.addIf(visible(VideoEditorFeatures::volume), [&] {
        return tool(QStringLiteral("volume"), QStringLiteral("Volume"), EditorIcon::volume,
                    [item](EditorTools& t) { t.showLevels(LevelKind::volume, item); });
    });
    list.add(tool(QStringLiteral("delete"), QStringLiteral("Delete"), EditorIcon::delete_, Look::destructive(),
                  [item](EditorTools& t) { t.parts_->deleteItems(setOf(item)); }));
    return list.take();
}

// Text shares the overlay split with images, but duplicates through its own call. The false passed
// to openTextPanel opens the panel without asking for typing.
std::vector<EditorTool> EditorTools::textTools(const QUuid& text)
{
    Slots list;
    list.add(tool(QStringLiteral("split"), QStringLiteral("Split"), EditorIcon::split,
                  [text](EditorTools& t) { t.parts_->splitOverlay(text); }));
    list.add(parts_->keyframeTool(KeyframeTarget::text(text)));
    list.add(tool(QStringLiteral("edit_text"), QStringLiteral("Edit"), EditorIcon::editWords,
                  [text](EditorTools& t) { t.parts_->openTextPanel(text, false); }));
    list.add(layerTool(text));
    list.add(tool(QStringLiteral("duplicate"), QStringLiteral("Duplicate"), EditorIcon::duplicate,
                  [text](EditorTools& t) { t.parts_->duplicateText(text); }));
    list.add(tool(QStringLiteral("delete"), QStringLiteral("Delete"), EditorIcon::delete_, Look::destructive(),
                  [text](EditorTools& t) { t.parts_->deleteItems(setOf(text)); }));
    return list.take();
}

std::vector<EditorTool> EditorTools::imageTools(const QUuid& image)
{
    Slots list;
    list.add(tool(QStringLiteral("split"), QStringLiteral("Split"), EditorIcon::split,
                  [image](EditorTools& t) { t.parts_->splitOverlay(image); }));
    list.add(parts_->keyframeTool(KeyframeTarget::image(image)));
    list.add(tool(QStringLiteral("image_size"), QStringLiteral("Size"), EditorIcon::size,
                  [image](EditorTools& t) { t.parts_->showImageSize(image); }));
    list.add(layerTool(image));
    list.add(tool(QStringLiteral("delete"), QStringLiteral("Delete"), EditorIcon::delete_, Look::destructive(),
                  [image](EditorTools& t) { t.parts_->deleteItems(setOf(image)); }));
    return list.take();
}

// Video layers have their own split, speed and duplicate calls in the parts, so these ids must not
// be sent to the clip versions. Only the delete and background calls take clips and layers alike.
std::vector<EditorTool> EditorTools::videoLayerTools(const QUuid& layer)
{
    Slots list;
    list.add(tool(QStringLiteral("split"), QStringLiteral("Split"), EditorIcon::split,
                  [layer](EditorTools& t) { t.parts_->splitLayer(layer); }));
    list.add(parts_->keyframeTool(KeyframeTarget::video(layer)));
    list.add(tool(QStringLiteral("video_adjust"), QStringLiteral("Adjust"), EditorIcon::adjust,
                  [layer](EditorTools& t) { t.parts_->showAdjust(layer); }));
    list.add(tool(QStringLiteral("video_crop"), QStringLiteral("Crop"), EditorIcon::crop,
                  [layer](EditorTools& t) { t.parts_->startCrop(layer); }));
    list.add(backgroundTool(setOf(layer)));
    list.addIf(visible(VideoEditorFeatures::speed), [&] {
        return tool(QStringLiteral("speed"), QStringLiteral("Speed"), EditorIcon::speed,
                    [layer](EditorTools& t) { t.parts_->showLayerSpeed(layer); });
    });
    list.add(tool(QStringLiteral("duplicate"), QStringLiteral("Duplicate"), EditorIcon::duplicate,
                  [layer](EditorTools& t) { t.parts_->duplicateLayer(layer); }));
    list.add(tool(QStringLiteral("delete"), QStringLiteral("Delete"), EditorIcon::delete_, Look::destructive(),
                  [layer](EditorTools& t) { t.parts_->deleteItems(setOf(layer)); }));
    return list.take();
}

// Decides between removing and restoring for a whole set at once. Clips and video layers are
// searched together, so the caller needn't know which kind an id belongs to.
std::optional<EditorTool> EditorTools::backgroundTool(const QSet<QUuid>& ids)
{
    if (!visible(VideoEditorFeatures::removeBackground))
        return std::nullopt;
    const EditProject& shown = context_.store->project();
    // Holds one flag per id found in the shown project; ids that match nothing there have no say
    // in the choice.
    std::vector<bool> flags;
    for (const auto& clip : shown.clips)
        if (ids.contains(clip.id))
            flags.push_back(clip.removeBackground);
    for (const auto& layer : shown.videos)
        if (ids.contains(layer.id))
            flags.push_back(layer.removeBackground);
    // Restoring is offered only when every found item already has its background removed: {true,
    // true} restores, {true, false} removes, which brings the mixed set to one state. The empty
    // test is needed because all_of returns true for an empty range, which would offer a restore
    // for no items.
    const bool restore = !flags.empty() && std::all_of(flags.begin(), flags.end(), [](bool flag) { return flag; });
    // The two directions have different tool ids, so a change of direction also changes the list's
    // ids. The bool given to the action means restore, not remove.
    if (restore)
        return tool(QStringLiteral("restore_background"), QStringLiteral("Restore Background"),
                    EditorIcon::restoreBackground, [ids](EditorTools& t) { t.setBackgroundRemoved(ids, true); });
    return tool(QStringLiteral("remove_background"), QStringLiteral("Remove Background"), EditorIcon::removeBackground,
                [ids](EditorTools& t) { t.setBackgroundRemoved(ids, false); });
}

std::optional<EditorTool> EditorTools::layerTool(const QUuid& item)
{
    if (!visible(VideoEditorFeatures::layers))
        return std::nullopt;
    return tool(QStringLiteral("layer"), QStringLiteral("Layer"), EditorIcon::layer,
                [item](EditorTools& t) { t.parts_->showLayer(item); });
}

std::optional<EditorTool> EditorTools::extractAudioTool(const QUuid& clip)
{
    if (!visible(VideoEditorFeatures::extractAudio))
        return std::nullopt;
    // A silent clip still gets the tool, dimmed and with the reason, so the list keeps the same
    // length for clips with and without sound.
    const Look look = parts_->clipHasSound(clip) ? Look::plain() : Look::dimmed(QStringLiteral("No sound"));
    return tool(QStringLiteral("extract_audio"), QStringLiteral("Extract audio"), EditorIcon::extractAudio, look,
                [clip](EditorTools& t) { t.parts_->extractAudio(clip); });
}

// MARK: Actions

void EditorTools::clearSelection()
{
    // Back handler of the toolbar. Parts and store are tested separately, so the selection is
    // cleared even when there are no parts, and a panel is closed even when there is no store.
    play(VideoFeel::step);
    if (parts_ && parts_->hasActivePanel())
        parts_->closeActivePanel();
    if (context_.store)
        context_.store->select(EditorSelection::none());
}

void EditorTools::enterSelectMode()
{
    play(VideoFeel::step);
    if (parts_)
        parts_->stopPlayback();
    // An empty clips selection is what select mode consists of; EditorSelection::none() here would
    // give the start tools instead.
    if (context_.store)
        context_.store->select(EditorSelection::clips({}));
    ui::postAccessibilityAnnouncement(QStringLiteral("Select mode. Tap clips to select them."));
}

// Flips between every selectable clip and none, staying in select mode either way because the new
// selection is again of kind clips.
void EditorTools::toggleSelectAll()
{
    // The tap may come after select mode has ended. Without this test it would replace, say, a
    // text selection with all clips.
    if (!context_.store || context_.store->selection().kind() != EditorSelection::Kind::clips)
        return;
    play(VideoFeel::step);
    const auto selectable = parts_->selectableClipIDs();
    const QSet<QUuid> all(selectable.begin(), selectable.end());
    // Compares whole sets rather than counts. With A and B selected but only A still selectable,
    // the sets differ, so the tap selects {A}; a second tap then clears it.
    context_.store->select(EditorSelection::clips(context_.store->selection().ids() == all ? QSet<QUuid>{} : all));
}

// Common entry for the select mode actions: runs the operation at once with the selected ids, or
// explains why it can't.
void EditorTools::withSelectedClips(const std::function<void(const QSet<QUuid>&)>& operation)
{
    // A copy, because the operation may change the store's selection, for example by deleting the
    // clips, while it still uses the ids passed by reference. A null store counts as no selection
    // and gets the same hint.
    const EditorSelection selection = context_.store ? context_.store->selection() : EditorSelection::none();
    if (selection.kind() == EditorSelection::Kind::clips && !selection.ids().isEmpty()) {
        operation(selection.ids());
        return;
    }
    play(VideoFeel::failure);
    toast(QStringLiteral("Select clips first"), EditorIcon::tapToSelect, QStringLiteral("hand.tap"));
}

void EditorTools::showLevelsForSelection(LevelKind kind)
{
    // Capturing this is enough here, since withSelectedClips calls the lambda before it returns
    // and does not keep it.
    withSelectedClips([this, kind](const QSet<QUuid>& ids) { parts_->showLevels(kind, ids); });
}

void EditorTools::showLevels(LevelKind kind, const QUuid& item)
{
    parts_->showLevels(kind, setOf(item));
}

void EditorTools::duplicateClip(const QUuid& clip)
{
    if (!parts_->hasEditsHost())
        return;
    // The copy gets a fresh id, made once per tap, so two taps give two distinct clips. The haptic
    // plays only if the change was applied, so a refused or empty change stays silent.
    if (parts_->applyChange(TimelineEdits::duplicateClipChange(clip, QUuid::createUuid())))
        play(VideoFeel::snap);
}

void EditorTools::removeCutOverlap(const EditCut& cut)
{
    if (!parts_->hasClipAudioHost() || !context_.store)
        return;
    // Copied into the step, which then depends only on its captures and on the project handed to
    // it, not on the store.
    const auto durations = context_.store->sourceDurations();
    if (parts_->applyChange([cut, durations](const EditProject& project) {
            // Zero on both sides of the cut removes the overlap, whichever side it was on.
            return YDVideoEditModel::setCutOverlap(project, cut, durations, 0, 0);
        }))
        play(VideoFeel::detent);
}

// The second argument is inverted on its way to the parts, whose flag means remove: restore = true
// calls them with false. Check both sides when changing either.
void EditorTools::setBackgroundRemoved(const QSet<QUuid>& ids, bool restore)
{
    // An empty set comes from select mode with nothing chosen; it gives the same hint as
    // withSelectedClips.
    if (!ids.isEmpty()) {
        parts_->setBackgroundRemoved(!restore, ids);
        return;
    }
    play(VideoFeel::failure);
    toast(QStringLiteral("Select clips first"), EditorIcon::tapToSelect, QStringLiteral("hand.tap"));
}

// Takes every clip of the project at the time of the tap, not only those that selectableClipIDs()
// returns.
void EditorTools::cleanAllClips()
{
    QSet<QUuid> ids;
    for (const auto& clip : context_.store->project().clips)
        ids.insert(clip.id);
    parts_->showCleanAudio(ids);
}

void EditorTools::openScript()
{
    if (!parts_->hasScript())
        return;
    // Commits a change still in progress before the panel opens, so the panel starts from a
    // settled project.
    context_.store->commitInteractiveChange();
    parts_->showScriptPanel();
}

void EditorTools::openCaptions()
{
    parts_->openCaptionsPanel();
}

void EditorTools::addClips()
{
    // New clips go in at the playhead; AddClipsPlace::end is the other choice the parts accept.
    parts_->addClips(AddClipsPlace::playhead);
}

} // namespace YDVideoEditor
