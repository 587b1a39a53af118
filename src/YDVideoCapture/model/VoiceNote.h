#pragma once
// The note the camera screen shows after the voice-follow control was touched.
//
//   label->setText(text(VoiceNote::switched(true, true)));   // "Voice on · remembered"
//
// A plain value; any thread.

#include <QString>

namespace YDVideoCapture {

struct VoiceNote {
    enum class Kind { switched, gettingReady, unavailable };

    Kind kind = Kind::unavailable;
    // For `switched`: the voice follows now, and the choice is kept for the next screen.
    bool isOn = false;
    bool remembered = false;

    static VoiceNote switched(bool isOn, bool remembered) { return {Kind::switched, isOn, remembered}; }
    static VoiceNote gettingReady() { return {Kind::gettingReady}; }
    static VoiceNote unavailable() { return {Kind::unavailable}; }

    // "Voice on" or "Voice off" (with " · remembered"), "Getting voice follow ready…",
    // "Not available for this script".
    QString text() const;

    bool operator==(const VoiceNote&) const = default;
};

} // namespace YDVideoCapture
