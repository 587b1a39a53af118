// Beta feedback from an editor window in the real `pellora`, driven over its test driver
// against the stand-in hosted here, as a new user sends it: sign in, a new version of the
// sample video cut by the auto edit and opened in the editor, the editor's feedback
// action, the screenshot marked up with a circle and an arrow by drags on the canvas, a
// note, Send. What the stand-in kept is then read back: the body's keys in the order
// they are written, and a JPEG within 500,000 bytes whose pixels show both marks where
// the drags drew them.

#include "Pellora/tests/road/RoadMarkup.h"
#include "Pellora/tests/road/RoadSteps.h"
#include "Pellora/tests/road/RoadWalk.h"
#include "Pellora/testing/SampleVideo.h"
#include "platform/json/Json.h"
#include "platform/secrets/testing/PrivateKeyring.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>

using json::Json;
using Pellora::testing::AppStandIn;
using Pellora::testing::SampleVideo;
using Pellora::testing::RoadFailed;
using Pellora::testing::RoadWalk;
using Pellora::testing::road::inSentPicture;
using Pellora::testing::road::markupRedNear;

namespace {

// A drag on the markup canvas, as fractions of the canvas's width and height.
struct CanvasDrag {
    QPointF from, to;
};
// The circle's box, corner to corner, over the left of the picture; the arrow from the
// lower right towards the middle, clear of the circle.
const CanvasDrag kCircle{{0.15, 0.2}, {0.45, 0.6}};
const CanvasDrag kArrow{{0.9, 0.85}, {0.6, 0.6}};

std::vector<std::string> keysOf(const nlohmann::ordered_json& object)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

class FeedbackRoad : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyring.start()) << keyring.why().toStdString();
        const QString screen = QStringLiteral("/%1x").arg(GetParam());
        artifacts = Pellora::testing::freshRoadArtifacts(QStringLiteral(FEEDBACK_ROAD_ARTIFACTS) + screen,
                                                         QStringLiteral("feedback-road") + screen);
    }

    // Signed in, a new version of the sample video cut and open in an editor window; the
    // new edit's id.
    static std::string openAnEditInTheEditor(RoadWalk& walk)
    {
        const std::string editId = Pellora::testing::road::openANewCutInTheEditor(walk);
        walk.shoot("01-editor");
        return editId;
    }

    secrets::testing::PrivateKeyring keyring;
    QString artifacts;
};

// On a screen of one pixel a point, and of two (where the editor's picture is
// 2880 pixels wide and goes at most 1600 wide, while the marks are drawn in points).
INSTANTIATE_TEST_SUITE_P(PixelsPerPoint, FeedbackRoad, ::testing::Values(1, 2));

