#pragma once
// Keys of cleaned audio files and the files themselves, made beforehand by the audio
// cleaner and handed to the composition build.

#include "edit-model/YDVideoEditModel/EditCaptions.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/edits/AudioSegments.h"
#include "platform/media/Asset.h"
#include "platform/media/MediaTime.h"
#include "platform/runtime/Task.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include <QUrl>
#include <QUuid>

namespace YDVideoEditorCore {

struct AudioCleanupSettings {
    double denoise = 0; // in steps of 0.05
    bool lowCut = false;
    bool level = false;
    YDVideoEditModel::LevelTarget levelTarget = YDVideoEditModel::LevelTarget::natural; // natural unless level
    bool operator==(const AudioCleanupSettings&) const = default;

    // Nothing to clean: no denoise, no low cut, no levelling (the target plays no part).
    static const AudioCleanupSettings& off();
    bool isOff() const { return denoise == 0 && !lowCut && !level; }
};

struct AudioVariantHash;

// Equal keys name the same cleaned file.
struct AudioVariant {
    QUuid source;
    AudioCleanupSettings settings;
    double speed = 1;
    bool operator==(const AudioVariant&) const = default;

    // The source's own audio: nothing to clean, at its own speed.
    bool isPlain() const { return settings.isOff() && speed == 1; }
    // The cleaned files that playing and exporting `project` need (written beside the
    // composition's clean-up rule, CompositionBuilder::cleanupSettings below).
    static std::unordered_set<AudioVariant, AudioVariantHash> needed(const YDVideoEditModel::EditProject& project);
    // The voice-isolation strength the project gives one sounding item: a multiple of
    // 0.05 in 0...1; audio items and video layers get 0.
    static double denoiseAmount(const YDVideoEditModel::AudioSegment::Owner& owner,
                                const YDVideoEditModel::EditProject& project);
};

struct AudioVariantHash {
    std::size_t operator()(const AudioVariant& variant) const;
};

// A finished cleaned file. One made for speed s holds the audio s times faster: file
// second t is source second t × s.
struct CleanedAudioTrack {
    std::shared_ptr<media::Asset> asset;
    media::AssetTrackPtr track;
    media::MediaTimeRange timeRange; // file time

    // Opens a cleaned file; AudioCleanerError::noAudio when it has no audio track.
    static runtime::Task<CleanedAudioTrack> load(QUrl url);
};

using CleanedAudio = std::unordered_map<AudioVariant, CleanedAudioTrack, AudioVariantHash>;

namespace CompositionBuilder {

// The clean-up key a segment's owner asks for (the speed is the caller's to set). The
// composition's clean-up rule, beside the variants it decides, so that a reader of an
// export's report builds no composition.
AudioCleanupSettings cleanupSettings(const YDVideoEditModel::EditProject& project,
                                     const YDVideoEditModel::AudioSegment::Owner& owner);

} // namespace CompositionBuilder

} // namespace YDVideoEditorCore
