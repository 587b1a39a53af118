#pragma once
// The feature gates a stand-in run turns on, kept in the feature-flag file of the
// stand-in profile (the local flag service reads it; the flag client starts with a
// local key). A gate the file already names keeps its value, so a test or a person can
// switch one off there; gates added to the list later join the file as on.
//
//   if (launch.usesStandIn()) StandInGates::keep(featureflags::JsonFileValueFetcher::configuredPath());
//
// Any thread; keep() writes the file atomically, user-only.

#include "platform/featureflags/FeatureFlagService.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace Pellora::StandInGates {

// The gates on in stand-in mode, in the order they are written.
const std::vector<QString>& on();
// The flag client's key in stand-in mode.
inline const QString localKey = QStringLiteral("stand-in-local");

// A flag file's text with every gate of on() that it does not name added as true;
// unreadable or absent text gives a file of those gates alone.
QByteArray merged(const QByteArray& existing);
// The largest flag file read: the flag service's own bound.
inline constexpr qsizetype maximumFileBytes = featureflags::JsonFileValueFetcher::maximumFileBytes;
// Makes or completes the file at `path`; false when it cannot be written.
bool keep(const QString& path);

// The build settings with the local key in place of the build's flag key.
std::optional<QVariant> setting(const QString& key);

} // namespace Pellora::StandInGates
