/*
 * Saves a finished export into the destination folder under a name made from the video's title.
 * `save` makes the folder if needed, cleans the title, then tries numbered names until a move
 * succeeds without replacing a file. `prepare` does only the folder step and reports failure as
 * false, while `save` throws it to its caller.
 */
#include "Pellora/intake/MoviesFolderDestination.h"

#include "platform/files/MoveNoReplace.h"
#include "platform/format/ShownNames.h"
#include "platform/runtime/Logger.h"

#include <cerrno>
#include <system_error>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Pellora {

namespace {

const runtime::Logger& exportsLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("exports"));
    return log;
}

// Counted in UTF-8 bytes and for the title part only: the number and the extension are added after
// the cut.
constexpr int maximumNameBytes = 200;
constexpr int namesTried = 10'000;

QString trimmed(QString text)
{
    // Dots go as well as spaces, since a leading dot would hide the file on Unix systems. Inner
    // ones stay: " .Day 1.5. " becomes "Day 1.5".
    const auto isTrimmed = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('.'); };
    qsizetype start = 0;
    while (start < text.size() && isTrimmed(text[start]))
        ++start;
    qsizetype end = text.size();
    while (end > start && isTrimmed(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Creates the folder; throws the failure.
void makeFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return;
    // Missing parent folders are made too. The second check makes sure that what is at the path
    // now really is a folder.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        // Qt reports only success or failure, so the reason is taken from errno. Callers set it to
        // 0 first, or an older error could be reported; if it is still 0, access denied stands in.
        const int error = errno != 0 ? errno : EACCES;
        throw std::system_error(error, std::generic_category(), "Couldn't make the exports folder");
    }
}

} // namespace

QString MoviesFolderDestination::placeName() const { return QCoreApplication::translate("Pellora", "Videos"); }

QString MoviesFolderDestination::footnote() const
{
    return QCoreApplication::translate("Pellora", "Videos you saved to the Videos folder stay there.");
}

QString MoviesFolderDestination::refusalText(const QString&) const
{
    return QCoreApplication::translate("Pellora", "Couldn’t make the Tovo AI folder in Videos.");
}

runtime::Task<bool> MoviesFolderDestination::prepare()
{
    try {
        errno = 0;
        makeFolder(folder_);
        co_return true;
    } catch (const std::system_error& error) {
        exportsLog().error("Couldn't make the exports folder: {}", runtime::priv(QString::fromUtf8(error.what())));
        co_return false;
    }
}

QString MoviesFolderDestination::baseName(const QString& title)
{
    QString cleaned;
    for (const char32_t scalar : title.toUcs4()) {
        // A slash would split the name into folders. Example: "Day 1/2: fun" becomes "Day 1-2-
        // fun".
        if (scalar == U'/' || scalar == U':') {
            cleaned += QLatin1Char('-');
            continue;
        }
        // Dropped without a space, as these characters only change the direction in which the name
        // is displayed.
        if (format::isBidirectionalControl(scalar))
            continue;
        const QChar::Category category = QChar::category(scalar);
        // Turned into spaces so that words stay apart; the split and join below then reduce each
        // run to one space, and "A", two line breaks and "B" give "A B".
        if (category == QChar::Separator_Line || category == QChar::Separator_Paragraph || category == QChar::Other_Control) {
            cleaned += QLatin1Char(' ');
            continue;
        }
        cleaned += QString::fromUcs4(&scalar, 1);
    }
    QString name = trimmed(cleaned.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' ')));
    // Whole characters only: a surrogate pair stays together.
    QString cut;
    int bytes = 0;
    for (const char32_t scalar : name.toUcs4()) {
        const QString character = QString::fromUcs4(&scalar, 1);
        const int length = int(character.toUtf8().size());
        // Stops before the character that would pass the limit: 100 two-byte letters fit, the next
        // one does not.
        if (bytes + length > maximumNameBytes)
            break;
        bytes += length;
        cut += character;
    }
    // Trimmed again because the cut can leave a space or dot at the end. An empty title, or one of
    // dots only, gets the fixed name.
    name = trimmed(cut);
    return name.isEmpty() ? QStringLiteral("Tovo AI video") : name;
}

runtime::Task<YDExports::SavedExport> MoviesFolderDestination::save(QUrl file, QString title)
{
    errno = 0;
    makeFolder(folder_);
    const QString base = baseName(title);
    // Only the last suffix counts: "clip.final.mov" gives "mov".
    QString extension = QFileInfo(file.toLocalFile()).suffix();
    if (extension.isEmpty())
        extension = QStringLiteral("mp4");
    // The first try has no number: "Trip", then "Trip 2", "Trip 3" and so on. The move itself
    // finds out whether a name is taken, so no file can slip in between a check and the move.
    for (int attempt = 1; attempt <= namesTried; ++attempt) {
        const QString name = attempt == 1 ? base : QStringLiteral("%1 %2").arg(base).arg(attempt);
        const QString target = folder_ + QLatin1Char('/') + name + QLatin1Char('.') + extension;
        try {
            files::moveNoReplace(file.toLocalFile(), target);
        } catch (const std::system_error& error) {
            if (error.code() == std::errc::file_exists)
                continue;
            // Any other failure ends the search, since another name would not cure it.
            throw;
        }
        // Rendered privately, saved as the user's own video: the user's usual modes.
        if (!files::giveUsersFileModes(target))
            exportsLog().error("Couldn't give the saved export the user's file modes");
        // Failed modes are only logged: the file is already in its place, so the save still counts
        // as done.
        exportsLog().info("Saved an export to {}", runtime::priv(target));
        co_return YDExports::SavedExport::file(QUrl::fromLocalFile(target));
    }
    // Reached only when all the names, up to number 10000, were taken.
    throw std::system_error(EEXIST, std::generic_category());
}

} // namespace Pellora
