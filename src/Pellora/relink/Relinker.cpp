/*
 * Decides which takes have lost their original and whether a file on disk is that original.
 * missing() sorts clips by what the bookmarks can reach and which recorded facts are usable.
 * relink() and check() compare files with those facts by size, then fingerprint, then duration, on
 * the thread pool, and resume on the caller's executor before they return or throw. Where several
 * files fit one take, bestCandidate() picks one by name, depth and path. Matches are only reported
 * until keep() hands them to the bookmarks.
 */
#include "Pellora/relink/Relinker.h"

#include "platform/runtime/Executor.h"
#include "platform/runtime/Logger.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include <cerrno>
#include <cmath>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimeZone>

namespace Pellora {

namespace {

using DAVuvuvoziz::OriginalFacts;
using DAVuvuvoziz::OriginalFingerprint;

const runtime::Logger& relinkerLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("relink"));
    return log;
}

// Fixed notation with six decimals, so 12.5 is logged as 12.500000 and small mismatches stay
// visible.
QString seconds(double value) { return QString::number(value, 'f', 6); }

// A chosen file or folder is open to this process already: nothing to start or end.
// Kept as one place so the access spans exactly one call.
struct ScopedAccess {
    explicit ScopedAccess(const QUrl&) {}
};

// The local path with its links resolved; the path as given when it cannot be resolved.
QString resolvedFilePath(const QUrl& file)
{
    const QString path = file.toLocalFile();
    // Qt returns an empty string here when the file does not exist, hence the fallback to the
    // given path.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

// The limit itself still counts as a match, and the difference may go either way.
bool withinTolerance(double measured, double recorded)
{
    // NaN fails the comparison.
    return std::fabs(measured - recorded) <= durationTolerance;
}

// Lower is better: 0 for the same name, 1 for a difference in case only, 2 for anything else.
// Against "Clip.MOV", "clip.mov" gets 1 and "other.mov" gets 2. Normalizing first makes an
// accented letter equal to its base letter plus a combining accent, as file systems may store
// either form.
int nameGrade(const QString& name, const QString& recorded)
{
    const QString composed = name.normalized(QString::NormalizationForm_C);
    const QString recordedComposed = recorded.normalized(QString::NormalizationForm_C);
    if (composed.toUtf8() == recordedComposed.toUtf8())
        return 0;
    if (composed.toLower().toUtf8() == recordedComposed.toLower().toUtf8())
        return 1;
    return 2;
}

// Compares as unsigned bytes, because plain char may be signed and would then sort non-ASCII bytes
// before ASCII ones.
bool bytesBefore(const QByteArray& a, const QByteArray& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// The wanted takes of one file's size that it satisfies by fingerprint and duration.
runtime::Task<std::vector<const WantedOriginal*>> wantedMatching(const ListedFile& file,
                                                                 const std::vector<const WantedOriginal*>& group,
                                                                 const DAVuvuvoziz::OriginalFileReading& reader,
                                                                 const MovieDurations& durations)
{
    std::optional<OriginalFingerprint> fingerprint;
    try {
        fingerprint = OriginalFingerprint::make(file.url, file.byteSize, reader);
    } catch (...) {
        // An unreadable file counts as matching nothing, so one bad file does not end the whole
        // walk.
        relinkerLog().info("relink_file_unreadable");
        co_return std::vector<const WantedOriginal*>{};
    }
    // Several takes can share one original, so every take with this fingerprint goes on, and one
    // duration reading serves them all.
    std::vector<const WantedOriginal*> same;
    for (const WantedOriginal* wanted : group)
        if (wanted->facts.fingerprint.wire == fingerprint->wire)
            same.push_back(wanted);
    if (same.empty())
        co_return std::vector<const WantedOriginal*>{};
    std::optional<double> measured;
    try {
        measured = co_await durations.duration(file.url);
    } catch (...) {
    }
    // Without a duration the match stays unproven, so the file is dropped even though its
    // fingerprint agrees.
    if (!measured) {
        relinkerLog().info("relink_duration_unreadable");
        co_return std::vector<const WantedOriginal*>{};
    }
    std::vector<const WantedOriginal*> kept;
    for (const WantedOriginal* wanted : same) {
        if (withinTolerance(*measured, wanted->facts.durationSeconds))
            kept.push_back(wanted);
        else
            relinkerLog().info("relink_duration_mismatch file={} recorded={}", runtime::pub(seconds(*measured)),
                             runtime::pub(seconds(wanted->facts.durationSeconds)));
    }
    co_return kept;
}

// Works from its own copies and shared pointers, so it can run on a pool thread without touching
// the Relinker. The map keys and lists below point into wanted, which must not change while they
// are in use.
runtime::Task<RelinkResult> search(QUrl folder, std::vector<WantedOriginal> wanted,
                                   std::shared_ptr<const FolderListing> listing,
                                   std::shared_ptr<const DAVuvuvoziz::OriginalFileReading> reader,
                                   std::shared_ptr<const MovieDurations> durations)
{
    const FolderWalk walk = listing->files(QUrl::fromLocalFile(resolvedFilePath(folder)));

    // Grouping by size means a file is opened only if some take has exactly its byte count; the
    // others are skipped on the listing alone.
    std::map<std::int64_t, std::vector<const WantedOriginal*>> bySize;
    for (const WantedOriginal& take : wanted)
        bySize[take.facts.byteSize].push_back(&take);

    // One take may collect several files, such as copies in different subfolders, and one file may
    // serve several takes.
    std::map<const WantedOriginal*, std::vector<ListedFile>> candidates;
    for (const ListedFile& file : walk.files) {
        const auto group = bySize.find(file.byteSize);
        if (group == bySize.end())
            continue;
        // Checked before each file of a wanted size is read, so a cancelled walk stops between
        // files.
        runtime::checkCancellation();
        for (const WantedOriginal* take : co_await wantedMatching(file, group->second, *reader, *durations))
            candidates[take].push_back(file);
    }

    RelinkResult result{.folder = folder, .examined = walk.examined, .stoppedEarly = walk.stoppedEarly};
    // Goes through wanted rather than the candidates, so takes without any candidate are reported
    // as unmatched. A second entry for a clip already matched is skipped.
    for (const WantedOriginal& take : wanted) {
        if (result.matched.contains(take.clipId))
            continue;
        const auto found = candidates.find(&take);
        const std::optional<ListedFile> best =
            found == candidates.end() ? std::nullopt : Relinker::bestCandidate(found->second, take.facts.fileName);
        // The match carries the recorded facts, not values measured from the file.
        if (best)
            result.matched.emplace(take.clipId, MatchedOriginal{best->url, take.facts});
        else
            result.unmatched.push_back(take.clipId);
    }
    relinkerLog().info("relink_walked examined={} matched={} unmatched={} stopped={}", walk.examined,
                     std::int64_t(result.matched.size()), std::int64_t(result.unmatched.size()), walk.stoppedEarly);
    co_return result;
}

// Applies the same three tests as the folder search to one chosen file. A failing stat or
// fingerprint reading throws here, where the search would skip the file; a file that was read but
// differs gives no value.
runtime::Task<std::optional<MatchedOriginal>> checkFile(QUrl resolved, OriginalFacts facts,
                                                        std::shared_ptr<const DAVuvuvoziz::OriginalFileReading> reader,
                                                        std::shared_ptr<const MovieDurations> durations)
{
    struct stat status {};
    // encodeName turns the path into the bytes the file system expects, so names outside ASCII
    // reach stat correctly.
    if (::stat(QFile::encodeName(resolved.toLocalFile()).constData(), &status) != 0)
        throw std::system_error(errno, std::generic_category(), "stat");
    // The size test comes first because it needs no reading of the file's contents.
    if (std::int64_t(status.st_size) != facts.byteSize)
        co_return std::nullopt;
    const OriginalFingerprint fingerprint = OriginalFingerprint::make(resolved, facts.byteSize, *reader);
    if (fingerprint.wire != facts.fingerprint.wire)
        co_return std::nullopt;
    std::optional<double> measured;
    try {
        measured = co_await durations->duration(resolved);
    } catch (...) {
    }
    if (!measured) {
        relinkerLog().info("relink_duration_unreadable");
        co_return std::nullopt;
    }
    if (!withinTolerance(*measured, facts.durationSeconds)) {
        relinkerLog().info("relink_duration_mismatch file={} recorded={}", runtime::pub(seconds(*measured)),
                         runtime::pub(seconds(facts.durationSeconds)));
        co_return std::nullopt;
    }
    co_return MatchedOriginal{resolved, facts};
}

} // namespace

Relinker::Relinker(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

// Parses strictly and returns UTC, or nothing at the first departure from the form.
// "2024-03-01T10:00:00+0100" gives 09:00:00 UTC on that day.
std::optional<QDateTime> Relinker::originalDate(const QString& text)
{
    // "YYYY-MM-DDTHH:MM:SS", an optional fraction, then "Z" or an offset written without
    // a separator ("+0100"). Read by hand: an edit's every take passes through here.
    const qsizetype n = text.size();
    qsizetype at = 0;
    // Reads exactly the given count of ASCII digits and moves on only when all are there, so "7"
    // does not pass for a two-digit month.
    const auto number = [&](int digits) -> std::optional<int> {
        if (at + digits > n)
            return std::nullopt;
        int value = 0;
        for (int index = 0; index < digits; ++index) {
            const QChar c = text[at + index];
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            value = value * 10 + (c.unicode() - '0');
        }
        at += digits;
        return value;
    };
    // A failed literal leaves the position unchanged, which lets it also test for optional parts:
    // the fraction's dot, and "Z" before an offset.
    const auto literal = [&](char expected) {
        if (at >= n || text[at] != QLatin1Char(expected))
            return false;
        ++at;
        return true;
    };
    const auto year = number(4);
    if (!year || !literal('-'))
        return std::nullopt;
    const auto month = number(2);
    if (!month || !literal('-'))
        return std::nullopt;
    const auto day = number(2);
    if (!day || !literal('T'))
        return std::nullopt;
    const auto hour = number(2);
    if (!hour || !literal(':'))
        return std::nullopt;
    const auto minute = number(2);
    if (!minute || !literal(':'))
        return std::nullopt;
    const auto second = number(2);
    if (!second)
        return std::nullopt;
    int millis = 0;
    if (literal('.')) {
        const qsizetype first = at;
        int scale = 100;
        // Keeps milliseconds and cuts off the rest: ".5" gives 500 and ".1239" gives 123, because
        // scale is 0 from the fourth digit on.
        while (at < n && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9')) {
            millis += (text[at].unicode() - '0') * scale;
            scale /= 10;
            ++at;
        }
        // A dot with no digit after it is refused.
        if (at == first)
            return std::nullopt;
    }
    int offset = 0;
    if (!literal('Z')) {
        if (at >= n || (text[at] != QLatin1Char('+') && text[at] != QLatin1Char('-')))
            return std::nullopt;
        const int sign = text[at] == QLatin1Char('-') ? -1 : 1;
        ++at;
        // Hours and minutes must follow each other directly, so "+01:00" is refused at the colon.
        const auto hours = number(2);
        const auto minutes = number(2);
        if (!hours || !minutes || *hours > 23 || *minutes > 59)
            return std::nullopt;
        offset = sign * (*hours * 60 + *minutes) * 60;
    }
    // Anything left over after the zone makes the whole text invalid.
    if (at != n)
        return std::nullopt;
    // The digit reader does not check ranges; Qt does it here, so February 30 or hour 24 is
    // refused.
    const QDate date(*year, *month, *day);
    const QTime time(*hour, *minute, *second, millis);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Local time is ahead of UTC for a positive offset, so the offset is subtracted: "+0100" is
    // 3600 seconds taken away.
    return QDateTime(date, time, Qt::UTC).addSecs(-offset);
}

// Gives all the facts or none. A clip without a recorded original is an ordinary case and passes
// silently; one whose size, fingerprint or date is unusable is logged and then treated as having
// no facts.
std::optional<OriginalFacts> Relinker::facts(const QString& clipId) const
{
    const std::optional<Clip> clip = dependencies_.clips ? dependencies_.clips(clipId) : std::nullopt;
    if (!clip || !clip->original)
        return std::nullopt;
    const auto& original = *clip->original;
    const std::optional<OriginalFingerprint> fingerprint = OriginalFingerprint::fromWire(original.fingerprint);
    const std::optional<QDateTime> modified = originalDate(original.modifiedAt);
    if (original.byteSize < 1 || !fingerprint || !modified) {
        relinkerLog().error("relink_facts_refused clip={}", runtime::pub(clipId));
        return std::nullopt;
    }
    return OriginalFacts{.fileName = original.fileName,
                         .byteSize = original.byteSize,
                         .durationSeconds = original.durationSeconds,
                         .modifiedAt = *modified,
                         .fingerprint = *fingerprint};
}

// Sorts each distinct clip once. Reachable clips appear nowhere in the result, and withoutFacts
// holds only clips that are neither reachable nor on a disconnected drive.
MissingOriginals Relinker::missing(const std::vector<QString>& clipIds)
{
    MissingOriginals missing;
    QSet<QString> seen;
    for (const QString& clipId : clipIds) {
        if (seen.contains(clipId))
            continue;
        seen.insert(clipId);
        const OriginalReach reach = dependencies_.bookmarks->reach(clipId);
        if (std::holds_alternative<OriginalReach::Here>(reach.value))
            continue;
        if (const auto* away = std::get_if<OriginalReach::DriveNotConnected>(&reach.value)) {
            missing.driveNotConnected[clipId] = away->volumeName;
            // A clip on an absent drive is listed under its volume in any case, and also here when
            // its facts are usable, so a folder walk can look for a copy elsewhere.
            if (auto known = facts(clipId))
                missing.findableOnDrives.push_back({clipId, std::move(*known)});
            continue;
        }
        if (auto known = facts(clipId))
            missing.findable.push_back({clipId, std::move(*known)});
        else
            missing.withoutFacts.push_back(clipId);
    }
    return missing;
}

// Must be awaited from within a task, since it needs the current task's executor to come back to.
runtime::Task<RelinkResult> Relinker::relink(QUrl folder, std::vector<WantedOriginal> wanted)
{
    // Copied before the switch of threads, so the search holds its own shares and does not read
    // members from a pool thread.
    auto listing = dependencies_.listing;
    auto reader = dependencies_.reader;
    auto durations = dependencies_.durations;
    // Read before the switch below; afterwards the caller's executor could no longer be told from
    // the pool's.
    const auto caller = runtime::requireCurrentTask().executor();
    const ScopedAccess access(folder);
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    std::optional<RelinkResult> result;
    // A coroutine cannot await inside a catch block, so the failure is stored, the task goes back
    // to the caller's executor, and only then is it rethrown. The caller handles success and
    // failure on the same executor.
    std::exception_ptr failure;
    try {
        result = co_await search(folder, std::move(wanted), listing, reader, durations);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await runtime::resumeOn(caller);
    if (failure)
        std::rethrow_exception(failure);
    co_return std::move(*result);
}

runtime::Task<std::optional<MatchedOriginal>> Relinker::check(QUrl file, QString clipId)
{
    // Facts are looked up before leaving the caller's executor, so the clip lookup is not called
    // from a pool thread. Without usable facts the answer is the same as for a file that does not
    // match.
    const std::optional<OriginalFacts> known = facts(clipId);
    if (!known)
        co_return std::nullopt;
    auto reader = dependencies_.reader;
    auto durations = dependencies_.durations;
    const auto caller = runtime::requireCurrentTask().executor();
    const ScopedAccess access(file);
    const QUrl resolved = QUrl::fromLocalFile(resolvedFilePath(file));
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    std::optional<MatchedOriginal> matched;
    std::exception_ptr failure;
    try {
        matched = co_await checkFile(resolved, *known, reader, durations);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await runtime::resumeOn(caller);
    if (failure)
        std::rethrow_exception(failure);
    co_return matched;
}

// Tries each match even after one fails, then rethrows the first failure. An exception therefore
// does not mean nothing was kept; callers have to ask missing() for what remains.
void Relinker::keep(const RelinkResult& result)
{
    const ScopedAccess access(result.folder);
    std::exception_ptr first;
    for (const auto& [clipId, match] : result.matched) {
        const OriginalReach reach = dependencies_.bookmarks->reach(clipId);
        // Both paths are resolved first, so a link and its target count as the same file. A take
        // already reachable at that file is left alone; one reachable at a different file is
        // adopted again.
        if (const auto* here = std::get_if<OriginalReach::Here>(&reach.value))
            if (resolvedFilePath(here->file) == resolvedFilePath(match.file))
                continue;
        try {
            dependencies_.bookmarks->adopt(match.file, match.facts, clipId);
        } catch (const std::exception& error) {
            relinkerLog().error("relink_not_kept clip={} error={}", runtime::pub(clipId),
                              runtime::pub(QString::fromUtf8(error.what())));
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

// Ranks by name grade, then smaller depth, then path bytes. For a recorded "A.mov", "x/y/A.mov" at
// depth 2 beats "x/b.mov" at depth 1, because the grade is compared first.
std::optional<ListedFile> Relinker::bestCandidate(const std::vector<ListedFile>& candidates,
                                                  const QString& recordedName)
{
    if (candidates.empty())
        return std::nullopt;
    struct Key {
        int grade;
        std::int64_t depth;
        QByteArray path;
    };
    const auto keyOf = [&](const ListedFile& file) {
        // Decoded paths are used, so a space is compared as a space and not as "%20".
        return Key{nameGrade(QFileInfo(file.url.path(QUrl::FullyDecoded)).fileName(), recordedName), file.depth,
                   file.url.path(QUrl::FullyDecoded).toUtf8()};
    };
    std::size_t best = 0;
    Key bestKey = keyOf(candidates.front());
    for (std::size_t index = 1; index < candidates.size(); ++index) {
        Key key = keyOf(candidates[index]);
        // The path settles ties in grade and depth, so the choice does not depend on the order in
        // which the files were listed.
        const bool better = key.grade < bestKey.grade ||
                            (key.grade == bestKey.grade && key.depth < bestKey.depth) ||
                            (key.grade == bestKey.grade && key.depth == bestKey.depth && bytesBefore(key.path, bestKey.path));
        if (better) {
            best = index;
            bestKey = std::move(key);
        }
    }
    return candidates[best];
}

} // namespace Pellora
