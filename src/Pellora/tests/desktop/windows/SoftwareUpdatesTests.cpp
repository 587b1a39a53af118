// The updater starts once, only with a plug-in, a feed and a plug-in that starts; screens
// get an update action only while it runs.
#include "Pellora/desktop/windows/SoftwareUpdates.h"

#include "platform/runtime/testing/LogCapture.h"

#include <gtest/gtest.h>

using namespace Pellora;

namespace {

// Stands in for the plug-in: it counts the calls that reach it and keeps the last setting, so a
// test can tell a call that was passed on from one that was held back.
class FakeUpdater final : public UpdaterControlling {
public:
    void startUpdater() override
    {
        // Counted before the refusal is thrown, so a start that fails still counts and a second
        // attempt would show as 2.
        ++starts;
        if (!refusal.isEmpty())
            throw UpdaterStartFailure(refusal);
    }
    void checkForUpdates() override { ++checks; }
    // Answers true even when never started, so a false from `SoftwareUpdates` must come from its
    // own running state.
    bool canCheckForUpdates() const override { return true; }
    bool automaticallyChecksForUpdates() const override { return automatic; }
    void setAutomaticallyChecksForUpdates(bool checks) override { automatic = checks; }

    QString refusal;
    int starts = 0;
    int checks = 0;
    // Starts as true because the test writes false: a value still true afterwards means the write
    // never got here.
    bool automatic = true;
};

TEST(SoftwareUpdatesTest, RunsOnlyWithAPlugInAFeedAndAStartThatWorks)
{
    const struct {
        const char* name;
        bool plugIn;
        std::optional<QString> feed;
        QString refusal;
        bool running;
        const char* logLine;
    } cases[] = {
        {"no plug-in", false, QStringLiteral("https://updates.example/feed.xml"), {}, false, "the plug-in"},
        {"no feed", true, std::nullopt, {}, false, "no update feed"},
        {"an empty feed", true, QString(), {}, false, "no update feed"},
        {"the start fails", true, QStringLiteral("https://updates.example/feed.xml"), QStringLiteral("no signature key"),
         false, "no signature key"},
        {"it starts", true, QStringLiteral("https://updates.example/feed.xml"), {}, true, "updates.example/feed.xml"},
    };
    for (const auto& c : cases) {
        // Made for the row without a plug-in too, though not handed over there, so its counters
        // can be read in every row.
        auto plugIn = std::make_shared<FakeUpdater>();
        plugIn->refusal = c.refusal;
        SoftwareUpdates updates(c.plugIn ? plugIn : nullptr, c.feed);
        // Captured before both starts: a count of 1 means the first start logged the reason and
        // the second did not repeat it.
        runtime::test::LogCapture log;
        updates.start();
        updates.start();
        EXPECT_EQ(updates.isRunning(), c.running) << c.name;
        EXPECT_EQ(runtime::test::LogCapture::count(QString::fromLatin1(c.logLine)), 1) << c.name;
        EXPECT_LE(plugIn->starts, 1) << c.name << ": only the first start does anything";

        updates.checkForUpdates();
        updates.setAutomaticallyChecksForUpdates(false);
        EXPECT_EQ(plugIn->checks, c.running ? 1 : 0) << c.name;
        EXPECT_EQ(updates.canCheckForUpdates(), c.running) << c.name;
        // When running, the false written above arrives and `automatic` is false; otherwise it
        // keeps its initial true. Both cases equal `!c.running`.
        EXPECT_EQ(plugIn->automatic, !c.running) << c.name << ": the setting reaches the plug-in only while running";
    }
}

} // namespace
