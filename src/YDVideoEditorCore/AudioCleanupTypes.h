#pragma once
// Keys of cleaned audio files and the files themselves, made beforehand by the audio
// cleaner and handed to the composition build.

#include "edit-model/YDVideoEditModel/EditCaptions.h"
#include "platform/media/Asset.h"
#include "platform/media/MediaTime.h"

#include <cstddef>
#include <memory>
#include <unordered_map>

#include <QUuid>

namespace YDVideoEditorCore {

struct AudioCleanupSettings {
    double denoise = 0; // in steps of 0.05
    bool lowCut = false;
    bool level = false;
    YDVideoEditModel::LevelTarget levelTarget = YDVideoEditModel::LevelTarget::natural; // natural unless level
    bool operator==(const AudioCleanupSettings&) const = default;
};

// Equal keys name the same cleaned file.
struct AudioVariant {
    QUuid source;
    AudioCleanupSettings settings;
    double speed = 1;
    bool operator==(const AudioVariant&) const = default;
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
};

using CleanedAudio = std::unordered_map<AudioVariant, CleanedAudioTrack, AudioVariantHash>;

} // namespace YDVideoEditorCore
