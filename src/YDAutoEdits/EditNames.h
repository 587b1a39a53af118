#pragma once
// The names the application makes for edits: trimmed of white space at both ends and
// at most `editNameLimit` user-perceived characters; batch names numbered, duplicates
// named as copies until free, new-hook copies carrying their hook letter.
//
//   numberedName("Intro", 2)                    // "Intro 2"
//   copyName("Intro", {"Intro copy"})           // "Intro copy 2"
//   hookCopyName("Intro · Hook B", "C")         // "Intro · Hook C"
//
// Pure functions; any thread. Lengths count grapheme clusters; a cut never splits one.

#include <QSet>
#include <QString>

namespace YDAutoEdits {

inline constexpr int editNameLimit = 200;

// Trimmed, cut to the limit, trimmed again (possibly empty).
QString cleanedEditName(const QString& name);
// The cleaned name, cut to leave room, with " <number>" at its end.
QString numberedName(const QString& name, long long number);
// The first of "<base> copy", "<base> copy 2", ... not among `namesInUse` (canonically
// equivalent names count as the same) nor equal to the copied name itself; the base
// is the name without an earlier " copy" or " copy <n>" ending.
QString copyName(const QString& name, const QSet<QString>& namesInUse);
// The cleaned name without an earlier " · Hook <capitals>" ending, cut to leave room,
// with " · Hook <letter>" at its end.
QString hookCopyName(const QString& name, const QString& letter);

} // namespace YDAutoEdits
