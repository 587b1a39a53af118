#pragma once
// The operations of the account and support endpoints: reading the account and its
// traits, saving the onboarding answers, the caption-look and visual-search settings,
// support messages and beta feedback. Every one is a POST with a JSON body; the reads
// that carry no data send the empty object.

#include "service-contract/PelloraAPIContract/AccountSchemas.h"
#include "service-contract/PelloraAPIContract/OperationShape.h"

#include <string_view>

namespace PelloraAPIContract::Operations {

struct GetAccount {
    static constexpr std::string_view id = "getAccount";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/account";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Components::Schemas::Empty, AcceptableContentType>;
    using Output = OperationOutput<Components::Schemas::APIError, Ok<Components::Schemas::Account>>;
};

struct ReadAccountTraits {
    static constexpr std::string_view id = "readAccountTraits";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/account/traits";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Components::Schemas::Empty, AcceptableContentType>;
    using Output = OperationOutput<Components::Schemas::APIError, Ok<Components::Schemas::AccountTraits>>;
};

struct SaveOnboarding {
    static constexpr std::string_view id = "saveOnboarding";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/account/onboarding";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Components::Schemas::Onboarding, AcceptableContentType>;
    using Output = OperationOutput<Components::Schemas::APIError, Ok<Components::Schemas::Account>>;
};

struct SetCaptionLook {
    static constexpr std::string_view id = "setCaptionLook";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/account/look";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Components::Schemas::SetCaptionLook, AcceptableContentType>;
    using Output = OperationOutput<Components::Schemas::APIError, Ok<Components::Schemas::Account>>;
};

struct SetVisualSearch {
    static constexpr std::string_view id = "setVisualSearch";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/account/visual-search";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Components::Schemas::SetVisualSearch, AcceptableContentType>;
    using Output = OperationOutput<Components::Schemas::APIError, Ok<Components::Schemas::Account>>;
};

struct SubmitSupportMessage {
    static constexpr std::string_view id = "submitSupportMessage";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/support/messages";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Components::Schemas::SupportMessage, AcceptableContentType>;
    using Output = OperationOutput<Components::Schemas::APIError, Accepted<Components::Schemas::SupportAccepted>,
                                   Conflict<Components::Schemas::APIError>,
                                   TooManyRequests<Components::Schemas::APIError>>;
};

struct SendBetaFeedback {
    static constexpr std::string_view id = "sendBetaFeedback";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/feedback";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Components::Schemas::Feedback, AcceptableContentType>;
    using Output = OperationOutput<Components::Schemas::APIError, Accepted<Components::Schemas::FeedbackAccepted>,
                                   Conflict<Components::Schemas::APIError>,
                                   ContentTooLarge<Components::Schemas::APIError>,
                                   TooManyRequests<Components::Schemas::APIError>>;
};

} // namespace PelloraAPIContract::Operations
