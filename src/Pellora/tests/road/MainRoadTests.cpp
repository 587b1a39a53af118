// The main road, end to end: the real `pellora` process, started as a child against the
// stand-in hosted here, driven over its test driver's socket the way a user walks it
// (welcome and sign-in, Make a Video, the auto edit waiting for uploads, a kill in the
// middle of an upload and a restart, the cut, the editor, the export). Every step waits
// on identifiers and on what the stand-in has recorded, never on fixed sleeps; a step
// that does not get there within a minute (where it waits on real work, preparing and
// sending the takes or encoding the export, a minute without progress) fails naming
// itself, with the child's log and a screenshot of every window. Screenshots of every step stay in the artifacts folder.
//
// The road is walked as far as the application holds it: each step is one row of
// `kRoad`, and a step whose screens have not landed yet is switched off there.

#include "Pellora/testing/AppStandInWithAutoEdit.h"
#include "Pellora/testing/SampleVideo.h"
#include "platform/json/Json.h"
#include "platform/runtime/testing/StuckProcess.h"
#include "platform/secrets/testing/PrivateKeyring.h"
#include "platform/speech/testing/SpokenMedia.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <sys/prctl.h>

using json::Json;
using namespace std::chrono_literals;

namespace {

// How long one wait of a step may take: 60 s, stretched by TOVO_ROAD_TIMEOUT_SCALE (a
// whole number) on a machine loaded far past the two idle cores the road is judged on,
// where making the takes' working copies alone can take longer.
std::chrono::milliseconds stepTimeout()
{
    const int scale = std::clamp(qEnvironmentVariableIntValue("TOVO_ROAD_TIMEOUT_SCALE"), 1, 10);
    return std::chrono::milliseconds(60s) * scale;
}
constexpr std::int64_t kPartSize = 256 * 1024;
// The most parts the application's transfers send at once.
constexpr std::int64_t kPartsAtOnce = 6;

// The second take's parts the stand-in answers before it holds the rest until the kill:
// past those in flight at once, so that a take sent again from its first part shows in
// the count of parts.
constexpr std::int64_t kPartsBeforeHold = kPartsAtOnce + 1;

// Holds the second take's upload on the stand-in's thread once it has answered its first
// parts, so that the kill lands in the middle of that upload however loaded the machine
// is (polling alone lets a fast upload, or a slow test, finish first). Released at the
// kill; the held requests then go nowhere, as their process is gone.
class UploadHold {
public:
    void beforePart(const std::string& clip, std::int64_t)
    {
        std::unique_lock lock(mutex_);
        if (std::find(order_.begin(), order_.end(), clip) == order_.end())
            order_.push_back(clip);
        if (!released_ && order_.size() > 1 && clip == order_[1] && answered_[clip] >= kPartsBeforeHold) {
            ++held_;
            changed_.notify_all();
            // Bounded, so that a test that fails before the kill cannot hang the server.
            changed_.wait_for(lock, 5min, [&] { return released_; });
            --held_;
        }
        ++answered_[clip];
    }
    bool holding() const
    {
        std::lock_guard lock(mutex_);
        return held_ > 0;
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // "clip: parts" for each take, in the order their uploads began.
    std::string summary() const
    {
        std::lock_guard lock(mutex_);
        std::string text;
        for (const auto& clip : order_)
            text += (text.empty() ? "" : ", ") + clip + ": " + std::to_string(answered_.at(clip)) + " parts";
        return text;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> order_;
    std::map<std::string, std::int64_t> answered_;
    int held_ = 0;
    bool released_ = false;
};

// Copies each working copy under the app's data folder into `kept` the first time it is
// seen, because the upload center removes a take's folder once its upload completes.
// Polling alone misses a small take on a fast machine: made, sent and removed while the
// test waits on the driver. So the stand-in's thread also looks before it answers each
// part, when the take's folder must still hold the file being sent.
class WorkingCopyKeeper {
public:
    WorkingCopyKeeper(QString data, QString kept) : data_(std::move(data)), kept_(std::move(kept)) {}

    void keep()
    {
        std::lock_guard lock(mutex_);
        QDir kept(kept_);
        kept.mkpath(".");
        for (QDirIterator files(data_, {"working.mp4"}, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
            const QString path = files.next();
            const QString copy = kept.filePath(QFileInfo(path).dir().dirName() + ".mp4");
            if (!QFileInfo::exists(copy))
                QFile::copy(path, copy);
        }
    }

private:
    std::mutex mutex_;
    const QString data_;
    const QString kept_;
};

// The identifiers the road passes.
namespace ids {
const char* const welcomeSignIn = "macWelcome.signIn";
// The signed-in main window.
const char* const signedInRoot = "macShell.root";
const char* const makeVideo = "sidebar.makeVideo";
const char* const autoEditSheet = "autoEdit.sheet";
const char* const autoEditSubmit = "autoEdit.submit";
// The seeded video's tile on home is this and its id.
const char* const homeVideo = "home.video.";
const char* const uploadsButton = "uploads.card";
const char* const notificationAsk = "notificationAsk";
const char* const notificationAskNotNow = "notificationAsk.notNow";
// The video page's Footage row, its value the count of the video's clips in the library.
const char* const videoFootage = "edits.footage";
// The video page's rows of one edit are these and the edit's id.
const char* const cuttingCard = "edits.cutting.";
const char* const readyRow = "edits.version.";
const char* const openInEditor = "edits.openInEditor";
const char* const editorSave = "editor.topBar.save";
const char* const saveChanges = "Save changes"; // the save chip's menu item
// The timeline's clips are "timeline.clip." and their place, from 0.
const char* const editorSecondClip = "timeline.clip.1";
const char* const deleteTool = "editor_tool_delete";
const char* const exportButton = "editor.topBar.export";
const char* const exportStart = "editor.export.start";
const char* const exportDone = "editor.export.done";
const char* const exportClose = "editor.export.close";
// Step 9: the retake.
const char* const editorFirstClip = "timeline.clip.0";
const char* const replaceTool = "editor_tool_replace";
const char* const recordZone = "recording.zone";
const char* const recordTime = "recording.time";
const char* const clipWindowUse = "clipWindow.use";
// The scripts of the seeded video, from its page's Footage row (its takes screen).
const char* const scriptsWrite = "scripts.entry.write";
const char* const productSave = "scripts.product.save";
const char* const aboutYouSkip = "scripts.about.skip";
const char* const deckCard = "scripts.card.0";
const char* const firstLine = "scripts.line.part-1";
const char* const secondLine = "scripts.line.part-2";
const char* const deckRewrite = "scripts.deck.rewrite";
const char* const reviseSend = "scripts.revise.send";
const char* const deckUse = "scripts.deck.use";
const char* const moreSaved = "project.script.saved";
const char* const savedList = "scripts.saved";
} // namespace ids

// A step that did not get where it should; the message says what it was waiting for.
struct StepFailed {
    std::string why;
};

struct Probe {
    double duration = 0;
    struct Stream {
        std::string type, codec;
        int width = 0, height = 0;
        double frameRate = 0;
    };
    std::vector<Stream> streams;
    std::vector<Stream> of(const std::string& type) const
    {
        std::vector<Stream> found;
        for (const auto& stream : streams)
            if (stream.type == type)
                found.push_back(stream);
        return found;
    }
};

double rate(const std::string& fraction)
{
    const auto slash = fraction.find('/');
    if (slash == std::string::npos)
        return std::atof(fraction.c_str());
    const double denominator = std::atof(fraction.c_str() + slash + 1);
    return denominator == 0 ? 0 : std::atof(fraction.substr(0, slash).c_str()) / denominator;
}

Probe probe(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-show_entries",
                              "format=duration:stream=codec_type,codec_name,width,height,avg_frame_rate", "-of", "json", path});
    if (!ffprobe.waitForFinished(60'000) || ffprobe.exitCode() != 0)
        throw StepFailed{"ffprobe failed on " + path.toStdString() + ": " + ffprobe.readAllStandardError().toStdString()};
    const Json answer = json::parse(ffprobe.readAllStandardOutput());
    Probe result;
    result.duration = std::atof(answer["format"].value("duration", std::string("0")).c_str());
    for (const Json& stream : answer.value("streams", Json::array()))
        result.streams.push_back({stream.value("codec_type", std::string()), stream.value("codec_name", std::string()),
                                  stream.value("width", 0), stream.value("height", 0),
                                  rate(stream.value("avg_frame_rate", std::string("0")))});
    return result;
}

// The top-level boxes of an MP4/MOV file, in order (bounded: a real file has a handful).
std::vector<std::string> topLevelBoxes(const QString& path)
{
    std::vector<std::string> boxes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return boxes;
    qint64 at = 0;
    while (at + 8 <= file.size() && boxes.size() < 64) {
        file.seek(at);
        const QByteArray header = file.read(16);
        quint64 size = (quint64(uchar(header[0])) << 24) | (uchar(header[1]) << 16) | (uchar(header[2]) << 8) | uchar(header[3]);
        if (size == 1 && header.size() == 16) {
            size = 0;
            for (int index = 8; index < 16; ++index)
                size = (size << 8) | uchar(header[index]);
        } else if (size == 0) {
            size = quint64(file.size() - at);
        }
        boxes.push_back(header.mid(4, 4).toStdString());
        if (size < 8)
            break;
        at += qint64(size);
    }
    return boxes;
}

// The child's log and the driver's socket.
class Child {
public:
    QProcess process;
    QByteArray log;
    QLocalSocket socket;

    void pump()
    {
        log += process.readAll();
    }

    // Where its main thread is, told when a step waited on it in vain.
    std::string place() const
    {
        return "\n--- where pellora's main thread was ---\n" + runtime::test::mainThreadPlace(pid_t(process.processId()));
    }
};

struct Step;

class MainRoad : public ::testing::Test {
public:
    // The steps of the road, each a member below.
    void signIn();
    void writeScriptsForTheSeededVideo();
    void makeAVideo();
    void startTheAutoEditWhileUploading();
    void killMidUploadAndRestart();
    void cuttingCardThenReadyRow();
    void openInEditorAndDeleteTheSecondClip();
    void exportFromTheEditor();
    void exportShowsTheRightTakes();
    void replaceAClipWithANewTake();

protected:
    void SetUp() override;
    void TearDown() override;

    // Starts `pellora` on the test's folders and connects to its driver.
    void launch();
    void killChild();
    void endChild();
    void keepWorkingCopies();
    // The clips the video's page counts in the application's library, from its Footage
    // row's value ("2 clips"); nullopt while the row is missing or still counts uploads.
    std::optional<std::size_t> footageShown(std::string* value);
    Json drive(Json command, std::chrono::milliseconds wait = stepTimeout() + 10s);
    // Drives and throws unless the answer is ok.
    Json must(Json command);
    void waitFor(const std::string& identifier, const char* until = "appears");
    // A view laid over the named one takes the press, as it would take a user's: the step
    // fails then, naming the view that took it (a user's click there would be lost too).
    void tap(const char* identifier);
    // Taps a view that slides or fades in, once it has come into its window.
    void tapOnceOnScreen(const char* identifier)
    {
        until(std::string("\"") + identifier + "\" to come on screen",
              [&] { return drive({{"command", "tap"}, {"identifier", identifier}}).value("ok", false); });
    }
    void screenshot(const std::string& name);
    // Waits until the video's tile on home draws a picture, not the flat tone it shows
    // without a poster.
    void waitForPoster(const std::string& videoId);
    // Turns the loop (the child's output, the socket) until `done` or the step's time-out;
    // with `progress`, the time-out counts from the last time its figure moved, so that
    // real work a loaded machine is slow over goes on while a stalled step still fails.
    void until(const std::string& what, const std::function<bool()>& done,
               const std::function<std::int64_t()>& progress = {});
    // The draft the editor keeps of the road's edit while it has unsaved changes; an empty
    // object while there is none.
    Json editorDraft() const;
    // The bytes of the files under the test's home that match `names` (hidden ones too).
    std::int64_t bytesOf(const QStringList& names) const;
    // A figure that moves while the takes are being prepared and sent: the bytes of the
    // working copies written so far and the upload requests the stand-in took.
    std::int64_t uploadProgress() const;
    std::vector<http::testing::RecordedRequest> requests(const char* operation) const
    {
        return standIn->service.requests(operation);
    }

    // A short name: the single instance's socket goes in its runtime folder, and a socket's
    // path has room for 107 bytes only.
    QTemporaryDir home{QDir::tempPath() + QStringLiteral("/road-XXXXXX")};
    QString videosFolder;
    QString artifacts;
    QString socketPath;
    std::vector<QString> clips;
    // What the synthetic camera films: a spoken movie.
    QString cameraMovie;
    secrets::testing::PrivateKeyring keyring;
    std::shared_ptr<UploadHold> hold = std::make_shared<UploadHold>();
    std::shared_ptr<WorkingCopyKeeper> workingCopies =
        std::make_shared<WorkingCopyKeeper>(QDir(home.path()).filePath("data"), QDir(home.path()).filePath("kept-working"));
    std::unique_ptr<Pellora::testing::AppStandInWithAutoEdit> standIn;
    std::unique_ptr<Child> child;
    int launches = 0;
    int shots = 0;
    bool clipsAdded = false;
    // The edit's saved document before the editor changed it, and the deleted clip's part.
    std::string videoId;
    std::string editId;
    double durationBeforeChange = 0;
    // The edits the stand-in starts with, so the road's own is told apart.
    std::set<std::string> seededEdits;
    // The exported movie, once step 7 has checked its form.
    QString exportedMovie;
};

struct Step {
    const char* name;
    void (MainRoad::*walk)();
    // Off until the application's screens for it have landed.
    bool enabled;
};

// Switch a step on here once its screens exist.
const Step kRoad[] = {
    {"1 welcome and sign-in", &MainRoad::signIn, true},
    {"1b scripts: write a set, pick lines, use one, open saved scripts", &MainRoad::writeScriptsForTheSeededVideo, true},
    {"2 Make a Video with two clips", &MainRoad::makeAVideo, true},
    {"3 the auto edit waits for the uploads", &MainRoad::startTheAutoEditWhileUploading, true},
    {"4 kill mid-upload and restart", &MainRoad::killMidUploadAndRestart, true},
    {"5 cutting card, then ready row", &MainRoad::cuttingCardThenReadyRow, true},
    {"6 the editor deletes the second clip", &MainRoad::openInEditorAndDeleteTheSecondClip, true},
    {"7 export from the editor", &MainRoad::exportFromTheEditor, true},
    {"8 every second of the export shows and sounds the right take", &MainRoad::exportShowsTheRightTakes, true},
    {"9 a clip replaced with a new take", &MainRoad::replaceAClipWithANewTake, true},
};

void MainRoad::SetUp()
{
    const std::pair<const char*, const char*> tools[] = {
        {"ffmpeg", "ffmpeg"}, {"ffprobe", "ffmpeg"}, {"espeak-ng", "espeak-ng"},
        {"dbus-daemon", "dbus"}, {"gnome-keyring-daemon", "gnome-keyring"}};
    for (const auto& [tool, package] : tools)
        ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty())
            << tool << " is missing: install the Debian package " << package;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(keyring.start()) << keyring.why().toStdString();

    // Kept where the run's screenshots go (CI collects TOVO_SCREENSHOT_DIR), else beside the program.
    const QString screenshots = qEnvironmentVariable("TOVO_SCREENSHOT_DIR");
    artifacts = screenshots.isEmpty() ? QStringLiteral(MAIN_ROAD_ARTIFACTS) : QDir(screenshots).filePath("main-road");
    QDir(artifacts).removeRecursively();
    QDir().mkpath(artifacts);
    QDir folders(home.path());
    for (const char* name : {"data", "cache", "config", "run", "home", "Videos", "clips"})
        folders.mkpath(name);
    QFile::setPermissions(folders.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    videosFolder = folders.filePath("Videos");
    // Qt finds the Videos folder in user-dirs.dirs, as the desktop writes it.
    QFile dirs(folders.filePath("config/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_VIDEOS_DIR=\"" + QFile::encodeName(videosFolder) + "\"\n");
    dirs.close();
    socketPath = folders.filePath("run/drive/drive.sock");

    // Two spoken takes over test patterns, as a phone would film them; each take has a
    // picture of its own, so that a frame tells which take it came from. The second's
    // busier picture makes a working copy of many parts, so the hold below catches it.
    const struct {
        const char* sentence;
        double seconds;
        const char* picture;
    } takes[] = {
        {"Hello there. This is the first take of our little road trip video.", 6, "testsrc"},
        {"And here is the second take. We made it all the way to the coast today.", 8, "testsrc2"},
    };
    for (const auto& [sentence, seconds, picture] : takes) {
        QString error;
        const QString path = folders.filePath(QStringLiteral("clips/take-%1.mp4").arg(clips.size() + 1));
        speech::test::SpokenMediaOptions options;
        options.pictureSource = QString::fromLatin1(picture);
        options.width = 1080;
        options.height = 1920;
        options.frameRate = 30;
        options.minimumDuration = seconds;
        options.speed = 140;
        ASSERT_FALSE(speech::test::spokenMovie(path, sentence, options, &error).isEmpty()) << error.toStdString();
        clips.push_back(path);
    }
    {
        // The camera's picture and sound for the retake (step 9).
        QString error;
        cameraMovie = folders.filePath(QStringLiteral("clips/camera.mp4"));
        speech::test::SpokenMediaOptions options;
        options.pictureSource = QStringLiteral("testsrc2");
        options.width = 1080;
        options.height = 1920;
        options.frameRate = 30;
        options.minimumDuration = 12;
        options.speed = 140;
        ASSERT_FALSE(speech::test::spokenMovie(cameraMovie, "This is the retake, filmed by the camera for the first clip.",
                                               options, &error)
                         .isEmpty())
            << error.toStdString();
    }
    standIn = std::make_unique<Pellora::testing::AppStandInWithAutoEdit>(
        Pellora::testing::AppStandIn::Options{
            .uploadPartSize = kPartSize,
            .seed = Pellora::testing::SampleVideo::addTo,
            .beforeUploadPart = [hold = hold, workingCopies = workingCopies](const std::string& clip, std::int64_t part) {
                workingCopies->keep();
                hold->beforePart(clip, part);
            }});
    for (const auto& edit : standIn->library.edits())
        seededEdits.insert(edit.id.toStdString());
}

void MainRoad::TearDown()
{
    hold->release();
    if (child)
        endChild();
}

void MainRoad::launch()
{
    child = std::make_unique<Child>();
    QDir folders(home.path());
    auto environment = QProcessEnvironment::systemEnvironment(); // carries the private bus
    // A screen the size the screenshots are judged at: the offscreen platform's own is
    // 800×800, which squeezes the main window's 1440×900.
    const QString screens = folders.filePath("offscreen-screens.json");
    QFile config(screens);
    if (!config.open(QIODevice::WriteOnly))
        throw StepFailed{"the offscreen screen's file cannot be written"};
    config.write(R"({"screens":[{"name":"road","x":0,"y":0,"width":1440,"height":900,"dpi":96,"dpr":1}]})");
    config.close();
    environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + screens);
    environment.insert("XDG_DATA_HOME", folders.filePath("data"));
    environment.insert("XDG_CACHE_HOME", folders.filePath("cache"));
    environment.insert("XDG_CONFIG_HOME", folders.filePath("config"));
    environment.insert("XDG_RUNTIME_DIR", folders.filePath("run"));
    environment.insert("XDG_VIDEOS_DIR", videosFolder);
    environment.insert("HOME", folders.filePath("home"));
    environment.insert("TOVO_SCREENSHOT_DIR", artifacts);
    child->process.setProcessEnvironment(environment);
    child->process.setProcessChannelMode(QProcess::MergedChannels);
    // It dies with the test (killed at ctest's time-out, say) rather than run on, orphaned.
    child->process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    child->process.start(QStringLiteral(PELLORA_EXECUTABLE),
                         {"--stand-in-origin=" + standIn->origin().toString(), "--drive=" + socketPath,
                          "--camera=synthetic:" + cameraMovie});
    ++launches;
    if (!child->process.waitForStarted(30'000))
        throw StepFailed{"pellora did not start"};
    until("the driver's socket to answer", [&] {
        if (child->socket.state() == QLocalSocket::ConnectedState)
            return true;
        if (child->process.state() == QProcess::NotRunning)
            throw StepFailed{"pellora ended before its driver answered"};
        if (child->socket.state() == QLocalSocket::UnconnectedState)
            child->socket.connectToServer(socketPath);
        return false;
    });
}

void MainRoad::killChild()
{
    child->socket.abort();
    ::kill(pid_t(child->process.processId()), SIGKILL);
    child->process.waitForFinished(30'000);
    child->pump();
    QFile saved(QDir(artifacts).filePath(QStringLiteral("pellora-%1.log").arg(launches)));
    if (saved.open(QIODevice::WriteOnly))
        saved.write(child->log);
    child.reset();
}

void MainRoad::endChild()
{
    child->socket.abort();
    if (child->process.state() != QProcess::NotRunning) {
        child->process.terminate();
        if (!child->process.waitForFinished(30'000))
            child->process.kill();
        child->process.waitForFinished(10'000);
    }
    child->pump();
    QFile saved(QDir(artifacts).filePath(QStringLiteral("pellora-%1.log").arg(launches)));
    if (saved.open(QIODevice::WriteOnly))
        saved.write(child->log);
    child.reset();
}

void MainRoad::keepWorkingCopies()
{
    workingCopies->keep();
}

std::optional<std::size_t> MainRoad::footageShown(std::string* value)
{
    const Json found = drive({{"command", "find"}, {"identifier", ids::videoFootage}});
    *value = found.value("ok", false) ? found["view"].value("value", std::string()) : std::string();
    // "1 clip", "2 clips"; "2 clips · 1 uploading" while takes are still on their way.
    const QRegularExpressionMatch count = QRegularExpression("^(\\d+) clips?$").match(QString::fromStdString(*value));
    if (!count.hasMatch())
        return std::nullopt;
    return count.captured(1).toULongLong();
}

std::int64_t MainRoad::bytesOf(const QStringList& names) const
{
    std::int64_t bytes = 0;
    for (QDirIterator files(home.path(), names, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); files.hasNext();) {
        files.next();
        bytes += files.fileInfo().size();
    }
    return bytes;
}

Json MainRoad::editorDraft() const
{
    const QString name = QString::fromStdString(editId).toLower() + ".json";
    for (QDirIterator files(home.path(), {name}, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        QFile file(files.next());
        if (QFileInfo(file).dir().dirName() != "EditDrafts" || !file.open(QIODevice::ReadOnly))
            continue;
        try {
            return json::parse(file.readAll());
        } catch (const std::exception&) {
            // Caught between its writes: read again on the next turn.
        }
    }
    return Json::object();
}

std::int64_t MainRoad::uploadProgress() const
{
    std::int64_t figure = bytesOf({"working.mp4", "working-partial.mp4"});
    for (const char* operation : {"startClip", "uploadClipPart", "completeClip"})
        figure += std::int64_t(requests(operation).size());
    return figure;
}

void MainRoad::tap(const char* identifier)
{
    const Json answer = must({{"command", "tap"}, {"identifier", identifier}});
    if (!answer.value("reached", true))
        throw StepFailed{std::string("a press on \"") + identifier + "\" went to another view: " +
                         answer.value("pressed", Json()).dump()};
}

void MainRoad::until(const std::string& what, const std::function<bool()>& done,
                     const std::function<std::int64_t()>& progress)
{
    auto deadline = std::chrono::steady_clock::now() + stepTimeout();
    auto lastLook = std::chrono::steady_clock::now();
    std::optional<std::int64_t> moved;
    while (!done()) {
        if (std::chrono::steady_clock::now() - lastLook > 50ms) {
            keepWorkingCopies();
            lastLook = std::chrono::steady_clock::now();
            if (progress) {
                const std::int64_t now = progress();
                if (now != moved) {
                    moved = now;
                    deadline = lastLook + stepTimeout();
                }
            }
        }
        if (std::chrono::steady_clock::now() > deadline)
            throw StepFailed{"timed out after " + std::to_string(stepTimeout().count() / 1000) + " s " +
                             (progress ? "without progress " : "") + "waiting for " + what +
                             (child && child->process.state() != QProcess::NotRunning ? child->place() : std::string())};
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (child) {
            child->process.waitForReadyRead(10);
            child->pump();
        }
    }
}

Json MainRoad::drive(Json command, std::chrono::milliseconds wait)
{
    if (!child)
        throw StepFailed{"pellora is not running"};
    child->socket.write(json::dumpBytes(command) + '\n');
    child->socket.flush();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!child->socket.canReadLine()) {
        if (child->process.state() == QProcess::NotRunning)
            throw StepFailed{"pellora ended while answering " + command.dump()};
        if (std::chrono::steady_clock::now() > deadline) {
            // Stuck: no screenshot would come either.
            const std::string place = child->place();
            child->process.kill();
            child->process.waitForFinished(5'000);
            child->pump();
            throw StepFailed{"the driver did not answer " + command.dump() + place};
        }
        child->socket.waitForReadyRead(20);
        child->process.waitForReadyRead(5);
        child->pump();
        QCoreApplication::processEvents();
    }
    return json::parse(child->socket.readLine().trimmed());
}

Json MainRoad::must(Json command)
{
    const Json answer = drive(command);
    if (!answer.value("ok", false))
        throw StepFailed{command.dump() + " failed: " + answer.dump()};
    return answer;
}

void MainRoad::waitFor(const std::string& identifier, const char* until)
{
    must({{"command", "wait"},
          {"identifier", identifier},
          {"until", until},
          {"timeoutMs", stepTimeout().count()}});
}

void MainRoad::screenshot(const std::string& name)
{
    char number[8];
    std::snprintf(number, sizeof number, "%02d", ++shots);
    must({{"command", "screenshot"}, {"name", std::string(number) + "-" + name}});
}

void MainRoad::waitForPoster(const std::string& videoId)
{
    const std::string identifier = ids::homeVideo + videoId;
    until("the poster of " + identifier, [&] {
        const Json tile = must({{"command", "find"}, {"identifier", identifier}})["view"];
        const Json frame = tile.value("frame", Json::array());
        const Json shot = must({{"command", "screenshot"}, {"name", "poster-check"}});
        bool drawn = false;
        for (const Json& file : shot.value("files", Json::array())) {
            const QString path = QString::fromStdString(file.value("file", std::string()));
            const QImage window(path);
            QFile::remove(path);
            if (drawn || frame.size() != 4 || file.value("windowId", std::string()) != tile.value("windowId", std::string()))
                continue;
            // A row across the upper half of the tile: one colour is the tone, more a picture.
            const double scale = window.devicePixelRatio();
            const int y = int((frame[1].get<int>() + frame[3].get<int>() / 3) * scale);
            std::set<QRgb> colours;
            for (int x = frame[0].get<int>() + 8; x < frame[0].get<int>() + frame[2].get<int>() - 8; x += 4)
                if (window.valid(int(x * scale), y))
                    colours.insert(window.pixel(int(x * scale), y));
            drawn = colours.size() > 2;
        }
        return drawn;
    });
}

// 1. The welcome shows; its sign-in reaches the signed-in root.
void MainRoad::signIn()
{
    launch();
    waitFor(ids::welcomeSignIn);
    screenshot("welcome");
    tap(ids::welcomeSignIn);
    waitFor(ids::signedInRoot);
    // The root cross-fades: the welcome stays on top until the change has finished.
    waitFor(ids::welcomeSignIn, "disappears");
    waitFor(ids::homeVideo + Pellora::testing::SampleVideo::videoId.toStdString());
    waitForPoster(Pellora::testing::SampleVideo::videoId.toStdString());
    screenshot("signed-in");
    if (requests("signInWithAppleTicket").size() != 1)
        throw StepFailed{"the stand-in took " + std::to_string(requests("signInWithAppleTicket").size()) + " sign-ins"};
}

// 1b. On the seeded video's takes screen the Script card writes a set as a new creator
// meets it: the product card (its name typed into its field) and
// About You (skipped) lead to the deck, whose three cards come once the stand-in has
// written them; two picked lines open the rewrite sheet, Escape closes it,
// Use puts the script into the video, and the other scripts are listed under
// "more saved". The later steps begin from the sidebar, which every screen shows.
void MainRoad::writeScriptsForTheSeededVideo()
{
    tap((ids::homeVideo + Pellora::testing::SampleVideo::videoId.toStdString()).c_str());
    waitFor(ids::videoFootage);
    tapOnceOnScreen(ids::videoFootage);
    waitFor(ids::scriptsWrite);
    // The card takes clicks once the scripts context has loaded.
    until("the product card to open", [&] {
        drive({{"command", "tap"}, {"identifier", ids::scriptsWrite}});
        return drive({{"command", "find"}, {"identifier", ids::productSave}}).value("ok", false);
    });
    must({{"command", "type"}, {"identifier", "scripts.field.name"}, {"text", "Lip balm"}});
    screenshot("scripts-product-card");
    tapOnceOnScreen(ids::productSave);
    waitFor(ids::aboutYouSkip);
    tapOnceOnScreen(ids::aboutYouSkip);
    waitFor(ids::deckCard);
    screenshot("scripts-deck-ready");
    tapOnceOnScreen(ids::firstLine);
    tapOnceOnScreen(ids::secondLine);
    tapOnceOnScreen(ids::deckRewrite);
    waitFor(ids::reviseSend);
    screenshot("scripts-rewrite-two-lines");
    if (requests("writeScripts").size() != 1)
        throw StepFailed{"the stand-in took " + std::to_string(requests("writeScripts").size()) + " set writes"};
    // Escape from the instructions reaches the sheet, as a swipe would close it.
    must({{"command", "key"}, {"identifier", "scripts.revise.instructions"}, {"key", "Escape"}});
    waitFor(ids::reviseSend, "disappears");
    tapOnceOnScreen(ids::deckUse);
    waitFor(ids::deckCard, "disappears");
    if (requests("useScript").size() != 1)
        throw StepFailed{"the stand-in took " + std::to_string(requests("useScript").size()) + " uses"};
    waitFor(ids::moreSaved);
    tapOnceOnScreen(ids::moreSaved);
    waitFor(ids::savedList);
    screenshot("scripts-saved");
    must({{"command", "key"}, {"identifier", ids::savedList}, {"key", "Escape"}});
    waitFor(ids::savedList, "disappears");
}

// 2. Make a Video, the file panel answered with both takes: one new video holding both,
// its page open under the auto-edit sheet.
void MainRoad::makeAVideo()
{
    Json paths = Json::array();
    for (const QString& clip : clips)
        paths.push_back(clip);
    must({{"command", "answerFileDialog"}, {"paths", paths}});
    tap(ids::makeVideo);
    waitFor(ids::autoEditSheet);
    screenshot("auto-edit-sheet");
    // Which video holds the takes shows once their uploads start (step 4): the working
    // copies are made first, which a loaded machine takes a while over.
    clipsAdded = true;
}

// 3. The auto edit starts at once and waits in the queue for the takes.
void MainRoad::startTheAutoEditWhileUploading()
{
    tapOnceOnScreen(ids::autoEditSubmit); // the sheet slides up
    waitFor(ids::autoEditSheet, "disappears");
    // A first edit asks once whether to be told when it is ready; not now.
    waitFor(ids::notificationAsk);
    screenshot("notification-ask");
    tapOnceOnScreen(ids::notificationAskNotNow);
    waitFor(ids::notificationAsk, "disappears");
    if (!requests("createEdits").empty())
        throw StepFailed{"the edit was sent before its takes were in"};
    tap(ids::uploadsButton);
    screenshot("uploads-mid-upload");
}

// 4. Killed once the stand-in holds the first part of the second take, and started again
// on the same folders: the session comes back from the keyring, the uploads go on from
// where they were and complete once, one clip per file, and the waiting edit is sent once.
void MainRoad::killMidUploadAndRestart()
{
    if (clipsAdded) {
        until("the stand-in to hold the second take past its first parts", [&] { return hold->holding(); },
              [&] { return uploadProgress(); });
        if (!requests("createEdits").empty())
            throw StepFailed{"the edit was sent before its takes were in"};
        std::set<std::string> projects;
        for (const auto& start : requests("startClip"))
            projects.insert(json::parse(start.body).value("projectId", std::string()));
        if (projects.size() != 1 || projects.begin()->empty())
            throw StepFailed{"the takes did not go into one new video"};
        videoId = *projects.begin();
    }
    const std::size_t partsSentBeforeKill = requests("uploadClipPart").size();
    killChild();
    hold->release();
    launch();
    // Past the launch screen, either the signed-in root or the welcome shows.
    const auto shows = [&](const char* identifier) {
        return drive({{"command", "find"}, {"identifier", identifier}}).value("ok", false);
    };
    bool welcomeCameBack = false;
    until("the signed-in root after the restart", [&] {
        welcomeCameBack = shows(ids::welcomeSignIn);
        return welcomeCameBack || shows(ids::signedInRoot);
    });
    if (welcomeCameBack)
        throw StepFailed{"the welcome came back: the session was not kept"};
    if (requests("signInWithAppleTicket").size() != 1)
        throw StepFailed{"the restart signed in again instead of reading the keyring"};
    // The posters come back too: the sample's from the service, the new video's from the
    // one its upload kept on this computer.
    const std::string sample = Pellora::testing::SampleVideo::videoId.toStdString();
    waitFor(ids::homeVideo + sample);
    waitForPoster(sample);
    if (clipsAdded) {
        waitFor(ids::homeVideo + videoId);
        waitForPoster(videoId);
    }
    screenshot("after-restart");
    if (!clipsAdded)
        return;

    until("both takes to complete", [&] { return requests("completeClip").size() >= 2; }, [&] { return uploadProgress(); });
    std::map<std::string, int> completions;
    for (const auto& complete : requests("completeClip"))
        ++completions[json::parse(complete.body).value("id", std::string())];
    std::set<std::string> started;
    for (const auto& start : requests("startClip"))
        started.insert(json::parse(start.body).value("id", std::string()));
    if (started.size() != clips.size() || completions.size() != clips.size())
        throw StepFailed{"not one clip per file: " + std::to_string(started.size()) + " clips started"};
    std::int64_t partsNeeded = 0;
    for (const auto& [id, times] : completions) {
        if (times != 1)
            throw StepFailed{"clip " + id + " completed " + std::to_string(times) + " times"};
        const QByteArray bytes = QByteArray::fromStdString(standIn->footage.file(id));
        partsNeeded += (bytes.size() + kPartSize - 1) / kPartSize;
        // The working copy the app prepared holds the same bytes.
        bool found = false;
        for (QDirIterator files(home.path(), QDir::Files, QDirIterator::Subdirectories); files.hasNext() && !found;) {
            const QString path = files.next();
            if (QFileInfo(path).size() == bytes.size() && !path.contains("/clips/")) {
                QFile file(path);
                found = file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
            }
        }
        if (!found)
            throw StepFailed{"the stand-in's bytes of " + id + " match no working copy of the app's"};
        // The service's completion carries the clip's id and parts only, no checksum: the
        // bytes' equality with the working copy above is what proves them whole.
        const QString uploaded = QDir(home.path()).filePath(QString::fromStdString("uploaded-" + id + ".mp4"));
        QFile out(uploaded);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        out.close();
        const Probe sent = probe(uploaded);
        const auto video = sent.of("video");
        if (video.size() != 1 || std::min(video[0].width, video[0].height) > 720 || sent.of("audio").size() != 1)
            throw StepFailed{"the upload of " + id + " is not one video stream of at most 720p and one audio stream"};
    }
    // Only the parts in flight at the kill may go twice: the service tells of no parts it
    // holds, so those whose answers the kill cut off are sent again.
    const auto partsSent = std::int64_t(requests("uploadClipPart").size());
    if (partsSent > partsNeeded + kPartsAtOnce)
        throw StepFailed{"the upload started again after the restart: " + std::to_string(partsSent) + " parts sent for " +
                         std::to_string(partsNeeded) + " (" + std::to_string(partsSentBeforeKill) + " before the kill; " + hold->summary() + ")"};
    // Each file is the original of exactly one of the video's clips on the stand-in (two
    // clips of one take and none of the other count two as well).
    std::map<std::string, int> clipsOfFile;
    for (const QString& file : clips)
        clipsOfFile[QFileInfo(file).fileName().toStdString()] = 0;
    for (const auto& id : started) {
        const Json clip = json::parse(standIn->footage.clipJSON(id).value_or("{}"));
        const std::string file = clip.value("original", Json::object()).value("fileName", clip.value("name", std::string()));
        if (clip.value("projectId", std::string()) != videoId || !clipsOfFile.contains(file) || ++clipsOfFile[file] > 1)
            throw StepFailed{"not one clip per file on the stand-in: clip " + id + " of " + file};
    }
    // And in the application's library: the restart came back to home, whose tile of the
    // new video opens its page, where the Footage row counts the video's clips there.
    waitFor(ids::homeVideo + videoId);
    tap((ids::homeVideo + videoId).c_str());
    std::string footage;
    std::optional<std::size_t> counted;
    try {
        until("the video's page to count its clips", [&] {
            counted = footageShown(&footage);
            return counted >= clips.size();
        });
    } catch (const StepFailed& failure) {
        throw StepFailed{failure.why + " (it shows \"" + footage + "\")"};
    }
    if (counted != clips.size())
        throw StepFailed{"not one clip per file in the library: the video's page shows \"" + footage + "\" for " +
                         std::to_string(clips.size()) + " files"};
    until("the waiting edit to be sent", [&] { return !requests("createEdits").empty(); });
    if (requests("createEdits").size() != 1)
        throw StepFailed{"the waiting edit was sent " + std::to_string(requests("createEdits").size()) + " times"};
}

// 5. The video's page shows the cutting card, then the ready row.
void MainRoad::cuttingCardThenReadyRow()
{
    until("the stand-in to hold the road's edit", [&] {
        for (const auto& edit : standIn->library.edits())
            if (!seededEdits.contains(edit.id.toStdString()))
                editId = edit.id.toStdString();
        return !editId.empty();
    });
    // The video's page is open since the restart's check of its clips.
    waitFor(ids::cuttingCard + editId);
    screenshot("cutting-card");
    waitFor(ids::readyRow + editId);
    screenshot("ready-row");
    // Still once: a queue that kept the edit after its answer would send it again later.
    if (requests("createEdits").size() != 1)
        throw StepFailed{"the waiting edit was sent " + std::to_string(requests("createEdits").size()) + " times"};
    // Still one clip per file, now that the library has long settled.
    std::string footage;
    if (footageShown(&footage) != clips.size())
        throw StepFailed{"not one clip per file in the library: the video's page shows \"" + footage + "\" for " +
                         std::to_string(clips.size()) + " files"};
}

// The duration of a saved document: its main track's clips, each (out - in) / speed.
double documentDuration(const std::string& document)
{
    const Json project = json::parse(document);
    double total = 0;
    for (const Json& clip : project.value("clips", Json::array()))
        total += (clip.value("out", 0.0) - clip.value("in", 0.0)) / clip.value("speed", 1.0);
    return total;
}

// Ids are compared in lower case: documents write their sources' ids in upper case.
std::string lowered(const std::string& id)
{
    return QString::fromStdString(id).toLower().toStdString();
}

std::size_t documentClips(const std::string& document)
{
    return json::parse(document).value("clips", Json::array()).size();
}

// 6. Open in Editor; the second clip deleted with the editor's own controls (pressed on
// the timeline, then the Delete tool) and the change saved from the save chip's menu;
// the saved document on the stand-in shows the change.
void MainRoad::openInEditorAndDeleteTheSecondClip()
{
    tap(ids::openInEditor);
    waitFor(ids::editorSave);
    const auto before = standIn->library.documentJSON(editId);
    if (!before)
        throw StepFailed{"the ready edit has no document on the stand-in"};
    durationBeforeChange = documentDuration(*before);
    const std::size_t clipsBefore = documentClips(*before);
    if (clipsBefore < 2)
        throw StepFailed{"the cut has " + std::to_string(clipsBefore) + " clips: " + *before};
    // Pressed once all of it shows: the timeline settles its rows after the editor opens,
    // and the footage may still be getting ready under "Preparing footage", which a user
    // waits out before pressing.
    until("the second clip to show whole and uncovered in the timeline", [&] {
        const Json found = drive({{"command", "find"}, {"identifier", ids::editorSecondClip}});
        return found.value("ok", false) && found["view"].value("whole", false)
               && !found["view"].value("covered", true);
    });
    tap(ids::editorSecondClip);
    waitFor(ids::deleteTool);
    tapOnceOnScreen(ids::deleteTool);
    tap(ids::editorSave);
    tap(ids::saveChanges);
    until("the saved document to lose the clip", [&] {
        const std::string now = standIn->library.documentJSON(editId).value_or("{}");
        return documentClips(now) == clipsBefore - 1 && documentDuration(now) < durationBeforeChange - 0.1;
    });
    screenshot("editor-with-change");
}

// 7. Export at the default quality; the file under the Videos folder is the edited
// document at 1080×1920, 30 fps, H.264 and AAC, with its index first, and alone.
void MainRoad::exportFromTheEditor()
{
    tap(ids::exportButton);
    waitFor(ids::exportStart);
    tapOnceOnScreen(ids::exportStart);
    // Encoding takes as long as the machine needs: the wait goes on while the export's
    // partial file grows.
    until("the export to finish", [&] {
        return drive({{"command", "find"}, {"identifier", ids::exportDone}}).value("ok", false);
    }, [&] { return bytesOf({"*.partial.*"}); });
    screenshot("export-done");
    // Exports go into the application's own folder in Videos, alone there.
    const QDir saved(QDir(videosFolder).filePath("Tovo AI"));
    const QStringList beside = QDir(videosFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QStringList files = saved.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (beside != QStringList{"Tovo AI"} || files.size() != 1)
        throw StepFailed{"the Videos folder holds " + beside.join(", ").toStdString() + " and its Tovo AI folder " +
                         files.join(", ").toStdString()};
    const QString path = saved.filePath(files.front());
    const Probe exported = probe(path);
    const auto video = exported.of("video");
    const auto audio = exported.of("audio");
    if (video.size() != 1 || video[0].codec != "h264" || video[0].width != 1080 || video[0].height != 1920
        || std::abs(video[0].frameRate - 30) > 0.01)
        throw StepFailed{"the export is not one H.264 stream of 1080×1920 at 30 fps"};
    if (audio.size() != 1 || audio[0].codec != "aac")
        throw StepFailed{"the export has no single AAC stream"};
    const double expected = documentDuration(standIn->library.documentJSON(editId).value_or("{}"));
    if (std::abs(exported.duration - expected) > 1.0 / 30 || expected >= durationBeforeChange)
        throw StepFailed{"the export lasts " + std::to_string(exported.duration) + " s, the edited document " +
                         std::to_string(expected) + " s"};
    const auto boxes = topLevelBoxes(path);
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
    if (moov == boxes.end() || mdat == boxes.end() || moov > mdat)
        throw StepFailed{"the export's index does not come before its media data"};
    exportedMovie = path;
}

// What ffmpeg writes to its standard output for `arguments`, decoded raw.
QByteArray ffmpegOutput(const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-nostdin"} + arguments);
    if (!ffmpeg.waitForFinished(120'000) || ffmpeg.exitCode() != 0)
        throw StepFailed{"ffmpeg failed on " + arguments.join(' ').toStdString() + ": " +
                         ffmpeg.readAllStandardError().toStdString()};
    return ffmpeg.readAllStandardOutput();
}

// A small grey picture of the movie's frame at `seconds`: `width` × `height` bytes.
QByteArray greyFrame(const QString& movie, double seconds, int width, int height)
{
    const QByteArray frame = ffmpegOutput({"-ss", QString::number(seconds, 'f', 3), "-i", movie, "-frames:v", "1", "-vf",
                                           QStringLiteral("scale=%1:%2:flags=area,format=gray").arg(width).arg(height),
                                           "-f", "rawvideo", "-"});
    if (frame.size() != width * height)
        throw StepFailed{"no frame of " + movie.toStdString() + " at " + std::to_string(seconds) + " s"};
    return frame;
}

// A difference hash of a frame: one bit a neighbour pair of a 17 × 16 grey picture, set
// where the left one is brighter; near pictures differ in few bits.
std::vector<bool> differenceHash(const QByteArray& grey17x16)
{
    std::vector<bool> bits;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            bits.push_back(uchar(grey17x16[y * 17 + x]) > uchar(grey17x16[y * 17 + x + 1]));
    return bits;
}

int hammingDistance(const std::vector<bool>& a, const std::vector<bool>& b)
{
    int distance = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        distance += a[i] != b[i];
    return distance;
}

// 8. What the user gets: every second of the export has a picture that is not black and
// sound that is not silent, and the middle frame of each kept clip is its own take's
// frame at the source time the edit says (a take cut at times past its end, or the wrong
// take, plays black, silent or other pictures there).
void MainRoad::exportShowsTheRightTakes()
{
    if (exportedMovie.isEmpty())
        throw StepFailed{"no export to look at"};
    const double duration = probe(exportedMovie).duration;
    // Pictures: two grey 32 × 32 frames a second, each judged alone.
    constexpr int side = 32;
    const QByteArray frames = ffmpegOutput({"-i", exportedMovie, "-vf",
                                            QStringLiteral("fps=2,scale=%1:%1:flags=area,format=gray").arg(side), "-f",
                                            "rawvideo", "-"});
    const int frameCount = int(frames.size() / (side * side));
    if (frameCount < int(duration * 2) - 1)
        throw StepFailed{"the export gives " + std::to_string(frameCount) + " frames at two a second for " +
                         std::to_string(duration) + " s"};
    for (int index = 0; index < frameCount; ++index) {
        int brightest = 0;
        double sum = 0;
        for (int at = 0; at < side * side; ++at) {
            const int value = uchar(frames[index * side * side + at]);
            brightest = std::max(brightest, value);
            sum += value;
        }
        if (brightest < 40 || sum / (side * side) < 16)
            throw StepFailed{"the export is black at " + std::to_string(index * 0.5) + " s of " + std::to_string(duration) +
                             " s (mean grey " + std::to_string(sum / (side * side)) + ")"};
    }
    // Sound: the loudest sample of every whole second, and of the part second at the end
    // when it lasts half a second or more.
    constexpr int rate = 8000;
    const QByteArray samples = ffmpegOutput({"-i", exportedMovie, "-vn", "-ac", "1", "-ar", QString::number(rate), "-f", "s16le", "-"});
    const auto* sound = reinterpret_cast<const std::int16_t*>(samples.constData());
    const std::size_t count = std::size_t(samples.size()) / sizeof(std::int16_t);
    for (std::size_t second = 0; second * rate < count; ++second) {
        const std::size_t end = std::min(count, (second + 1) * rate);
        if (end - second * rate < rate / 2)
            break;
        int loudest = 0;
        for (std::size_t at = second * rate; at < end; ++at)
            loudest = std::max(loudest, std::abs(int(sound[at])));
        // Speech peaks far above -40 dBFS; a silent second stays below it.
        if (loudest < 328)
            throw StepFailed{"the export is silent from " + std::to_string(second) + " s to " +
                             std::to_string(double(end) / rate) + " s"};
    }
    // Each kept clip's middle against its own take at the edit's source time.
    std::map<std::string, QString> fileOfClip;
    for (const auto& start : requests("startClip")) {
        const std::string id = json::parse(start.body).value("id", std::string());
        const Json clip = json::parse(standIn->footage.clipJSON(id).value_or("{}"));
        const std::string name = clip.value("original", Json::object()).value("fileName", clip.value("name", std::string()));
        for (const QString& file : clips)
            if (QFileInfo(file).fileName().toStdString() == name)
                fileOfClip[QString::fromStdString(id).toLower().toStdString()] = file;
    }
    const Json document = json::parse(standIn->library.documentJSON(editId).value_or("{}"));
    double at = 0;
    int clipNumber = 0;
    for (const Json& clip : document.value("clips", Json::array())) {
        const double in = clip.value("in", 0.0), out = clip.value("out", 0.0), speed = clip.value("speed", 1.0);
        const double length = (out - in) / speed;
        const std::string source = QString::fromStdString(clip.value("source", std::string())).toLower().toStdString();
        const auto file = fileOfClip.find(source);
        if (file == fileOfClip.end())
            throw StepFailed{"clip " + std::to_string(clipNumber) + " plays " + source + ", which is none of the road's takes"};
        const double middle = at + length / 2;
        const int distance = hammingDistance(differenceHash(greyFrame(exportedMovie, middle, 17, 16)),
                                             differenceHash(greyFrame(file->second, in + (middle - at) * speed, 17, 16)));
        if (distance > 40)
            throw StepFailed{"clip " + std::to_string(clipNumber) + " at " + std::to_string(middle) + " s of the export is not " +
                             QFileInfo(file->second).fileName().toStdString() + " at " +
                             std::to_string(in + (middle - at) * speed) + " s (" + std::to_string(distance) +
                             " of 256 hash bits differ)"};
        at += length;
        ++clipNumber;
    }
}


// 9. A clip replaced with a new take: Replace on the first clip opens the camera screen
// on the synthetic camera (the spoken movie); the take is recorded with the record
// button pressed twice through the real hit test, a little longer than the clip; the
// clip window's check mark uses it; the editor says "Clip replaced"; the take goes up as
// the video's "… · Retake 1"; the words the service then has for it reach the edit
// within 10 s; saved, the edit's document on the stand-in holds the retake and its
// words; the export of the changed edit plays (ffprobe: picture and sound).
void MainRoad::replaceAClipWithANewTake()
{
    // Done on the export's sheet, again until the sheet has gone: a tap that lands while
    // the sheet still settles can miss its button.
    until("the export's sheet to close", [&] {
        if (!drive({{"command", "find"}, {"identifier", ids::exportDone}}).value("ok", false))
            return true;
        drive({{"command", "tap"}, {"identifier", ids::exportClose}});
        return false;
    });
    until("the first clip to show whole and uncovered in the timeline", [&] {
        const Json found = drive({{"command", "find"}, {"identifier", ids::editorFirstClip}});
        return found.value("ok", false) && found["view"].value("whole", false) && !found["view"].value("covered", true);
    });
    tap(ids::editorFirstClip);
    waitFor(ids::replaceTool);
    tapOnceOnScreen(ids::replaceTool);
    waitFor(ids::recordZone);
    // The camera opens: the record zone takes presses once the session is ready.
    until("the camera to be ready", [&] {
        const Json found = drive({{"command", "find"}, {"identifier", ids::recordZone}});
        return found.value("ok", false) && found["view"].value("enabled", false) &&
               !drive({{"command", "find"}, {"identifier", "recording.permission"}}).value("ok", false);
    });
    screenshot("camera-ready");
    const std::string before = standIn->library.documentJSON(editId).value_or("{}");
    const auto clipsBefore = json::parse(before).value("clips", Json::array());
    if (clipsBefore.empty())
        throw StepFailed{"the edit has no clips to replace"};
    const Json first = clipsBefore.front();
    const double clipLength = (first.value("out", 0.0) - first.value("in", 0.0)) / first.value("speed", 1.0);
    const std::size_t startsBefore = requests("startClip").size();
    tap(ids::recordZone);
    // Recorded until the clock under the button has passed the clip's length by a second.
    until("the take to run past the clip's length", [&] {
        const Json found = drive({{"command", "find"}, {"identifier", ids::recordTime}});
        const std::string text = found.value("ok", false) ? found["view"].value("text", std::string()) : std::string();
        const auto colon = text.find(':');
        if (colon == std::string::npos)
            return false;
        const double seconds = std::stod(text.substr(0, colon)) * 60 + std::stod(text.substr(colon + 1));
        return seconds >= std::ceil(clipLength) + 1;
    });
    screenshot("camera-recording");
    tap(ids::recordZone);
    until("the clip window to offer its take", [&] {
        const Json found = drive({{"command", "find"}, {"identifier", ids::clipWindowUse}});
        return found.value("ok", false) && found["view"].value("enabled", false);
    });
    screenshot("clip-window");
    tap(ids::clipWindowUse);
    until("\"Clip replaced\"", [&] {
        const Json toast = drive({{"command", "find"}, {"identifier", "editor.toast"}});
        const std::string said = toast.value("ok", false) ? toast["view"].value("label", std::string()) : std::string();
        return said == "Clip replaced" || said == "Clip replaced, its sound stays";
    });
    screenshot("clip-replaced");
    std::string retakeId;
    until("the take to go up as a retake", [&] {
        const auto starts = requests("startClip");
        for (std::size_t i = startsBefore; i < starts.size(); ++i) {
            const Json start = json::parse(starts[i].body);
            // The queue names a take after its file's type too: "Video · Dec 27 · Retake 1.mov".
            const std::string name = start.value("name", std::string());
            const std::string ending = " · Retake 1.mov";
            if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
                retakeId = lowered(start.value("id", std::string()));
        }
        return !retakeId.empty();
    }, [&] { return uploadProgress(); });
    until("the retake's upload to complete", [&] {
        for (const auto& complete : requests("completeClip"))
            if (complete.path.find(retakeId) != std::string::npos || complete.body.find(retakeId) != std::string::npos)
                return true;
        return false;
    }, [&] { return uploadProgress(); });
    // The service's words for the take arrive: the editor asks for them every few seconds
    // until they are there, and they must reach the edit within 10 s. The edit is read
    // from the draft the editor keeps of its unsaved changes.
    const Json heard = Json::array({Json{{"text", "This"}, {"start", 1.2}, {"end", 1.4}},
                                    Json{{"text", "is"}, {"start", 1.45}, {"end", 1.6}},
                                    Json{{"text", "the"}, {"start", 1.65}, {"end", 1.8}},
                                    Json{{"text", "retake."}, {"start", 1.85}, {"end", 2.4}}});
    // As the service does once it has heard a take: its words, and the library's row of
    // the clip saying they are ready.
    standIn->footage.setWords(retakeId, json::dump(heard));
    {
        const Json clip = json::parse(standIn->footage.clipJSON(retakeId).value_or("{}"));
        const Json row = json::parse(standIn->library.rowJSON("clip", retakeId).value_or("{}"));
        Json fields = row.value("fields", Json::object());
        for (const char* key : {"name", "projectId", "contentType", "size", "durationSeconds", "hasAudio", "hasPoster",
                                "createdAt"})
            if (!fields.contains(key) && clip.contains(key))
                fields[key] = clip[key];
        if (!fields.contains("original"))
            fields["original"] = clip.value("original", Json());
        fields["uploadState"] = "ready";
        fields["wordsState"] = "ready";
        standIn->library.putRow(json::dump(Json{{"domain", "clip"},
                                                {"id", retakeId},
                                                {"version", row.value("version", std::int64_t(0)) + 1},
                                                {"deleted", false},
                                                {"fields", fields}}));
    }
    // Whether a project plays the retake and has the service's words for it.
    const auto holdsRetake = [&](const Json& project) {
        bool plays = false;
        for (const Json& clip : project.value("clips", Json::array()))
            plays = plays || lowered(clip.value("source", std::string())) == retakeId;
        const Json transcripts = project.value("transcripts", Json::object());
        for (auto it = transcripts.begin(); plays && it != transcripts.end(); ++it) {
            if (lowered(it.key()) != retakeId || !it.value().is_array() || it.value().size() != heard.size())
                continue;
            bool same = true;
            for (std::size_t n = 0; n < heard.size(); ++n)
                same = same && it.value()[n].value("text", std::string()) == heard[n]["text"].get<std::string>();
            if (same)
                return true;
        }
        return false;
    };
    const auto wordsSet = std::chrono::steady_clock::now();
    until("the retake's words to reach the edit",
          [&] { return holdsRetake(editorDraft().value("project", Json::object())); });
    const double reached = std::chrono::duration<double>(std::chrono::steady_clock::now() - wordsSet).count();
    if (reached > 10)
        throw StepFailed{"the retake's words reached the edit only after " + std::to_string(reached) + " s"};
    // Saved from the save chip's menu, this window's second save: the edit's saved
    // document on the stand-in holds the retake and its words, not only the draft.
    tap(ids::editorSave);
    tap(ids::saveChanges);
    until("the saved document to hold the retake", [&] {
        return holdsRetake(json::parse(standIn->library.documentJSON(editId).value_or("{}")));
    });
    screenshot("editor-saved-retake");
    tap(ids::exportButton);
    waitFor(ids::exportStart);
    tapOnceOnScreen(ids::exportStart);
    until("the second export to finish", [&] {
        return drive({{"command", "find"}, {"identifier", ids::exportDone}}).value("ok", false);
    }, [&] { return bytesOf({"*.partial.*"}); });
    screenshot("export-with-retake");
    const QDir exports(QDir(videosFolder).filePath("Tovo AI"));
    QStringList files = exports.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Time);
    if (files.size() < 2)
        throw StepFailed{"the export with the retake is not in the Videos folder"};
    const Probe exported = probe(exports.filePath(files.front()));
    if (exported.of("video").size() != 1 || exported.of("audio").size() != 1 || exported.duration <= 0)
        throw StepFailed{"the export with the retake does not play: no picture or no sound"};
}

} // namespace

TEST_F(MainRoad, walksFromTheWelcomeAsFarAsTheApplicationGoes)
{
    const auto started = std::chrono::steady_clock::now();
    for (const Step& step : kRoad) {
        if (!step.enabled)
            continue;
        try {
            (this->*step.walk)();
        } catch (const StepFailed& failure) {
            std::string attached;
            if (child && child->process.state() == QProcess::Running) {
                try {
                    const Json shot = drive({{"command", "screenshot"}, {"name", "failed"}}, 20s);
                    attached = "\nscreenshots: " + shot.value("files", Json::array()).dump();
                } catch (const StepFailed&) {
                }
                child->pump();
            }
            FAIL() << "step " << step.name << ": " << failure.why << attached << "\n--- pellora's log ---\n"
                   << (child ? child->log.toStdString() : std::string("(not running)"));
        }
    }
    std::printf("the road took %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}
