#pragma once
// Analytics and observability interfaces. Nothing in the application implements
// AnalyticsAgent yet; the remote-config client reports its failures through
// ObservabilityClientProtocol, which the application shell gives it as a
// LogObservabilityClient.

#include "platform/runtime/Logger.h"

#include <exception>

#include <QString>
#include <QVariantMap>

namespace YDAnalyticsInterface {

struct AnalyticsEventPayload {
    QString name;
    QVariantMap metadata;

    friend bool operator==(const AnalyticsEventPayload&, const AnalyticsEventPayload&) = default;
};

// An implementation overrides track(payload) and keeps the other overload visible with
// `using AnalyticsAgent::track;`.
class AnalyticsAgent {
public:
    virtual ~AnalyticsAgent() = default;

    virtual void track(const AnalyticsEventPayload& payload) = 0;
    // "app_screenshot_taken" with empty metadata.
    virtual void trackScreenshotTaken();
    // `name` followed by "_appeared", with empty metadata; `instance` is not used.
    virtual void trackScreenAppeared(const QString& name, const void* instance);
    // Records nothing.
    virtual void trackScreenDisappeared(const void* instance);

    void track(const QString& event, const QVariantMap& properties);
};

class ObservabilityClientProtocol {
public:
    virtual ~ObservabilityClientProtocol() = default;
    // Reports that `operation` failed with `error`. May be called from any thread.
    virtual void recordError(const std::exception& error, const QString& operation) = 0;
};

// Writes each error as one error-level line: the operation, ": ", then the error's
// description, both public.
class LogObservabilityClient final : public ObservabilityClientProtocol {
public:
    explicit LogObservabilityClient(runtime::Logger logger) : logger_(logger) {}
    void recordError(const std::exception& error, const QString& operation) override;

private:
    runtime::Logger logger_;
};

} // namespace YDAnalyticsInterface
