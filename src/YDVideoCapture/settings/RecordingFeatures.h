#pragma once
// Which controls and behaviours the camera screen offers, as an option set over an
// unsigned 32-bit value (bits 2, 6, 7 and 10 carry no option).
//
//   RecordingFeatures features = RecordingFeatures::all.subtracting(RecordingFeatures::voiceFollow);
//   if (features.contains(RecordingFeatures::teleprompter)) ...
//
// A plain value; any thread.

#include <cstdint>

namespace YDVideoCapture {

struct RecordingFeatures {
    std::uint32_t rawValue = 0;

    constexpr RecordingFeatures() = default;
    constexpr explicit RecordingFeatures(std::uint32_t raw) : rawValue(raw) {}

    // Flipping between cameras (the rail's flip button, a double tap on the preview).
    static const RecordingFeatures flip;
    static const RecordingFeatures torch;
    // Pinching the preview and sliding up while holding the record button.
    static const RecordingFeatures zoom;
    static const RecordingFeatures countdown;
    static const RecordingFeatures grid;
    // Playing the last take again.
    static const RecordingFeatures rewatch;
    // Starting over and deleting the last take.
    static const RecordingFeatures deleteTakes;
    static const RecordingFeatures teleprompter;
    // Choosing a recording length, and stopping a take at its limit.
    static const RecordingFeatures lengths;
    // The teleprompter following the speaker's voice (only together with the teleprompter).
    static const RecordingFeatures voiceFollow;
    // The quality badge, with the picked resolution kept between screens.
    static const RecordingFeatures quality;
    static const RecordingFeatures safeZone;
    // Every option above: 0xFB3B.
    static const RecordingFeatures all;

    // Every option of `other` is in this set (an empty `other` is always contained).
    constexpr bool contains(RecordingFeatures other) const { return (rawValue & other.rawValue) == other.rawValue; }
    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr RecordingFeatures subtracting(RecordingFeatures other) const
    {
        return RecordingFeatures(rawValue & ~other.rawValue);
    }
    constexpr void insert(RecordingFeatures other) { rawValue |= other.rawValue; }
    constexpr void remove(RecordingFeatures other) { rawValue &= ~other.rawValue; }

    friend constexpr RecordingFeatures operator|(RecordingFeatures a, RecordingFeatures b)
    {
        return RecordingFeatures(a.rawValue | b.rawValue);
    }
    friend constexpr RecordingFeatures operator&(RecordingFeatures a, RecordingFeatures b)
    {
        return RecordingFeatures(a.rawValue & b.rawValue);
    }
    constexpr bool operator==(const RecordingFeatures&) const = default;
};

inline constexpr RecordingFeatures RecordingFeatures::flip{1u << 0};
inline constexpr RecordingFeatures RecordingFeatures::torch{1u << 1};
inline constexpr RecordingFeatures RecordingFeatures::zoom{1u << 3};
inline constexpr RecordingFeatures RecordingFeatures::countdown{1u << 4};
inline constexpr RecordingFeatures RecordingFeatures::grid{1u << 5};
inline constexpr RecordingFeatures RecordingFeatures::rewatch{1u << 8};
inline constexpr RecordingFeatures RecordingFeatures::deleteTakes{1u << 9};
inline constexpr RecordingFeatures RecordingFeatures::teleprompter{1u << 11};
inline constexpr RecordingFeatures RecordingFeatures::lengths{1u << 12};
inline constexpr RecordingFeatures RecordingFeatures::voiceFollow{1u << 13};
inline constexpr RecordingFeatures RecordingFeatures::quality{1u << 14};
inline constexpr RecordingFeatures RecordingFeatures::safeZone{1u << 15};
inline constexpr RecordingFeatures RecordingFeatures::all{0xFB3Bu};

} // namespace YDVideoCapture
