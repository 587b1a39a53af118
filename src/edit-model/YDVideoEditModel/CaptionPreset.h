#pragma once
// The caption presets: ten named looks offered for choice, and `custom`, whose look is
// that of pop.

#include <array>

#include <QString>

#include "edit-model/YDVideoEditModel/CaptionLook.h"
#include "edit-model/YDVideoEditModel/Keyframes.h"
#include "edit-model/YDVideoEditModel/values/RawEnum.h"

namespace YDVideoEditModel {

enum class CaptionPreset { pop, karaoke, plate, caps, subtitle, bubble, aesthetic, neon, typewriter, oneword, custom };
template <>
struct RawValues<CaptionPreset> {
    static constexpr std::array<std::string_view, 11> values{"pop",      "karaoke",   "plate", "caps",
                                                             "subtitle", "bubble",    "aesthetic", "neon",
                                                             "typewriter", "oneword", "custom"};
};

// The name shown for a preset.
QString title(CaptionPreset preset);

// The complete look of a preset; pop and custom give CaptionLook::standard().
const CaptionLook& look(CaptionPreset preset);

// The presets offered for choice, in case order: every case but custom.
const std::array<CaptionPreset, 10>& captionPresetGallery();

// The word colours of the one-word preset: caption line n takes colour n modulo 4.
const std::array<QString, 4>& onewordColors();
// The colour of caption line `lineIndex` (from 0, in time order) under a preset: the
// one-word cycle for oneword, the look's colour otherwise.
QString captionLineColor(CaptionPreset preset, const CaptionLook& look, int lineIndex);

// The preset an older caption style stands for.
CaptionPreset preset(EditCaptionStyle style);

} // namespace YDVideoEditModel
