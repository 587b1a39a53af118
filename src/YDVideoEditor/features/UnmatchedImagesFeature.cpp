/*
 * Shows the no-match panel and the preview's mark for a selected image overlay, and carries out
 * what the panel asks. The refresh, project, selection and panels notifications all end in sync,
 * which works the shown image out anew from the store's selection, the project and the covered
 * state of the bottom. Panel actions go to the host, which pauses playback, asks the application
 * for a picture and swaps it in from a coroutine. The feature has to be owned by a shared_ptr
 * before install runs, as its callbacks come from weak_from_this.
 */
#include "YDVideoEditor/features/UnmatchedImagesFeature.h"

#include "YDVideoEditor/panels/EditorPanelController.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/panels/PanelTransport.h"
#include "YDVideoEditor/playback/PreviewPipeline.h"
#include "YDVideoEditor/store/look/ResizeWatch.h"
#include "YDVideoEditor/panels/TextsAndImages.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "platform/runtime/Executor.h"

namespace YDVideoEditor {

using YDVideoEditModel::EditProject;
using YDVideoEditModel::VideoEditorFeatures;

// MARK: - Host

UnmatchedImagesHost::UnmatchedImagesHost(EditorContext context, EditorFeatureParts parts)
    : context_(std::move(context)), parts_(std::move(parts))
{
}

const EditProject& UnmatchedImagesHost::project() const { return context_.store->project(); }
EditorSelection UnmatchedImagesHost::selection() const { return context_.store->selection(); }

// Two separate things count as cover: a sheet with a height above zero, and open caption typing. A
// part or callback that is not set counts as not covering.
bool UnmatchedImagesHost::bottomIsCovered() const
{
    EditorSheetHost* sheets = parts_.sheets ? parts_.sheets() : nullptr;
    if (sheets && sheets->bottomCover() > 0)
        return true;
    return inlineCaptionEditing && inlineCaptionEditing();
}

// Does nothing for an image that has left the project. The selection comes last, so code that
// reacts to it finds the playhead already on the image.
void UnmatchedImagesHost::reveal(const QUuid& imageID)
{
    const EditProject& project = context_.store->project();
    const auto image = std::find_if(project.images.begin(), project.images.end(),
                                    [&](const auto& i) { return i.id == imageID; });
    if (image == project.images.end())
        return;
    // The middle of the image lies well inside its range, clear of both edges: an image from 4 s
    // to 7 s is revealed at 5.5 s.
    const double t = (image->start + image->end) / 2;
    PanelTransport::pause(context_);
    if (context_.playback)
        context_.playback->seek(t, true);
    if (context_.timeline)
        context_.timeline->setPlayheadTime(t);
    if (refreshTransport)
        refreshTransport();
    if (PreviewPipeline* pipeline = parts_.pipeline ? parts_.pipeline() : nullptr)
        pipeline->showStillFrame();
    context_.store->select(EditorSelection::image(imageID));
}

void UnmatchedImagesHost::perform(const NoMatchPanelView::Action& action)
{
    PanelTransport::pause(context_);
    TextsAndImages* overlays = parts_.textsAndImages ? parts_.textsAndImages() : nullptr;
    // Stays empty when there are no overlays; the application is then still asked, but its picture
    // is dropped after the wait.
    std::weak_ptr<TextsAndImages> weakOverlays = overlays ? overlays->weak_from_this() : std::weak_ptr<TextsAndImages>();
    // The lambda captures nothing and takes its values as parameters, because a coroutine keeps
    // copies of its parameters in its frame, while captures would go away with the lambda object.
    runtime::spawn(runtime::mainExecutor(),
                   [](EditorHostAsks asks, std::weak_ptr<TextsAndImages> weakOverlays,
                      NoMatchPanelView::Action action) -> runtime::Task<void> {
                       const std::optional<QUuid> picked =
                           action.kind == NoMatchPanelView::Action::Kind::replace
                               ? co_await asks.pickImage(action.image.line)
                               : co_await asks.createImage(action.image.line);
                       // No picture, for example after a cancelled pick, leaves the overlay as it
                       // was.
                       if (!picked)
                           co_return;
                       // The overlays are not held while the picture loads.
                       runtime::Task<bool> replacing;
                       if (auto overlays = weakOverlays.lock())
                           replacing = overlays->replaceImageOverlay(action.image.id, *picked);
                       // The task is still the default, invalid one if the overlays went away
                       // during the wait, and awaiting it would make no sense.
                       if (!replacing.valid())
                           co_return;
                       if (co_await std::move(replacing))
                           announceForAccessibility(QStringLiteral("Overlay replaced"));
                   }(context_.asks, weakOverlays, action));
}

// MARK: - Plug-in

UnmatchedImagesFeature::UnmatchedImagesFeature(EditorContext context, std::vector<UnmatchedImage> images,
                                               std::shared_ptr<UnmatchedImagesEditing> host)
    : context_(std::move(context)), panel_(new NoMatchPanelView(context_.theme)), images_(std::move(images)),
      host_(std::move(host))
{
}

// Until install the panel has no Qt parent and belongs to this object. Afterwards the root deletes
// it, and the QPointer then reads null here.
UnmatchedImagesFeature::~UnmatchedImagesFeature()
{
    if (panel_ && !panel_->parentWidget())
        delete panel_;
}

std::shared_ptr<UnmatchedImagesFeature> UnmatchedImagesFeature::make(const EditorContext& context,
                                                                     const EditorFeatureParts& parts)
{
    const auto& configuration = context.configuration;
    if (configuration.unmatchedImages.empty())
        return nullptr;
    if (!configuration.effectiveFeatures().contains(VideoEditorFeatures::images))
        return nullptr;
    return std::make_shared<UnmatchedImagesFeature>(context, configuration.unmatchedImages,
                                                    std::make_shared<UnmatchedImagesHost>(context, parts));
}

void UnmatchedImagesFeature::install(QWidget* root, QWidget* toast)
{
    if (context_.timeline) {
        QSet<QUuid> ids;
        for (const auto& image : images_)
            ids.insert(image.id);
        context_.timeline->unmatchedImages = ids;
    }
    panel_->build();
    panel_->setParent(root);
    // stackUnder works between siblings, so the parent is set first, and the toast has to be a
    // child of the same root.
    if (toast)
        panel_->stackUnder(toast);
    root_ = root;
    std::weak_ptr<UnmatchedImagesFeature> weak = weak_from_this();
    panel_->onAction = [weak](const NoMatchPanelView::Action& action) {
        if (auto self = weak.lock())
            self->host_->perform(action);
    };
    const auto place = [weak] {
        if (auto self = weak.lock())
            self->placePanel();
    };
    // Both widgets are watched because the panel is placed in root coordinates from the preview's
    // frame, and either widget can be resized without the other.
    if (root)
        new ResizeWatch(root, place);
    if (context_.preview)
        new ResizeWatch(context_.preview, place);
}

void UnmatchedImagesFeature::placePanel()
{
    if (!context_.preview || !root_ || !panel_)
        return;
    // mapTo needs the root to be an ancestor of the preview.
    const QRectF preview(context_.preview->mapTo(root_, QPoint(0, 0)), QSizeF(context_.preview->size()));
    // Leaves 12 points on each side: a preview 390 wide gives a panel 366 wide, and one narrower
    // than 24 gives width 0. The huge height passed below lets the content choose its own.
    const double width = std::max(0.0, preview.width() - 24);
    const double height = panel_->sizeThatFits({width, 1e6}).height();
    // With the preview's bottom at 500 and a panel 80 high, the top lands at 408.
    ui::setFrame(panel_, QRectF(preview.left() + 12, preview.bottom() - 12 - height, width, height));
}

// The list is fixed at opening while the project changes, so a listed image that was deleted gives
// nothing, and gives its entry again if it returns with the same id.
std::optional<UnmatchedImage> UnmatchedImagesFeature::unmatchedImage(const QUuid& imageID) const
{
    const EditProject& project = host_->project();
    if (std::none_of(project.images.begin(), project.images.end(), [&](const auto& i) { return i.id == imageID; }))
        return std::nullopt;
    for (const auto& image : images_)
        if (image.id == imageID)
            return image;
    return std::nullopt;
}

std::optional<UnmatchedImage> UnmatchedImagesFeature::shownImage() const
{
    if (host_->bottomIsCovered())
        return std::nullopt;
    const EditorSelection selection = host_->selection();
    if (selection.kind() != EditorSelection::Kind::image)
        return std::nullopt;
    return unmatchedImage(selection.id());
}

void UnmatchedImagesFeature::sync()
{
    const auto shown = shownImage();
    // The preview is told only when the mark turns on or off. The panel below is told each time,
    // as the selection can move from one unmatched image to another while this flag stays true.
    if (previewShowsNoMatch_ != shown.has_value()) {
        previewShowsNoMatch_ = shown.has_value();
        if (context_.preview) {
            context_.preview->setShowsNoMatch(previewShowsNoMatch_);
            context_.preview->layoutSelection();
        }
    }
    panel_->show(shown);
    // Placed after the content is set, since the height is measured from it.
    if (shown)
        placePanel();
}

// Acts as if the panel's own add button had been tapped, after bringing the image into view.
// Images that are not listed, or are no longer in the project, are ignored.
void UnmatchedImagesFeature::addOverlay(const QUuid& imageID)
{
    const auto image = unmatchedImage(imageID);
    if (!image)
        return;
    host_->reveal(imageID);
    host_->perform(NoMatchPanelView::Action{NoMatchPanelView::Action::Kind::addOverlay, *image});
}

} // namespace YDVideoEditor
