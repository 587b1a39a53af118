#pragma once
// How many items each list of a service answer may hold, and the check that holds every
// decoded answer to them before anything of it is used. URLSessionTransport::compact()
// installs the check in the configuration every client is made with, so it runs for
// every call, where the answer was read (a worker thread for a long body).
//
// A defensive bound must never turn a working account into a broken screen, so a bound
// is one of three kinds (README.md says each one and why):
// - a list whose length itself says the answer is malformed: more than the contract or
//   the request allows (a batch's 4,000 emphasis marks, the 50 clips a words request
//   names, an upload's 10,000 parts), than the document limits the editor holds the same
//   list to (500 clips, the 64,800 words of the longest take), or than any real record
//   of its kind holds (a script's 200 lines); a longer one refuses the answer whole;
// - a page whose size the service chooses, or a list of a whole library: bounded only
//   far above anything real (`AnswerListBounds::service`), since such answers are read
//   off the main thread and their screens build only the rows they show;
// - a list a screen shows only the head of (the dashboard's latest activity, the promo
//   scripts): cut to what it shows (`AnswerListLimit::Past::cut`), the answer kept.
//
// Places are matched as the answer texts' are: each operation has its family's table,
// whose entries match at the end of a list's path (keys joined by ".", "*" for a member
// of a map or free JSON value) on whole keys, the first entry that matches winning; ""
// is the answer itself (a map keyed by id). A list no entry names gets
// `AnswerListBounds::members` when it is a map or sits inside a map or free JSON value,
// else `AnswerListBounds::other`.
//
// An answer with a list past a bound that refuses is refused whole as
// APIFailure::unreadable (the clients' malformed answer, which every screen shows as its
// failure: an answer that cannot be read) after one log line under "com.yarrowdune.vovuzu" / "answers" naming
// the operation, the place and the bound; the items of the long list are not looked at.
// A list past a bound that cuts keeps its first items, after one log line there naming
// the operation, the place, its length and what is kept.
//
//   configuration.checkAnswerLists = &AnswerListLimits::check;
//
// Pure functions but for the log lines; any thread.

#include "platform/apiclient/UniversalClient.h"
#include "platform/runtime/LongestTake.h"

#include <QString>

#include <cstdint>
#include <span>
#include <string_view>

namespace RUZadedaDUR {

namespace AnswerListBounds {
// A typed list without a bound of its own: more than any screen lays out at once.
inline constexpr std::int64_t other = 1000;
// A map, or a list inside a map or free JSON value (metadata, an edit document): the
// longest list a document holds, the words of the longest take.
inline constexpr std::int64_t members = runtime::longestTakeWords;
// A page whose size the service chooses, or a whole library: far above any real one (the
// service's pages hold tens of items, the largest libraries a few thousand); the answers'
// size ceilings stop all but the smallest items first.
inline constexpr std::int64_t service = 100000;
} // namespace AnswerListBounds

struct AnswerListLimit {
    // What a list past its bound does to its answer.
    enum class Past { refused, cut };

    std::string_view place; // the end of a path, on whole keys; "" the answer itself
    std::int64_t limit = 0;
    Past past = Past::refused;

    bool operator==(const AnswerListLimit&) const = default;
};
using AnswerListTable = std::span<const AnswerListLimit>;

namespace AnswerListLimits {
// The table of an operation's family (empty for an operation no family names).
AnswerListTable table(const QString& operationID);
// The bound of a list at `place` of an answer to `operationID`, by the rules above: the
// table's entry, or the common bound (which refuses) with `place` as given.
AnswerListLimit bound(const QString& operationID, std::string_view place, bool isMembers);
// Cuts each list of `lists` past a bound that cuts to its bound, logging one line for
// each; logs and throws APIFailure::unreadable at the first list past a bound that
// refuses.
void check(const QString& operationID, const apiclient::AnswerLists& lists);
} // namespace AnswerListLimits

} // namespace RUZadedaDUR
