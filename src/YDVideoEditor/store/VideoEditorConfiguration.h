#pragma once
// Everything the editor needs from its host, in one value handed to the editor screen
// when it is made: the edit and its footage, the host's media, pictures and fonts, the
// look, the features, looks and fonts of the user, the editor's workers, dialogs and
// settings store. The constructor takes what every host gives; the other ten fields
// start at their defaults (no overlay-library hint, no unmatched images, no cloud-copy
// rules, no export destination, system haptics, iPhone wording, no top-bar inset, no key
// commands, no hidden features, no preview proxies). The editor keeps its own copy. Main
// thread.
//
//     VideoEditorConfiguration config(title, project, sources, media, images, appearance, features, {}, {}, {},
//                                     nullptr, cleaner, cutouts, work, audio, std::nullopt, dialogs, defaults);
//     config.deviceWords = YDPlatformInterface::DeviceWords::mac;

#include "YDPresentationUI/YDAlert.h"
#include "YDVideoEditor/host/EditorHostTypes.h"
#include "YDVideoEditor/store/EditorKeyCommand.h"
#include "YDVideoEditor/host/VideoEditorAppearance.h"
#include "YDVideoEditorCore/audio/AudioCleaner.h"
#include "foundation/YDPlatformInterface/DeviceWords.h"
#include "YDVideoEditorCore/cutout/EditorBackgroundWork.h"
#include "YDVideoEditorCore/host/VideoHaptics.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/values/VideoEditorFeatures.h"
#include "platform/defaults/Defaults.h"

#include <memory>
#include <optional>
#include <vector>

namespace YDVideoEditorCore {
class EditorMediaProviding;
class EditorImageProviding;
class EditorFontProviding;
class PreviewProxies;
} // namespace YDVideoEditorCore

namespace YDVideoEditor {

class CutoutMaking;
class EditorAudioSession;

struct VideoEditorConfiguration {
    VideoEditorConfiguration(QString title, YDVideoEditModel::EditProject project,
                             std::vector<YDVideoEditModel::EditorSource> sources,
                             std::shared_ptr<YDVideoEditorCore::EditorMediaProviding> media,
                             std::shared_ptr<YDVideoEditorCore::EditorImageProviding> images,
                             VideoEditorAppearance appearance, YDVideoEditModel::VideoEditorFeatures features,
                             std::vector<SavedCaptionLook> savedLooks, std::optional<QString> brandName,
                             std::vector<ImportedCaptionFont> fonts,
                             std::shared_ptr<YDVideoEditorCore::EditorFontProviding> fontProvider,
                             std::shared_ptr<YDVideoEditorCore::AudioCleaner> audioCleaner,
                             std::shared_ptr<CutoutMaking> cutouts,
                             std::shared_ptr<YDVideoEditorCore::EditorBackgroundWork> backgroundWork,
                             std::shared_ptr<EditorAudioSession> audioSession,
                             std::optional<YDVideoEditModel::EditProject> savedProject,
                             std::shared_ptr<YDPresentationUI::YDDialogs> dialogs,
                             std::shared_ptr<defaults::Store> defaults);

    QString title;
    YDVideoEditModel::EditProject project;
    std::vector<YDVideoEditModel::EditorSource> sources;
    std::shared_ptr<YDVideoEditorCore::EditorMediaProviding> media;
    std::shared_ptr<YDVideoEditorCore::EditorImageProviding> images;
    VideoEditorAppearance appearance;
    YDVideoEditModel::VideoEditorFeatures features;
    std::vector<SavedCaptionLook> savedLooks;
    std::optional<QString> brandName;
    std::vector<ImportedCaptionFont> fonts;
    std::shared_ptr<YDVideoEditorCore::EditorFontProviding> fontProvider;
    std::shared_ptr<YDVideoEditorCore::AudioCleaner> audioCleaner;
    std::shared_ptr<CutoutMaking> cutouts;
    std::shared_ptr<YDVideoEditorCore::EditorBackgroundWork> backgroundWork;
    std::shared_ptr<EditorAudioSession> audioSession;
    std::optional<YDVideoEditModel::EditProject> savedProject;
    std::optional<bool> overlayLibraryIsEmpty;
    std::vector<UnmatchedImage> unmatchedImages;
    std::optional<EditorCloudCopies> cloudCopies;
    std::optional<EditorExportDestination> exportDestination;
    std::shared_ptr<YDPresentationUI::YDDialogs> dialogs;
    std::shared_ptr<YDVideoEditorCore::VideoHaptics> haptics;
    YDPlatformInterface::DeviceWords deviceWords = YDPlatformInterface::DeviceWords::iPhone;
    double topBarLeadingInset = 0;
    std::vector<EditorKeyCommand> keyCommands;
    YDVideoEditModel::VideoEditorFeatures hiddenFeatures;
    std::shared_ptr<defaults::Store> defaults;
    // The preview's proxies of takes too costly to decode; none: the preview draws every
    // take itself.
    std::shared_ptr<YDVideoEditorCore::PreviewProxies> previewProxies;

    // The features the editor shows: features less hidden features.
    YDVideoEditModel::VideoEditorFeatures effectiveFeatures() const;
};

} // namespace YDVideoEditor
