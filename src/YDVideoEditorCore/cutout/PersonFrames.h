#pragma once
// The person counts of one finished mask file, read back from its name: in how many of
// the piece's masks a person was seen, and how many masks it has ("..._12-40.mov").

#include "YDVideoEditorCore/cutout/CutoutMasks.h"

#include <cstdint>
#include <optional>

namespace YDVideoEditorCore {

struct PersonFrames {
    std::int64_t seen = 0;
    std::int64_t total = 0;

    // None when the name carries no valid counts.
    static std::optional<PersonFrames> fromSegment(const CutoutSegment& segment);

    bool operator==(const PersonFrames&) const = default;
};

} // namespace YDVideoEditorCore
