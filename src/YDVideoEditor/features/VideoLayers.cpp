/*
 * Adds, splits, duplicates and mutes video layers, and builds their Adjust, Crop and Speed panels.
 * Single edits go to the screen's applyChange as a function from one project to the next, and the
 * selection and success feedback follow only if it accepts. Slider drags go through bindings made
 * with the editor's context instead. Panels show the layer as it was when they were built, so
 * refreshActivePanel lets the open one catch up with the store. The screen is held weakly and
 * edits are skipped without it; callbacks hold this object weakly too, so it must be owned by a
 * shared_ptr.
 */
#include "YDVideoEditor/features/VideoLayers.h"

#include "YDVideoEditor/timeline-gestures/ClipGestureSession.h"
#include "YDVideoEditor/panels/ClipLevel.h"
#include "YDVideoEditor/host/EditorFormatting.h"
#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/panels/EditorPanelController.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/host/ExportProgressViews.h"
#include "YDVideoEditor/panels/LayerController.h"
#include "YDVideoEditor/panels/PanelRows.h"
#include "YDVideoEditor/panels/PanelTransport.h"
#include "YDVideoEditor/features/crop/PictureCropView.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/edits/VideoLayerEdits.h"
#include "platform/media/ImageGenerator.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Task.h"

#include <QEvent>
#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

using YDVideoEditModel::EditProject;
using YDVideoEditModel::EditVideoLayer;
using YDVideoEditModel::VideoEditorFeatures;
using YDVideoEditorCore::VideoFeel;

namespace {

// In seconds. Absorbs rounding at a layer's edges: with a start of 2 s, 1.9999995 s already counts
// as inside.
constexpr double layerEdgeTolerance = 1e-6;

// Keeps the crop view covering the preview as the preview resizes.
class CoverParent : public QObject {
public:
    // Being a child of the cover, the filter is deleted with it, and Qt then drops it from the
    // parent's filters.
    CoverParent(QWidget* cover, QWidget* parent) : QObject(cover), cover_(cover)
    {
        parent->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast holds because the filter is installed on one object only, the parent widget.
        if (event->type() == QEvent::Resize && cover_)
            ui::setFrame(cover_, QRectF(QPointF(0, 0), QSizeF(static_cast<QWidget*>(watched)->size())));
        // Lets the parent handle its own resize as well.
        return false;
    }

private:
    QPointer<QWidget> cover_;
};

} // namespace

VideoLayers::VideoLayers(EditorContext context, EditorSheetHost* sheets, std::shared_ptr<LayerController> layers,
                         std::shared_ptr<ClipGestureSession> clipGestures)
    : context_(std::move(context)), sheets_(sheets), layers_(std::move(layers)), clipGestures_(std::move(clipGestures))
{
}

// The crop view is a child of the preview, not of this object, so it would otherwise stay on
// screen.
VideoLayers::~VideoLayers()
{
    if (cropView_)
        cropView_->deleteLater();
}

// The length on the timeline is the source range divided by the speed: start 5, in 2, out 8 at
// speed 2 gives 5 + 6 / 2 = 8.
double VideoLayers::layerEnd(const EditVideoLayer& layer)
{
    return layer.start + (layer.outPoint - layer.inPoint) / layer.speed;
}

// The start belongs to the layer and the end does not, so where one layer ends at 5 s and another
// starts there, only the later one covers 5 s.
bool VideoLayers::covers(const EditVideoLayer& layer, double time)
{
    return time >= layer.start - layerEdgeTolerance && time < layerEnd(layer) - layerEdgeTolerance;
}

// Maps a timeline time into the source: for start 5, in 2, out 8 at speed 2, time 6.5 gives 2 +
// 1.5 * 2 = 5. A time outside the layer gives its first frame, 2.
double VideoLayers::sourceTime(const EditVideoLayer& layer, double time)
{
    return covers(layer, time) ? layer.inPoint + (time - layer.start) * layer.speed : layer.inPoint;
}

