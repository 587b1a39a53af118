#pragma once
// What the caption tests share: haptics that remember what they played.

#include "YDVideoEditorCore/cutout/VideoHaptics.h"

#include <algorithm>
#include <vector>

namespace YDVideoEditor::test {

struct RecordingHaptics : YDVideoEditorCore::VideoHaptics {
    std::vector<YDVideoEditorCore::VideoFeel> played;
    void play(YDVideoEditorCore::VideoFeel feel) override { played.push_back(feel); }
    void prepare(const std::vector<YDVideoEditorCore::VideoFeel>&) override {}
    long count(YDVideoEditorCore::VideoFeel feel) const { return std::count(played.begin(), played.end(), feel); }
};

} // namespace YDVideoEditor::test
