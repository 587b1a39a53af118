// The whole application in one walk: the real `pellora`, a child driven over its test
// driver's socket against the stand-in hosted here, as a new creator meets it. A first
// sign-in onboards (the eight answers by the real hit test, a referral code); a new video
// from two spoken takes gets its script written and used; the auto edit's cut opens in
// the editor, whose first clip is replaced by a take recorded on the synthetic camera
// with the teleprompter on; an image line the cut found no picture for gets an overlay
// made in the create-overlay sheet; the export is read back frame by frame and second by
// second; the overlay library lists the overlay; the take preview pages through the
// video's takes and plays; the Settings window's tabs copy the
// account's id and send feedback with the front window's picture;
// Earnings claims a code, links a bank in the private web window, copies the code's link,
// which opens the stand-in's referral page, and reads its QR card back; another video's
// edit, cut while Earnings shows, pings through the desktop's notification service and
// the click opens it; Contact Support sends once; quit and start again (the service too,
// on a port of its own) keeps the user signed in with the same library, the posters and
// the product card; Delete Account ends at the welcome with the account's library folder
// gone, and the next sign-in is a new account that onboards again with a code and
// reaches a main window with nothing of the old one.
//
// Every wait is on an identifier or on what the stand-in recorded; a step that does not
// get there within a minute (a minute without progress where it waits on real work)
// fails naming itself, with the child's log and a screenshot of every window. The
// screenshots of every step stay in the artifacts folder.

#include "Pellora/tests/road/RoadMarkup.h"
#include "Pellora/tests/road/RoadMedia.h"
#include "Pellora/tests/road/RoadSteps.h"
#include "Pellora/tests/road/RoadWalk.h"
#include "YDNotifications/testing/FakeNotificationServer.h"
#include "platform/json/Json.h"
#include "platform/secrets/testing/PrivateKeyring.h"
#include "platform/speech/testing/SpokenMedia.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <set>

using json::Json;
using Pellora::testing::AppStandIn;
using Pellora::testing::RoadFailed;
using Pellora::testing::RoadWalk;
namespace road = Pellora::testing::road;

namespace {

const std::string kSettings = "com.yarrowdune.vovuzu.settings";
// The pen's one stroke on the markup canvas, as fractions of its width and height: across
// the picture's upper half, from left to right and a little down.
struct CanvasStroke {
    QPointF from, to;
};
const CanvasStroke kStroke{{0.2, 0.3}, {0.8, 0.4}};

std::string lowered(const std::string& id) { return QString::fromStdString(id).toLower().toStdString(); }

class WholeAppRoad : public ::testing::Test {
public:
    void onboard();
    void writeAScriptForANewVideo();
    void retakeTheFirstClip();
    void makeAnOverlay();
    void exportAndReadItBack();
    void overlayLibrary();
    void takePreview();
    void restartKeepsTheLibrary();
    void settingsTabs();
    std::vector<QImage> windowPictures(const std::string& name);
    void expectTheStroke(const QImage& sent, QSizeF canvas, const std::vector<QImage>& unmarked);
    void earnings();
    void bankInThePrivateWindow();
    void pingOfAnEditCutBehindAnotherScreen();
    void contactSupport();
    void deleteTheAccount();
    void onboardANewAccount();

protected:
    void SetUp() override;