double VideoLayers::playheadTime() const { return context_.timeline ? context_.timeline->playheadTime() : 0; }

// Panels without a refresh function are left alone.
void VideoLayers::refreshActivePanel() const
{
    if (!sheets_)
        return;
    if (EditorPanelController* panel = sheets_->activePanel())
        if (panel->refresh)
            panel->refresh();
}

// MARK: - Adding

void VideoLayers::addVideo()
{
    // Video layers need both the general layers feature and their own.
    const VideoEditorFeatures offered = context_.configuration.effectiveFeatures();
    if (!offered.contains(VideoEditorFeatures::layers) || !offered.contains(VideoEditorFeatures::videoLayers))
        return;
    PanelTransport::pause(context_);
    // Checked before the picker opens, so nobody chooses a video that has no clip to lie over.
    if (context_.store->project().clips.empty()) {
        playFeel(context_, VideoFeel::failure);
        showToast(context_, QStringLiteral("Add a clip first"), EditorIcon::video, QStringLiteral("video"));
        return;
    }
    // Read after the pause, so the playhead is no longer moving. The layer goes to this time even
    // if the playhead is moved while the picker is open.
    addVideo(playheadTime());
}

void VideoLayers::addVideo(double time)
{
    // The editor can close while the picker is open, so the coroutine holds this object weakly and
    // locks it only once the answer is there.
    runtime::spawn(runtime::mainExecutor(),
                   [](std::weak_ptr<VideoLayers> weak, EditorHostAsks asks, double time) -> runtime::Task<void> {
                       const std::optional<YDVideoEditModel::EditorSource> picked = co_await asks.pickVideo();
                       auto self = weak.lock();
                       if (!picked || !self)
                           co_return;
                       self->place(*picked, time);
                   }(weak_from_this(), context_.asks, time));
}

void VideoLayers::place(const YDVideoEditModel::EditorSource& source, double time)
{
    auto screen = host.lock();
    if (!screen)
        return;
    // The source is added before the lookup below, which prefers the store's duration for it and
    // falls back to the one that came with the pick.
    context_.store->addSources({source});
    const auto known = context_.store->sourceDurations().find(source.id);
    const double duration = known != context_.store->sourceDurations().end() ? known.value() : source.duration;
    // Made outside the change, so the same id can be used afterwards to select the new layer.
    const QUuid id = QUuid::createUuid();
    const QUuid sourceID = source.id;
    // Adding the layer and setting it not to fill the frame form one change, accepted or refused
    // together.
    const bool accepted = screen->applyChange(
        [=](const EditProject& p) {
            const EditProject added = YDVideoEditModel::addVideoLayer(p, sourceID, id, true, false, duration, time);
            return YDVideoEditModel::setVideoLayerFillsFrame(added, id, false);
        },
        false);
    if (!accepted)
        return;
    playFeel(context_, VideoFeel::snap);
    context_.store->select(EditorSelection::video(id));
    showToast(context_, QStringLiteral("Video added · sound off"), EditorIcon::video, QStringLiteral("video"));
}

// MARK: - Split, duplicate, mute

void VideoLayers::split(const QUuid& layerID)
{
    auto screen = host.lock();
    if (!screen)
        return;
    const double t = playheadTime();
    const auto layer = YDVideoEditModel::videoLayer(context_.store->project(), layerID);
    // A split needs the playhead inside the layer. At its very end, or with the layer gone, the
    // user gets the hint instead and the project is untouched.
    if (!layer || !covers(*layer, t)) {
        playFeel(context_, VideoFeel::failure);
        showToast(context_, QStringLiteral("Move the playhead over the video"), EditorIcon::split,
                  QStringLiteral("scissors"));
        return;
    }
    const QUuid second = QUuid::createUuid();
    const VideoEditorFeatures features = context_.store->features();
    const bool accepted = screen->applyChange(
        [=](const EditProject& p) { return YDVideoEditModel::splitVideoLayer(p, layerID, t, second, features); }, true);
    if (!accepted)
        return;
    // The selection moves to the layer with the new id, which exists only now that the change was
    // accepted.
    context_.store->select(EditorSelection::video(second));
    playFeel(context_, VideoFeel::cut);
    announceForAccessibility(QStringLiteral("Video split"));
}

