#pragma once
// A reader for XML property lists: dictionaries become QVariantMap, arrays
// QVariantList, and strings, integers, reals, Booleans, data and dates their Qt types.

#include <optional>

#include <QByteArray>
#include <QVariant>

namespace YDNotifications {

// Dictionaries and arrays nest no deeper than this (the outermost is depth 1).
inline constexpr int maximumPropertyListDepth = 64;

// The value inside the <plist> element, or nothing when the text is not a well-formed
// property list or nests deeper than maximumPropertyListDepth.
std::optional<QVariant> parsePropertyList(const QByteArray& xml);

} // namespace YDNotifications
