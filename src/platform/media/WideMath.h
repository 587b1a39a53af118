#pragma once
// 128-bit integer arithmetic that media time's exact rounding rests on.

namespace media {

using Wide = __int128;

// n / d rounded to the nearest integer, halves away from zero; d > 0.
inline Wide divideRounded(Wide n, Wide d)
{
    Wide q = n / d;
    Wide r = n % d;
    if (r < 0)
        r = -r;
    if (2 * r >= d)
        q += n < 0 ? -1 : 1;
    return q;
}

namespace detail {
using media::divideRounded;
using media::Wide;
} // namespace detail

} // namespace media