// The copy's id is chosen up front so that the copy can be selected after the change. On refusal
// the selection stays where it was.
void VideoLayers::duplicate(const QUuid& layerID)
{
    auto screen = host.lock();
    if (!screen)
        return;
    const QUuid copy = QUuid::createUuid();
    if (!screen->applyChange(
            [=](const EditProject& p) { return YDVideoEditModel::duplicateVideoLayer(p, layerID, copy); }, false))
        return;
    playFeel(context_, VideoFeel::snap);
    context_.store->select(EditorSelection::video(copy));
}

void VideoLayers::toggleMute(const QUuid& layerID)
{
    auto screen = host.lock();
    if (!screen)
        return;
    const auto layer = YDVideoEditModel::videoLayer(context_.store->project(), layerID);
    if (!layer)
        return;
    // Muting stores the current volume and sets 0; unmuting takes the stored one back. A layer at
    // 0.6 goes to 0 and returns to 0.6, while a layer without a stored volume, such as one silent
    // since it was added, comes up at 1.0.
    double volume = 0;
    if (layer->volume != 0)
        unmutedVolumes_.insert(layerID, layer->volume);
    else
        volume = unmutedVolumes_.value(layerID, 1.0);
    const bool accepted = screen->applyChange(
        [=](const EditProject& p) { return YDVideoEditModel::setVideoLayerVolume(p, layerID, volume); }, false);
    // Runs after a refusal too, so the Mute or Unmute button agrees with the project.
    refreshActivePanel();
    if (accepted)
        playFeel(context_, VideoFeel::snap);
}

// MARK: - Adjust panel

void VideoLayers::volumeDragEnded(const QUuid& layerID)
{
    // Remembers the volume a drag ended on, but not zero, so dragging to silence keeps the earlier
    // value: a drag that ends at 0.8 and a later one that ends at 0 make Unmute return to 0.8.
    if (const auto layer = YDVideoEditModel::videoLayer(context_.store->project(), layerID); layer && layer->volume > 0)
        unmutedVolumes_.insert(layerID, layer->volume);
    refreshActivePanel();
}

