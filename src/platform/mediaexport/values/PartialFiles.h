#pragma once
// The hidden files an export writes its movie into before renaming it to its
// destination: ".<base>-<16 hex digits>.partial.<mov|mp4>" beside the destination, the
// base the destination's name without its extension, shortened whole characters at a
// time until the name fits the folder. An export holds its own locked while it writes,
// so a partial file that nobody holds was left by an export that was killed.
//
//   const QString base = PartialFiles::baseFor(destination, QStringLiteral("mp4"));
//   PartialFiles::removeLeft(folder, std::chrono::seconds(10)); // what killed exports left
//   PartialFiles::removeLeftOf(destination);                    // of one destination, any age
//
// Any thread. Removing opens only regular files at their names (no links followed), takes
// a file only while nobody holds it, and ignores every failure.

#include <QString>

#include <chrono>

namespace mediaexport::PartialFiles {

// The base name the partial files of `destination` carry, for a container of that
// extension ("mov" or "mp4").
QString baseFor(const QString& destination, const QString& extension);

// Removes the partial files in `folder` that nobody holds and that were last written at
// least `age` ago.
void removeLeft(const QString& folder, std::chrono::seconds age);

// Removes the partial files of exports to `destination` that nobody holds, whatever their
// age: an export to it that was taken up again, or whose job goes, leaves none behind.
void removeLeftOf(const QString& destination);

} // namespace mediaexport::PartialFiles
