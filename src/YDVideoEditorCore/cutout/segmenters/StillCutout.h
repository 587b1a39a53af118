#pragma once
// Cutting the subject out of one still picture, given its mask: the bounds of the
// subject, the cut itself (clipped by the mask, cropped to the subject with a small
// margin) and whether a picture already has transparent pixels. Pure functions, safe
// from any thread.
//
//     if (auto cut = StillCutout::cut(picture, mask.bytes, mask.width, mask.height))
//         show(*cut);   // RGBA, premultiplied, sRGB

#include <QImage>
#include <QRect>

#include <cstdint>
#include <optional>
#include <vector>

namespace YDVideoEditorCore::StillCutout {

// Whether the picture has a pixel that is noticeably transparent (alpha below 250 in a
// 128 x 128 copy); false for pictures without alpha and whenever it cannot tell.
bool hasTransparency(const QImage& picture);

// The rectangle (top-down pixels) around the mask's bytes of 128 or more; none when
// there are none or they cover less than 1 % of the mask.
std::optional<QRect> subjectBounds(const std::vector<std::uint8_t>& mask, std::int64_t width, std::int64_t height);

// The picture clipped by the mask (grey level as coverage) and cropped to the subject's
// bounds grown by ceil(0.02 x their longer side) on every side; what lies outside the
// picture stays transparent. An 8-bit RGBA picture, premultiplied, in sRGB; none when
// the mask has no subject or anything fails.
std::optional<QImage> cut(const QImage& picture, const std::vector<std::uint8_t>& mask, std::int64_t width,
                          std::int64_t height);

} // namespace YDVideoEditorCore::StillCutout
