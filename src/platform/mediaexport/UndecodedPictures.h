#pragma once
// Which of the pictures a working copy leaves out need never be decoded. A copy keeps
// pictures in time order by its rule (PictureKeeping.h); of a 60 fps take the preview's
// copy keeps every other one, yet decoding
// all of them was most of the copy's time. A picture nothing refers to, which the copy
// will leave out, can stay out of the decoder: the pictures kept decode as before.
//
// Packets come in decoding order while the keeping goes in time order, so this follows
// the keeping as far as the packets read so far settle it: a packet's time is never
// before the decoding time of one read before it, so every picture up to the latest
// decoding time read is known. A picture is left out when the rule would not keep it after
// the last picture kept among those, and it lies after that one: whatever comes between is
// then left out as well (the rule keeps nothing between two pictures it would not keep). A packet without both times, a time before one already settled or
// more pictures unsettled than any reordering holds stop the leaving out for good: the
// copy then decodes every picture, as without this.
//
//   UndecodedPictures undecoded({.leastGap = 0.015, .slotsASecond = 30});
//   if (undecoded.leaveOut({.time = t, .decodingTime = d, .unreferenced = true})) { /* skip */ }
//
// One reader's, on its thread. Times are seconds on the take's timeline; a picture before
// zero counts as at zero (a copy shows the last of those from zero) and is never left out.

#include "platform/mediaexport/PictureKeeping.h"

#include <cstddef>
#include <optional>
#include <set>

namespace mediaexport {

class UndecodedPictures {
public:
    struct Packet {
        std::optional<double> time;
        std::optional<double> decodingTime;
        bool unreferenced = false; // nothing refers to its picture
    };

    explicit UndecodedPictures(PictureKeeping keeping) : keeping_(keeping) {}

    // Each packet of the stream in the order read, each once: true when its picture is
    // one the copy leaves out and nothing refers to it.
    bool leaveOut(const Packet& packet);

    // The copy kept a picture this left out (its reading went otherwise, as around a
    // damaged picture): nothing more is left out.
    void stop() { stopped_ = true; }

private:
    // More pictures than this waiting for an earlier one is no reordering of a real stream.
    static constexpr std::size_t kMostUnsettled = 64;

    void settleUpTo(double time);

    PictureKeeping keeping_;
    bool stopped_ = false;
    std::optional<double> settledUpTo_;
    std::optional<double> lastKept_;
    std::multiset<double> unsettled_;
};

} // namespace mediaexport
