#pragma once
// Keeping a damaged state file instead of losing it: the file at a path gets the name
// "<path>.damaged-<UTC time>" ("-2", "-3", ... when that is taken), never replacing
// another kept file, so that whoever writes the path next loses nothing.
//
//   if (auto kept = runtime::keepAside(path, runtime::KeepAside::move))
//       log.notice("Kept {} as {}", path, *kept);
//
// Any thread.

#include <optional>

#include <QString>

namespace runtime {

enum class KeepAside {
    // The file leaves the path.
    move,
    // The kept name is a second name of the same file, which stays at the path until a
    // new one replaces it atomically (moved instead on a file system without links).
    link,
};

// The kept name; none when nothing is at the path or a folder is (a folder is left where
// it is). Throws std::system_error (the errno, or EEXIST when no free name is found)
// when the file cannot be kept.
std::optional<QString> keepAside(const QString& path, KeepAside how);

} // namespace runtime
