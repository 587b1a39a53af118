/*
 * Builds each sentence from whole translated patterns, with numbers and names filled in
 * afterwards. The counted phrases all go through count, which contents and deleteFolderMessage
 * reach by way of videoCount and folderCount.
 */
#include "Pellora/home/main/FolderTexts.h"

#include <QCoreApplication>

namespace Pellora::FolderTexts {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Pellora", text); }

// The plural text starts with a space because count joins it directly to the number: 3 gives "3
// videos", and 0 gives "0 videos".
QString videoCount(qint64 n) { return count(n, tr("1 video"), tr(" videos")); }
QString folderCount(qint64 n) { return count(n, tr("1 folder"), tr(" folders")); }

} // namespace

const QString& topLevelName()
{
    static const QString name = tr("Your videos");
    return name;
}

QString moveTitle(const QStringList& names)
{
    if (names.size() == 1)
        return tr("Move “%1”").arg(names.front());
    return tr("Move %1 videos").arg(names.size());
}

QString refusal(FolderMoveRefusal::Reason reason, const std::optional<QString>& folderName)
{
    switch (reason) {
    case FolderMoveRefusal::Reason::folderGone:
        return tr("That folder was deleted");
    // Leaves the switch for the two wordings below, with or without the folder's name. A deleted
    // folder is reported without using the name.
    case FolderMoveRefusal::Reason::insideItself:
        break;
    }
    if (folderName)
        return tr("Couldn’t move: %1 is inside it").arg(*folderName);
    return tr("Couldn’t move: that folder is inside it");
}

QString count(qint64 n, const QString& singular, const QString& pluralSuffix)
{
    if (n == 1)
        return singular;
    return QString::number(n) + pluralSuffix;
}

// Zero and negative counts are both left out, so (0, 2) gives "2 folders" with no separator.
std::optional<QString> contents(qint64 videos, qint64 folders)
{
    QStringList parts;
    if (videos >= 1)
        parts << videoCount(videos);
    if (folders >= 1)
        parts << folderCount(folders);
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

QString deleteFolderMessage(qint64 videos, qint64 folders, const QString& destination)
{
    if (videos <= 0 && folders <= 0)
        return tr("It’s empty. No videos are deleted.");
    // Once this case is handled, just one of the counts is positive, so the checks below can look
    // at one at a time and the last line is left with two or more folders.
    if (videos >= 1 && folders >= 1)
        return tr("Its %1 and %2 move to %3. No videos are deleted.")
            .arg(videoCount(videos), folderCount(folders), destination);
    if (videos == 1)
        return tr("Its 1 video moves to %1. No videos are deleted.").arg(destination);
    if (folders == 1)
        return tr("Its 1 folder moves to %1. No videos are deleted.").arg(destination);
    // The number is filled in before the destination, so a folder name that itself contains "%1"
    // or "%2" is not taken for a placeholder.
    if (videos >= 2)
        return tr("Its %1 videos move to %2. No videos are deleted.").arg(videos).arg(destination);
    return tr("Its %1 folders move to %2. No videos are deleted.").arg(folders).arg(destination);
}

} // namespace Pellora::FolderTexts
