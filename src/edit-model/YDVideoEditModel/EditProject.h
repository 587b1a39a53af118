#pragma once
// The document of one edit and its versioned JSON envelope. A project is a plain value:
// copies are cheap (its large lists share storage until one copy changes them), two
// projects compare field by field, and every edit yields a new project.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include "edit-model/YDVideoEditModel/Coding.h"
#include "edit-model/YDVideoEditModel/EditCaptions.h"
#include "edit-model/YDVideoEditModel/EditClip.h"
#include "edit-model/YDVideoEditModel/EditorSource.h"
#include "edit-model/YDVideoEditModel/EmptySpot.h"
#include "edit-model/YDVideoEditModel/JSONValue.h"
#include "edit-model/YDVideoEditModel/KeyframeTarget.h"
#include "edit-model/YDVideoEditModel/LayerItem.h"
#include "edit-model/YDVideoEditModel/Overlays.h"
#include "edit-model/YDVideoEditModel/ProjectLine.h"
#include "edit-model/YDVideoEditModel/Transcripts.h"
#include "edit-model/YDVideoEditModel/values/RawEnum.h"
#include "edit-model/YDVideoEditModel/values/SharedList.h"
#include "edit-model/YDVideoEditModel/values/VideoEditorFeatures.h"

namespace YDVideoEditModel {

// The frame shape of an edit.
enum class EditAspect { ratio9x16, ratio4x5, ratio1x1, ratio16x9 };
template <>
struct RawValues<EditAspect> {
    static constexpr std::array<std::string_view, 4> values{"9:16", "4:5", "1:1", "16:9"};
};

// Width divided by height.
double ratio(EditAspect aspect);

// The project breaks a rule of the document; `reason` names the rule in a sentence.
class InvalidEditProject : public std::exception {
public:
    explicit InvalidEditProject(QString reason);
    const char* what() const noexcept override { return m_what.c_str(); }
    bool operator==(const InvalidEditProject& other) const { return reason == other.reason; }

    QString reason;

private:
    std::string m_what;
};

struct EditProject {
    EditAspect aspect = EditAspect::ratio9x16;
    SharedList<EditClip> clips; // the main track, in play order
    SharedList<EditAudioItem> audio;
    Transcripts transcripts; // source id to its words
    EditCaptions captions;
    SharedList<EditText> texts;
    SharedList<EditImage> images;
    AudioCleanup audioCleanup;
    SharedList<ProjectLine> lines;
    std::optional<double> punchIn; // the zoom of automatic punch-ins; none: off
    bool jlCuts = true;            // clips' audio leads and tails are in effect
    SharedList<EditVideoLayer> videos;
    // Never stored: when true, captions take words from the clips' own transcripts only.
    bool captionsFollowClips = false;
    UnknownFields unknownFields;

    EditProject() = default;
    EditProject(EditAspect aspect, SharedList<EditClip> clips, SharedList<EditAudioItem> audio,
                Transcripts transcripts, EditCaptions captions, SharedList<EditText> texts,
                SharedList<EditImage> images);
    EditProject(EditAspect aspect, SharedList<EditClip> clips, SharedList<EditAudioItem> audio,
                Transcripts transcripts, EditCaptions captions, SharedList<EditText> texts,
                SharedList<EditImage> images, AudioCleanup audioCleanup);

    // Reads a document (a JSON object) and validates it in full. Throws NewerEditProject
    // for a document of a newer version (or an enumeration string this version does not
    // know) and EditDecodingError for a damaged or invalid one.
    static EditProject fromJson(const Json& document);
    // The same from bytes; text that is no JSON fails as corrupted data.
    static EditProject read(std::string_view bytes);
    static EditProject read(const QByteArray& bytes);

    // The document as JSON, version 1. Throws json::EncodingError only for values JSON
    // cannot hold (NaN, infinities).
    Json toJson() const;
    QByteArray write() const;

    // Checks the document's limits and rules, throwing InvalidEditProject with the
    // first broken one. Given the transcripts validated last time, and when they equal
    // this project's, the word rules are skipped: the result says whether they ran.
    bool validate(const std::optional<Transcripts>& validatedTranscripts = std::nullopt) const;

    // Whether any record of the project keeps JSON keys this version does not read.
    bool hasUnknownFields() const;

    // Whether at some moment more than 3 video layers show at once.
    bool exceedsVideosAtOnce() const;