// Builds the rows from the layer as it is now. Returns null when the layer is gone, which
// installRefresh takes as the sign to close the panel.
EditorPanelController* VideoLayers::makeAdjustPanel(const QUuid& layerID)
{
    const auto layer = YDVideoEditModel::videoLayer(context_.store->project(), layerID);
    if (!layer)
        return nullptr;
    std::weak_ptr<VideoLayers> weak = weak_from_this();
    const EditorTheme& theme = context_.theme;
    std::vector<QWidget*> rows;

    // The button names what a tap will do, not the present state: a layer at volume 0 offers
    // Unmute.
    const bool muted = layer->volume == 0;
    rows.push_back(new PanelSectionRow(
        QStringLiteral("Sound"),
        PanelSectionRow::Action{muted ? QStringLiteral("Unmute") : QStringLiteral("Mute"),
                                muted ? EditorIcon::volume : EditorIcon::mute,
                                [weak, layerID] {
                                    if (auto self = weak.lock())
                                        self->toggleMute(layerID);
                                }},
        theme));

    auto* volume = new PanelSliderRow(QStringLiteral("Volume"), SliderScale::linear(0, 2, percentText, {1.0}),
                                      layer->volume, theme);
    volume->setAccessibleName(QStringLiteral("video_layer_volume"));
    // The binding turns slider values into project edits. Its last callback runs after the drag,
    // so that the final volume can be remembered for unmuting.
    const EditorContext::SliderBinding volumeBinding = context_.bindSlider(
        [layerID](const EditProject& p, double v) { return YDVideoEditModel::setVideoLayerVolume(p, layerID, v); },
        percentText, [weak, layerID](bool) {
            if (auto self = weak.lock())
                self->volumeDragEnded(layerID);
        });
    volume->onBegin = volumeBinding.onBegin;
    volume->onChange = volumeBinding.onChange;
    volume->onEnd = volumeBinding.onEnd;
    rows.push_back(volume);

    rows.push_back(new PanelSectionRow(QStringLiteral("Look"), std::nullopt, theme));
    auto* opacity = new PanelSliderRow(QStringLiteral("Opacity"), SliderScale::linear(0, 1, percentText, {1.0}),
                                       layer->opacity, theme);
    opacity->setAccessibleName(QStringLiteral("video_layer_opacity"));
    // Needs no callback at the end, as nothing about the opacity is remembered outside the
    // project.
    const EditorContext::SliderBinding opacityBinding = context_.bindSlider(
        [layerID](const EditProject& p, double v) { return YDVideoEditModel::setVideoLayerOpacity(p, layerID, v); },
        percentText, nullptr);
    opacity->onBegin = opacityBinding.onBegin;
    opacity->onChange = opacityBinding.onChange;
    opacity->onEnd = opacityBinding.onEnd;
    rows.push_back(opacity);

    auto* fill = new PanelToggleRow(QStringLiteral("Fill the frame"), theme, layer->fillsFrame);
    fill->setAccessibleName(QStringLiteral("video_layer_fill_frame"));
    fill->onChange = [weak, layerID](bool on) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto screen = self->host.lock())
            screen->applyChange(
                [=](const EditProject& p) { return YDVideoEditModel::setVideoLayerFillsFrame(p, layerID, on); },
                false);
        // Also reached when the change was refused, so that the switch is rebuilt from the stored
        // value.
        self->refreshActivePanel();
    };
    rows.push_back(fill);

    if (layers_) {
        // The layer controller makes a whole panel, of which only the rows are wanted here.
        if (EditorPanelController* order = layers_->makePanel(layerID)) {
            std::vector<QWidget*> orderRows = order->rows();
            // A Qt parent deletes its children, so the rows are detached before their controller
            // is deleted; otherwise the list would hold dangling pointers.
            for (QWidget* row : orderRows)
                if (row)
                    row->setParent(nullptr);
            delete order;
            // Without rows the heading is left out too.
            if (!orderRows.empty()) {
                rows.push_back(new PanelSectionRow(QStringLiteral("Layer"), std::nullopt, theme));
                rows.insert(rows.end(), orderRows.begin(), orderRows.end());
            }
        }
    }
    return new EditorPanelController(QStringLiteral("Adjust"), std::nullopt, theme, rows);
}

// Accepts null, which is what a QPointer to a deleted panel gives. A panel shown in the inspector
// is closed by its host, unless it is presenting something itself; the others are dismissed.
void VideoLayers::closePanel(EditorPanelController* panel)
{
    if (!panel)
        return;
    if (panel->hosting.kind == EditorPanelController::Hosting::Kind::inspector && !panel->presentedViewController()) {
        if (panel->hosting.close)
            panel->hosting.close();
        return;
    }
    panel->dismiss(true);
}

// Gives the panel a refresh that builds a second panel with `make`, moves its rows into the one on
// screen and throws the rest away, so the shown panel stays open while its values change.
void VideoLayers::installRefresh(EditorPanelController* panel, const QUuid& layerID,
                                 EditorPanelController* (VideoLayers::*make)(const QUuid&))
{
    std::weak_ptr<VideoLayers> weak = weak_from_this();
    QPointer<EditorPanelController> shown = panel;
    panel->refresh = [weak, shown, layerID, make] {
        if (!shown)
            return;
        auto self = weak.lock();
        // Null means that this object or the layer is gone; there is nothing left to show, and the
        // panel closes.
        EditorPanelController* fresh = self ? (self.get()->*make)(layerID) : nullptr;
        if (!fresh) {
            closePanel(shown);
            return;
        }
        std::vector<QWidget*> rows = fresh->rows();
        // Detached first, or deleting the temporary panel would delete the rows about to be shown.
        for (QWidget* row : rows)
            if (row)
                row->setParent(nullptr);
        delete fresh;
        shown->setRows(std::move(rows));
    };
}

