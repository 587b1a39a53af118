// The first sync of a large library in the real application: `pellora` started as a child
// against a stand-in seeded with V videos and C clips, signed in over its test driver,
// and watched until its library holds every row. Beside it, in the same run, the anchor:
// a raw SQLite insert of the same rows into the same schema in one transaction.
//
//   first_sync_bench [--videos=10000] [--clips=100000] [--edits=0] [--runs=3] [--launches=0]
//                    [--kept-clips=N[,N...]] [--page-rows=500] [--name-length=0]
//                    [--sequential-ids] [--copies=N [--copy-take=KIND] [--session]]
//                    PELLORA [PELLORA...]
//
// --edits=N adds N ready edits (edit e of video e % V, made of its clip e % C); the anchor
// inserts only the videos and clips. --page-rows=N makes the stand-in answer N rows a page
// (500 by default): `--videos=1000 --clips=98003 --page-rows=99003` is one answer of
// 99,003 rows, within the sync answer's bounds (100,000 rows, 64 MiB; the bench says the
// page's size), so the figures are those of one big page. --name-length=N pads each clip's
// name to N characters (at most 255, the longest a clip's name is kept whole), so that such
// a page comes near the answer's size bound. Rows have random ids, as the service's do;
// --sequential-ids gives them ids in their order (what the bench had before), each landing
// at the end of the indexes keyed by id rather than across them.
//
// Each named executable is run in turn, once per round, so a build before a change and
// one after it meet the same machine load. Per run it prints the wall time from the
// sign-in press to the pass's end (the last answer applied and the process idle), the
// time to the first home tile (looked for every 10 ms or so), the sync requests, the
// peak resident memory, the resident memory 5 s after the pass, and the largest size the
// write-ahead log reached; then the median and the spread (lowest to highest) of each
// executable's runs. The stand-in
// answers on this process's server threads: their processor time over the sync is printed
// beside it (the stand-in's own share of the wall time, the rest being the application's
// and the waits between them), with when its first and last sync answers began and the
// longest time between two of them. The client's share is the time from the sign-in press
// until the library holds every row, less the stand-in's processor time, beside the raw
// insert as a multiple of it. The longest main-thread stretch is the longest the test
// driver took to answer a look-up, asked for again as soon as it answers all through the
// sync until 3 s after the library is whole, so that the screens' work on its last rows is
// in it too (an upper bound: the look-up's own work is in it). The
// resident memory before is the child's at the sign-in press.
//
// With --launches=N, each run then quits `pellora` (as quitting does: the session stays in
// the keyring, the library in its file) and starts it N times more, each to the signed-in
// shell and the home's first tile over the kept library. Per launch it prints the time
// from the process's start to the driver's answer, to the shell, and to the first tile
// (found by the bench every 5 ms), the resident memory at the home at rest (once the
// process has taken no processor time for 2 s after the first tile, at most 60 s), and a
// median and spread of each over every launch.
//
// These launches give the first tile's figures; home_bench times the home's model and
// one painting, not a start. The "first tile" is the first video's tile as the test
// driver finds it: a view of that name shown (visible) in a shown window on the offscreen
// platform, not pixels painted on a screen.
//
// With --kept-clips (say 1000,10000,100000,1000000), one case per size in place of the
// synced clips: the first sync brings the videos alone, then the bench writes that many
// clips into the kept library file itself (as the raw insert does, synced rows) before
// the launches, so a start meets a library of a million clips without a million-row sync.
// The figures of each size are printed apart.
//
// With --copies=N, each run then drops N takes together on the first video's tile, each
// a file of its own needing a working copy (`--copy-take=1080p`, the default: 10 s of
// 1920 x 1080 H.264 in Matroska; `4k`: 5 s of 3840 x 2160 HEVC Main 10; `720p`: 10 s of
// 1280 x 720 at 60 fps and 8 Mb/s; `vp9`: VP9 and Opus in Matroska; `two-audio`: an MP4
// with two sound tracks; `portrait`: a phone's take turned by its matrix; `mixed`: each of
// these kinds in turn; `prores`: 5 s of 1920 x 1080 ProRes 422 HQ in QuickTime with PCM
// sound; `long`: 60 s and `short`: 2 s of the 1080p take; `phone4k`: 5 s of what a phone
// shoots, 3840 x 2160 HEVC Main 10 HLG with B pictures in QuickTime, on its side turned
// upright by its matrix), and prints
// the time from the drop to each upload's end with the resident memory then, and the
// resident memory once the process has rested 2 s and 5 s more: what the copies leave,
// against the resident memory before them (after the sync's own 5 s).
//
// With --session (and --copies=N), each take is a video's own and goes as a user's
// session takes it, one after another: dropped on its video's tile (its working copy and
// upload), given a transcript (the stand-in's words over the take, at most its first 10 s), cut by the auto edit with captions
// (New Version; the edit's captions turned on at the stand-in) and opened in the editor (its preview, filmstrip, waveform
// and captions), the last one exported from there, and the editor closed. It prints the
// resident memory after each step once the process has rested, where it lay once each
// take's editor had closed (each as it comes), and at rest after the session against
// before it; --videos must be at least N.
//
// Beside the sync's memory before and 5 s after it, and the copies' before and at rest
// after them, it prints where that memory lay (`resident_mappings.h`): the main heap, the
// allocator's other arenas, thread stacks, other anonymous memory and the pages of each
// mapped file (those the work brought in, as the first copy does the codecs' libraries),
// with the process's threads by name.

#include "Pellora/testing/AppStandInWithAutoEdit.h"
#include "driven_pellora.h"
#include "first_sync_library.h"
#include "resident_mappings.h"
#include "platform/json/Json.h"
#include "platform/media/FFmpeg.h"
#include "platform/secrets/testing/PrivateKeyring.h"
#include "platform/sql/Connection.h"
#include "service-contract/testing/StandInAnswers.h"
#include "temporary_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <functional>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using json::Json;
using namespace std::chrono_literals;

