#pragma once
// Finding the stand-in service for `pellora --stand-in`: the origin a running
// `pellora-stand-in` recorded in the user's runtime folder when something still answers
// there, else a new one started from beside the application (the stand-in profile's
// folders are wiped first, so every new stand-in begins with a fresh profile). Main
// thread; blocks for at most a few seconds while a new stand-in comes up.

#include <QString>
#include <QUrl>

#include <optional>

namespace Pellora::StandInService {

// "<runtime folder>/pellora-stand-in.origin"
QString originFile();
// The program's name beside the application.
inline const QString programName = QStringLiteral("pellora-stand-in");

// Writes the origin (0600) for later launches to reuse.
bool recordOrigin(const QUrl& origin);
// The recorded origin when it is a loopback origin that accepts a connection.
std::optional<QUrl> runningOrigin();
std::optional<QUrl> reuseOrStart(const QString& applicationFolder);

QString unavailableText();

} // namespace Pellora::StandInService
