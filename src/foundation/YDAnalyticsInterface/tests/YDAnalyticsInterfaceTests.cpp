/*
 * Checks the analytics defaults through an agent that stores the payloads it gets, and the error
 * log through a Qt message handler that collects the lines written. The handler is a plain
 * function, so what it catches goes into a file-level list that the test clears first.
 */
#include "foundation/YDAnalyticsInterface/YDAnalyticsInterface.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace YDAnalyticsInterface;

namespace {

class RecordingAgent final : public AnalyticsAgent {
public:
    using AnalyticsAgent::track;
    void track(const AnalyticsEventPayload& payload) override { events.push_back(payload); }
    std::vector<AnalyticsEventPayload> events;
};

QStringList captured;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    captured << QStringLiteral("%1 %2 %3").arg(type).arg(QString::fromUtf8(context.category), message);
}

} // namespace

TEST(AnalyticsAgent, DefaultEventsGoThroughTrack)
{
    RecordingAgent agent;
    agent.trackScreenshotTaken();
    agent.trackScreenAppeared("home", &agent);
    // An empty name and a null instance are both accepted: the event is then just the suffix.
    agent.trackScreenAppeared("", nullptr);
    agent.trackScreenDisappeared(&agent);
    agent.track("tapped", QVariantMap{{"button", "save"}});

    const std::vector<AnalyticsEventPayload> expected = {
        {"app_screenshot_taken", {}},
        {"home_appeared", {}},
        {"_appeared", {}},
        {"tapped", QVariantMap{{"button", "save"}}},
    };
    EXPECT_EQ(agent.events, expected);
}

TEST(LogObservabilityClient, WritesOneErrorLineWithTheOperationAndTheDescriptionInPublic)
{
    captured.clear();
    const auto previous = qInstallMessageHandler(capture);
    LogObservabilityClient client(runtime::Logger("com.yarrowdune.vovuzu", "remote-config"));
    client.recordError(std::runtime_error("invalid client key"), "RemoteConfig.featureFlagInitialize");
    // Restored before the comparison, so messages from later tests do not reach `captured`.
    qInstallMessageHandler(previous);

    // An error-level line arrives with Qt's warning type, whose enum value 1 fills the first
    // placeholder.
    EXPECT_EQ(captured, QStringList{QStringLiteral("%1 com.yarrowdune.vovuzu.remote-config "
                                                   "RemoteConfig.featureFlagInitialize: invalid client key")
                                        .arg(QtWarningMsg)});
}
