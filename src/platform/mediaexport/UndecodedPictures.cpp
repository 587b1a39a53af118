/*
 * Replays the copy's keeping rule just behind the packets read: a packet's time waits in
 * `unsettled_` until the decoding time reaches it, then goes through the rule in time order and
 * may become `lastKept_`, against which the current packet is judged.
 */
#include "platform/mediaexport/UndecodedPictures.h"

#include <algorithm>

namespace mediaexport {

bool UndecodedPictures::leaveOut(const Packet& packet)
{
    if (stopped_)
        return false;
    if (!packet.time || !packet.decodingTime || *packet.time < *packet.decodingTime
        || (settledUpTo_ && *packet.time < *settledUpTo_) || unsettled_.size() >= kMostUnsettled) {
        stopped_ = true;
        unsettled_.clear();
        return false;
    }
    const double time = *packet.time;
    unsettled_.insert(std::max(time, 0.0));
    // The larger of the two, since a decoding time that steps back must not undo what is settled.
    settleUpTo(std::max(*packet.decodingTime, settledUpTo_.value_or(*packet.decodingTime)));
    // Kept at `time` (it settled as kept, or another picture there did): not left out.
    return packet.unreferenced && time > 0 && lastKept_ && *lastKept_ < time && !keeping_.keeps(lastKept_, time);
}

void UndecodedPictures::settleUpTo(double time)
{
    settledUpTo_ = time;
    while (!unsettled_.empty() && *unsettled_.begin() <= time) {
        const double next = *unsettled_.begin();
        unsettled_.erase(unsettled_.begin());
        if (keeping_.keeps(lastKept_, next))
            lastKept_ = next;
    }
}

} // namespace mediaexport
