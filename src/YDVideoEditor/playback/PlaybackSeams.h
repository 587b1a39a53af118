#pragma once
// What the media parts (the preview pipeline and the alone player) reach of the editor
// parts around them: the store, the context, the preview canvas and its gestures, the
// timeline, caption editing, the background-removal queue, audio cleaning, the
// transport and the script panel. The editor screen fills these in from its parts when
// it makes the media parts; an absent entry answers its default (an open editor, no
// interactive edit, nothing selected, empty masks) or does nothing, so tests set only
// what they look at.
//
//     PlaybackSeams seams = PlaybackSeams::fromContext(context);
//     seams.installOverlayRoot = [preview](layers::LayerPtr root, QSizeF size, auto captions) {
//         preview->installOverlayRoot(root, size, captions);
//     };
//
// Main thread only: every entry is called there.

#include "YDVideoEditorCore/cutout/CutoutMasks.h"
#include "YDVideoEditorCore/drawing/CaptionTrack.h"
#include "YDVideoEditorCore/report/AudioCleanupTypes.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/values/VideoEditorFeatures.h"
#include "platform/layers/Layer.h"
#include "platform/player/Player.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QSizeF>
#include <QUuid>

namespace YDVideoEditor {

struct EditorContext;

struct PlaybackSeams {
    // The store's entries (project, open, interactive edits, caption selection, learned
    // durations) and the configuration's features from the context; the store is held
    // weakly, and a store that is gone reads as a closed editor.
    static PlaybackSeams fromContext(const EditorContext& context);

    // The store: the project as stored (before the feature reduction), whether the
    // editor is open (not closed, not gone), whether an interactive change is open,
    // whether the selection is a caption; the context's learning of source lengths.
    std::function<YDVideoEditModel::EditProject()> project;
    std::function<bool()> isOpen;
    std::function<bool()> hasInteractiveEdits;
    std::function<bool()> selectionIsCaption;
    std::function<void(const std::vector<QUuid>&)> learnDurations;
    // The configuration's features: the shown project is the stored one reduced to them.
    std::optional<YDVideoEditModel::VideoEditorFeatures> features;

    // The preview canvas: the still frame (none clears it), the overlay tree (with the
    // caption track its lines were left to, or none when the tree holds them), the take
    // layer of the alone player (and hiding it, which may show the play badge again),
    // and a repaint of the overlays after one layer was swapped in place.
    std::function<void(std::optional<QImage>)> setStillFrame;
    std::function<void(layers::LayerPtr root, QSizeF renderSize,
                       std::shared_ptr<YDVideoEditorCore::CaptionTrack> captions)>
        installOverlayRoot;
    std::function<void()> overlaysChanged;
    // The caption lines the inline caption field stands for, hidden under it; none when
    // no field is open.
    std::function<std::vector<int>()> captionsUnderField;
    std::function<void(std::shared_ptr<player::Player>)> showTakeLayer;
    std::function<void()> hideTakeLayer;

    // The preview's gestures.
    std::function<void()> refreshSelection;
    std::function<void()> refreshSelectionBar;
    std::function<void(double time)> refreshCaptionHint;
    std::function<void(const YDVideoEditModel::EditProject&, bool keepCaptions)> overlaysRebuilt;
    std::function<void()> forgetLastShown;
    // Caption editing: adds the look sample to a new tree while a look preview is open.
    std::function<void(const layers::LayerPtr& root, const YDVideoEditModel::EditProject&, QSizeF)>
        decorateOverlayTree;

    // The timeline.
    std::function<double()> playheadTime;
    std::function<void(double)> setPlayheadTime;
    std::function<bool()> timelineIsInteracting;
    std::function<void()> reloadTimelineMedia;

    // Background removal and audio cleaning, whose results go into every build.
    std::function<YDVideoEditorCore::CutoutMasks()> masks;
    std::function<void()> startCutouts;
    std::function<void(const YDVideoEditModel::EditProject&)> updateCutouts;
    std::function<YDVideoEditorCore::CleanedAudio()> cleanedAudio;
    std::function<void()> refreshAudioCleaning;
    // A playback request waiting for cleaned audio becomes the playback's pending one.
    std::function<void()> handOverPreview;

    // The transport after each rebuild; the script panel's overlay names after loading.
    std::function<void()> refreshTransport;
    std::function<void()> requestOverlayNames;

    // Helpers with the defaults above.
    YDVideoEditModel::EditProject storedProject() const
    {
        return project ? project() : YDVideoEditModel::EditProject{};
    }
    YDVideoEditModel::EditProject shownProject() const;
    bool editorIsOpen() const { return !isOpen || isOpen(); }
    YDVideoEditorCore::CutoutMasks currentMasks() const;
};

} // namespace YDVideoEditor
