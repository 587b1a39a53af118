// An export killed part-way in the real `pellora`, driven over its test driver against
// the stand-in hosted here: a new cut exported from the editor, the application killed
// (SIGKILL) once the export's hidden partial file grows, then started again on
// the same folders. The export finishes once by itself: one movie in the Videos folder,
// whole, no partial file beside it and one done job in the export list. Killed the same
// way and started again, a deleted account leaves nothing of that export: no partial
// file, no job, no file or folder named after the account.

#include "Pellora/tests/road/RoadMedia.h"
#include "Pellora/tests/road/RoadSteps.h"
#include "Pellora/tests/road/RoadWalk.h"
#include "Pellora/testing/SampleVideo.h"
#include "platform/json/Json.h"
#include "platform/secrets/testing/PrivateKeyring.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

using json::Json;
using Pellora::testing::RoadFailed;
using Pellora::testing::RoadWalk;
namespace road = Pellora::testing::road;

namespace {

const std::string kSettings = "com.yarrowdune.vovuzu.settings";

// A whole movie of the edit: `seconds` long within a frame, one picture and one sound
// stream, its index written before its media data (a render cut short has none).
void expectAWholeMovie(const QString& movie, double seconds)
{
    const Json answer = json::parse(road::toolOutput(
        "ffprobe", {"-v", "error", "-show_entries", "format=duration:stream=codec_type", "-of", "json", movie}));
    const double duration = std::atof(answer["format"].value("duration", std::string("0")).c_str());
    int video = 0, audio = 0;
    for (const Json& stream : answer.value("streams", Json::array())) {
        video += stream.value("codec_type", std::string()) == "video";
        audio += stream.value("codec_type", std::string()) == "audio";
    }
    if (video != 1 || audio != 1)
        throw RoadFailed("the export has " + std::to_string(video) + " picture and " + std::to_string(audio) +
                         " sound streams");
    if (std::abs(duration - seconds) > 1.0 / 30)
        throw RoadFailed("the export lasts " + std::to_string(duration) + " s, the edit " + std::to_string(seconds) + " s");
    const auto boxes = road::topLevelBoxes(movie);
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    if (moov == boxes.end() || std::find(boxes.begin(), moov, "mdat") != moov)
        throw RoadFailed("the export's index does not come before its media data");
}

class KilledExportRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyring.start()) << keyring.why().toStdString();
        const QString name = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        artifacts = Pellora::testing::freshRoadArtifacts(QStringLiteral(CLOSING_ROAD_ARTIFACTS) + "/killed-export/" + name,
                                                         "killed-export-road/" + name);
    }

    // The folder exports are saved in, under the Videos folder.
    QDir saved() const { return QDir(QDir(walk->videosFolder()).filePath("Tovo AI")); }
    QStringList movies() const { return saved().entryList({"*.mp4"}, QDir::Files); }
    // The hidden files a render writes before its movie is saved, wherever they are.
    QStringList partials() const
    {
        QStringList found;
        for (QDirIterator files(walk->home(), {".*.partial.*"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             files.hasNext();)
            found << files.next();
        return found;
    }
    qint64 partialBytes() const
    {
        qint64 bytes = 0;
        for (const QString& path : partials())
            bytes += QFileInfo(path).size();
        return bytes;
    }
    // The jobs "exports.json" holds, wherever under the run's folders the application keeps
    // it; none when there is no such file.
    std::vector<Json> storedJobs() const
    {
        std::vector<Json> jobs;
        for (QDirIterator files(walk->home(), {"exports.json"}, QDir::Files, QDirIterator::Subdirectories);
             files.hasNext();) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                throw RoadFailed("exports.json cannot be read");
            const Json stored = json::parse(file.readAll().toStdString());
            const Json list = stored.is_array() ? stored : stored.value("jobs", Json::array());
            for (const Json& job : list)
                jobs.push_back(job);
        }
        return jobs;
    }
    // The files and folders under the run's folders named after `accountId`, but the
    // stand-in's own kept state, which is the test's.
    QStringList namedAfter(const QString& accountId) const
    {
        const QString standInState = QDir(walk->home()).filePath("stand-in-state");
        QStringList found;
        for (QDirIterator entries(walk->home(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDirIterator::Subdirectories);
             entries.hasNext();) {
            const QString path = entries.next();
            if (!path.startsWith(standInState) && entries.fileName().contains(accountId, Qt::CaseInsensitive))
                found << path;
        }
        return found;
    }
    static std::string phasesOf(const std::vector<Json>& jobs)
    {
        std::string phases;
        for (const Json& job : jobs)
            phases += (phases.empty() ? "" : ", ") + job.value("phase", std::string("?"));
        return "[" + phases + "]";
    }

    // Signs in, cuts a new version of the sample video and starts its export from the
    // editor; the application is killed as soon as the export's partial file grows, then
    // started again on what it left.
    void exportKilledPartWay()
    {
        walk = std::make_unique<RoadWalk>(artifacts, Pellora::testing::AppStandIn::Options{
                                                         .seed = Pellora::testing::SampleVideo::addTo});
        editId = road::openANewCutInTheEditor(*walk);
        // The editor's "Preparing footage" note can take a tap as it fades: tapped again
        // until the export sheet opens.
        walk->until("the export sheet to open", [&] {
            if (!walk->drive({{"command", "tap"}, {"identifier", "editor.topBar.export"}}).value("ok", false))
                return false;
            return walk
                ->drive({{"command", "wait"}, {"identifier", "editor.export.start"}, {"until", "appears"},
                         {"timeoutMs", 10000}})
                .value("ok", false);
        });
        walk->tapOnceOnScreen("editor.export.start");
        // Killed once the render has written media after the header it opens the file with.
        qint64 header = 0;
        walk->until("the export's partial file to grow past its header", [&] {
            const qint64 bytes = partialBytes();
            if (header == 0)
                header = bytes;
            return header > 0 && bytes > header;
        });
        walk->kill();
        if (!movies().isEmpty())
            throw RoadFailed("the export was saved before the kill: " + movies().join(", ").toStdString());
        const std::vector<Json> jobs = storedJobs();
        if (jobs.size() != 1 || jobs.front().value("phase", std::string()) != "rendering")
            throw RoadFailed("the killed run left the export list " + phasesOf(jobs));
        const QStringList killed = partials();
        walk = RoadWalk::restarted(std::move(walk));
        walk->waitFor("macShell.root");
        // The render starts over: what the killed one wrote goes as the application starts,
        // not when a later export happens to sweep its folder.
        for (const QString& path : killed)
            if (QFileInfo::exists(path))
                throw RoadFailed("the killed render's partial file stayed after the start: " + path.toStdString());
        // Home says an export is on its way while it is: looked at first, so that a movie
        // still missing afterwards means the export was unfinished when Home had no button.
        const bool shown = walk->drive({{"command", "find"}, {"identifier", "main.transfers"}}).value("ok", false);
        if (!shown && movies().isEmpty())
            throw RoadFailed("Home shows no transfers while the killed export is unfinished");
        walk->shoot("home-after-the-kill");
    }

    secrets::testing::PrivateKeyring keyring;
    QString artifacts;
    std::unique_ptr<RoadWalk> walk;
    std::string editId;
};

} // namespace

