#pragma once
// One plane of float values from 0 to 1 (a person probability), row after row without
// padding, at the model's own size.

#include <vector>

namespace segmentation {

struct ProbabilityPlane {
    int width = 0;
    int height = 0;
    std::vector<float> values;

    float at(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
    bool operator==(const ProbabilityPlane&) const = default;
};

} // namespace segmentation