    // Overlay layers and tracks. Texts and images without a track show on the default
    // track; edits that move overlays keep the tracks compact (1 ... n in front of the
    // video, -1 ... -m behind it) and return the project unchanged when the result would
    // use more than 150 tracks on a side. Moves throw EditError::unknownItem for an id no
    // overlay has; the queries and housekeeping edits treat such an id as nothing to do.
    // Every overlay from the back to the front; on one track video layers come before
    // images, images before texts.
    std::vector<LayerItem> layerItems() const;
    std::optional<LayerItem> layerItem(const QUuid& id) const;
    std::vector<int> usedLayerTracks() const;
    int defaultLayerTrack() const;
    bool usesLayerTracks() const;
    bool hasExplicitLayerTrack(const QUuid& id) const;
    // The set tracks of the texts, then the images, then every video layer's.
    std::vector<int> explicitLayerTracks() const;
    bool exceedsLayerTrackLimit() const;
    // The nearest track in the direction holding an overlay that overlaps the item in
    // time, the video's track 0 included.
    std::optional<int> neighbourLayerTrack(const LayerItem& item, LayerDirection direction) const;
    bool isLayerAtFront(const QUuid& id) const;
    bool isLayerAtBack(const QUuid& id) const;
    bool isLayerAtEdge(const QUuid& id, LayerDirection direction) const;
    // (position, count) among the used tracks on the overlay's side of the video, both
    // counted from the back.
    std::optional<std::pair<int, int>> layerPosition(const QUuid& id) const;

    EditProject withExplicitLayerTracks(const std::optional<QUuid>& leavingOut = std::nullopt) const;
    EditProject resolvingLayerOverlap(const QUuid& id) const;
    EditProject compactedLayerTracks() const;
    EditProject normalizedLayerTracks(const QUuid& changedID) const;
    EditProject restackedLayer(const QUuid& id) const;
    EditProject restackLayer(const QUuid& id) const;
    EditProject settingLayerTrack(const QUuid& id, int track) const;
    EditProject openingLayerTrack(int track) const;
    EditProject placingLayer(const LayerItem& item, int pastTrack, LayerDirection direction) const;
    EditProject renumberingLayerTracks(const std::vector<std::pair<int, int>>& map) const;

    EditProject moveLayer(const QUuid& id, LayerDirection direction) const;
    EditProject bringLayerForward(const QUuid& id) const { return moveLayer(id, LayerDirection::up); }
    EditProject sendLayerBackward(const QUuid& id) const { return moveLayer(id, LayerDirection::down); }
    EditProject moveLayerBehindVideo(const QUuid& id) const;
    EditProject moveLayerInFrontOfVideo(const QUuid& id) const;
    EditProject moveLayerToTrack(const QUuid& id, int track) const;
    EditProject moveLayerToNewTrack(const QUuid& id, int track) const;

    // J and L cuts folded into the clips: each clip's picture grows by its lead (as far as
    // the source reaches back) and its tail, and the overlays, audio items and video
    // layers move with the content they were on. `jlCuts` becomes false.
    EditProject withoutJLCuts() const;
    // Runs `edit` on the folded copy and carries its result back, so that the leads and
    // tails at clip edges the edit left alone survive. The edit's error passes on.
    EditProject applyingThroughFold(const std::function<EditProject(const EditProject&)>& edit) const;

    // Clip edits. A clip is the first in list order with the id; ids that match nothing
    // in a set are ignored; out-of-range values are clamped, not refused. Failures are
    // EditError, and a failed edit changes nothing.
    // Splits the clip playing at a timeline time; the second piece takes `newID`.
    EditProject splitClip(double time, const QUuid& newID) const;
    EditProject duplicateClip(const QUuid& id, const QUuid& newID) const;
    // `index` counts positions in the list without the moved clip.
    EditProject moveClip(const QUuid& id, int index) const;
    // Removes clips, audio items and overlays, and the transcripts nothing uses any more.
    EditProject removeItems(const QSet<QUuid>& ids) const;
    EditProject trimClipStart(const QUuid& id, double inPoint, std::optional<double> sourceDuration = std::nullopt) const;
    EditProject trimClipEnd(const QUuid& id, double outPoint, std::optional<double> sourceDuration = std::nullopt) const;
    EditProject setSpeed(const QSet<QUuid>& ids, double speed) const;   // clips and audio items
    EditProject setVolume(const QSet<QUuid>& ids, double volume) const; // clips and audio items
    EditProject setDenoise(const QSet<QUuid>& ids, double amount) const;
    EditProject setFit(EditFit fit, const QSet<QUuid>& ids) const;
    // Moves the clips' keyframe scales with the zoom.
    EditProject setZoom(const QSet<QUuid>& ids, double zoom) const;
    // Each clip's J or L cut held to its room (source durations by source id).
    EditProject setAudioLead(const QSet<QUuid>& ids, const QHash<QUuid, double>& sourceDurations, double lead) const;
    EditProject setAudioTail(const QSet<QUuid>& ids, const QHash<QUuid, double>& sourceDurations, double tail) const;
    // Moves a clip's sound (as `features` shows it) to a new audio item and mutes the clip.
    EditProject extractAudio(const QUuid& clipID, const QUuid& audioID, VideoEditorFeatures features) const;
    // Places sources as clips at `index`; `makeID` is asked once per source, in order.
    EditProject insertClips(const std::vector<EditorSource>& sources, int index,
                            const std::function<QUuid()>& makeID) const;
    EditProject appendClips(const std::vector<EditorSource>& sources, const std::function<QUuid()>& makeID) const;
    EditProject settingAspect(EditAspect value) const;
    EditProject settingAudioCleanup(AudioCleanup value) const;
    EditProject settingJLCuts(bool value) const;
    // Whether the J and L cuts are out of effect, so the project shows folded.
    bool hidesJLCuts(VideoEditorFeatures features) const;
    // Keeps the transcripts of the sources a clip, audio item, video layer or line uses.
    EditProject prunedTranscripts() const;