void VideoLayers::openAdjust(const QUuid& layerID)
{
    EditorPanelController* panel = makeAdjustPanel(layerID);
    if (!panel)
        return;
    // Installed before the panel is shown, so a refresh works from the moment it becomes the
    // active one.
    installRefresh(panel, layerID, &VideoLayers::makeAdjustPanel);
    if (sheets_)
        sheets_->show(panel);
}

// MARK: - Crop

void VideoLayers::openCrop(const QUuid& layerID)
{
    const auto layer = YDVideoEditModel::videoLayer(context_.store->project(), layerID);
    if (!layer || !context_.library)
        return;
    // Cropping needs the loaded source, for its upright size and for the picture behind the frame.
    // If it is not loaded, nothing opens.
    const auto& loaded = context_.library->sources();
    const auto source = loaded.find(layer->source);
    if (source == loaded.end())
        return;
    PanelTransport::pause(context_);
    // Takes down a crop view that is still open without storing its crop. It has to run before the
    // new view goes into cropView_, or the old one could not be reached.
    endCrop(std::nullopt);

    const auto& colors = context_.theme.appearance.colors;
    std::weak_ptr<VideoLayers> weak = weak_from_this();
    auto* view = new PictureCropView(layer->crop, colors.scrim.withAlphaComponent(0.88), colors.raisedHigh,
                                     source->second.orientedSize(), [weak] {
                                         if (auto self = weak.lock())
                                             playFeel(self->context_, VideoFeel::step);
                                     });
    view->setUp();
    view->setAccessibleName(QStringLiteral("video_layer_crop"));
    if (context_.preview) {
        view->setParent(context_.preview);
        ui::setFrame(view, QRectF(QPointF(0, 0), QSizeF(context_.preview->size())));
        new CoverParent(view, context_.preview);
        view->show();
        view->raise();
    }
    // Set before the panel is shown, because the panel's dismissal compares against it.
    cropView_ = view;

    // Shows the frame under the playhead if the layer covers it, otherwise the layer's first
    // frame. The view is usable before the picture arrives.
    loadCropPicture(source->second.asset, sourceTime(*layer, playheadTime()), view);

    auto* note = new PanelNoteRow(QStringLiteral("Drag the edges or corners. Drag inside the frame to move what shows. "
                                                 "The whole video shows dimmed around it."),
                                  context_.theme);
    auto* buttons = new PanelButtonsRow({PanelButtonsRow::Item{QStringLiteral("Reset"), EditorIcon::reset,
                                                               PanelButtonsRow::Style::secondary,
                                                               [weak] {
                                                                   if (auto self = weak.lock())
                                                                       self->resetCrop();
                                                               }}},
                                        context_.theme);
    auto* panel = new EditorPanelController(QStringLiteral("Crop"), std::nullopt, context_.theme, {note, buttons});
    // Opening another crop replaces this panel after its view is already gone: the
    // dismissal then must not close, or store into this layer, the newer crop.
    QPointer<PictureCropView> opened = view;
    // Dismissing the panel is what stores the crop; there is no separate button to confirm it.
    panel->onDismiss = [weak, layerID, opened] {
        auto self = weak.lock();
        if (self && opened && self->cropView_ == opened)
            self->endCrop(layerID);
    };
    QPointer<EditorPanelController> shown = panel;
    // The rows hold no values of the layer, so nothing is rebuilt here; the panel only closes once
    // its layer, or this object, is gone.
    panel->refresh = [weak, layerID, shown] {
        if (auto self = weak.lock())
            self->closeCropPanelIfGone(layerID, shown);
        else
            closePanel(shown);
    };
    if (sheets_)
        sheets_->show(panel);
}

