#pragma once
// The project-wide caption settings and audio clean-up switches.

#include <optional>

#include <QUuid>

#include "edit-model/YDVideoEditModel/CaptionLook.h"
#include "edit-model/YDVideoEditModel/CaptionPreset.h"
#include "edit-model/YDVideoEditModel/Coding.h"
#include "edit-model/YDVideoEditModel/JSONValue.h"

namespace YDVideoEditModel {

// A default-made value is EditCaptions::defaults().
struct EditCaptions {
    bool enabled = true;
    CaptionPreset preset = CaptionPreset::pop;
    std::optional<QUuid> presetId; // the user's saved look the captions came from
    CaptionLook look;
    double position = 0.72; // vertical centre, a fraction of the frame height
    double x = 0.5;         // horizontal centre, a fraction of the frame width
    double width = 0.86;    // widest caption, a fraction of the frame width
    double size = 1.0;      // scale of the caption text
    UnknownFields unknownFields;

    EditCaptions() = default;
    EditCaptions(bool enabled, CaptionPreset preset, std::optional<QUuid> presetId, CaptionLook look,
                 double position, double x, double width, double size);

    static const EditCaptions& defaults();

    // The look normalized and the placement clamped to its ranges.
    EditCaptions normalized() const;
    // The older caption style written beside the preset.
    EditCaptionStyle captionStyle() const;

    static EditCaptions fromJson(const Json& value);
    // Writes the normalized record.
    Json toJson() const;

    bool operator==(const EditCaptions&) const = default;
};

enum class LevelTarget { natural, social };
template <>
struct RawValues<LevelTarget> {
    static constexpr std::array<std::string_view, 2> values{"natural", "social"};
};

// A default-made value is AudioCleanup::defaults(): everything off, target natural.
struct AudioCleanup {
    bool lowCut = false;
    bool level = false;
    LevelTarget levelTarget = LevelTarget::natural;
    UnknownFields unknownFields;

    AudioCleanup() = default;
    AudioCleanup(bool lowCut, bool level, LevelTarget levelTarget)
        : lowCut(lowCut)
        , level(level)
        , levelTarget(levelTarget)
    {
    }

    static const AudioCleanup& defaults();

    static AudioCleanup fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const AudioCleanup&) const = default;
};

} // namespace YDVideoEditModel
