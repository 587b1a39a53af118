/*
 * Builds the user's lines for one intake in a fixed order, one kind of outcome after another, then
 * cuts the list to its limit. The cut takes lines from the end, so the order of the blocks is
 * their rank. An outcome with a zero count or an empty list adds nothing, so a receipt without
 * such outcomes gives an empty list.
 */
#include "Pellora/intake/IntakeReceipt.h"

#include "platform/format/ShownNames.h"
#include "platform/runtime/LongestTake.h"

#include <set>

#include <QCoreApplication>
#include <QLocale>

namespace Pellora {

namespace {

QString receiptText(const char* text) { return QCoreApplication::translate("Pellora", text); }

constexpr std::size_t maximumNotes = 3;

} // namespace

QStringList IntakeReceipt::notes() const
{
    QStringList lines;
    if (leftOut.tooMany)
        lines << receiptText("That’s %1 videos. Drop %2 or fewer at a time.").arg(*leftOut.tooMany).arg(maximumDropTakes);
    // The set merges equal messages: three videos that failed with the same text give one line.
    // The lines come out sorted by text, not by video name.
    std::set<QString> messages;
    for (const auto& [name, message] : unmade)
        messages.insert(message);
    for (const QString& message : messages)
        lines << message;
    if (unreadable.size() == 1)
        lines << receiptText("Couldn’t read %1.").arg(format::shownName(unreadable.front()));
    else if (unreadable.size() > 1)
        lines << receiptText("Couldn’t read %1 videos.").arg(unreadable.size());
    // Whole hours, with any rest dropped: a limit of 7200 seconds shows as 2.
    const int hours = int(runtime::longestTakeSeconds / 3600);
    if (tooLong.size() == 1)
        lines << receiptText("%1 is longer than %2 hours.").arg(format::shownName(tooLong.front())).arg(hours);
    else if (tooLong.size() > 1)
        lines << receiptText("%1 videos are longer than %2 hours.").arg(tooLong.size()).arg(hours);
    if (notInPlace > 0)
        lines << receiptText("Drag videos from your file manager to upload them.");
    if (leftOut.unopenedFolders.size() == 1)
        lines << receiptText("Couldn’t open “%1”.").arg(format::shownName(leftOut.unopenedFolders.front()));
    else if (leftOut.unopenedFolders.size() > 1)
        lines << receiptText("Couldn’t open %1 folders.").arg(leftOut.unopenedFolders.size());
    if (leftOut.emptyFolders.size() == 1)
        lines << receiptText("“%1” has no videos.").arg(format::shownName(leftOut.emptyFolders.front()));
    else if (leftOut.emptyFolders.size() > 1)
        lines << receiptText("%1 folders have no videos.").arg(leftOut.emptyFolders.size());
    if (leftOut.notMovies == 1)
        lines << receiptText("Left out 1 file that isn’t a video.");
    else if (leftOut.notMovies > 1)
        lines << receiptText("Left out %1 files that aren’t videos.").arg(leftOut.notMovies);
    if (alreadyThere == 1)
        lines << receiptText("1 take was already in this video.");
    else if (alreadyThere > 1)
        lines << receiptText("%1 takes were already in this video.").arg(alreadyThere);
    // One line per folder here, not one count for them all, so several such folders can use up the
    // remaining places.
    for (const QString& name : leftOut.stoppedEarly)
        lines << receiptText("Tovo AI looked at the first %1 files in “%2”.")
                     .arg(QLocale().toString(qlonglong(walkLimit)), format::shownName(name));
    if (failed == 1)
        lines << receiptText("1 take couldn’t start. Try again.");
    else if (failed > 1)
        lines << receiptText("%1 takes couldn’t start. Try again.").arg(failed);
    // Example: too many videos, two different failure messages and one unreadable file make four
    // lines, and the unreadable file's line is the one removed.
    while (std::size_t(lines.size()) > maximumNotes)
        lines.removeLast();
    return lines;
}

} // namespace Pellora
