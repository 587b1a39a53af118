#pragma once
// The object a still picture is about, when it is no person: the picture's fine-grained
// static saliency marks what stands out, and GrabCut grows that into the object's
// outline, the picture's border counting as background. Works on a copy of at most
// `workingSide` pixels on its longer side; the mask comes back at the picture's size.
// Each call seeds OpenCV's random generator with `seed`, so a picture always gives the
// same mask. Pure; any thread (OpenCV's generator is per thread).
//
//     if (auto mask = segmentation::salientObjectMask(photo))
//         cut(photo, *mask);   // width x height bytes, 255 on the object

#include <QImage>

#include <cstdint>
#include <optional>
#include <vector>

namespace segmentation {

inline constexpr int workingSide = 200;
inline constexpr std::uint64_t defaultSaliencySeed = 0x5a17e9c3u;

// Row-major bytes, width x height of the picture, soft at the object's edge; none when
// nothing stands out (a plain picture), the object fills almost all of it, or anything
// fails.
std::optional<std::vector<std::uint8_t>> salientObjectMask(const QImage& picture,
                                                           std::uint64_t seed = defaultSaliencySeed);

} // namespace segmentation