namespace {

struct Settings {
    int videos = 10'000;
    int clips = 100'000;
    int edits = 0;
    int runs = 3;
    int launches = 0;
    int pageRows = 500;
    int nameLength = 0;
    std::vector<int> keptClips;
    int copies = 0;
    bool session = false;
    QString copyTake = QStringLiteral("1080p");
    // The takes dropped, one for each copy (each its own pictures: one take is not taken
    // twice); made once.
    std::vector<QString> takePaths;
    std::vector<QString> executables;
};

struct Figures {
    double syncSeconds = 0;
    double firstTileSeconds = -1;
    double standInSeconds = 0;
    // When the stand-in began the first and the last sync answer, and the longest time
    // between the beginnings of two answers, from the sign-in press.
    double firstRequestSeconds = 0;
    double lastRequestSeconds = 0;
    double longestGapSeconds = 0;
    std::size_t requests = 0;
    double beforeMB = 0;
    double peakMB = 0;
    double afterMB = 0;
    double walMB = 0;
    // When the library first held every row, from the sign-in press.
    double wholeSeconds = -1;
    double longestMainThreadMs = 0;
    // With --copies: the resident memory before the first, and after each copy at rest,
    // and each copy's time from its drop to its upload's end.
    double beforeCopiesMB = 0;
    std::vector<double> afterCopyMB;
    std::vector<double> copySeconds;
    double copiesAtRestMB = 0;
    // With --session: each step's name and the resident memory once the process rested.
    std::vector<std::pair<std::string, double>> sessionSteps;
    // And where it lay once each take's editor had closed: what each take leaves.
    std::vector<bench::ResidentMappings> sessionTakeMappings;
    // Of that, what the program's own memory is (not the pages of libraries and files it
    // mapped, which the first copy's codecs bring in once), before and after.
    double beforeCopiesAnonMB = 0;
    double copiesAtRestAnonMB = 0;
    // Where the resident memory lay at the sign-in press and 5 s after the pass, and
    // before the copies and at rest after them.
    bench::ResidentMappings beforeSyncMappings;
    bench::ResidentMappings afterSyncMappings;
    bench::ResidentMappings beforeCopiesMappings;
    bench::ResidentMappings copiesAtRestMappings;
};

// One start with a kept session, in seconds from the process's start, and the processor
// time its main thread and all its threads had taken when the first tile was found (less
// bent by the machine's other load than the wall time).
struct Launch {
    double connected = 0;
    double shell = 0;
    double firstTile = 0;
    double mainThreadAtTile = 0;
    double processAtTile = 0;
    double restingMB = 0;
};

using first_sync::createdAt;
using first_sync::uuid;

nlohmann::json projectRow(int video)
{
    return {{"domain", "project"},
            {"id", uuid('a', video).toStdString()},
            {"version", 1},
            {"deleted", false},
            {"fields", {{"name", "Video " + std::to_string(video)}, {"script", nullptr}, {"folderId", nullptr},
                        {"createdAt", createdAt(video).toStdString()}}}};
}

nlohmann::json clipRow(int clip, int videos, int nameLength)
{
    const int video = clip % videos;
    std::string name = "Take " + std::to_string(clip);
    while (int(name.size()) < nameLength)
        name += name.size() % 5 == 4 ? ' ' : 'o';
    return {{"domain", "clip"},
            {"id", uuid('b', clip).toStdString()},
            {"version", 1},
            {"deleted", false},
            {"fields",
             {{"name", name}, {"projectId", uuid('a', video).toStdString()},
              {"contentType", "video/mp4"}, {"size", 50'000'000 + clip}, {"durationSeconds", 30.5},
              {"original", nullptr}, {"uploadState", "ready"}, {"hasAudio", true}, {"hasPoster", false},
              {"wordsState", "ready"}, {"createdAt", createdAt(video).toStdString()}}}};
}

nlohmann::json editRow(int edit, int videos, int clips)
{
    const std::string made = createdAt(edit % videos).toStdString();
    return {{"domain", "edit"},
            {"id", uuid('c', edit).toStdString()},
            {"version", 1},
            {"deleted", false},
            {"fields",
             {{"name", "Cut " + std::to_string(edit)}, {"projectId", uuid('a', edit % videos).toStdString()},
              {"clipIds", nlohmann::json::array({uuid('b', edit % clips).toStdString()})}, {"cutState", "ready"},
              {"options",
               {{"auto", true}, {"overlapAudio", false}, {"removeFillers", true}, {"reorder", false}, {"captions", true}}},
              {"durationSeconds", 31}, {"cutNumber", 1}, {"documentVersion", 1}, {"createdAt", made},
              {"updatedAt", made}}}};
}

double residentMB(qint64 pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

// The child's processor time in clock ticks.
long long cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const auto fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

// The child's threads running or waiting to run: a thread seen so twice in a row is at
// work, whether or not the machine gives it a core.
std::set<QString> runnableThreads(qint64 pid)
{
    std::set<QString> runnable;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks + QLatin1Char('/') + task + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype state = text.lastIndexOf(')') + 2;
        if (state > 1 && state < text.size() && text[state] == 'R')
            runnable.insert(task);
    }
    return runnable;
}

// The processor time of this process's threads other than the main one (the stand-in's
// server threads, those already gone too), in seconds: the process's less the main
// thread's, in the kernel's exact account (each thread's clock ticks round a short
// answer's work down to none). On the main thread.
double serverThreadSeconds()
{
    timespec process{};
    timespec main{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &process);
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &main);
    return double(process.tv_sec - main.tv_sec) + double(process.tv_nsec - main.tv_nsec) / 1e9;
}

// The processor time a thread has run, in seconds, from the scheduler's own account.
double onProcessor(const QString& schedstat)
{
    QFile file(schedstat);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().split(' ').value(0).toDouble() / 1e9;
}