TEST_F(KilledExportRoad, FinishesOnceAfterTheNextStart)
{
    try {
        exportKilledPartWay();
        walk->until(
            "the killed export to be saved after the start",
            [&] {
                const std::vector<Json> jobs = storedJobs();
                return !movies().isEmpty() && partials().isEmpty() && !jobs.empty() &&
                       jobs.back().value("phase", std::string()) == "done";
            },
            [&] { return partialBytes(); });
        walk->shoot("export-saved");
        const QStringList saves = movies();
        if (saves.size() != 1)
            throw RoadFailed("the export was saved as " + saves.join(", ").toStdString());
        const std::vector<Json> jobs = storedJobs();
        if (jobs.size() != 1)
            throw RoadFailed("the export list holds " + phasesOf(jobs));
        const std::string document = walk->standIn.library.documentJSON(editId).value_or("{}");
        expectAWholeMovie(saved().filePath(saves.front()), road::documentDuration(document));
        // Quit and started again: a saved export stays done and is not made again.
        walk = RoadWalk::restarted(std::move(walk));
        walk->waitFor("macShell.root");
        const std::vector<Json> again = storedJobs();
        if (again.size() != 1 || again.front().value("phase", std::string()) != "done" || movies().size() != 1 ||
            !partials().isEmpty())
            throw RoadFailed("the next start took the saved export up again: " + phasesOf(again) + " " +
                             partials().join(", ").toStdString());
    } catch (const RoadFailed& failure) {
        FAIL() << failure.what();
    }
}

TEST_F(KilledExportRoad, LeavesNothingOfADeletedAccount)
{
    const QString accountId = Pellora::testing::AppStandIn::Options{}.accountId.toString(QUuid::WithoutBraces);
    try {
        exportKilledPartWay();
        walk->tapOnceOnScreen("sidebar.settings");
        walk->waitFor(kSettings);
        walk->tap(kSettings + ".account");
        walk->waitFor("account.deleteAccount");
        walk->tap("account.deleteAccount");
        walk->waitFor("prompt.confirm");
        walk->tapOnceOnScreen("prompt.confirm");
        walk->waitFor("deleteAccount.delete");
        road::settled(*walk, "deleteAccount.delete");
        walk->tapOnceOnScreen("deleteAccount.delete");
        walk->waitFor("macWelcome.signIn");
        walk->shoot("welcome-after-deletion");
        walk->until("nothing of the account's export to stay", [&] {
            return partials().isEmpty() && storedJobs().empty() && namedAfter(accountId).isEmpty();
        });
    } catch (const RoadFailed& failure) {
        std::string left;
        if (walk)
            left = " (partial files: " + partials().join(", ").toStdString() + "; jobs: " + phasesOf(storedJobs()) +
                   "; named after the account: " + namedAfter(accountId).join(", ").toStdString() + ")";
        FAIL() << failure.what() << left;
    }
}
