#pragma once
// Renders an edit for an export. It draws and encodes nothing itself: it gathers what
// the project needs (an imported caption font, the clips' media, the overlay pictures,
// the masks of clips whose background is removed) from the providers and workers it was
// built with, hands everything to the video renderer, and relays the stages.
//
//   auto renderer = std::make_shared<EditRenderer>(EditRenderer::Tools{
//       .media = media, .images = images, .fonts = std::make_shared<NoImportedFonts>(),
//       .audioCleaner = cleaner, .cutouts = maker, .conditions = conditions});
//   auto report = co_await renderer->render(project, settings, output, progress);
//
// Threads: called from any thread; the font, media and overlay-picture providers are
// asked on the main thread, the other steps run on the thread pool, and every stage
// reaches `progress` in a task of its own on the main thread. Several renders may run
// at once; the renderer keeps no state between them.
// Failures: the font, gathering and cutout steps' errors unchanged; a failed overlay
// picture is left out and a failed mask load gives empty masks; an error of the video
// renderer becomes RenderInterrupted (logged once) when the application is in the
// background at that moment. Cancellation passes unchanged.

#include "YDExports/EditRendering.h"
#include "YDExports/renderer/EditorFontProviding.h"

#include "YDVideoEditorCore/audio/AudioCleaner.h"
#include "YDVideoEditorCore/cutout/CutoutConditions.h"
#include "YDVideoEditorCore/cutout/CutoutMaker.h"
#include "YDVideoEditorCore/host/EditorImageProviding.h"
#include "YDVideoEditorCore/render/EditorMediaProviding.h"
#include "YDVideoEditorCore/render/renderer/VideoRenderer.h"

#include <memory>

namespace YDExports {

class EditRenderer final : public EditRendering {
public:
    struct Tools {
        std::shared_ptr<YDVideoEditorCore::EditorMediaProviding> media;
        std::shared_ptr<YDVideoEditorCore::EditorImageProviding> images;
        std::shared_ptr<EditorFontProviding> fonts;
        std::shared_ptr<YDVideoEditorCore::AudioCleaner> audioCleaner;
        std::shared_ptr<YDVideoEditorCore::CutoutMaker> cutouts;
        std::shared_ptr<YDVideoEditorCore::CutoutConditions> conditions;
        // The video renderer's environment; tests script its export session.
        YDVideoEditorCore::VideoRenderer::Environment environment;
    };

    explicit EditRenderer(Tools tools);

    runtime::Task<YDVideoEditorCore::ExportReport> render(YDVideoEditModel::EditProject project,
                                                          YDVideoEditModel::ExportSettings settings, QUrl to,
                                                          Progress progress) override;

private:
    Tools tools_;
};

} // namespace YDExports