std::int64_t largestWal(const QString& root)
{
    std::int64_t largest = 0;
    for (QDirIterator files(root, {"*-wal"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); files.hasNext();) {
        files.next();
        largest = std::max<std::int64_t>(largest, files.fileInfo().size());
    }
    return largest;
}

// The times the stand-in began its sync answers, noted on its server threads.
class Arrivals {
public:
    void start()
    {
        std::lock_guard lock(mutex_);
        clock_.start();
        times_.clear();
    }
    void note()
    {
        std::lock_guard lock(mutex_);
        if (clock_.isValid())
            times_.push_back(double(clock_.nsecsElapsed()) / 1e9);
    }
    void summarise(Figures& figures)
    {
        std::lock_guard lock(mutex_);
        if (times_.empty())
            return;
        figures.firstRequestSeconds = times_.front();
        figures.lastRequestSeconds = times_.back();
        for (std::size_t i = 1; i < times_.size(); ++i)
            figures.longestGapSeconds = std::max(figures.longestGapSeconds, times_[i] - times_[i - 1]);
    }

private:
    std::mutex mutex_;
    QElapsedTimer clock_;
    std::vector<double> times_;
};

// The kind of take copy `number` drops: "mixed" takes each of its six kinds in turn.
QString takeKind(const QString& wanted, int number)
{
    static const QStringList mixed{"1080p", "4k", "720p", "vp9", "two-audio", "portrait"};
    static const QStringList others{"prores", "long", "short", "phone4k"};
    const QString kind = wanted == QLatin1String("mixed") ? mixed[number % mixed.size()] : wanted;
    if (!mixed.contains(kind) && !others.contains(kind))
        throw std::runtime_error("no take of the kind " + kind.toStdString());
    return kind;
}

// How long a take of `kind` lasts, in seconds.
int takeSeconds(const QString& kind)
{
    if (kind == QLatin1String("4k") || kind == QLatin1String("phone4k") || kind == QLatin1String("prores"))
        return 5;
    return kind == QLatin1String("long") ? 60 : kind == QLatin1String("short") ? 2 : 10;
}

void printTakeMappingsHeader()
{
    std::printf("    take by take once its editor closed, 0 before the first (heap, other arenas, stacks, "
                "other anonymous, mapped files; MB):\n");
}

void printTakeMappings(std::size_t take, const bench::ResidentMappings& at)
{
    std::printf("      %2zu: %5.1f %5.1f (%d) %4.1f (%d) %5.1f %5.1f\n", take, at.heap, at.arenas, at.arenaCount, at.stacks,
                at.stackCount, at.otherAnonymous, at.allFiles);
    std::fflush(stdout);
}

class Run {
public:
    // `keptClips` clips are written into the library after the first sync (none: no clips
    // but the synced ones).
    Run(const Settings& settings, const QString& executable, int keptClips = 0)
        : settings_(settings), executable_(executable), keptClips_(keptClips)
    {
    }

    const std::vector<Launch>& launches() const { return launches_; }

    Figures go()
    {
        if (!keyring_.start())
            throw std::runtime_error("the private keyring did not start: " + keyring_.why().toStdString());
        Pellora::testing::AppStandInWithAutoEdit standIn(
            {.uploadPartSize = settings_.copies > 0 ? 8 * 1024 * 1024 : 256 * 1024,
             .rowsPerSyncAnswer = std::size_t(settings_.pageRows)});
        for (int video = 0; video < settings_.videos; ++video)
            standIn.library.putRow(projectRow(video).dump());
        for (int clip = 0; clip < settings_.clips; ++clip)
            standIn.library.putRow(clipRow(clip, settings_.videos, settings_.nameLength).dump());
        for (int edit = 0; edit < settings_.edits; ++edit)
            standIn.library.putRow(editRow(edit, settings_.videos, std::max(1, settings_.clips)).dump());
        auto arrivals = std::make_shared<Arrivals>();
        standIn.library.beforeAnswering("first_sync_bench", [arrivals](std::string_view operation) {
            if (operation == "sync")
                arrivals->note();
        });
        app_.launch(standIn.origin());

        app_.waitFor("macWelcome.signIn");
        const double beforeMB = residentMB(app_.processId(), "VmRSS:");
        const auto beforeMappings = bench::residentMappings(app_.processId());
        app_.must({{"command", "tap"}, {"identifier", "macWelcome.signIn"}});
        QElapsedTimer clock;
        clock.start();
        arrivals->start();
        const double serverSecondsBefore = serverThreadSeconds();
        const std::size_t pages =
            std::size_t(settings_.videos + settings_.clips + settings_.edits + settings_.pageRows - 1) /
            std::size_t(settings_.pageRows);
        const std::string firstTile = "home.video." + uuid('a', 0).toStdString();
        Figures figures;
        figures.beforeMB = beforeMB;
        figures.beforeSyncMappings = beforeMappings;
        long long lastTicks = -1;
        qint64 lastBusy = 0;
        qint64 lastWholeLook = 0;
        for (;;) {
            app_.pump();
            if (!app_.running())
                throw std::runtime_error("pellora ended during the sync:\n" + app_.log().right(4000).toStdString());
            // Until a while after the library is whole: the look-ups would keep the process
            // from ever looking idle.
            if (figures.wholeSeconds < 0 || double(clock.elapsed()) / 1000.0 < figures.wholeSeconds + 3) {
                QElapsedTimer answered;
                answered.start();
                app_.drive({{"command", "find"}, {"identifier", "first_sync_bench.nothing"}});
                figures.longestMainThreadMs = std::max(figures.longestMainThreadMs, double(answered.nsecsElapsed()) / 1e6);
            }
            const qint64 now = clock.elapsed();
            if (figures.wholeSeconds < 0 && now - lastWholeLook > 50) {
                lastWholeLook = now;
                if (holdsEveryRow())
                    figures.wholeSeconds = double(clock.elapsed()) / 1000.0;
            }
            figures.walMB = std::max(figures.walMB, double(largestWal(app_.home())) / (1024.0 * 1024.0));
            const long long ticks = cpuTicks(app_.processId());
            if (ticks != lastTicks) {
                lastTicks = ticks;
                lastBusy = now;
            }
            // Looked for on every turn (about every 10 ms): looked for every 100 ms, the
            // figure came out up to 0.1 s late, where a big page's tile shows some 15 ms
            // after its commit.
            if (figures.firstTileSeconds < 0) {
                if (app_.drive({{"command", "find"}, {"identifier", firstTile}}).value("ok", false))
                    figures.firstTileSeconds = double(now) / 1000.0;
            }
            figures.requests = standIn.service.requests("sync").size();
            // The last page asked for and the process idle for a second: the pass has ended.
            if (figures.requests >= pages && now - lastBusy > 1000) {
                figures.syncSeconds = double(lastBusy) / 1000.0;
                figures.standInSeconds = serverThreadSeconds() - serverSecondsBefore;
                break;
            }
            if (now > 600'000)
                throw std::runtime_error("the sync did not end within 10 minutes");
            std::this_thread::sleep_for(10ms);
        }
        arrivals->summarise(figures);
        figures.peakMB = residentMB(app_.processId(), "VmHWM:");
        const auto settle = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < settle) {
            app_.pump();
            figures.walMB = std::max(figures.walMB, double(largestWal(app_.home())) / (1024.0 * 1024.0));
            std::this_thread::sleep_for(20ms);
        }
        figures.afterMB = residentMB(app_.processId(), "VmRSS:");
        figures.afterSyncMappings = bench::residentMappings(app_.processId());
        figures.peakMB = std::max(figures.peakMB, residentMB(app_.processId(), "VmHWM:"));
        if (settings_.copies > 0 && settings_.session)
            sessionTakes(standIn, figures);
        else if (settings_.copies > 0)
            copyTakes(standIn, firstTile, figures);
        app_.end();
        // The copies' takes are rows of their own.
        if (settings_.copies == 0)
            verify();
        if (keptClips_ > 0)
            first_sync::insertRows(libraryPath(), settings_.videos, 0, settings_.videos, settings_.clips, keptClips_);
        for (int launch = 0; launch < settings_.launches; ++launch)
            launches_.push_back(relaunch(standIn.origin(), firstTile));
        return figures;
    }

private:
    // The child's memory once the work is over: quiet, then five seconds more for the
    // releases its last steps ask for.
    void measureAtRest(Figures& figures)
    {
        rest(2s, 60s);
        const auto settle = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < settle) {
            app_.pump();
            std::this_thread::sleep_for(20ms);
        }
        figures.copiesAtRestMB = residentMB(app_.processId(), "VmRSS:");
        figures.copiesAtRestAnonMB = residentMB(app_.processId(), "RssAnon:");
        figures.copiesAtRestMappings = bench::residentMappings(app_.processId());
        figures.peakMB = std::max(figures.peakMB, residentMB(app_.processId(), "VmHWM:"));
    }

    // Until the child has taken no processor time for `quiet` and no thread of it waits to
    // run, at most `limit`: on a loaded machine the lowest-priority work (thumbnails) can
    // wait for seconds without a tick, its memory still held.
    void rest(std::chrono::milliseconds quiet, std::chrono::seconds limit)
    {
        long long lastTicks = -1;
        std::set<QString> lastWaiting;
        auto lastBusy = std::chrono::steady_clock::now();
        const auto end = lastBusy + limit;
        for (auto now = lastBusy; now - lastBusy < quiet && now < end; now = std::chrono::steady_clock::now()) {
            app_.pump();
            std::set<QString> waiting = runnableThreads(app_.processId());
            const bool stillWaiting = std::any_of(waiting.begin(), waiting.end(),
                                                  [&](const QString& thread) { return lastWaiting.contains(thread); });
            lastWaiting = std::move(waiting);
            if (const long long ticks = cpuTicks(app_.processId()); ticks != lastTicks || stillWaiting) {
                lastTicks = ticks;
                lastBusy = now;
            }
            std::this_thread::sleep_for(20ms);
        }
    }

    static std::string lastPaths(Pellora::testing::AppStandInWithAutoEdit& standIn)
    {
        std::string paths;
        const auto all = standIn.service.requests();
        for (std::size_t i = all.size() > 15 ? all.size() - 15 : 0; i < all.size(); ++i)
            paths += all[i].method + " " + all[i].path + "\n";
        return paths;
    }

    // The takes dropped together on the first video's tile, each a file of its own: the
    // resident memory once every upload has ended and the process has rested.
    void copyTakes(Pellora::testing::AppStandInWithAutoEdit& standIn, const std::string& tile, Figures& figures)
    {
        figures.beforeCopiesMB = residentMB(app_.processId(), "VmRSS:");
        figures.beforeCopiesAnonMB = residentMB(app_.processId(), "RssAnon:");
        figures.beforeCopiesMappings = bench::residentMappings(app_.processId());
        nlohmann::json paths = nlohmann::json::array();
        for (int copy = 0; copy < settings_.copies; ++copy)
            paths.push_back(settings_.takePaths.at(std::size_t(copy)).toStdString());
        const std::size_t ended = standIn.service.requests("completeClip").size();
        QElapsedTimer clock;
        clock.start();
        const auto answer = app_.drive({{"command", "drop"}, {"identifier", tile}, {"paths", paths}});
        if (!answer.value("ok", false))
            throw std::runtime_error("the drop was refused: " + json::dump(answer));
        for (std::size_t done = ended; done < ended + std::size_t(settings_.copies);) {
            app_.pump();
            if (!app_.running())
                throw std::runtime_error("pellora ended during the copies:\n" + app_.log().right(4000).toStdString());
            if (clock.elapsed() > (qEnvironmentVariableIsSet("COPYDEBUG") ? 60'000 : 600'000))
                throw std::runtime_error("the takes' uploads did not end within 10 minutes (started " +
                                         std::to_string(standIn.service.requests("startClip").size()) + ", parts " +
                                         std::to_string(standIn.service.requests("uploadClipPart").size()) + "):\n" + lastPaths(standIn) +
                                         app_.log().right(3000).toStdString());
            if (const std::size_t now = standIn.service.requests("completeClip").size(); now > done) {
                done = now;
                figures.copySeconds.push_back(double(clock.elapsed()) / 1000.0);
                figures.afterCopyMB.push_back(residentMB(app_.processId(), "VmRSS:"));
            }
            std::this_thread::sleep_for(20ms);
        }
        measureAtRest(figures);
    }

    // Until `done`, at most `limit`, pumping the child.
    void until(const std::string& what, const std::function<bool()>& done, std::chrono::seconds limit = 120s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            app_.pump();
            if (!app_.running())
                throw std::runtime_error("pellora ended waiting for " + what + ":\n" + app_.log().right(4000).toStdString());
            if (std::chrono::steady_clock::now() > end)
                throw std::runtime_error("no " + what + " within " + std::to_string(limit.count()) + " s:\n" +
                                         app_.log().right(3000).toStdString());
            std::this_thread::sleep_for(20ms);
        }
    }

    // A press once the view has stayed put for 200 ms (a sheet slides in) and takes it.
    void tapAtRest(const std::string& identifier)
    {
        json::Json frame;
        auto still = std::chrono::steady_clock::now();
        until("\"" + identifier + "\" to take a press", [&] {
            const json::Json found = app_.drive({{"command", "find"}, {"identifier", identifier}});
            const json::Json now = found.value("ok", false) ? found["view"].value("frame", json::Json()) : json::Json();
            if (now != frame || now.is_null()) {
                frame = now;
                still = std::chrono::steady_clock::now();
                return false;
            }
            if (std::chrono::steady_clock::now() - still < 200ms)
                return false;
            const json::Json tapped = app_.drive({{"command", "tap"}, {"identifier", identifier}});
            return tapped.value("ok", false) && tapped.value("reached", true);
        });
    }

    bool shows(const std::string& identifier)
    {
        return app_.drive({{"command", "find"}, {"identifier", identifier}}).value("ok", false);
    }

    // The words of a take as its transcript: one every 0.4 s, each its own, without gaps
    // (the auto edit keeps the whole take).
    static std::string transcript(int take, double seconds)
    {
        nlohmann::json words = nlohmann::json::array();
        for (int word = 0; (word + 1) * 0.4 <= seconds; ++word)
            words.push_back({{"text", "take" + std::to_string(take + 1) + "word" + std::to_string(word + 1)},
                             {"start", word * 0.4},
                             {"end", (word + 1) * 0.4}});
        return words.dump();
    }

    // The movies exports saved, wherever under the profile.
    int savedMovies() const
    {
        int count = 0;
        for (QDirIterator files(app_.home(), {"*.mp4"}, QDir::Files, QDirIterator::Subdirectories); files.hasNext();)
            count += files.next().contains(QLatin1String("/Tovo AI/"));
        return count;
    }

    // Each take a video's own, taken through as a user's session does (the file's head).
    void sessionTakes(Pellora::testing::AppStandInWithAutoEdit& standIn, Figures& figures)
    {
        if (settings_.videos < settings_.copies)
            throw std::runtime_error("--session needs a video for each take");
        // Each figure printed as it comes: a session of many takes runs for most of an hour.
        const QByteArray name = executable_.toUtf8();
        const auto step = [&](std::string what) {
            rest(2s, 60s);
            const double megabytes = residentMB(app_.processId(), "VmRSS:");
            std::printf("    %s: %s %.0f MB (%+.0f)\n", name.constData(), what.c_str(), megabytes,
                        megabytes - figures.beforeCopiesMB);
            std::fflush(stdout);
            figures.sessionSteps.emplace_back(std::move(what), megabytes);
        };
        figures.beforeCopiesMB = residentMB(app_.processId(), "VmRSS:");
        figures.beforeCopiesAnonMB = residentMB(app_.processId(), "RssAnon:");
        figures.beforeCopiesMappings = bench::residentMappings(app_.processId());
        std::printf("    %s: session before %.0f MB\n", name.constData(), figures.beforeCopiesMB);
        printTakeMappingsHeader();
        printTakeMappings(0, figures.beforeCopiesMappings);
        std::set<std::string> edits;
        for (const auto& edit : standIn.library.edits())
            edits.insert(edit.id.toStdString());
        for (int take = 0; take < settings_.copies; ++take) {
            const std::string number = std::to_string(take + 1);
            const std::string tile = "home.video." + uuid('a', take).toStdString();
            app_.must({{"command", "tap"}, {"identifier", "sidebar.row.yourVideos"}});
            app_.waitFor(tile);
            // The home's later tiles lie below the window's edge.
            app_.must({{"command", "scroll"}, {"identifier", tile}});
            const std::size_t ended = standIn.service.requests("completeClip").size();
            const auto answer = app_.drive({{"command", "drop"}, {"identifier", tile},
                                            {"paths", nlohmann::json::array({settings_.takePaths.at(std::size_t(take)).toStdString()})}});
            if (!answer.value("ok", false))
                throw std::runtime_error("the drop was refused: " + json::dump(answer));
            until("take " + number + "'s upload to end", [&] { return standIn.service.requests("completeClip").size() > ended; }, 600s);
            const std::string clip = json::parse(standIn.service.requests("completeClip").at(ended).body).value("id", std::string());
            // Words no longer than the take, as a hearing of it finds: a cut past the footage's end
            // is refused by the editor.
            standIn.footage.setWords(clip, transcript(take, std::min(10, takeSeconds(takeKind(settings_.copyTake, take)))));
            step("take " + number + " copied");

            // The drop opens the video's page and offers its auto edit; else New Version.
            if (!shows("autoEdit.sheet")) {
                if (!shows("edits.newVersion")) {
                    app_.must({{"command", "tap"}, {"identifier", tile}});
                    app_.waitFor("edits.footage");
                }
                tapAtRest("edits.newVersion");
                app_.waitFor("autoEdit.sheet");
            }
            tapAtRest("autoEdit.submit");
            until("the auto edit's sheet to go", [&] { return !shows("autoEdit.sheet"); });
            // A first edit asks once whether to be told when it is ready.
            if (take == 0) {
                app_.waitFor("notificationAsk");
                tapAtRest("notificationAsk.notNow");
                until("the ask to go", [&] { return !shows("notificationAsk"); });
            }
            std::string edit;
            until("take " + number + "'s edit", [&] {
                for (const auto& made : standIn.library.edits())
                    if (!edits.contains(made.id.toStdString()))
                        edit = made.id.toStdString();
                return !edit.empty();
            });
            edits.insert(edit);
            // Captions on, as a user turns them on in the sheet, before the stand-in cuts.
            standIn.library.changeEdit(edit, [](PelloraAPIContract::Components::Schemas::Edit& made) {
                made.options.captions = true;
            });
            app_.waitFor("edits.version." + edit);
            tapAtRest("edits.openInEditor");
            app_.waitFor("editor.topBar.save");
            until("take " + number + "'s first clip whole in the timeline", [&] {
                const json::Json found = app_.drive({{"command", "find"}, {"identifier", "timeline.clip.0"}});
                return found.value("ok", false) && found["view"].value("whole", false) && !found["view"].value("covered", true);
            });
            for (const auto& made : standIn.library.edits())
                if (made.id.toStdString() == edit) {
                    const auto project = nlohmann::json::parse(PelloraAPIContract::Testing::answers::encoded(made))["project"];
                    if (!project.is_object() || !project["captions"].value("enabled", false))
                        throw std::runtime_error("take " + number + "'s cut has no captions");
                }
            step("take " + number + " in the editor");
            if (take + 1 == settings_.copies) {
                const int saved = savedMovies();
                until("the export sheet", [&] {
                    if (!app_.drive({{"command", "tap"}, {"identifier", "editor.topBar.export"}}).value("ok", false))
                        return false;
                    return app_.drive({{"command", "wait"}, {"identifier", "editor.export.start"}, {"until", "appears"},
                                       {"timeoutMs", 2000}}).value("ok", false);
                });
                tapAtRest("editor.export.start");
                until("the export to be saved", [&] { return savedMovies() > saved; }, 600s);
                step("take " + number + " exported");
            }
            app_.must({{"command", "close"}, {"identifier", "editor.topBar.save"}});
            until("the editor to close", [&] { return !shows("editor.topBar.save"); });
            step("take " + number + "'s editor closed");
            figures.sessionTakeMappings.push_back(bench::residentMappings(app_.processId()));
            printTakeMappings(take + 1, figures.sessionTakeMappings.back());
        }
        measureAtRest(figures);
    }

    // A start over the kept session and library: the signed-in shell, then the first tile.
    Launch relaunch(const QUrl& origin, const std::string& firstTile)
    {
        QElapsedTimer clock;
        clock.start();
        app_.launch(origin);
        Launch times;
        times.connected = double(clock.nsecsElapsed()) / 1e9;
        for (const auto& [identifier, time] :
             {std::pair<std::string, double*>{"macShell.root", &times.shell}, {firstTile, &times.firstTile}}) {
            while (!app_.drive({{"command", "find"}, {"identifier", identifier}}).value("ok", false)) {
                if (clock.elapsed() > 60'000)
                    throw std::runtime_error("no " + identifier + " within a minute of the start");
                std::this_thread::sleep_for(5ms);
            }
            *time = double(clock.nsecsElapsed()) / 1e9;
        }
        const qint64 pid = app_.processId();
        times.mainThreadAtTile = onProcessor(QStringLiteral("/proc/%1/schedstat").arg(pid));
        for (const QString& task : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            times.processAtTile += onProcessor(QStringLiteral("/proc/%1/task/%2/schedstat").arg(pid).arg(task));
        // At rest: the background reads after the first screen done, nothing running.
        long long lastTicks = -1;
        qint64 lastBusy = clock.elapsed();
        for (const qint64 began = clock.elapsed(); clock.elapsed() - lastBusy < 2000 && clock.elapsed() - began < 60'000;) {
            app_.pump();
            if (const long long ticks = cpuTicks(pid); ticks != lastTicks) {
                lastTicks = ticks;
                lastBusy = clock.elapsed();
            }
            std::this_thread::sleep_for(20ms);
        }
        times.restingMB = residentMB(pid, "VmRSS:");
        app_.end();
        return times;
    }

    // Whether the library's file holds every video and clip yet, read beside the writer.
    bool holdsEveryRow()
    {
        if (libraryPath_.isEmpty()) {
            for (QDirIterator files(app_.home(), {"library.sqlite"}, QDir::Files, QDirIterator::Subdirectories);
                 files.hasNext();)
                libraryPath_ = files.next();
            if (libraryPath_.isEmpty())
                return false;
        }
        try {
            auto db = sql::Connection::open(libraryPath_);
            const auto count = [&](const char* table) {
                return db->fetchValue<std::int64_t>(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).value_or(0);
            };
            return count("clip") >= settings_.clips && count("project") >= settings_.videos;
        } catch (const std::exception&) {
            return false;
        }
    }

    QString libraryPath() const
    {
        QString library;
        for (QDirIterator files(app_.home(), {"*.sqlite"}, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
            const QString path = files.next();
            if (path.contains("ibrary"))
                library = path;
        }
        if (library.isEmpty())
            throw std::runtime_error("no library database was found");
        return library;
    }

    // Every row reached the library.
    void verify()
    {
        auto db = sql::Connection::open(libraryPath());
        const auto clips = db->fetchValue<std::int64_t>(QStringLiteral("SELECT COUNT(*) FROM clip"));
        const auto projects = db->fetchValue<std::int64_t>(QStringLiteral("SELECT COUNT(*) FROM project"));
        const auto edits = db->fetchValue<std::int64_t>(QStringLiteral("SELECT COUNT(*) FROM videoEdit"));
        if (clips.value_or(0) != settings_.clips || projects.value_or(0) != settings_.videos ||
            edits.value_or(0) != settings_.edits)
            throw std::runtime_error("the library holds " + std::to_string(clips.value_or(0)) + " clips, " +
                                     std::to_string(projects.value_or(0)) + " videos and " +
                                     std::to_string(edits.value_or(0)) + " edits");
    }

    const Settings& settings_;
    const QString executable_;
    const int keptClips_;
    secrets::testing::PrivateKeyring keyring_;
    bench::DrivenPellora app_{executable_};
    QString libraryPath_;
    std::vector<Launch> launches_;
};

Settings parse(const QStringList& arguments)
{
    Settings settings;
    for (const QString& argument : arguments.mid(1)) {
        if (argument.startsWith("--videos="))
            settings.videos = std::max(1, argument.mid(9).toInt());
        else if (argument.startsWith("--clips="))
            settings.clips = std::max(0, argument.mid(8).toInt());
        else if (argument.startsWith("--edits="))
            settings.edits = std::max(0, argument.mid(8).toInt());
        else if (argument.startsWith("--runs="))
            settings.runs = std::clamp(argument.mid(7).toInt(), 1, 20);
        else if (argument.startsWith("--page-rows="))
            settings.pageRows = std::clamp(argument.mid(12).toInt(), 1, 100'000);
        else if (argument.startsWith("--name-length="))
            settings.nameLength = std::clamp(argument.mid(14).toInt(), 0, 255);
        else if (argument == "--sequential-ids")
            first_sync::sequentialIds() = true;
        else if (argument.startsWith("--launches="))
            settings.launches = std::clamp(argument.mid(11).toInt(), 0, 50);
        else if (argument.startsWith("--copies="))
            settings.copies = std::clamp(argument.mid(9).toInt(), 0, 100);
        else if (argument == "--session")
            settings.session = true;
        else if (argument.startsWith("--copy-take="))
            settings.copyTake = argument.mid(12);
        else if (argument.startsWith("--kept-clips="))
            for (const QString& size : argument.mid(13).split(',', Qt::SkipEmptyParts))
                settings.keptClips.push_back(std::clamp(size.toInt(), 1, 5'000'000));
        else
            settings.executables.push_back(argument);
    }
    return settings;
}

// The take of one copy, made with the ffmpeg program: a moving pattern with its number
// and a tone, in a container or at a size that needs a working copy.
QString makeTake(const bench::TemporaryFolder& folder, const QString& wanted, int number)
{
    const QString kind = takeKind(wanted, number);
    const bool phone = kind == QLatin1String("phone4k");
    const bool uhd = kind == QLatin1String("4k") || phone;
    const bool prores = kind == QLatin1String("prores");
    const bool matroska = kind == QLatin1String("1080p") || kind == QLatin1String("vp9") || kind == QLatin1String("long")
                          || kind == QLatin1String("short");
    const QString path = folder.filePath(
        QStringLiteral("take %1.%2").arg(number + 1).arg(prores || phone ? "mov" : matroska ? "mkv" : "mp4"));
    const QString length = QString::number(takeSeconds(kind));
    const QString size = uhd ? QStringLiteral("3840x2160") : kind == QLatin1String("720p") ? QStringLiteral("1280x720")
                                                                                        : QStringLiteral("1920x1080");
    QStringList arguments{"-v", "error", "-y", "-f", "lavfi", "-i",
                          QStringLiteral("testsrc2=size=%1:rate=%4:duration=%2,drawtext=text=%3:fontsize=96:fontcolor=white")
                              .arg(size, length)
                              .arg(number + 1)
                              .arg(kind == QLatin1String("720p") ? 60 : 30),
                          "-f", "lavfi", "-i", "sine=f=440:sample_rate=48000:duration=" + length};
    if (kind == QLatin1String("two-audio"))
        arguments << QStringList{"-f", "lavfi", "-i", "sine=f=660:sample_rate=44100:duration=" + length, "-map", "0:v",
                                 "-map", "1:a", "-map", "2:a"};
    // x265 sizes its pool by the machine's cores whatever the bench is pinned to (25
    // threads on this machine): sized by the bench's own cores it starts 10. Each still
    // moves itself onto every core as it starts, which the ffmpeg program cannot undo.
    const QString pools = [] {
        const QString entry = QString::fromStdString(media::EncoderCores().pools());
        return entry.isEmpty() ? entry : QStringLiteral(":") + entry;
    }();
    if (prores)
        // A Mac's ProRes 422 HQ export: 10-bit 4:2:2, every picture a key frame (ffmpeg's
        // faster ProRes encoder: 48 takes are made before the runs).
        arguments << QStringList{"-c:v", "prores", "-profile:v", "3", "-pix_fmt", "yuv422p10le", "-vendor", "apl0"};
    else if (phone)
        // Tagged HLG as a phone's HDR take is; its reordered pictures as a phone's encoder writes.
        arguments << QStringList{"-c:v", "libx265", "-preset", "ultrafast", "-pix_fmt", "yuv420p10le", "-x265-params",
                                 "log-level=error:bframes=3:colorprim=bt2020:transfer=arib-std-b67:colormatrix=bt2020nc" + pools,
                                 "-color_primaries", "bt2020", "-color_trc", "arib-std-b67", "-colorspace", "bt2020nc",
                                 "-tag:v", "hvc1"};
    else if (uhd)
        arguments << QStringList{"-c:v", "libx265", "-preset", "ultrafast", "-pix_fmt", "yuv420p10le", "-x265-params",
                                 "log-level=error" + pools, "-tag:v", "hvc1"};
    else if (kind == QLatin1String("vp9"))
        arguments << QStringList{"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-b:v", "6M",
                                 "-pix_fmt", "yuv420p"};
    else
        // 720p at 60 fps above the rate a take is sent at as it is.
        arguments << QStringList{"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-b:v", "8M"};
    const bool portrait = kind == QLatin1String("portrait") || phone;
    const QString written = portrait ? path + (phone ? QStringLiteral(".landscape.mov") : QStringLiteral(".landscape.mp4")) : path;
    arguments << QStringList{"-c:a", kind == QLatin1String("vp9") ? "libopus" : prores ? "pcm_s16le" : "aac", written};
    if (QProcess::execute(QStringLiteral("ffmpeg"), arguments) != 0)
        throw std::runtime_error("ffmpeg could not make the take");
    if (portrait) {
        // A phone's portrait take: landscape pictures turned by the track's matrix (which
        // the ffmpeg program writes only on a stream copy).
        const int copied = QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-i", written, "-c", "copy",
                                                                        "-metadata:s:v:0", "rotate=90", path});
        QFile::remove(written);
        if (copied != 0)
            throw std::runtime_error("ffmpeg could not turn the take");
    }
    return path;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void summary(const char* name, const std::vector<double>& values, const char* unit, double scale = 1)
{
    if (values.empty())
        return;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    std::printf("  %-16s median %8.2f %s  (%.2f-%.2f)\n", name, median(values) * scale, unit, *low * scale, *high * scale);
}

void runCase(const Settings& settings, int keptClips)
{
    std::printf("first sync of %d videos, %d clips and %d edits, %d runs each\n", settings.videos, settings.clips,
                settings.edits, settings.runs);
    {
        // The rows of the first answer as the feed holds them (the videos first), with a
        // comma each: the answer's size but for its few other keys.
        std::size_t bytes = 0;
        const int rows = std::min(settings.pageRows, settings.videos + settings.clips);
        for (int row = 0; row < rows; ++row)
            bytes += (row < settings.videos ? projectRow(row) : clipRow(row - settings.videos, settings.videos, settings.nameLength)).dump().size() + 1;
        std::printf("the stand-in answers %d rows a page; the first page's rows are %.1f MB\n", settings.pageRows,
                    double(bytes) / (1024.0 * 1024.0));
    }
    std::map<QString, std::vector<Figures>> results;
    std::map<QString, std::vector<Launch>> launches;
    std::vector<double> anchors;
    for (int round = 0; round < settings.runs; ++round) {
        anchors.push_back(first_sync::rawInsertSeconds(settings.videos, settings.clips));
        std::printf("round %d: raw insert of the same rows %.3f s\n", round + 1, anchors.back());
        for (const QString& executable : settings.executables) {
            try {
                Run run(settings, executable, keptClips);
                const Figures figures = run.go();
                results[executable].push_back(figures);
                std::printf("  %s: sync %.2f s (stand-in busy %.2f s; answers begun %.2f-%.2f s, longest gap %.2f s), "
                            "first tile %.2f s, %zu requests, before %.0f MB, peak %.0f MB, after %.0f MB, WAL %.1f MB; library whole "
                            "%.2f s, client's share %.2f s (%.1fx the raw insert), longest main-thread stretch %.0f ms\n",
                            executable.toUtf8().constData(), figures.syncSeconds, figures.standInSeconds,
                            figures.firstRequestSeconds, figures.lastRequestSeconds, figures.longestGapSeconds,
                            figures.firstTileSeconds, figures.requests, figures.beforeMB, figures.peakMB, figures.afterMB, figures.walMB,
                            figures.wholeSeconds, figures.wholeSeconds - figures.standInSeconds,
                            (figures.wholeSeconds - figures.standInSeconds) / anchors.back(), figures.longestMainThreadMs);
                std::printf("    where the sync's memory lay, before it and 5 s after:\n");
                bench::printResidentChange(figures.beforeSyncMappings, figures.afterSyncMappings);
                if (settings.copies > 0) {
                    const bool session = settings.session;
                    if (session) {
                        std::printf("    session: before %.0f MB;", figures.beforeCopiesMB);
                        for (const auto& [what, megabytes] : figures.sessionSteps)
                            std::printf(" %s %.0f MB (%+.0f);", what.c_str(), megabytes, megabytes - figures.beforeCopiesMB);
                    } else {
                        std::printf("    copies: before %.0f MB; as each upload ended", figures.beforeCopiesMB);
                        for (std::size_t copy = 0; copy < figures.afterCopyMB.size(); ++copy)
                            std::printf(" %.0f MB (%.1f s)", figures.afterCopyMB[copy], figures.copySeconds[copy]);
                        std::printf(";");
                    }
                    std::printf(" at rest after all %.0f MB (%+.0f MB from before; the program's own memory "
                                "%.0f -> %.0f MB, %+.0f MB)\n",
                                figures.copiesAtRestMB, figures.copiesAtRestMB - figures.beforeCopiesMB,
                                figures.beforeCopiesAnonMB, figures.copiesAtRestAnonMB,
                                figures.copiesAtRestAnonMB - figures.beforeCopiesAnonMB);
                    std::printf(session ? "    where the session's memory lay, before it and at rest after:\n"
                                        : "    where the copies' memory lay, before them and at rest after:\n");
                    bench::printResidentChange(figures.beforeCopiesMappings, figures.copiesAtRestMappings);
                    if (session) {
                        printTakeMappingsHeader();
                        printTakeMappings(0, figures.beforeCopiesMappings);
                        for (std::size_t take = 0; take < figures.sessionTakeMappings.size(); ++take)
                            printTakeMappings(take + 1, figures.sessionTakeMappings[take]);
                    }
                }
                for (const Launch& launch : run.launches()) {
                    launches[executable].push_back(launch);
                    std::printf("    launch: driver %.0f ms, signed-in shell %.0f ms, first tile %.0f ms "
                                "(processor by then: main thread %.0f ms, every thread %.0f ms), at rest %.0f MB\n",
                                launch.connected * 1000, launch.shell * 1000, launch.firstTile * 1000,
                                launch.mainThreadAtTile * 1000, launch.processAtTile * 1000, launch.restingMB);
                }
            } catch (const std::exception& error) {
                std::printf("  %s: failed: %s\n", executable.toUtf8().constData(), error.what());
            }
            std::fflush(stdout);
        }
    }
    std::printf("raw insert (anchor)\n");
    summary("wall", anchors, "s");
    for (const QString& executable : settings.executables) {
        std::vector<double> sync, standIn, lastRequest, tile, before, peak, after, wal, whole, share, stretch;
        for (const Figures& figures : results[executable]) {
            whole.push_back(figures.wholeSeconds);
            share.push_back(figures.wholeSeconds - figures.standInSeconds);
            stretch.push_back(figures.longestMainThreadMs);
            sync.push_back(figures.syncSeconds);
            standIn.push_back(figures.standInSeconds);
            lastRequest.push_back(figures.lastRequestSeconds);
            tile.push_back(figures.firstTileSeconds);
            before.push_back(figures.beforeMB);
            peak.push_back(figures.peakMB);
            after.push_back(figures.afterMB);
            wal.push_back(figures.walMB);
        }
        std::printf("%s (%zu runs)\n", executable.toUtf8().constData(), sync.size());
        summary("first sync", sync, "s");
        summary("library whole", whole, "s");
        summary("stand-in busy", standIn, "s");
        summary("client's share", share, "s");
        if (!share.empty())
            std::printf("  %-16s median %8.2f x    (of the raw insert's median)\n", "share/raw", median(share) / median(anchors));
        summary("main stretch", stretch, "ms");
        summary("last answer begun", lastRequest, "s");
        summary("first tile", tile, "s");
        summary("resident before", before, "MB");
        summary("peak resident", peak, "MB");
        summary("resident after", after, "MB");
        summary("largest WAL", wal, "MB");
        std::vector<double> connected, shell, launchTile, mainAtTile, processAtTile, resting;
        for (const Launch& launch : launches[executable]) {
            connected.push_back(launch.connected);
            shell.push_back(launch.shell);
            launchTile.push_back(launch.firstTile);
            mainAtTile.push_back(launch.mainThreadAtTile);
            processAtTile.push_back(launch.processAtTile);
            resting.push_back(launch.restingMB);
        }
        if (!shell.empty()) {
            std::printf("  %zu launches with the kept session:\n", shell.size());
            summary("driver", connected, "ms", 1000);
            summary("signed-in shell", shell, "ms", 1000);
            summary("first tile", launchTile, "ms", 1000);
            summary("main thread by it", mainAtTile, "ms", 1000);
            summary("all threads by it", processAtTile, "ms", 1000);
            summary("resident at rest", resting, "MB");
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Settings settings = parse(app.arguments());
    if (settings.executables.empty()) {
        std::fprintf(stderr,
                     "usage: first_sync_bench [--videos=N] [--clips=N] [--edits=N] [--runs=N] [--launches=N] "
                     "[--kept-clips=N[,N...]] [--page-rows=N] [--name-length=N] [--sequential-ids] [--copies=N] [--session] "
                     "[--copy-take=1080p|4k|720p|vp9|two-audio|portrait|mixed|prores|long|short|phone4k] PELLORA [PELLORA...]\n");
        return 2;
    }
    bench::TemporaryFolder takes;
    if (settings.copies > 0) {
        for (int copy = 0; copy < settings.copies; ++copy)
            settings.takePaths.push_back(makeTake(takes, settings.copyTake, copy));
        std::printf("each copy drops a %s take (%.1f MB)\n", settings.copyTake.toUtf8().constData(),
                    double(QFileInfo(settings.takePaths.front()).size()) / (1024.0 * 1024.0));
    }
    // Kept clips stand in for the synced ones.
    std::vector<int> cases = settings.keptClips;
    if (cases.empty())
        cases.push_back(0);
    else
        settings.clips = 0;
    for (const int kept : cases) {
        if (kept > 0)
            std::printf("a library of %d clips written after the first sync of %d videos\n", kept, settings.videos);
        runCase(settings, kept);
    }
    return 0;
}