void VideoLayers::loadCropPicture(std::shared_ptr<media::Asset> asset, double time, QPointer<PictureCropView> view)
{
    if (!asset)
        return;
    auto generator = media::ImageGenerator::make(std::move(asset));
    generator->setAppliesPreferredTrackTransform(true);
    generator->setMaximumSize(QSizeF(1280, 1280));
    // A tolerance of 60/600, or 0.1 s, each way allows a nearby frame to be used, which is usually
    // quicker than decoding the exact one.
    generator->setRequestedTimeTolerance(media::MediaTime(60, 600), media::MediaTime(60, 600));
    // Rounded to a scale of 600 per second: 2.5 s becomes 1500/600.
    const auto at = media::MediaTime(std::int64_t(std::llround(time * 600)), 600);
    // The generator lives until its answer has been handed to the main thread.
    generator->generateImage(at, [generator, view](QImage image, media::MediaTime, std::exception_ptr error) mutable {
        // The view may only be touched on the main thread, and the QPointer is tested there, so a
        // picture that comes after the crop has closed is dropped.
        runtime::mainExecutor()->enqueue([view, image = std::move(image), failed = bool(error)] {
            if (!failed && !image.isNull() && view)
                view->setPicture(image);
        });
        // Gives up the callback's own reference, so the generator is not kept alive by a callback
        // it may itself hold.
        generator.reset();
    });
}

// Changes only the view; the project gets the reset crop when the panel is dismissed.
void VideoLayers::resetCrop()
{
    playFeel(context_, VideoFeel::step);
    if (cropView_)
        cropView_->resetCrop();
}

// Removes the crop view and stores its crop in the given layer; without a layer the crop is
// discarded. A second call finds no view and does nothing.
void VideoLayers::endCrop(const std::optional<QUuid>& layerID)
{
    if (!cropView_)
        return;
    // Read first, since the view is given up just below. The member is cleared before the project
    // changes, so a call that comes back here during the change returns at once.
    const YDVideoEditModel::VideoCrop crop = cropView_->crop();
    PictureCropView* view = cropView_;
    cropView_ = nullptr;
    view->hide();
    view->setParent(nullptr);
    view->deleteLater();
    if (!layerID)
        return;
    auto screen = host.lock();
    // The layer can be gone by now, for example when its removal closed the panel. The view is
    // already taken down, and there is nothing to store into.
    if (!screen || !YDVideoEditModel::videoLayer(context_.store->project(), *layerID))
        return;
    const QUuid id = *layerID;
    if (screen->applyChange([=](const EditProject& p) { return YDVideoEditModel::setVideoLayerCrop(p, id, crop); },
                            false))
        playFeel(context_, VideoFeel::snap);
}

void VideoLayers::closeCropPanelIfGone(const QUuid& layerID, QPointer<EditorPanelController> panel)
{
    if (!YDVideoEditModel::videoLayer(context_.store->project(), layerID))
        closePanel(panel);
}

// MARK: - Speed

EditorPanelController* VideoLayers::makeSpeedPanel(const QUuid& layerID)
{
    const auto layer = YDVideoEditModel::videoLayer(context_.store->project(), layerID);
    if (!layer)
        return nullptr;
    std::weak_ptr<VideoLayers> weak = weak_from_this();
    // The slider and the presets take different paths: dragged values go through proposeSpeed,
    // which can refuse each one, and the callback after it ends the drag, while applySpeed takes a
    // single value as one change.
    ClipLevelRows rows = clipLevel::makeRows(
        ClipLevel::speed,
        [weak, layerID](double) {
            // Ignores the value passed in and reads the stored layer, so the text gives the speed
            // the project really has, along with the length that follows from it.
            auto self = weak.lock();
            return self ? self->speedText(layerID) : QString();
        },
        [weak, layerID](const EditProject& p, double v) {
            auto self = weak.lock();
            return self ? self->proposeSpeed(p, layerID, v) : YDVideoEditModel::setVideoLayerSpeed(p, layerID, v);
        },
        [weak](bool) {
            if (auto self = weak.lock())
                self->endSpeedDrag();
        },
        [weak, layerID](double v) {
            if (auto self = weak.lock())
                self->applySpeed(layerID, v);
        },
        layer->speed, context_);
    rows.slider->setAccessibleName(QStringLiteral("video_layer_speed"));
    // makeRows has already set its own handler; it is kept and called after the refusal flag is
    // cleared, so the drag starts with a clean flag.
    std::function<void()> begin = rows.slider->onBegin;
    rows.slider->onBegin = [weak, begin] {
        if (auto self = weak.lock())
            self->beginSpeedDrag();
        if (begin)
            begin();
    };
    std::vector<QWidget*> list{rows.slider, rows.presets,
                               new PanelNoteRow(QStringLiteral("Pitch stays natural at every speed."), context_.theme)};
    return new EditorPanelController(QStringLiteral("Speed"), std::nullopt, context_.theme, list);
}

