// The desktop's small platform parts: texts, the add-footage hand-off and the lower-case
// re-cut ids.

#include "Pellora/desktop/MacPlatformParts.h"
#include "Pellora/desktop/OpenRecuts.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/testing/LogCapture.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>


using namespace Pellora;

// Exercises three unrelated pieces through their public calls, with no shared fixture. The text
// helpers are static and get fixed values, so the results don't depend on the machine running the
// tests. The add-footage test builds a real tree of controllers and widgets, because the request
// starts at a button and has to find an answerer above it. The re-cut ids are checked both in the
// stored set and through the calls that look them up.
TEST(MacDeviceTest, TextsOfTheSystemVersionAndTheModel)
{
    // A zero patch is left out but a zero minor stays: 15, 0, 0 gives "15.0", while 14, 7, 1 keeps
    // all three parts.
    EXPECT_EQ(MacDevice::systemVersion(15, 0, 0), QStringLiteral("15.0"));
    EXPECT_EQ(MacDevice::systemVersion(14, 7, 1), QStringLiteral("14.7.1"));
    EXPECT_EQ(MacDevice::systemVersion(6, 1, 0), QStringLiteral("6.1"));
    // The length 8 takes in the NUL after the seven characters; text ends at the first NUL, so the
    // "junk" after it is ignored too.
    EXPECT_EQ(MacDevice::modelText(QByteArray("Mac14,2\0", 8)), QStringLiteral("Mac14,2"));
    EXPECT_EQ(MacDevice::modelText(QByteArray("Mac14,2\0junk", 12)), QStringLiteral("Mac14,2"));
    // The byte 0xff is never valid UTF-8, so it becomes one replacement character and the readable
    // part survives.
    EXPECT_EQ(MacDevice::modelText(QByteArray("Think\xff", 6)), QStringLiteral("Think") + QChar(0xFFFD));
    EXPECT_EQ(MacDevice::modelText({}), std::nullopt);
}

namespace {

class Answering final : public ui::ViewController, public UploadFilesAnswering {
public:
    bool canUploadFiles() const override { return open; }
    void uploadFiles(const std::optional<UploadRequest>& request) override { requests.push_back(request); }
    bool open = true;
    std::vector<std::optional<UploadRequest>> requests;
};

} // namespace

TEST(MacTakesTest, AddFootageReachesTheAnswererAboveOrLogs)
{
    Answering shell;
    auto* child = new ui::ViewController;
    shell.addChildViewController(child);
    // Places the button below the shell in the widget tree as well as in the controller tree.
    child->view()->setParent(shell.view());
    auto* button = new QWidget(child->view());

    MacTakes::addFootage(QStringLiteral("v1"), button);
    MacTakes::addFootage(std::nullopt, button);
    ASSERT_EQ(shell.requests.size(), 2u);
    EXPECT_EQ(shell.requests[0]->target, DropTarget::video(QStringLiteral("v1")));
    EXPECT_EQ(shell.requests[1]->target, DropTarget::library(std::nullopt));

    runtime::test::LogCapture log;
    shell.open = false; // something is presented over it
    MacTakes::addFootage(QStringLiteral("v1"), button);
    QWidget alone;
    MacTakes::addFootage(std::nullopt, &alone);
    // Still the two requests from before: a shell that can't upload and a widget with no
    // controller above it both end in the log line, hence its count of 2.
    EXPECT_EQ(shell.requests.size(), 2u);
    EXPECT_EQ(log.count(QStringLiteral("Nobody answered Upload Files… for Add Footage")), 2);
    MacTakes::logNoCamera();
    EXPECT_EQ(log.count(QStringLiteral("No camera or camera roll on the Mac; takes come in from files (plan 825)")), 1);
}

TEST(OpenRecutsTest, IdsAreKeptInLowerCase)
{
    OpenRecuts recuts;
    recuts.add(QStringList{QStringLiteral("ABC-1")});
    EXPECT_TRUE(recuts.editIds.contains(QStringLiteral("abc-1")));
    EXPECT_TRUE(recuts.contains(QStringLiteral("Abc-1")));
    recuts.remove(QStringList{QStringLiteral("aBc-1")});
    EXPECT_TRUE(recuts.editIds.isEmpty());
}
