// The libraries bound on first use, broken before the start, in the real `pellora` over
// its test driver: with a stub that lacks FFmpeg's functions first on LD_LIBRARY_PATH in
// place of its utility library, the application says so at once in a dialog naming the
// library and the function, and ends with status 127 when it is answered, before the user
// has done anything that needs the library.

#include "Pellora/tests/road/RoadWalk.h"
#include "platform/json/Json.h"
#include "platform/secrets/testing/PrivateKeyring.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using json::Json;
using Pellora::testing::RoadFailed;
using Pellora::testing::RoadWalk;

#ifdef ONDEMAND_STUB_OBJECT

TEST(LibrariesRoad, AStubInPlaceOfAnFFmpegLibraryIsNamedInADialogAtStart)
{
    secrets::testing::PrivateKeyring keyring;
    ASSERT_TRUE(keyring.start()) << keyring.why().toStdString();
    const QString artifacts = Pellora::testing::freshRoadArtifacts(QStringLiteral(CLOSING_ROAD_ARTIFACTS) + "/libraries",
                                                                   QStringLiteral("libraries-road"));
    QTemporaryDir broken;
    ASSERT_TRUE(QFile::copy(QStringLiteral(ONDEMAND_STUB_OBJECT), broken.filePath(QStringLiteral("libavutil.so.57"))));
    try {
        RoadWalk walk(artifacts, {}, {}, 1, {}, {{QStringLiteral("LD_LIBRARY_PATH"), broken.path()}});
        walk.waitFor("app.libraryProblem");
        walk.shoot("01-library-problem");
        // The dialog's detail names the library and the first function it lacks.
        const Json detail = walk.must({{"command", "find"}, {"identifier", "qt_msgbox_informativelabel"}})["view"];
        EXPECT_TRUE(detail.value("text", std::string()).starts_with("libavutil.so.57 lacks the function av_")) << detail.dump();
        try {
            walk.tap("app.libraryProblem.ok");
        } catch (const RoadFailed&) {
            // The press ends the application before its driver can answer.
        }
        walk.until("the application to end", [&] { return !walk.running(); });
        EXPECT_EQ(walk.exitCode(), 127);
        EXPECT_NE(walk.log().find("a shared library it needs cannot be loaded: libavutil.so.57 lacks the function"),
                  std::string::npos);
    } catch (const RoadFailed& failure) {
        FAIL() << failure.what();
    }
}

#endif