void VideoLayers::openSpeed(const QUuid& layerID)
{
    EditorPanelController* panel = makeSpeedPanel(layerID);
    if (!panel)
        return;
    installRefresh(panel, layerID, &VideoLayers::makeSpeedPanel);
    if (sheets_)
        sheets_->show(panel);
}

QString VideoLayers::speedText(const QUuid& layerID) const
{
    const auto layer = YDVideoEditModel::videoLayer(context_.store->project(), layerID);
    if (!layer)
        return {};
    // The length on the timeline, not in the source: 10 s of footage at speed 2 reads 5.0s. A
    // reversed range reads 0.0s rather than a negative length.
    const double length = std::max(0.0, (layer->outPoint - layer->inPoint) / layer->speed);
    return multiplierText(layer->speed) + QStringLiteral(" · ") + QString::asprintf("%.1fs", length);
}

// The flag lives in the clip gesture session. Clearing it here lets each drag announce its first
// refusal again.
void VideoLayers::beginSpeedDrag()
{
    if (clipGestures_)
        clipGestures_->refused = false;
}

// Tries the speed on a copy and asks the screen whether the result is allowed. A refusal leaves as
// a VideoLayerRefusalError, so the caller must expect an exception as well as a project.
EditProject VideoLayers::proposeSpeed(const EditProject& project, const QUuid& layerID, double speed)
{
    EditProject proposed = YDVideoEditModel::setVideoLayerSpeed(project, layerID, speed);
    auto screen = host.lock();
    if (!screen)
        return proposed;
    const std::optional<VideoLayerRefusal> refusal = screen->videoLayerRefusal(proposed, project);
    if (!refusal)
        return proposed;
    // Only the first refusal of a drag gives the feedback and the message, as a drag past the
    // limit can be refused at many values in a row. Without a gesture session there is no flag,
    // and each refusal is announced.
    const bool shown = clipGestures_ && clipGestures_->refused;
    if (!shown) {
        if (clipGestures_)
            clipGestures_->refused = true;
        playFeel(context_, VideoFeel::limit);
        if (*refusal == VideoLayerRefusal::lockedVideo)
            showToast(context_, videoLayerRefusalMessage(*refusal), EditorIcon::lockedVideo,
                      QStringLiteral("lock.fill"));
        else
            showToast(context_, videoLayerRefusalMessage(*refusal), EditorIcon::video, QStringLiteral("video"));
    }
    throw VideoLayerRefusalError(*refusal);
}

void VideoLayers::endSpeedDrag()
{
    // After a refused value the slider can stand where the project does not, so the panel is
    // rebuilt from the stored speed. A drag without refusals needs no rebuild.
    if (clipGestures_ && clipGestures_->refused)
        refreshActivePanel();
}

void VideoLayers::applySpeed(const QUuid& layerID, double speed)
{
    if (auto screen = host.lock())
        screen->applyChange(
            [=](const EditProject& p) { return YDVideoEditModel::setVideoLayerSpeed(p, layerID, speed); }, false);
    // Runs whether or not the change was accepted, so the slider, its text and the presets show
    // the stored speed.
    refreshActivePanel();
}

} // namespace YDVideoEditor