    void shoot(const std::string& name)
    {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", ++shots_);
        walk->shoot(std::string(number) + "-" + name);
    }
    // A figure that moves while takes are prepared and sent, or an export is written.
    std::int64_t workProgress() const
    {
        std::int64_t figure = 0;
        for (QDirIterator files(walk->home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); files.hasNext();) {
            files.next();
            const QString name = files.fileName();
            if (name.startsWith("working") || name.contains(".partial."))
                figure += files.fileInfo().size();
        }
        for (const char* operation : {"startClip", "uploadClipPart", "completeClip"})
            figure += std::int64_t(walk->requests(operation).size());
        return figure;
    }
    // Saves the edit from its top bar's menu while it has unsaved changes, until `saved`
    // (an edit that saved itself first offers no Save changes, and needs none).
    void saveTheEdit(const std::string& what, const std::function<bool()>& saved)
    {
        walk->until(what, [&] {
            if (saved())
                return true;
            if (view("editor.topBar.save").value("label", std::string()).ends_with("Unsaved changes")) {
                walk->tap("editor.topBar.save");
                walk->drive({{"command", "tap"}, {"identifier", "Save changes"}});
            }
            return false;
        });
    }
    bool shows(const std::string& identifier)
    {
        return walk->drive({{"command", "find"}, {"identifier", identifier}}).value("ok", false);
    }
    // What the view shows on screen now: its part of its window's screenshot (null when
    // it is not on screen).
    QImage pictureOf(const std::string& identifier)
    {
        const Json found = view(identifier);
        if (!found.contains("frame"))
            return {};
        const QRect frame(found["frame"][0].get<int>(), found["frame"][1].get<int>(), found["frame"][2].get<int>(),
                          found["frame"][3].get<int>());
        char number[8];
        std::snprintf(number, sizeof number, "%02d", ++shots_);
        const Json shot = walk->must({{"command", "screenshot"}, {"name", std::string(number) + "-" + identifier}});
        for (const Json& file : shot["files"])
            if (file.value("windowId", std::string()) == found.value("windowId", std::string()))
                return QImage(QString::fromStdString(file["file"].get<std::string>())).copy(frame).convertToFormat(QImage::Format_RGB32);
        return {};
    }
    // A take's poster as its tile shows it: the tile's top square, which is all poster. The
    // tile is taller than the grid's room in the 900-point window, so its foot lies under
    // the bottom bar, the grid's fading edge or a toast, differently at each scroll offset
    // and as the page's rows above the grid come in.
    QImage takePosterOf(const std::string& tile)
    {
        const QImage whole = pictureOf(tile);
        return whole.copy(0, 0, whole.width(), std::min(whole.width(), whole.height()));
    }
    // Whether two pictures of a view are the same picture: of one size, their colours a
    // few levels apart on average.
    static bool samePicture(const QImage& a, const QImage& b)
    {
        const auto apart = levelsApart(a, b);
        return apart && *apart < 12;
    }
    // How many colour levels two pictures of a view are apart on average; none when either
    // is missing or their sizes differ.
    static std::optional<std::int64_t> levelsApart(const QImage& a, const QImage& b)
    {
        if (a.isNull() || a.size() != b.size())
            return std::nullopt;
        std::int64_t apart = 0;
        std::int64_t counted = 0;
        for (int y = 0; y < a.height(); y += 3)
            for (int x = 0; x < a.width(); x += 3) {
                const QColor one = a.pixelColor(x, y), other = b.pixelColor(x, y);
                apart += std::abs(one.red() - other.red()) + std::abs(one.green() - other.green()) +
                         std::abs(one.blue() - other.blue());
                ++counted;
            }
        if (counted == 0)
            return std::nullopt;
        return apart / counted;
    }
    // What a wait for a picture saw last: its size against the one wanted, how far apart.
    static std::string pictureSeen(const QImage& now, const QImage& wanted)
    {
        const auto size = [](const QImage& image) {
            return image.isNull() ? std::string("no picture")
                                  : std::to_string(image.width()) + " x " + std::to_string(image.height());
        };
        const auto apart = levelsApart(now, wanted);
        return size(now) + " (wanted " + size(wanted) + ")" +
               (apart ? ", " + std::to_string(*apart) + " levels apart on average (under 12 is the same)" : std::string());
    }
    // Keeps the two pictures a wait could not tell apart beside the screenshots, and says
    // where: the pictures show which one is wrong.
    std::string keptApart(const std::string& name, const QImage& before, const QImage& after) const
    {
        const QString stem = QDir(artifacts).filePath(QString::fromStdString(name));
        before.save(stem + QStringLiteral("-before.png"));
        after.save(stem + QStringLiteral("-after.png"));
        return "; both kept as " + stem.toStdString() + "-before.png and -after.png";
    }
    Json view(const std::string& identifier)
    {
        const Json found = walk->drive({{"command", "find"}, {"identifier", identifier}});
        return found.value("ok", false) ? found["view"] : Json::object();
    }
    // The folders under the run's home named after the account's id.
    QStringList accountFolders(const QString& accountId) const
    {
        QStringList found;
        for (QDirIterator dirs(walk->home(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
             dirs.hasNext();) {
            const QString path = dirs.next();
            if (dirs.fileName().compare(accountId, Qt::CaseInsensitive) == 0)
                found << path;
        }
        return found;
    }

    secrets::testing::PrivateKeyring keyring;
    // The desktop's notification service on the keyring's bus.
    std::unique_ptr<YDNotifications::testing::FakeNotificationServer> notificationServer;
    QString artifacts;
    QTemporaryDir media;
    std::vector<QString> takes;
    QString cameraMovie;
    // The one take of the video whose edit pings.
    QString pingTake;
    std::unique_ptr<RoadWalk> walk;
    std::set<std::string> seededEdits;
    std::string videoId;
    std::string editId;
    std::string retakeId;
    // The image line the cut found no picture for, and the overlay made for it.
    std::string imageId;
    std::string overlayId;
    // The video's takes, as they went up.
    std::vector<std::string> videoTakes;
    // The edit's first clip's span in the export, once the retake holds it.
    double retakeEnds = 0;
    QString exported;
    int shots_ = 0;
};

struct Step {
    const char* name;
    void (WholeAppRoad::*walk)();
};

const Step kRoad[] = {
    {"1 first sign-in onboards", &WholeAppRoad::onboard},
    {"2 a new video from two takes gets a script", &WholeAppRoad::writeAScriptForANewVideo},
    {"3 the first clip retaken on the camera", &WholeAppRoad::retakeTheFirstClip},
    {"4 an overlay made for an image line without a picture", &WholeAppRoad::makeAnOverlay},
    {"5 the export read back", &WholeAppRoad::exportAndReadItBack},
    {"6 the overlay library", &WholeAppRoad::overlayLibrary},
    {"6 a take preview pages through the video's takes and plays", &WholeAppRoad::takePreview},
    {"7 the Settings window's tabs", &WholeAppRoad::settingsTabs},
    {"8 earnings: a code, the bank, the link", &WholeAppRoad::earnings},
    {"8 an edit cut behind another screen pings and opens", &WholeAppRoad::pingOfAnEditCutBehindAnotherScreen},
    {"9 Contact Support", &WholeAppRoad::contactSupport},
    {"9 quit and start again: signed in, the same library", &WholeAppRoad::restartKeepsTheLibrary},
    {"10 Delete Account", &WholeAppRoad::deleteTheAccount},
    {"11 a new account onboards with a code and starts empty", &WholeAppRoad::onboardANewAccount},
};

void WholeAppRoad::SetUp()
{
    for (const char* tool : {"ffmpeg", "ffprobe", "espeak-ng", "dbus-daemon", "gnome-keyring-daemon", "zbarimg"})
        ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty()) << tool << " is missing";
    ASSERT_TRUE(keyring.start()) << keyring.why().toStdString();
    notificationServer = std::make_unique<YDNotifications::testing::FakeNotificationServer>();
    ASSERT_TRUE(notificationServer->isServing());
    artifacts = Pellora::testing::freshRoadArtifacts(QStringLiteral(WHOLE_APP_ROAD_ARTIFACTS), QStringLiteral("whole-road"));
    // Two spoken takes over test patterns, each a picture of its own; the camera films a
    // third sentence over a flat blue neither take has, which no pattern's frame resembles.
    const struct {
        const char* sentence;
        double seconds;
        const char* picture;
        QString* path;
    } movies[] = {
        {"Hello there. This is the first take of our little road trip video.", 6, "testsrc", nullptr},
        {"And here is the second take. We made it all the way to the coast today.", 7, "testsrc2", nullptr},
        {"This is the retake, filmed by the camera for the first clip.", 12, "color=c=0x3060c0", &cameraMovie},
        {"A take of another video, cut while we look at our earnings.", 6, "testsrc", &pingTake},
    };
    int made = 0;
    for (const auto& [sentence, seconds, picture, path] : movies) {
        speech::test::SpokenMediaOptions options;
        options.pictureSource = QString::fromLatin1(picture);
        options.width = 1080;
        options.height = 1920;
        options.frameRate = 30;
        options.minimumDuration = seconds;
        options.speed = 140;
        QString error;
        const QString file = media.filePath(QStringLiteral("take-%1.mp4").arg(++made));
        ASSERT_FALSE(speech::test::spokenMovie(file, sentence, options, &error).isEmpty()) << error.toStdString();
        if (path)
            *path = file;
        else
            takes.push_back(file);
    }
}

// 1. The first sign-in opens the onboarding; the eight answers by clicks and drags, a
// creator's code, Continue: the stand-in holds the eight answers once, and the main
// window shows.
void WholeAppRoad::onboard()
{
    walk = std::make_unique<RoadWalk>(artifacts,
                                      AppStandIn::Options{.onboarded = false, .uploadPartSize = 256 * 1024},
                                      QByteArray{}, 1, QStringList{"--camera=synthetic:" + cameraMovie});
    for (const auto& edit : walk->standIn.library.edits())
        seededEdits.insert(edit.id.toStdString());
    road::answerTheOnboarding(*walk, "01-onboarding");
    road::toTheReferralStep(*walk);
    walk->type("onboarding.referral.codeField", "ma-ya");
    walk->tap("onboarding.continue");
    walk->until("the onboarding's answers to reach the stand-in", [&] { return !walk->requests("saveOnboarding").empty(); });
    walk->waitFor("macShell.root");
    walk->waitFor("onboarding.referral", "disappears");
    shoot("main-window");
    road::expectTheOnboardingAnswers(*walk);
    if (!walk->standIn.isReferred())
        throw RoadFailed("the referral code did not reach the stand-in");
}

// 2. Make a Video with both takes and its auto edit started; while they go up, the
// video's takes screen writes scripts from a product brief and one is used: the
// stand-in's video holds it.
void WholeAppRoad::writeAScriptForANewVideo()
{
    Json paths = Json::array();
    for (const QString& take : takes)
        paths.push_back(take);
    walk->must({{"command", "answerFileDialog"}, {"paths", paths}});
    walk->tap("sidebar.makeVideo");
    walk->waitFor("autoEdit.sheet");
    shoot("auto-edit-sheet");
    walk->tapOnceOnScreen("autoEdit.submit");
    walk->waitFor("autoEdit.sheet", "disappears");
    walk->waitFor("notificationAsk");
    walk->tapOnceOnScreen("notificationAsk.notNow");
    walk->waitFor("notificationAsk", "disappears");
    walk->until("the takes to go up into one new video", [&] {
        for (const auto& start : walk->requests("startClip"))
            videoId = json::parse(start.body).value("projectId", std::string());
        return !videoId.empty();
    }, [&] { return workProgress(); });

    walk->waitFor("edits.footage");
    walk->tapOnceOnScreen("edits.footage");
    walk->waitFor("scripts.entry.write");
    walk->until("the product card to open", [&] {
        walk->drive({{"command", "tap"}, {"identifier", "scripts.entry.write"}});
        return shows("scripts.product.save");
    });
    // The card filled from a brief, as a creator pastes one.
    walk->tapOnceOnScreen("scripts.product.brief");
    walk->waitFor("scripts.brief.text");
    walk->type("scripts.brief.text",
               "Lip balm with beeswax and shea butter. Keeps lips soft all day, for people who work outdoors.");
    walk->tapOnceOnScreen("scripts.brief.fill");
    walk->waitFor("scripts.brief.text", "disappears");
    walk->until("the brief to fill the product's name", [&] {
        return !view("scripts.field.name").value("text", std::string()).empty();
    });
    shoot("scripts-product-from-brief");
    walk->tapOnceOnScreen("scripts.product.save");
    // The onboarding asked the creator's age and gender: About You is not asked again.
    walk->waitFor("scripts.card.0");
    if (shows("scripts.about.skip"))
        throw RoadFailed("About You asked again for what the onboarding answered");
    shoot("scripts-ready");
    // The deck slides in: a press while it moves can miss Use.
    road::settled(*walk, "scripts.deck.use");
    // Use is offered once the set is ready to use, which can come after its cards show.
    walk->until("Use to be offered", [&] { return view("scripts.deck.use").value("enabled", false); });
    // A toast that comes meanwhile ("Your takes are in, …") can lie over Use and take
    // the press: pressed again until Use itself takes one.
    walk->until("Use to take the press", [&] {
        return walk->drive({{"command", "tap"}, {"identifier", "scripts.deck.use"}}).value("reached", false);
    });
    walk->waitFor("scripts.card.0", "disappears");
    walk->until("the video's script on the stand-in", [&] {
        const Json row = json::parse(walk->standIn.library.rowJSON("project", videoId).value_or("{}"));
        const Json script = row.value("fields", Json::object()).value("script", Json());
        return !script.is_null() && !(script.is_string() && script.get<std::string>().empty());
    });
    if (walk->requests("useScript").size() != 1)
        throw RoadFailed("the stand-in took " + std::to_string(walk->requests("useScript").size()) + " uses");
    shoot("video-with-script");
}

// 3. The cut opens in the editor; Replace on the first clip opens the camera (the
// synthetic one filming its spoken movie); a take recorded with the teleprompter on is
// used from the clip window; it goes up as the video's retake and the saved edit's first
// clip plays it.
void WholeAppRoad::retakeTheFirstClip()
{
    walk->until("the stand-in to hold the road's edit", [&] {
        for (const auto& edit : walk->standIn.library.edits())
            if (!seededEdits.contains(edit.id.toStdString()))
                editId = edit.id.toStdString();
        return !editId.empty();
    }, [&] { return workProgress(); });
    // The cut like a reference video found no picture for one image line, over the second
    // clip (the first is retaken below).
    walk->until("the cut to be ready with an image line", [&] {
        const std::string document = walk->standIn.library.documentJSON(editId).value_or("{}");
        const Json clips = json::parse(document).value("clips", Json::array());
        if (clips.size() < 2)
            return false;
        const auto length = [](const Json& clip) {
            return (clip.value("out", 0.0) - clip.value("in", 0.0)) / clip.value("speed", 1.0);
        };
        const double from = length(clips[0]) + 0.2;
        const auto placed = walk->standIn.placeUnmatchedImage(editId, "A jar of lip balm on a beach towel", from,
                                                              from + std::min(2.0, length(clips[1]) - 0.4));
        if (placed)
            imageId = lowered(placed->toString(QUuid::WithoutBraces).toStdString());
        return placed.has_value();
    }, [&] { return workProgress(); });
    // Back to the video's page the way a user finds it again: Your Videos, its tile.
    walk->tap("sidebar.row.yourVideos");
    walk->waitFor("home.video." + videoId);
    walk->tap("home.video." + videoId);
    walk->waitFor("edits.version." + editId);
    shoot("ready-row");
    walk->tapOnceOnScreen("edits.openInEditor");
    walk->waitFor("editor.topBar.save");
    walk->until("the first clip to show whole and uncovered in the timeline", [&] {
        const Json shown = view("timeline.clip.0");
        return shown.value("whole", false) && !shown.value("covered", true);
    });
    shoot("editor");
    walk->tap("timeline.clip.0");
    walk->waitFor("editor_tool_replace");
    walk->tapOnceOnScreen("editor_tool_replace");
    walk->waitFor("recording.zone");
    walk->until("the camera to be ready",
                [&] { return view("recording.zone").value("enabled", false) && !shows("recording.permission"); });
    // The teleprompter shows the clip's lines; on, unless the rail's script button says not.
    if (!shows("recording.teleprompter"))
        walk->tapOnceOnScreen("recording.rail.script");
    walk->waitFor("recording.teleprompter");
    shoot("camera-teleprompter");
    const Json first = json::parse(walk->standIn.library.documentJSON(editId).value_or("{}")).value("clips", Json::array()).at(0);
    const double clipLength = (first.value("out", 0.0) - first.value("in", 0.0)) / first.value("speed", 1.0);
    const std::size_t startsBefore = walk->requests("startClip").size();
    walk->tap("recording.zone");
    walk->until("the take to run past the clip's length", [&] {
        const std::string text = view("recording.time").value("text", std::string());
        const auto colon = text.find(':');
        return colon != std::string::npos &&
               std::stod(text.substr(0, colon)) * 60 + std::stod(text.substr(colon + 1)) >= std::ceil(clipLength) + 1;
    });
    shoot("camera-recording");
    walk->tap("recording.zone");
    walk->until("the clip window to offer its take", [&] { return view("clipWindow.use").value("enabled", false); });
    shoot("clip-window");
    walk->tap("clipWindow.use");
    walk->until("\"Clip replaced\"", [&] {
        const std::string said = view("editor.toast").value("label", std::string());
        return said.rfind("Clip replaced", 0) == 0;
    });
    walk->until("the take to go up as a retake", [&] {
        const auto starts = walk->requests("startClip");
        for (std::size_t i = startsBefore; i < starts.size(); ++i) {
            const Json start = json::parse(starts[i].body);
            if (start.value("name", std::string()).find("Retake 1") != std::string::npos)
                retakeId = lowered(start.value("id", std::string()));
        }
        return !retakeId.empty();
    }, [&] { return workProgress(); });
    walk->until("the retake's upload to reach the stand-in", [&] {
        for (const auto& complete : walk->requests("completeClip"))
            if (lowered(complete.path + complete.body).find(retakeId) != std::string::npos)
                return true;
        return false;
    }, [&] { return workProgress(); });
    saveTheEdit("the saved edit's first clip to be the retake", [&] {
        const Json clips = json::parse(walk->standIn.library.documentJSON(editId).value_or("{}")).value("clips", Json::array());
        return !clips.empty() && lowered(clips[0].value("source", std::string())) == retakeId;
    });
    const Json saved = json::parse(walk->standIn.library.documentJSON(editId).value_or("{}"));
    const Json kept = saved["clips"][0];
    retakeEnds = (kept.value("out", 0.0) - kept.value("in", 0.0)) / kept.value("speed", 1.0);
    shoot("editor-with-retake");
}

// 4. The image line without a picture: its chip selected on the timeline shows the
// no-match panel, whose Add an overlay opens the create-overlay sheet on the line's
// words; described, created, cropped Square and added to the video, the saved edit's
// image item shows the made overlay.
void WholeAppRoad::makeAnOverlay()
{
    const std::string chip = "timeline.chip." + imageId;
    walk->until("the image line's chip on the timeline", [&] { return view(chip).value("whole", false); });
    walk->tap(chip);
    walk->waitFor("editor_no_match_panel");
    shoot("no-match-panel");
    walk->tapOnceOnScreen("editor_no_match_add");
    walk->waitFor("createOverlay.words");
    road::settled(*walk, "createOverlay.primary");
    shoot("create-overlay-describe");
    walk->tapOnceOnScreen("createOverlay.primary");
    walk->waitFor("createOverlay.crop");
    road::settled(*walk, "createOverlay.crop");
    shoot("create-overlay-made");
    walk->tapOnceOnScreen("createOverlay.crop");
    walk->waitFor("createOverlay.crop.shapes.1");
    road::settled(*walk, "createOverlay.crop.shapes.1");
    // Square, the second of the five shapes.
    walk->tap("createOverlay.crop.shapes.1");
    walk->until("Square to be the crop's shape", [&] { return view("createOverlay.crop.shapes.1").value("selected", false); });
    shoot("create-overlay-crop-square");
    walk->tap("createOverlay.crop.done");
    walk->waitFor("createOverlay.crop.shapes", "disappears");
    walk->until("Add to Video", [&] {
        const Json primary = view("createOverlay.primary");
        return primary.dump().find("Add to Video") != std::string::npos && primary.value("enabled", false);
    });
    const std::size_t uploadsBefore = walk->requests("startOverlay").size();
    walk->tap("createOverlay.primary");
    walk->waitFor("createOverlay.primary", "disappears");
    walk->until("the overlay to go up", [&] {
        const auto starts = walk->requests("startOverlay");
        if (starts.size() <= uploadsBefore)
            return false;
        const std::string sent = json::parse(starts.back().body).value("id", std::string());
        overlayId = lowered(sent);
        return !sent.empty() && walk->standIn.overlays.file(sent).has_value();
    });

    // The line's image item now shows the overlay (under an id of its own, as a replaced
    // image is a new item), and the picture-less one is gone.
    saveTheEdit("the saved edit's image item to show the made overlay", [&] {
        std::string showing;
        bool unmatchedLeft = false;
        for (const Json& image : json::parse(walk->standIn.library.documentJSON(editId).value_or("{}")).value("images", Json::array())) {
            if (lowered(image.value("overlay", std::string())) == overlayId)
                showing = lowered(image.value("id", std::string()));
            else if (lowered(image.value("id", std::string())) == imageId)
                unmatchedLeft = true;
        }
        if (!showing.empty() && !unmatchedLeft)
            imageId = showing;
        return !showing.empty() && !unmatchedLeft;
    });
    shoot("editor-with-overlay");
}

// 5. Export: the file under the Videos folder lasts the edit's duration within a frame,
// H.264 1080×1920 and AAC with its index first; every second has picture and sound; the
// retake's span shows the camera's movie, not the take it replaced.
void WholeAppRoad::exportAndReadItBack()
{
    walk->tap("editor.topBar.export");
    walk->waitFor("editor.export.start");
    walk->tapOnceOnScreen("editor.export.start");
    walk->until("the export to finish", [&] { return shows("editor.export.done"); }, [&] { return workProgress(); });
    shoot("export-done");
    const QDir folder(QDir(walk->videosFolder()).filePath("Tovo AI"));
    const QStringList files = folder.entryList(QDir::Files | QDir::NoDotAndDotDot);
    if (files.size() != 1)
        throw RoadFailed("the Tovo AI folder holds " + files.join(", ").toStdString());
    exported = folder.filePath(files.front());
    const std::string document = walk->standIn.library.documentJSON(editId).value_or("{}");
    road::expectDeliverable(exported, road::documentDuration(document));
    road::expectPictureAndSoundThroughout(exported);
    // The retake's middle is the camera's movie (the clip starts at its "in" there).
    const Json clip = json::parse(document)["clips"][0];
    const double middle = retakeEnds / 2;
    const double source = clip.value("in", 0.0) + middle * clip.value("speed", 1.0);
    const int toCamera = road::pictureDistance(exported, middle, cameraMovie, source);
    const int toOldTake = road::pictureDistance(exported, middle, takes[0], source);
    if (toCamera > 40 || toCamera >= toOldTake)
        throw RoadFailed("the retake's span at " + std::to_string(middle) + " s is not the camera's movie (" +
                         std::to_string(toCamera) + " of 256 bits from it, " + std::to_string(toOldTake) +
                         " from the take it replaced)");
    // The overlay is burned in: in the middle of its span the picture where it sits is not
    // the source take's.
    double at = 0;
    for (const Json& placed : json::parse(document).value("images", Json::array()))
        if (lowered(placed.value("id", std::string())) == imageId)
            at = (placed.value("start", 0.0) + placed.value("end", 0.0)) / 2;
    if (at == 0)
        throw RoadFailed("the exported edit has no image item " + imageId);
    double clipStart = 0;
    for (const Json& kept : json::parse(document).value("clips", Json::array())) {
        const double length = (kept.value("out", 0.0) - kept.value("in", 0.0)) / kept.value("speed", 1.0);
        if (at < clipStart + length) {
            const std::string source = lowered(kept.value("source", std::string()));
            const QString take = road::takeOfClip(walk->standIn, source, takes);
            const double inTake = kept.value("in", 0.0) + (at - clipStart) * kept.value("speed", 1.0);
            // The overlay's middle: half the frame's width, square, in the frame's middle.
            const double difference = road::regionDifference(exported, at, take, inTake, QRectF(0.4, 0.47, 0.2, 0.06));
            if (difference < 12)
                throw RoadFailed("the overlay is not burned in: at " + std::to_string(at) +
                                 " s the export's middle is its take's (mean difference " + std::to_string(difference) + ")");
            break;
        }
        clipStart += length;
    }
    walk->until("the export's sheet to close", [&] {
        if (!shows("editor.export.done"))
            return true;
        walk->drive({{"command", "tap"}, {"identifier", "editor.export.close"}});
        return false;
    });
}

// 6. The overlay library lists the made overlay.
void WholeAppRoad::overlayLibrary()
{
    walk->tap("sidebar.row.library");
    walk->waitFor("library.overlays");
    walk->tap("library.overlays");
    const std::string upper = QString::fromStdString(overlayId).toUpper().toStdString();
    walk->until("the made overlay's tile",
                [&] { return shows("overlays.tile." + overlayId) || shows("overlays.tile." + upper); });
    shoot("overlay-library");
}

// 6. The video's takes: a take's right-click Play opens the preview, which pages down
// through every take and back up again, each page its own take, and plays the one shown.
void WholeAppRoad::takePreview()
{
    walk->tap("sidebar.row.yourVideos");
    walk->waitFor("home.video." + videoId);
    walk->tap("home.video." + videoId);
    walk->waitFor("edits.footage");
    walk->tapOnceOnScreen("edits.footage");
    // The video's first take, as its tile names it.
    std::string tile;
    walk->until("the video's first take on its page", [&] {
        for (const auto& start : walk->requests("startClip")) {
            const Json body = json::parse(start.body);
            if (body.value("projectId", std::string()) != videoId)
                continue;
            const QString id = QString::fromStdString(body.value("id", std::string()));
            for (const QString& named : {id.toLower(), id.toUpper()})
                if (shows("project.tile." + named.toStdString()))
                    tile = "project.tile." + named.toStdString();
            break;
        }
        return !tile.empty();
    });
    // The tile wheeled into sight; Play is offered once the take can play, and until then
    // the menu is closed again.
    walk->must({{"command", "scroll"}, {"identifier", tile}});
    walk->until("the take's menu to offer Play", [&] {
        const Json pressed = walk->must({{"command", "tap"}, {"identifier", tile}, {"button", "right"}});
        if (!pressed.value("reached", false))
            throw RoadFailed("the right click on the take went to " + pressed.value("pressed", Json()).dump());
        walk->waitFor("project.tileMenu");
        if (walk->drive({{"command", "tap"}, {"identifier", "Play"}}).value("ok", false))
            return true;
        walk->must({{"command", "key"}, {"identifier", "project.tileMenu"}, {"key", "Escape"}});
        walk->waitFor("project.tileMenu", "disappears");
        return false;
    });
    walk->waitFor("preview.pages");
    walk->waitFor("preview.subtitle");
    // A page: its take's title and its place, "<video> · 2 of 3".
    const auto page = [&] {
        return view("preview.title").value("label", std::string()) + " | " +
               view("preview.subtitle").value("label", std::string());
    };
    const auto place = [](const std::string& shown) {
        const auto of = shown.rfind(" of ");
        const auto before = shown.rfind(' ', of == std::string::npos ? 0 : of - 1);
        if (of == std::string::npos || before == std::string::npos)
            return std::pair{0, 0};
        return std::pair{std::atoi(shown.c_str() + before + 1), std::atoi(shown.c_str() + of + 4)};
    };
    const auto [opened, count] = place(page());
    if (count < 2 || opened < 1 || opened > count)
        throw RoadFailed("the preview opened on \"" + page() + "\", not one of the video's takes");
    shoot("take-preview");
    // Down to the last take and up to the first, a page a key: each place shows one take,
    // another than every other place's.
    std::map<int, std::string> pages{{opened, page()}};
    const auto turnTo = [&](int to, const char* key) {
        walk->must({{"command", "key"}, {"identifier", "preview.pages"}, {"key", key}});
        walk->until("page " + std::to_string(to) + " of the preview", [&] { return place(page()).first == to; });
        const std::string shown = page();
        for (const auto& [at, other] : pages)
            if ((at == to) != (other == shown))
                throw RoadFailed("page " + std::to_string(to) + " shows \"" + shown + "\", page " + std::to_string(at) +
                                 " showed \"" + other + "\"");
        pages[to] = shown;
    };
    for (int to = opened + 1; to <= count; ++to)
        turnTo(to, "Down");
    shoot("take-preview-last-page");
    for (int to = count - 1; to >= 1; --to)
        turnTo(to, "Up");
    // The take shown plays: its time moves on.
    const auto seconds = [&] {
        const std::string text = view("preview.scrubber").value("value", std::string());
        const auto colon = text.find(':');
        return colon == std::string::npos ? -1 : std::stoi(text.substr(0, colon)) * 60 + std::stoi(text.substr(colon + 1));
    };
    const int from = seconds();
    walk->until("the take's time to move on from " + std::to_string(from) + " s", [&] {
        return seconds() > from;
    });
    shoot("take-preview-playing");
    walk->tapOnceOnScreen("preview.close");
    walk->waitFor("preview.pages", "disappears");
}

// 9. The user quits and starts again, and the service with it (as `pellora-stand-in` comes
// back between launches, on what it kept and a port of its own): still signed in, the
// library's count as it was, the video with its poster and its version, every take of it
// with its poster, and the product card its scripts were written for.
void WholeAppRoad::restartKeepsTheLibrary()
{
    for (const auto& start : walk->requests("startClip")) {
        const Json body = json::parse(start.body);
        if (body.value("projectId", std::string()) == videoId)
            videoTakes.push_back(lowered(body.value("id", std::string())));
    }
    if (videoTakes.size() < 2)
        throw RoadFailed("the video went up with " + std::to_string(videoTakes.size()) + " takes");
    // A take's tile as the video's page shows it, wheeled into sight.
    const auto takeTile = [&](const std::string& take) {
        const std::string upper = QString::fromStdString(take).toUpper().toStdString();
        std::string tile;
        walk->until("the take " + take + " on the video's page", [&] {
            for (const std::string& named : {take, upper})
                if (shows("project.tile." + named))
                    tile = "project.tile." + named;
            return !tile.empty();
        });
        walk->must({{"command", "scroll"}, {"identifier", tile}});
        road::settled(*walk, tile);
        return tile;
    };
    // What the user sees before quitting: the video's poster, each take's.
    walk->tap("sidebar.row.yourVideos");
    walk->waitFor("home.video." + videoId);
    road::settled(*walk, "home.video." + videoId);
    const QImage videoPoster = pictureOf("home.video." + videoId);
    walk->tap("home.video." + videoId);
    walk->waitFor("edits.footage");
    walk->tapOnceOnScreen("edits.footage");
    std::map<std::string, QImage> takePosters;
    for (const std::string& take : videoTakes)
        takePosters[take] = takePosterOf(takeTile(take));
    const Json libraryRow = view("sidebar.row.library");
    const std::string counted = libraryRow.value("label", std::string()) + libraryRow.value("value", std::string());

    const int portBefore = walk->standIn.origin().port();
    walk = RoadWalk::restarted(std::move(walk));
    if (walk->standIn.origin().port() == portBefore)
        throw RoadFailed("the stand-in came back on the port it had; the restart proves nothing of a new one");
    walk->waitFor("macShell.root");
    if (shows("macWelcome.signIn"))
        throw RoadFailed("the restart signed the user out");
    // The library this computer kept is the one opened again, not a new one beside it.
    const QString accountId = walk->standIn.accountId().toString(QUuid::WithoutBraces);
    const auto databases = [&] { return accountFolders(accountId).filter(QStringLiteral("/Database/")); };
    walk->until("the account's library to open", [&] { return !databases().isEmpty(); });
    if (const QStringList folders = databases(); folders.size() != 1)
        throw RoadFailed("the account's library is in " + std::to_string(folders.size()) + " databases after the restart: " +
                         folders.join(", ").toStdString());
    walk->until("the library's count to be what it was (" + counted + ")", [&] {
        const Json now = view("sidebar.row.library");
        return now.value("label", std::string()) + now.value("value", std::string()) == counted;
    });
    walk->tap("sidebar.row.yourVideos");
    walk->waitFor("home.video." + videoId);
    road::settled(*walk, "home.video." + videoId);
    QImage shown;
    walk->until(
        "the video's poster as it was",
        [&] {
            shown = pictureOf("home.video." + videoId);
            return samePicture(shown, videoPoster);
        },
        {}, [&] { return pictureSeen(shown, videoPoster) + keptApart("video-poster", videoPoster, shown); });
    walk->tap("home.video." + videoId);
    walk->waitFor("edits.version." + editId);
    walk->tapOnceOnScreen("edits.footage");
    for (const std::string& take : videoTakes) {
        const std::string tile = takeTile(take);
        walk->until(
            "the poster of the take " + take + " as it was",
            [&] {
                shown = takePosterOf(tile);
                return samePicture(shown, takePosters[take]);
            },
            {}, [&] { return pictureSeen(shown, takePosters[take]) + keptApart("take-" + take, takePosters[take], shown); });
    }
    // The product its scripts were written for: Edit beside it, not Add a product.
    walk->waitFor("project.script.editProduct");
    shoot("after-restart");
}

// 7. The Settings window from the sidebar: Account copies the id, Search & Editor shows,
// Help's Send Feedback… sends the front window's picture with one stroke drawn on it and a
// note, Updates shows its version.
void WholeAppRoad::settingsTabs()
{
    walk->tapOnceOnScreen("sidebar.settings");
    walk->waitFor(kSettings);
    walk->waitFor("account.id");
    shoot("settings-account");
    walk->tap("account.id.button");
    const QString accountId = walk->standIn.options.accountId.toString(QUuid::WithoutBraces);
    walk->until("the id on the clipboard", [&] {
        return QString::fromStdString(walk->clipboard()).compare(accountId, Qt::CaseInsensitive) == 0;
    });
    walk->tap(kSettings + ".searchAndEditor");
    walk->waitFor("searchAndEditor.visualSearch");
    shoot("settings-search-and-editor");
    walk->tap(kSettings + ".updates");
    walk->waitFor("updates.version");
    if (view("updates.version").dump().find("Version") == std::string::npos)
        throw RoadFailed("the Updates tab's row names no version: " + view("updates.version").dump());
    shoot("settings-updates");
    walk->tap(kSettings + ".help");
    walk->waitFor("help.sendFeedback");
    shoot("settings-help");
    walk->tap("help.sendFeedback");
    walk->waitFor("feedback_note");
    walk->waitFor("feedback_thumbnail");
    // The Settings window grows for the form while it shows: the screenshot row's markup
    // control lies above Send, where the press reaches it.
    road::settled(*walk, "feedback_send");
    const std::vector<QImage> unmarked = windowPictures("feedback-form-opened");
    const Json pressed = walk->must({{"command", "tap"}, {"identifier", "feedback_markup"}});
    if (!pressed.value("reached", false))
        throw RoadFailed("the press meant for the markup control went to " + pressed["pressed"].dump());
    walk->waitFor("markup_canvas");
    road::settled(*walk, "markup_canvas");
    const Json canvas = view("markup_canvas");
    const QSizeF canvasSize(canvas["frame"][2].get<double>(), canvas["frame"][3].get<double>());
    walk->tap("markup_tool_pen");
    walk->drag("markup_canvas", kStroke.from.x(), kStroke.to.x(), kStroke.from.y(), kStroke.to.y());
    shoot("feedback-markup-stroke");
    walk->tap("markup_done");
    walk->waitFor("markup_canvas", "disappears");
    walk->type("feedback_note", "The export sheet hides the file's name.");
    shoot("feedback-form");
    walk->tap("feedback_send");
    walk->waitFor("feedback_sent_body");
    shoot("feedback-sent");
    walk->tapOnceOnScreen("feedback_done");
    walk->waitFor("feedback_sent_body", "disappears");
    const auto received = walk->standIn.receivedFeedback();
    if (received.size() != 1)
        throw RoadFailed("the stand-in received " + std::to_string(received.size()) + " feedback messages");
    const QByteArray& jpeg = received[0].screenshotJPEG;
    const QImage picture = QImage::fromData(jpeg, "JPEG").convertToFormat(QImage::Format_RGB32);
    if (!jpeg.startsWith("\xff\xd8") || picture.isNull())
        throw RoadFailed("the feedback's screenshot is not a JPEG");
    if (jpeg.size() >= 1024 * 1024)
        throw RoadFailed("the feedback's JPEG is " + std::to_string(jpeg.size()) + " bytes, over 1 MiB");
    picture.save(QDir(artifacts).filePath("feedback-sent-picture.png"));
    expectTheStroke(picture, canvasSize, unmarked);
}

// The front window as it looked before the markup: each window's picture of a shot.
std::vector<QImage> WholeAppRoad::windowPictures(const std::string& name)
{
    char number[8];
    std::snprintf(number, sizeof number, "%02d", ++shots_);
    const Json shot = walk->must({{"command", "screenshot"}, {"name", std::string(number) + "-" + name}});
    std::vector<QImage> pictures;
    for (const Json& file : shot["files"])
        pictures.push_back(QImage(QString::fromStdString(file["file"].get<std::string>())).convertToFormat(QImage::Format_RGB32));
    return pictures;
}

// The stroke reached the sent picture: along it the picture shows the markup's red where
// the same window unmarked does not; that window is the one of the sent picture's size
// that the sent picture matches away from the stroke.
void WholeAppRoad::expectTheStroke(const QImage& sent, QSizeF canvas, const std::vector<QImage>& unmarked)
{
    // A patch's mean colour, past the JPEG's ringing.
    const auto mean = [](const QImage& image, QPoint middle) {
        int red = 0, green = 0, blue = 0, count = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                if (const QPoint at = middle + QPoint(dx, dy); image.valid(at)) {
                    const QColor colour = image.pixelColor(at);
                    red += colour.red(), green += colour.green(), blue += colour.blue(), ++count;
                }
        return count ? QColor(red / count, green / count, blue / count) : QColor();
    };
    // Well clear of the stroke.
    const auto difference = [&](const QImage& window) {
        int most = 0;
        for (const QPointF fraction : {QPointF(0.5, 0.85), QPointF(0.15, 0.7), QPointF(0.85, 0.15)}) {
            const QPoint at = road::inSentPicture(fraction, canvas, sent.size()).toPoint();
            const QColor a = mean(sent, at), b = mean(window, at);
            most = std::max(most, std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()));
        }
        return most;
    };
    const QImage* same = nullptr;
    for (const QImage& window : unmarked)
        if (window.size() == sent.size() && (!same || difference(window) < difference(*same)))
            same = &window;
    if (!same || difference(*same) > 45)
        throw RoadFailed("no window in front before the markup is the sent picture away from the stroke");
    const int reach = std::max(3, std::min(sent.width(), sent.height()) / 200);
    for (const double along : {0.1, 0.5, 0.9}) {
        const QPointF at = road::inSentPicture(kStroke.from + (kStroke.to - kStroke.from) * along, canvas, sent.size());
        const std::string where = "the stroke at " + std::to_string(int(along * 100)) + "% (" + std::to_string(int(at.x())) +
                                  ", " + std::to_string(int(at.y())) + ")";
        if (!road::markupRedNear(sent, at, reach))
            throw RoadFailed(where + " is not red in the sent picture");
        if (road::markupRedNear(*same, at, reach))
            throw RoadFailed(where + " is red in the unmarked window already");
    }
}

// 8. Earnings: a code claimed, the dashboard with the stand-in's earnings and payouts,
// the bank linked in the private web window; the link card copies the code's link, a full
// address that opens the stand-in's referral page, and its QR card reads back as that link.
void WholeAppRoad::earnings()
{
    walk->tap("sidebar.row.earnings");
    walk->waitFor("earnings.code.field");
    shoot("earnings-claim");
    walk->type("earnings.code.field", "ROADTRIP");
    walk->tapOnceOnScreen("earnings.code.claim");
    // A code just claimed has earned nothing yet: the first day's view.
    walk->waitFor("earnings.dayOne");
    walk->waitFor("earnings.bankPrompt.addBank");
    shoot("earnings-dashboard");
    if (walk->requests("createAffiliateCode").size() != 1)
        throw RoadFailed("the code was claimed " + std::to_string(walk->requests("createAffiliateCode").size()) + " times");
    bankInThePrivateWindow();
    // The link card sits at the fold of the 900-point window, its buttons under it: the
    // wheel brings them up.
    walk->waitFor("earnings.link");
    // Once the bank's toast, which lies over the window's foot, has gone.
    walk->waitFor("earnings.toast", "disappears");
    walk->must({{"command", "scroll"}, {"identifier", "earnings.link.copy"}});
    road::settled(*walk, "earnings.link.copy");
    shoot("earnings-link-card");
    const auto press = [&](const std::string& identifier) {
        const Json pressed = walk->must({{"command", "tap"}, {"identifier", identifier}});
        if (!pressed.value("reached", false))
            throw RoadFailed("the press on " + identifier + " went to " + pressed.value("pressed", Json()).dump());
    };
    press("earnings.link.copy");
    std::string link;
    // The stand-in names its own loopback site as the web domain: a full address.
    const std::string site = "http://" + walk->standIn.webDomain().toStdString();
    walk->until("the code's link on the clipboard", [&] {
        link = walk->clipboard();
        return link == site + "/r/ROADTRIP";
    });
    if (!road::browse(QUrl(QString::fromStdString(link))).contains("ROADTRIP"))
        throw RoadFailed("the link " + link + " opens no referral page");
    // The QR sheet's card saved to Pictures through the sheet's own button: a phone's
    // camera, as zbarimg, reads the same link off it.
    press("earnings.link.qrCard");
    walk->waitFor("earnings.qrSheet.save");
    road::settled(*walk, "earnings.qrSheet.save");
    shoot("earnings-qr-sheet");
    walk->tap("earnings.qrSheet.save");
    QString card;
    walk->until("the QR card in the Pictures folder", [&] {
        for (QDirIterator files(walk->home(), {"Tovo AI QR card ROADTRIP*.png"}, QDir::Files, QDirIterator::Subdirectories);
             files.hasNext();)
            card = files.next();
        return !card.isEmpty() && QImage(card).width() > 0;
    });
    const std::string decoded = road::decodedQRCodes(card);
    if (decoded != link)
        throw RoadFailed("the QR card reads \"" + decoded + "\", the copied link is \"" + link + "\"");
    walk->tapOnceOnScreen("earnings.qrSheet.close");
    walk->waitFor("earnings.qrSheet", "disappears");
}

// The bank prompt's "Add my bank" opens Stripe's page (the stand-in's) in the private web
// window over the earnings window; its Finish, pressed where the page shows it, comes back
// through the window itself: the summary is read again and the prompt goes. Nothing is
// handed to the desktop's browser.
void WholeAppRoad::bankInThePrivateWindow()
{
    const std::size_t summaries = walk->requests("getAffiliateSummary").size();
    const auto served = [&](const std::string& path) {
        const auto requests = walk->standIn.service.server().requests();
        return std::count_if(requests.begin(), requests.end(), [&](const auto& request) { return request.path == path; });
    };
    // The prompt slides up over the dashboard as the claim's screen slides away: pressed
    // once it stands.
    walk->tapOnceOnScreen("earnings.bankPrompt.addBank");
    walk->waitFor("webAuthentication.window");
    walk->until("the bank page to load in the window", [&] { return served("/stand-in/bank") > 0; });
    shoot("earnings-bank-window");
    // The page's Finish fills its middle; pressed again while the page is still laid out.
    walk->until("Finish on the bank page", [&] {
        walk->drive({{"command", "tap"}, {"identifier", "webAuthentication.window"}});
        return served("/stand-in/bank/finish") > 0;
    });
    walk->waitFor("webAuthentication.window", "disappears");
    walk->until("the summary to be read again", [&] { return walk->requests("getAffiliateSummary").size() > summaries; });
    walk->waitFor("earnings.bankPrompt.addBank", "disappears");
    if (!walk->openedLinks().isEmpty())
        throw RoadFailed("the desktop's browser was handed " + walk->openedLinks().front().toStdString());
    shoot("earnings-bank-linked");
}

// Another video from one take, its auto edit started and "Notify me" on the ask; the user
// goes to Earnings, and the edit cut meanwhile pings through the desktop's notification
// service; a click on the ping opens that edit's editor.
void WholeAppRoad::pingOfAnEditCutBehindAnotherScreen()
{
    std::set<std::string> before = seededEdits;
    for (const auto& edit : walk->standIn.library.edits())
        before.insert(edit.id.toStdString());
    walk->must({{"command", "answerFileDialog"}, {"paths", Json::array({pingTake})}});
    walk->tap("sidebar.makeVideo");
    walk->waitFor("autoEdit.sheet");
    // The cut moves on only with the library's passes: they fail until the user is on
    // Earnings, so the edit is cut behind that screen however fast the hearing is, and
    // never before "Notify me" said yes.
    const std::size_t shown = notificationServer->notified().size();
    walk->standIn.service.failNext(
        "sync", {.status = 503, .body = PelloraAPIContract::Testing::ServiceStandIn::errorEnvelope("api_unavailable")},
        100'000);
    walk->tapOnceOnScreen("autoEdit.submit");
    walk->waitFor("autoEdit.sheet", "disappears");
    walk->waitFor("notificationAsk");
    walk->tapOnceOnScreen("notificationAsk.notify");
    walk->waitFor("notificationAsk", "disappears");
    walk->tap("sidebar.row.earnings");
    walk->waitFor("earnings.link");
    walk->standIn.service.stopFailing("sync");
    walk->until("the ping of the new edit", [&] {
        const auto& notified = notificationServer->notified();
        return std::any_of(notified.begin() + std::ptrdiff_t(shown), notified.end(),
                           [](const auto& ping) { return ping.summary.endsWith(QStringLiteral(" is ready")); });
    }, [&] { return workProgress(); });
    std::string pinged;
    for (const auto& edit : walk->standIn.library.edits())
        if (!before.contains(edit.id.toStdString()))
            pinged = lowered(edit.id.toStdString());
    if (pinged.empty())
        throw RoadFailed("a ping came, but the stand-in holds no new edit");
    shoot("ping-shown");
    const auto& ping = notificationServer->notified().back();
    if (ping.actions != QStringList{"default", "Open"})
        throw RoadFailed("the ping offers no click: " + ping.actions.join(',').toStdString());
    notificationServer->click(ping.id);
    walk->until("the pinged edit's editor to open", [&] {
        return walk->log().find("mac-windows: the editor on " + pinged + " opens in a window of its own") != std::string::npos;
    });
    walk->waitFor("editor.topBar.save");
    shoot("ping-opened-the-edit");
}

// 9. Contact Support from the Settings window's Help tab: one message reaches the stand-in.
void WholeAppRoad::contactSupport()
{
    walk->tapOnceOnScreen("sidebar.settings");
    walk->waitFor(kSettings);
    walk->tap(kSettings + ".help");
    walk->waitFor("help.contactSupport");
    walk->tap("help.contactSupport");
    walk->waitFor("support_message");
    walk->type("support_message", "My export finished but I cannot find the file.");
    walk->type("support_reply_email", "sam@example.com");
    shoot("support-form");
    walk->tapOnceOnScreen("support_send");
    walk->waitFor("support_sent_body");
    shoot("support-sent");
    if (walk->requests("submitSupportMessage").size() != 1)
        throw RoadFailed("the stand-in took " + std::to_string(walk->requests("submitSupportMessage").size()) +
                         " support messages");
    walk->tapOnceOnScreen("support_done");
    walk->waitFor("support_sent_body", "disappears");
}

// 10. Delete Account with the stand-in's ticket: every window closes, the welcome shows,
// the account's library folder is gone and the next sign-in onboards again.
void WholeAppRoad::deleteTheAccount()
{
    const QString accountId = walk->standIn.accountId().toString(QUuid::WithoutBraces);
    if (accountFolders(accountId).isEmpty())
        throw RoadFailed("no library folder of the account before its deletion");
    if (!shows(kSettings)) {
        walk->tapOnceOnScreen("sidebar.settings");
        walk->waitFor(kSettings);
    }
    walk->tap(kSettings + ".account");
    walk->waitFor("account.deleteAccount");
    walk->tap("account.deleteAccount");
    walk->waitFor("prompt.confirm");
    walk->tapOnceOnScreen("prompt.confirm");
    walk->waitFor("deleteAccount.delete");
    road::settled(*walk, "deleteAccount.delete");
    shoot("delete-account-sheet");
    walk->tapOnceOnScreen("deleteAccount.delete");
    walk->waitFor(kSettings, "disappears");
    walk->waitFor("macWelcome.signIn");
    walk->waitFor("macShell.root", "disappears");
    walk->waitFor("editor.topBar.save", "disappears");
    shoot("welcome-after-deletion");
    walk->until("the account's library folder to go", [&] { return accountFolders(accountId).isEmpty(); });
    if (!walk->standIn.library.rows("project").empty() || walk->standIn.footage.clipJSON(videoTakes.front()) ||
        walk->standIn.overlays.file(overlayId))
        throw RoadFailed("the stand-in still holds the deleted account's videos, takes or overlays");
}

// 11. The next sign-in is a new account: the onboarding again, a creator's code, Continue,
// and the main window, whose videos, overlays and earnings are none of the deleted one's.
void WholeAppRoad::onboardANewAccount()
{
    const QString deleted = walk->standIn.options.accountId.toString(QUuid::WithoutBraces);
    const std::size_t savesBefore = walk->requests("saveOnboarding").size();
    road::answerTheOnboarding(*walk, "11-onboarding-again");
    road::toTheReferralStep(*walk);
    walk->type("onboarding.referral.codeField", "sam");
    walk->tap("onboarding.continue");
    walk->until("the new account's answers to reach the stand-in",
                [&] { return walk->requests("saveOnboarding").size() > savesBefore; });
    walk->waitFor("macShell.root");
    walk->waitFor("onboarding.referral", "disappears");
    shoot("main-window-of-a-new-account");
    if (json::parse(walk->requests("saveOnboarding").back().body) != road::theOnboardingAnswers())
        throw RoadFailed("the second onboarding saved " + walk->requests("saveOnboarding").back().body);
    if (!walk->standIn.isReferred())
        throw RoadFailed("the new account's code did not reach the stand-in");
    if (walk->standIn.accountId().toString(QUuid::WithoutBraces).compare(deleted, Qt::CaseInsensitive) == 0)
        throw RoadFailed("the new sign-in is the deleted account");

    walk->tap("sidebar.row.yourVideos");
    walk->waitFor("home.video." + videoId, "disappears");
    walk->tap("sidebar.row.library");
    walk->waitFor("library.overlays");
    walk->tap("library.overlays");
    const std::string upper = QString::fromStdString(overlayId).toUpper().toStdString();
    if (shows("overlays.tile." + overlayId) || shows("overlays.tile." + upper))
        throw RoadFailed("the new account's overlays show the deleted account's");
    // No code yet: the earnings open on the claim.
    walk->tap("sidebar.row.earnings");
    walk->waitFor("earnings.code.field");
    shoot("earnings-of-a-new-account");
}

TEST_F(WholeAppRoad, walksEveryScreenFromAFirstSignInToAccountDeletion)
{
    const auto started = std::chrono::steady_clock::now();
    for (const Step& step : kRoad) {
        const auto begun = std::chrono::steady_clock::now();
        try {
            (this->*step.walk)();
        } catch (const RoadFailed& failure) {
            std::string attached;
            if (walk) {
                try {
                    attached = "\nscreenshots: " +
                               walk->must({{"command", "screenshot"}, {"name", "failed"}}).value("files", Json::array()).dump();
                } catch (const RoadFailed&) {
                }
            }
            FAIL() << "step " << step.name << ": " << failure.what() << attached << "\n--- pellora's log ---\n"
                   << (walk ? walk->log() : std::string("(not running)"));
        }
        std::printf("step %s took %.1f s\n", step.name,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count());
        std::fflush(stdout);
    }
    std::printf("the whole road took %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

} // namespace
