#pragma once
// The resolution and frame rate of an export, the pixel size of an edit at a
// resolution, and the estimate of an export's file size.

#include <array>
#include <cstdint>
#include <vector>

#include <QSize>
#include <QString>

#include "edit-model/YDVideoEditModel/Coding.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/values/RawEnum.h"

namespace YDVideoEditModel {

// A stretch of an edit's picture and the source it shows: how long it plays, and that
// source's stored picture size, frame rate and video data rate (0 when not known).
struct ExportSourceStretch {
    double seconds = 0;
    QSize pixels;
    double frameRate = 0;
    double bitsPerSecond = 0;

    bool operator==(const ExportSourceStretch&) const = default;
};

struct ExportSettings {
    // In increasing order: p720 < p1080 < p2160.
    enum class Resolution { p720, p1080, p2160 };

    Resolution resolution = Resolution::p1080;
    int frameRate = 30; // held as given; users take snappedFrameRate()

    constexpr ExportSettings() = default;
    constexpr ExportSettings(Resolution resolution, int frameRate)
        : resolution(resolution)
        , frameRate(frameRate)
    {
    }

    // The frame rates an export can have.
    static constexpr std::array<int, 3> frameRates{24, 30, 60};
    static const ExportSettings standard; // 1080p at 30 fps, the default choice
    static const ExportSettings highest;  // 4K at 60 fps

    // The nearest of frameRates; a tie goes to the lower rate.
    int snappedFrameRate() const;
    // The expected size of a minute of the export's picture at the 16:9 frame of the
    // resolution, in bytes.
    int bytesPerMinute() const;
    // A minute of the export's sound, whatever the picture: the encoder's AAC bit rate
    // (mediaexport/EncoderSettings.h).
    static const int soundBytesPerMinute;
    // The expected file size of an edit of `seconds`: the picture scaled by the
    // aspect's area, and the sound; 0 for a length that is not finite and positive.
    std::int64_t estimatedBytes(EditAspect aspect, double seconds) const;
    // The expected file size of an edit of `seconds` made of these stretches, its captions
    // shown for `captionSeconds` of it, before its picture is measured. The encoder keeps
    // a quality, so its file follows the picture, which a source's facts tell only
    // roughly: its bits per pixel and frame, mapped to what the encoder writes for such a
    // picture, are scaled to the export's size and rate and weighted by how long the
    // source plays; a stretch whose source tells no rate counts as camera-like footage
    // (the estimate above). Without stretches, that estimate's picture. Captions and
    // sound as below. 0 for a length that is not finite and positive.
    std::int64_t estimatedBytes(EditAspect aspect, double seconds, const std::vector<ExportSourceStretch>& stretches,
                                double captionSeconds) const;
    // The expected file size of an edit of `seconds` whose picture was measured at
    // `pictureBytes` (YDVideoEditorCore's ExportPictureSample), its captions shown for
    // `captionSeconds`: the picture, what captions add over it (their lines and their pop
    // over a calm picture, next to nothing over a busy one, which they cover) and the
    // sound at its rate. 0 for a length that is not finite and positive.
    std::int64_t estimatedBytes(EditAspect aspect, double seconds, std::int64_t pictureBytes, double captionSeconds) const;

    static ExportSettings fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const ExportSettings&) const = default;
};

template <>
struct RawValues<ExportSettings::Resolution> {
    static constexpr std::array<std::string_view, 3> values{"p720", "p1080", "p2160"};
};

// "720p", "1080p", "4K".
QString title(ExportSettings::Resolution resolution);

// The pixel size of an edit of this aspect exported at a resolution; both sides even.
QSize renderSize(EditAspect aspect, ExportSettings::Resolution resolution);

} // namespace YDVideoEditModel
