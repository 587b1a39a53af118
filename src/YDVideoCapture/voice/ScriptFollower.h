#pragma once
// Keeps the teleprompter where the speaker is: the last words heard are aligned against
// a window of the script (a local alignment with a floor of zero, exact, prefix and
// near-miss matches scored, stop words never guessed at) and the cursor moves forward
// only when the match is convincing, and the further the step the stronger the match it
// takes: three points with two matches (one on a content word) for the next 4 words,
// 4.5 with three (two) further inside the window of 40 words ahead, and six with four
// (three) beyond it; past the next 4 words no rival place may come close either.
//
//   ScriptFollower follower{.script = words, .cursor = -1};
//   follower.follow({"hello", "there", "world"}, false);
//   teleprompter.follow(follower.script.words(), follower.cursor);
//
// A value; any thread.

#include "YDVideoCapture/teleprompter/ScriptWords.h"

#include <QString>

#include <vector>

namespace YDVideoCapture {

struct ScriptFollower {
    ScriptWords script;
    // Index of the last word the speaker is known to have reached; -1 for none.
    int cursor = -1;

    // Moves the cursor for the heard words (oldest first; only the newest 8 count);
    // `partial` tells that the last of them may still be incomplete.
    void follow(const std::vector<QString>& heard, bool partial);

    bool operator==(const ScriptFollower&) const = default;
};

} // namespace YDVideoCapture
