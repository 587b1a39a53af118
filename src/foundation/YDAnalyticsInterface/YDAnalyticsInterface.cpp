/*
 * Turns the convenience calls of the analytics base class into payloads for the one overload that
 * implementations supply, and writes reported errors to a logger.
 */
#include "foundation/YDAnalyticsInterface/YDAnalyticsInterface.h"

namespace YDAnalyticsInterface {

void AnalyticsAgent::trackScreenshotTaken()
{
    track(QStringLiteral("app_screenshot_taken"), {});
}

void AnalyticsAgent::trackScreenAppeared(const QString& name, const void*)
{
    track(name + QStringLiteral("_appeared"), {});
}

void AnalyticsAgent::trackScreenDisappeared(const void*) {}

void AnalyticsAgent::track(const QString& event, const QVariantMap& properties)
{
    // Naming the payload type selects the virtual overload; this one is not virtual.
    track(AnalyticsEventPayload{event, properties});
}

void LogObservabilityClient::recordError(const std::exception& error, const QString& operation)
{
    logger_.error("{}: {}", runtime::pub(operation), runtime::pub(error.what()));
}

} // namespace YDAnalyticsInterface
