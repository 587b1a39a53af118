/*
 * Turns the plain relink values into the sentences the sheet shows. Each function picks a whole
 * sentence by case, with separate singular and plural forms where the count changes the wording,
 * so translators never get fragments. Drive and folder names pass through format::shownName before
 * they are inserted.
 */
#include "Pellora/relink/RelinkValues.h"

#include "Pellora/services/plain/FolderListing.h"
#include "Pellora/services/ListTexts.h"
#include "platform/format/ShownNames.h"

#include <algorithm>

#include <QCoreApplication>
#include <QLocale>

namespace Pellora {

namespace {

QString relinkText(const char* text) { return QCoreApplication::translate("Pellora", text); }

} // namespace

QString text(const RelinkPromptBody& body)
{
    // Only the presence of a name is tested, so an empty but present name still gives the drive
    // text.
    if (body.driveNotConnected)
        return relinkText("The original files are on “%1”, which isn’t connected. Connect it, or choose the folder "
                          "they’re in now.")
            .arg(format::shownName(*body.driveNotConnected));
    return relinkText("This video was uploaded from the web as a 720p copy. Choose the folder with the original "
                      "files and Tovo AI will match them.");
}

std::optional<QString> MatchedRow::Kind::problem() const
{
    switch (kind) {
    case Case::onDrive:
        return relinkText("On “%1”, which isn’t connected").arg(format::shownName(volumeName));
    case Case::found:
        return std::nullopt;
    case Case::notInFolder:
        return relinkText("Not in this folder");
    case Case::notThisTake:
        return relinkText("That file isn’t this take");
    case Case::noDetails:
        return relinkText("No file details recorded");
    }
    return std::nullopt;
}

std::optional<QString> MatchedRow::Kind::detail() const
{
    if (kind != Case::found)
        return std::nullopt;
    QStringList parts;
    // A short side of 2160 reads "4K"; any other value is printed as it is, such as 1080 as
    // "1080p".
    if (shortSide)
        parts << (*shortSide == 2160 ? QStringLiteral("4K") : QStringLiteral("%1p").arg(*shortSide));
    if (seconds)
        parts << durationText(*seconds);
    // With neither fact known the answer is none rather than an empty string, so callers can test
    // for it.
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

// The order of the checks matters: 0 of 0 reads "No takes", 1 of 3 reads "1 of 3 takes", and the
// singular is reached only for 1 of 1. The two- and three-argument arg() calls substitute in one
// pass, so a folder name containing "%2" is left alone.
QString MatchedSummary::title() const
{
    const QString folderName = format::shownName(this->folderName);
    if (found == 0)
        return relinkText("No takes found in “%1”").arg(folderName);
    if (found != findable)
        return relinkText("%1 of %2 takes found in “%3”").arg(QString::number(found), QString::number(findable), folderName);
    if (found == 1)
        return relinkText("1 take found in “%1”").arg(folderName);
    return relinkText("All %1 takes found in “%2”").arg(QString::number(found), folderName);
}

QString MatchedSummary::detail() const
{
    // Clamped so that found above findable counts as nothing left.
    const std::int64_t left = std::max<std::int64_t>(findable - found, 0);
    QStringList sentences;
    if (found == 0)
        sentences << relinkText("Choose the folder the original files are in.");
    else if (left == 1)
        sentences << relinkText("The 1 it couldn’t find exports at 720p unless you find it.");
    else if (left >= 2)
        sentences << relinkText("The %1 it couldn’t find export at 720p unless you find them.").arg(left);
    // Added to the sentence above, if there is one. With 2 found of 3 and withoutFacts 2, both the
    // "The 1 it couldn’t find" and "2 takes have no file details" sentences appear; full quality
    // is claimed only when nothing else was said.
    if (withoutFacts == 1)
        sentences << relinkText("1 take has no file details recorded, so it stays 720p.");
    else if (withoutFacts >= 2)
        sentences << relinkText("%1 takes have no file details recorded, so they stay 720p.").arg(withoutFacts);
    else if (sentences.isEmpty())
        sentences << relinkText("This video exports at full quality.");
    return sentences.join(QLatin1Char(' '));
}

QString MatchedSummary::moreFoundText(std::int64_t count)
{
    return relinkText("%1 more found").arg(count);
}

QString MatchedSummary::stoppedEarlyText()
{
    // QLocale writes the number with the locale's digit grouping, which a plain arg(number) would
    // not.
    return relinkText("Tovo AI looked at the first %1 files. Choose the folder the takes are in.")
        .arg(QLocale().toString(qlonglong(walkLimit)));
}

} // namespace Pellora
