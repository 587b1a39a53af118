#pragma once
// A reader for XML property lists: dictionaries become QVariantMap, arrays
// QVariantList, and strings, integers, reals, Booleans, data and dates their Qt types.

#include <optional>

#include <QByteArray>
#include <QVariant>

namespace YDNotifications {

// The value inside the <plist> element, or nothing when the text is not a well-formed
// property list.
std::optional<QVariant> parsePropertyList(const QByteArray& xml);

} // namespace YDNotifications