    // The spots, in time order, where a cut spoken-overlay cue asks for a picture that
    // neither the cue names nor an image starting near it gives.
    std::vector<EmptySpot> emptySpots() const;
    // Where a line that does not play would sit: the start of the next use of its
    // source, else the end of the last earlier one; none when no clip shows its source.
    std::optional<double> cutLineTime(const ProjectLine& line) const;

    // The project as an editor with only `features` shows it: the settings of a missing
    // feature back to neutral, the items that need one removed. J and L cuts are folded
    // unless they are on and offered.
    EditProject limitedToFeatures(VideoEditorFeatures features) const;

    // Keyframe edits. Keyframe clocks: texts and images count seconds from their start,
    // clips and video layers source seconds. A clip is found through its timeline
    // placement. An id no item of the target's kind has, and a keyframe index outside
    // the item's list, throw EditError::unknownItem with the target's id.
    // Adds a keyframe at a timeline time of the shown project: the stored one when J
    // and L cuts are on and allowed, else the folded one, carried back.
    EditProject setKeyframe(const KeyframeTarget& target, double time, VideoEditorFeatures features) const;
    // Throws keyframeOutsideItem for a time more than 1e-6 s outside the item.
    EditProject addingKeyframe(const KeyframeTarget& target, double time) const;
    EditProject addingKeyframeAtItemTime(const KeyframeTarget& target, double keyframeTime) const;
    ItemKeyframeTime keyframeTime(const KeyframeTarget& target, double time) const;
    using KeyframesTransform = std::function<SharedList<EditKeyframe>(const SharedList<EditKeyframe>&, const KeyframePose&)>;
    EditProject updatingKeyframes(const KeyframeTarget& target, const KeyframesTransform& transform) const;
    EditProject setKeyframePose(const KeyframeTarget& target, int index, const KeyframePose& pose) const;
    EditProject setKeyframeEase(const KeyframeTarget& target, int index, EditEase ease) const;
    EditProject setKeyframeOpacity(const KeyframeTarget& target, int index, double opacity) const;
    EditProject removeKeyframe(const KeyframeTarget& target, int index) const;
    // The item's pose at a timeline time; none when there is no such item.
    std::optional<KeyframePose> pose(const KeyframeTarget& target, double time) const;
    std::optional<KeyframePose> textPose(const QUuid& id, double time) const { return pose(KeyframeTarget::text(id), time); }
    std::optional<KeyframePose> imagePose(const QUuid& id, double time) const { return pose(KeyframeTarget::image(id), time); }
    std::optional<KeyframePose> videoPose(const QUuid& id, double time) const { return pose(KeyframeTarget::video(id), time); }
    std::optional<KeyframePose> clipPose(const QUuid& id, double time) const { return pose(KeyframeTarget::clip(id), time); }

    // Other names the overlay edits know these by.
    EditProject repackedLayerTracks(const std::optional<QUuid>& leavingOut = std::nullopt) const
    {
        return withExplicitLayerTracks(leavingOut);
    }
    EditProject placingLayerOnTop(const QUuid& id) const { return restackedLayer(id); }
    bool layerTracksExceedLimit() const { return exceedsLayerTrackLimit(); }

    bool operator==(const EditProject&) const = default;
};

} // namespace YDVideoEditModel
