#pragma once
// The longest take the application takes, and what follows from it. Every reader of a
// take's sound bounds its timeline by `longestTakeSeconds`, and every list of a take's
// words (a transcript in an edit, the words the service sends for a clip) by
// `longestTakeWords`, so that a take within the one bound is never refused by another.
// Constants; any thread.

#include <cstdint>

namespace runtime {

// Six hours.
inline constexpr std::int64_t longestTakeSeconds = 6 * 3600;
// A fast pace held for the whole take (180 words a minute; a normal pace is 130 to 150).
inline constexpr std::int64_t fastestWordsPerSecond = 3;
// The words of the longest take spoken at that pace: 64,800.
inline constexpr std::int64_t longestTakeWords = longestTakeSeconds * fastestWordsPerSecond;

} // namespace runtime