TEST_P(FeedbackRoad, FromTheEditorTwoMarksAndANoteReachTheServiceInTheSentPicture)
{
    const int pixelsPerPoint = GetParam();
    try {
        RoadWalk walk(artifacts, {.seed = SampleVideo::addTo}, {}, pixelsPerPoint);
        const std::string editId = openAnEditInTheEditor(walk);

        // The editor's "Preparing footage" dialog can take a tap as it fades: tap again
        // until the form opens.
        walk.until("the feedback form to open", [&] {
            if (!walk.drive({{"command", "tap"}, {"identifier", "editor.topBar.feedback"}}).value("ok", false))
                return false;
            return walk
                .drive({{"command", "wait"}, {"identifier", "feedback_note"}, {"until", "appears"}, {"timeoutMs", 10000}})
                .value("ok", false);
        });
        walk.waitFor("feedback_thumbnail");
        walk.shoot("02-form-with-the-editor");
        walk.tapOnceOnScreen("feedback_markup");
        walk.waitFor("markup_canvas");
        // The screen slides in: drawn on once its canvas stays put.
        Json canvas;
        walk.until("the markup canvas to settle", [&] {
            const Json now = walk.must({{"command", "find"}, {"identifier", "markup_canvas"}})["view"];
            const bool settled = now["frame"] == canvas["frame"];
            canvas = now;
            return settled;
        });
        const QSizeF canvasSize(canvas["frame"][2].get<double>(), canvas["frame"][3].get<double>());
        walk.drag("markup_canvas", kCircle.from.x(), kCircle.to.x(), kCircle.from.y(), kCircle.to.y());
        walk.tap("markup_tool_arrow");
        walk.drag("markup_canvas", kArrow.from.x(), kArrow.to.x(), kArrow.from.y(), kArrow.to.y());
        walk.shoot("03-markup-two-marks");
        walk.tap("markup_done");
        walk.waitFor("markup_canvas", "disappears");
        walk.type("feedback_note", "  The cut ends before my last word.  ");
        walk.shoot("04-form-marked-up");
        walk.tap("feedback_send");
        walk.waitFor("feedback_sent_body");
        walk.shoot("05-sent");

        const auto received = walk.standIn.receivedFeedback();
        ASSERT_EQ(received.size(), 1u);
        const auto body = nlohmann::ordered_json::parse(received[0].body);
        {
            // Kept beside the screenshots, the picture's text cut short.
            auto shown = body;
            if (shown.contains("screenshot"))
                shown["screenshot"] = std::to_string(shown["screenshot"].get<std::string>().size()) + " Base64 characters";
            QFile kept(QDir(artifacts).filePath("sent-body.json"));
            if (kept.open(QIODevice::WriteOnly))
                kept.write(QByteArray::fromStdString(shown.dump(2)));
        }
        EXPECT_EQ(keysOf(body), (std::vector<std::string>{"feedbackId", "note", "appVersion", "buildNumber", "deviceModel",
                                                          "osVersion", "buildChannel", "edit", "screenshot"}));
        EXPECT_EQ(body.value("note", ""), "The cut ends before my last word.");
        EXPECT_EQ(body.value("buildChannel", ""), "direct_download");
        // The first version of the edit, with the playhead where the editor opens; its id
        // as the service writes ids, in lower case.
        const auto edit = body.value("edit", nlohmann::ordered_json::object());
        EXPECT_EQ(keysOf(edit), (std::vector<std::string>{"editId", "versionNumber", "playheadSeconds"}));
        EXPECT_EQ(edit.value("editId", ""), QString::fromStdString(editId).toLower().toStdString());
        EXPECT_EQ(edit.value("versionNumber", 0), 1);
        EXPECT_EQ(edit.value("playheadSeconds", -1.0), 0.0);

        const QByteArray jpeg = received[0].screenshotJPEG;
        EXPECT_GT(jpeg.size(), 0);
        EXPECT_LE(jpeg.size(), 500'000);
        QBuffer buffer;
        buffer.setData(jpeg);
        QImageReader reader(&buffer);
        EXPECT_EQ(reader.format(), "jpeg");
        const QImage picture = reader.read().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(picture.isNull()) << reader.errorString().toStdString();
        QImage(picture).save(QDir(artifacts).filePath("06-sent-picture.png"));
        // The editor window fills the 1440-point screen, its frame included (the offscreen
        // window system's takes 2 points at each side): its picture goes whole at one
        // pixel a point, scaled to 1600 pixels across at two.
        EXPECT_EQ(picture.width(), pixelsPerPoint == 1 ? 1440 - 2 * 2 : 1600);

        // The circle's ellipse passes through the middles of its box's sides; its middle
        // stays the picture's own. The arrow's shaft is red all along.
        const int reach = std::max(3, std::min(picture.width(), picture.height()) / 200);
        const QPointF corner = inSentPicture(kCircle.from, canvasSize, picture.size());
        const QPointF opposite = inSentPicture(kCircle.to, canvasSize, picture.size());
        const QPointF centre = (corner + opposite) / 2;
        const struct {
            const char* where;
            QPointF point;
            bool red;
        } cases[] = {
            {"circle, left", {corner.x(), centre.y()}, true},
            {"circle, right", {opposite.x(), centre.y()}, true},
            {"circle, top", {centre.x(), corner.y()}, true},
            {"circle, bottom", {centre.x(), opposite.y()}, true},
            {"circle, inside", centre, false},
            {"arrow, tail", inSentPicture(kArrow.from, canvasSize, picture.size()), true},
            {"arrow, middle", inSentPicture((kArrow.from + kArrow.to) / 2, canvasSize, picture.size()), true},
            {"arrow, head", inSentPicture(kArrow.to, canvasSize, picture.size()), true},
        };
        for (const auto& c : cases)
            EXPECT_EQ(markupRedNear(picture, c.point, reach), c.red)
                << c.where << " at (" << c.point.x() << ", " << c.point.y() << ") of " << picture.width() << "×"
                << picture.height();
    } catch (const RoadFailed& failure) {
        FAIL() << failure.what();
    }
}

} // namespace
