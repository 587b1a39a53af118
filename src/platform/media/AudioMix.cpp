/*
 * Looks up a track's volume, with 1 before the first setting.
 */
#include "platform/media/AudioMix.h"

namespace media {

float AudioMixInputParameters::volumeAt(const MediaTime& time) const
{
    return volumes_.valueAt(time, 1.0f, blendLinearly);
}

} // namespace media
