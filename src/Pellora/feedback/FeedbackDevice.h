#pragma once
// FeedbackDevice: the build and the machine as beta feedback names them. The composition
// root fills it (AppScreens::feedbackDevice); a plain value.

#include "service-contract/PelloraAPIContract/AccountSchemas.h"

#include <QString>

#include <optional>

namespace Pellora {

struct FeedbackDevice {
    using Schema = PelloraAPIContract::Components::Schemas::BetaFeedback;

    QString appVersion;
    QString buildNumber;
    QString model;
    QString osVersion;
    // Left out where the service's schema has no name for this platform.
    std::optional<Schema::PlatformPayload> platform;
    Schema::BuildChannelPayload channel = Schema::BuildChannelPayload::directDownload;

    bool operator==(const FeedbackDevice&) const = default;
};

} // namespace Pellora
