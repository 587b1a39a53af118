#pragma once
// The file form of a defaults suite: one JSON object of key to value, where Booleans,
// integers, doubles and text are plain JSON and the other types are tagged objects
// ({"$data": base64}, {"$date": ISO 8601}, {"$json": document}).
//
//   QByteArray bytes = defaults::writeSuiteFile(values);
//   defaults::SuiteFileContents read = defaults::readSuiteFile(bytes); // read.values == values
//
// Reading is lenient because the file is outside data that a crash, a full disk or a
// hand edit may have damaged: every member that reads is kept, a damaged member is
// skipped, and a file cut short keeps the members before the cut. `damaged` says that
// something was skipped, so the store can keep the file aside before replacing it.
// Pure functions; any thread.

#include "platform/defaults/Defaults.h"

#include <cstdint>
#include <map>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace defaults {

// Deeper nesting than this in one value counts as damage, so no reader of the value
// recurses without bound.
inline constexpr int kMaxSuiteValueDepth = 512;
// A larger file is read only up to this size, as if it were cut short there.
inline constexpr std::int64_t kMaxSuiteFileBytes = 16 * 1024 * 1024;

struct SuiteFileContents {
    std::map<QString, Value> values;
    // Something in the file was not a member this store writes, or the file was cut short.
    bool damaged = false;
};

SuiteFileContents readSuiteFile(QByteArrayView bytes);
// Pretty-printed, keys in ascending order.
QByteArray writeSuiteFile(const std::map<QString, Value>& values);

} // namespace defaults
