#pragma once
// The wording about folders and moves that the home screen and the move sheet share:
// the top level's name, a move's title, why a folder move was refused, the counts of a
// folder's contents and what deleting a folder does. English is the translation key.
//
//   row.subtitle = FolderTexts::contents(videoCount, folderCount).value_or(QString());
//   prompt.message = FolderTexts::deleteFolderMessage(3, 0, FolderTexts::topLevelName());
//
// Main thread (the texts follow the installed translators).

#include "Pellora/common/library-seam/LibraryClientProtocol.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace Pellora::FolderTexts {

// "Your videos", translated once and kept for the life of the process.
const QString& topLevelName();

// One name: Move “name”; any other number n: "Move n videos". An empty name stands for
// an item the library no longer holds.
QString moveTitle(const QStringList& names);

// Why the service refused to move something into a folder.
QString refusal(FolderMoveRefusal::Reason reason, const std::optional<QString>& folderName);

// `singular` for one ("1 video"), otherwise the count followed by `pluralSuffix`.
QString count(qint64 n, const QString& singular, const QString& pluralSuffix);

// "3 videos · 1 folder": the counts that are not zero; none when both are.
std::optional<QString> contents(qint64 videos, qint64 folders);

// What deleting a folder does: its contents move to `destination`, no video is deleted.
QString deleteFolderMessage(qint64 videos, qint64 folders, const QString& destination);

} // namespace Pellora::FolderTexts
