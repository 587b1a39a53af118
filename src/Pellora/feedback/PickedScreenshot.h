#pragma once
// PickedScreenshot: the feedback form's picture, where it came from, and the marks drawn
// on it; with the picture routines of the flow: sizing a picture for the form
// (`downscaled`), burning its marks into a copy (`markedUpImage`) and encoding it for
// sending within the service's size (`uploadJPEG`). A picture's scale is its device
// pixel ratio, and pictures are read upright. Two screenshots are equal when they hold
// the same image object (not equal pixels), the same source and equal marks.
//
// The routines are synchronous and keep no state: the form runs the encoding and the
// downscale of a picked photo off the main thread. The marks stroke at 1 % of the
// picture's shorter side (at least one unit), as the markup canvas draws them.
//
//   PickedScreenshot shot{PickedScreenshot::downscaled(capture, 1600), PickedScreenshot::Source::editor, {}};
//   const std::optional<QByteArray> jpeg = PickedScreenshot::uploadJPEG(shot.markedUpImage(inks));

#include "Pellora/feedback/FeedbackMark.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace Pellora {

struct PickedScreenshot {
    enum class Source { editor, window, photos };

    QImage image;
    Source source = Source::window;
    std::vector<FeedbackMark> marks;

    // The longest side the form keeps of a capture or a picked photo, in pixels.
    static constexpr int formLongestSide = 1600;
    // The most JPEG bytes a screenshot is sent with.
    static constexpr std::int64_t maximumJPEGBytes = 500'000;

    // The picture with its longest side at most `longestSide` pixels, upright, at scale 1;
    // the picture itself when it is already that.
    static QImage downscaled(const QImage& image, int longestSide);
    // The picture with the marks burned in; the picture itself without marks.
    QImage markedUpImage(const FeedbackInks& inks) const;

    // Encodes `image` at a quality from 0 to 1; none when it cannot.
    using Encoder = std::function<std::optional<QByteArray>(const QImage& image, double quality)>;
    static std::optional<QByteArray> encodeJPEG(const QImage& image, double quality);
    // The first encoding within maximumJPEGBytes of the sides 1600, 1200, 900 at the
    // qualities 0.7 to 0.4; past those, at 0.4 with the side halved again and again
    // while it is at least 100. None when nothing fits.
    static std::optional<QByteArray> uploadJPEG(const QImage& image, const Encoder& encoder = encodeJPEG);

    // The picture's size in points: its pixels over its scale.
    static QSizeF pointSize(const QImage& image);
    // The marks' stroke in picture units for a picture of that size.
    static double lineWidth(QSizeF pictureSize);

    bool operator==(const PickedScreenshot& other) const
    {
        return image.cacheKey() == other.image.cacheKey() && source == other.source && marks == other.marks;
    }
};

// The line under the screenshot's title: "Of the editor, just now", "Of the window, just
// now" or "From your Photos", followed by " · marked up" when it has marks.
QString caption(PickedScreenshot::Source source, bool markedUp);

} // namespace Pellora
