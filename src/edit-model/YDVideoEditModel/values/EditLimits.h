#pragma once
// The limits every project is held to: item counts and text lengths (checked by the
// validation), the ranges the readers clamp numbers into, and the time tolerance of the
// edit operations. A transcript holds the words of the longest take the application
// takes, so the edit of any take it took opens.

#include "platform/runtime/LongestTake.h"

namespace YDVideoEditModel {

template <typename T>
struct ClosedRange {
    T lowerBound;
    T upperBound;

    // A value at or below the lower bound becomes it, then one above the upper bound
    // becomes that (so -0 and NaN behave the same everywhere in the document).
    constexpr T clamp(T value) const
    {
        if (value <= lowerBound)
            return lowerBound;
        if (value > upperBound)
            return upperBound;
        return value;
    }
    constexpr bool contains(T value) const { return value >= lowerBound && value <= upperBound; }

    constexpr bool operator==(const ClosedRange&) const = default;
};

struct EditLimits {
    EditLimits() = delete;

    static constexpr int maxClips = 500;
    static constexpr int maxAudioItems = 50;
    static constexpr int maxTexts = 100;
    static constexpr int maxImages = 50;
    static constexpr int maxVideos = 20;
    static constexpr int maxTrack = 150;
    static constexpr int maxLines = 2000;
    static constexpr int maxLinePieces = 100;
    static constexpr int maxTranscripts = 200;
    static constexpr int maxTranscriptWords = int(runtime::longestTakeWords);
    static constexpr int maxWordCharacters = 100;
    static constexpr int maxTextCharacters = 500;
    static constexpr int maxAskedCharacters = 200;
    static constexpr double minSourceSeconds = 0.05;
    static constexpr ClosedRange<double> speedRange{0.25, 4};
    static constexpr ClosedRange<double> volumeRange{0, 2};
    static constexpr ClosedRange<double> audioLeadTailRange{0, 2};
    static constexpr ClosedRange<double> zoomRange{1, 4};
    static constexpr ClosedRange<double> denoiseRange{0, 1};
    static constexpr ClosedRange<double> captionSizeRange{0.5, 3};
    static constexpr ClosedRange<double> captionWidthRange{0.3, 1};
    static constexpr ClosedRange<double> letterSpacingRange{-0.1, 0.5};
    static constexpr ClosedRange<double> lineHeightRange{0.8, 2};
    static constexpr ClosedRange<double> strokeWidthRange{0, 0.3};
    static constexpr ClosedRange<double> shadowOffsetRange{-1, 1};
    static constexpr ClosedRange<double> activeScaleRange{1, 2};
    static constexpr ClosedRange<int> pacingWordsRange{1, 12};
    static constexpr ClosedRange<int> pacingCharactersRange{8, 60};
    static constexpr ClosedRange<int> pacingLinesRange{1, 2};
    static constexpr ClosedRange<double> unitRange{0, 1};
    static constexpr ClosedRange<double> textSizeRange{0.25, 4};
    static constexpr ClosedRange<double> pictureWidthRange{0.05, 1};
    static constexpr int maxKeyframes = 50;
    static constexpr ClosedRange<double> cropRange{0, 0.9};
    static constexpr ClosedRange<double> timeRange{0, 1000000};
    static constexpr double timeTolerance = 0.000001;
};

} // namespace YDVideoEditModel
