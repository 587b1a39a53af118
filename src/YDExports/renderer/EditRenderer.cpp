#include "YDExports/renderer/EditRenderer.h"

#include "YDExports/ExportsLog.h"

#include "YDVideoEditorCore/drawing/CaptionFonts.h"
#include "YDVideoEditorCore/report/VideoRendererError.h"
#include "edit-model/YDVideoEditModel/CaptionLook.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/values/VideoEditorFeatures.h"
#include "platform/runtime/Executor.h"

#include <QSet>

#include <exception>
#include <utility>

namespace YDExports {

using YDVideoEditorCore::CutoutMasks;
using YDVideoEditorCore::ExportReport;
using YDVideoEditModel::EditProject;

namespace {

bool removesBackgrounds(const EditProject& project)
{
    for (const auto& clip : project.clips)
        if (clip.removeBackground)
            return true;
    for (const auto& layer : project.videos)
        if (layer.removeBackground)
            return true;
    return false;
}

bool isCancellation(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const runtime::CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

runtime::Task<void> loadCaptionFont(const EditProject& project, std::shared_ptr<EditorFontProviding> fonts)
{
    if (!project.captions.enabled)
        co_return;
    const QString& font = project.captions.look.font;
    const auto uuid = YDVideoEditModel::CaptionFontID::customUUID(font);
    if (!uuid || YDVideoEditorCore::CaptionFonts::contains(font))
        co_return;
    const QUrl file = co_await fonts->fontFile(*uuid);
    YDVideoEditorCore::CaptionFonts::loadCustomFont(file.toLocalFile(), *uuid);
}

// Every distinct overlay picture the project shows, asked one after another; a picture
// that fails is left out.
runtime::Task<YDVideoEditorCore::OverlayImages> overlayPictures(const EditProject& project,
                                                                std::shared_ptr<YDVideoEditorCore::EditorImageProviding> images)
{
    YDVideoEditorCore::OverlayImages pictures;
    QSet<QUuid> asked;
    for (const auto& image : project.images) {
        if (asked.contains(image.overlay))
            continue;
        asked.insert(image.overlay);
        try {
            pictures[image.overlay] = co_await images->image(image.overlay);
        } catch (const runtime::CancellationError&) {
            throw;
        } catch (...) {
        }
    }
    co_return pictures;
}

} // namespace

EditRenderer::EditRenderer(Tools tools) : tools_(std::move(tools)) {}

runtime::Task<ExportReport> EditRenderer::render(EditProject project, YDVideoEditModel::ExportSettings settings,
                                                 QUrl to, Progress progress)
{
    // The render works on its own copy of the tools, so nothing of it needs the
    // renderer or the main thread once it has left.
    const Tools tools = tools_;
    // Each stage reaches the caller in a task of its own on the main thread; the sender
    // never waits.
    const auto relay = std::make_shared<const Progress>(std::move(progress));
    const auto send = [relay](RenderStage stage) {
        if (*relay)
            runtime::mainExecutor()->enqueue([relay, stage] { (*relay)(stage); });
    };
    // The font, media and picture providers are the host's and are asked on the main
    // thread (the media's kept originals and library live there); everything else runs
    // on the pool.
    co_await runtime::resumeOn(runtime::mainExecutor());
    co_await loadCaptionFont(project, tools.fonts);

    send(RenderStage::gathering(0));
    auto media = co_await tools.media->loadAssets(YDVideoEditModel::sourceIDs(project), [send](double fraction) {
        send(RenderStage::gathering(fraction));
    });

    auto pictures = co_await overlayPictures(project, tools.images);
    co_await runtime::resumeOn(runtime::threadPoolExecutor());

    CutoutMasks masks = CutoutMasks::empty();
    if (removesBackgrounds(project)) {
        send(RenderStage::removingBackgrounds(0));
        YDVideoEditorCore::MediaAssets files;
        for (const auto& [source, asset] : media)
            if (asset && asset->url().isLocalFile())
                files.emplace(source, asset);
        auto segments = co_await tools.cutouts->makeAll(project, std::move(files), YDVideoEditorCore::CutoutMethod::person,
                                                        [send](double fraction) {
                                                            send(RenderStage::removingBackgrounds(fraction));
                                                        });
        runtime::checkCancellation();
        try {
            masks = co_await CutoutMasks::load(std::move(segments));
        } catch (const runtime::CancellationError&) {
            throw;
        } catch (...) {
            masks = CutoutMasks::empty();
        }
    }

    YDVideoEditorCore::VideoRenderer renderer(YDVideoEditorCore::VideoRenderer::Options{}, tools.environment);
    std::exception_ptr failure;
    try {
        co_return co_await renderer.exportVideo({.project = std::move(project),
                                                 .media = std::move(media),
                                                 .images = std::move(pictures),
                                                 .masks = std::move(masks),
                                                 .settings = settings,
                                                 .features = YDVideoEditModel::VideoEditorFeatures::all,
                                                 .audioCleaner = tools.audioCleaner,
                                                 .destination = to,
                                                 .progress = [send](double fraction) {
                                                     send(RenderStage::rendering(fraction));
                                                 }});
    } catch (...) {
        failure = std::current_exception();
    }
    if (isCancellation(failure) || !tools.conditions)
        std::rethrow_exception(failure);
    if (!co_await tools.conditions->isInBackground())
        std::rethrow_exception(failure);
    exportsLog().error("Export waits for the app: it failed in the background: {}",
                       runtime::pub(YDVideoEditorCore::localizedDescription(failure)));
    throw RenderInterrupted();
}

} // namespace YDExports
