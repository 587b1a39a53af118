/*
 * Takes over what the host hands in by moving it into the fields, and works out the features to
 * show on request. Only the haptics are made here rather than passed in; the fields the
 * constructor doesn't name take the defaults of their declarations, and the host may set them
 * afterwards.
 */
#include "YDVideoEditor/store/VideoEditorConfiguration.h"

namespace YDVideoEditor {

// Parameters share the fields' names, so inside this constructor a plain name means the parameter,
// which is already moved from once its field is set. Code added to the body must read the field
// through this->.
VideoEditorConfiguration::VideoEditorConfiguration(
    QString title, YDVideoEditModel::EditProject project, std::vector<YDVideoEditModel::EditorSource> sources,
    std::shared_ptr<YDVideoEditorCore::EditorMediaProviding> media,
    std::shared_ptr<YDVideoEditorCore::EditorImageProviding> images, VideoEditorAppearance appearance,
    YDVideoEditModel::VideoEditorFeatures features, std::vector<SavedCaptionLook> savedLooks,
    std::optional<QString> brandName, std::vector<ImportedCaptionFont> fonts,
    std::shared_ptr<YDVideoEditorCore::EditorFontProviding> fontProvider,
    std::shared_ptr<YDVideoEditorCore::AudioCleaner> audioCleaner, std::shared_ptr<CutoutMaking> cutouts,
    std::shared_ptr<YDVideoEditorCore::EditorBackgroundWork> backgroundWork,
    std::shared_ptr<EditorAudioSession> audioSession, std::optional<YDVideoEditModel::EditProject> savedProject,
    std::shared_ptr<YDPresentationUI::YDDialogs> dialogs, std::shared_ptr<defaults::Store> defaults)
    : title(std::move(title)),
      project(std::move(project)),
      sources(std::move(sources)),
      media(std::move(media)),
      images(std::move(images)),
      appearance(std::move(appearance)),
      features(features),
      savedLooks(std::move(savedLooks)),
      brandName(std::move(brandName)),
      fonts(std::move(fonts)),
      fontProvider(std::move(fontProvider)),
      audioCleaner(std::move(audioCleaner)),
      cutouts(std::move(cutouts)),
      backgroundWork(std::move(backgroundWork)),
      audioSession(std::move(audioSession)),
      savedProject(std::move(savedProject)),
      dialogs(std::move(dialogs)),
      haptics(std::make_shared<YDVideoEditorCore::SystemVideoHaptics>()),
      defaults(std::move(defaults))
{
}

YDVideoEditModel::VideoEditorFeatures VideoEditorConfiguration::effectiveFeatures() const
{
    // Worked out on each call, so hiddenFeatures set after construction still counts, and features
    // itself stays as given.
    return features - hiddenFeatures;
}

} // namespace YDVideoEditor
