#pragma once
// How many items each list of a service answer may hold, and the check that holds every
// decoded answer to them before anything of it is used. URLSessionTransport::compact()
// installs the check in the configuration every client is made with, so it runs for
// every call, where the answer was read (a worker thread for a long body). A screen
// builds a row or a view for each item of what a client hands it: a script of 20,000
// lines builds 20,000 line views however short each line is, so a list without a bound
// stalls the main thread long after the answer's size and texts passed their limits.
//
// A bound comes from the contract where it gives one (a batch's 4,000 emphasis marks,
// the 50 clips a words request names, an upload's 10,000 parts) or from the document
// limits the editor holds the same list to (500 clips, 20,000 words of a transcript),
// and otherwise from what the screen that shows the list lays out (a script's lines on a
// deck card, the dashboard's "Latest" group, a page of the history). Places are matched
// as the answer texts' are: each operation has its family's table, whose entries match at
// the end of a list's path (keys joined by ".", "*" for a member of a map or free JSON
// value) on whole keys, the first entry that matches winning; "" is the answer itself (a
// map keyed by id). A list no entry names gets `AnswerListBounds::members` when it is a
// map or sits inside a map or free JSON value, else `AnswerListBounds::other`.
//
// An answer with a longer list is refused whole as APIFailure::invalidResponse (the
// clients' malformed answer, which every screen shows as its failure) after one log line
// under "com.yarrowdune.vovuzu" / "answers" naming the operation, the place and the
// bound; the items of the long list are not looked at.
//
//   configuration.checkAnswerLists = &AnswerListLimits::check;
//
// Pure functions but for the log line; any thread.

#include "platform/apiclient/UniversalClient.h"

#include <QString>

#include <cstdint>
#include <span>
#include <string_view>

namespace RUZadedaDUR {

namespace AnswerListBounds {
// A typed list without a bound of its own: more than any screen lays out at once.
inline constexpr std::int64_t other = 1000;
// A map, or a list inside a map or free JSON value (metadata, an edit document): the
// longest list a document holds, a transcript's words.
inline constexpr std::int64_t members = 20000;
} // namespace AnswerListBounds

struct AnswerListLimit {
    std::string_view place; // the end of a path, on whole keys; "" the answer itself
    std::int64_t limit = 0;
};
using AnswerListTable = std::span<const AnswerListLimit>;

namespace AnswerListLimits {
// The table of an operation's family (empty for an operation no family names).
AnswerListTable table(const QString& operationID);
// The bound of a list at `place` of an answer to `operationID`, by the rules above.
std::int64_t limit(const QString& operationID, std::string_view place, bool isMembers);
// Logs and throws APIFailure::invalidResponse at the first list of `lists` over its bound.
void check(const QString& operationID, const apiclient::AnswerLists& lists);
} // namespace AnswerListLimits

} // namespace RUZadedaDUR
