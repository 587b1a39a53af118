#pragma once
// Bearer tokens as a test wants them: the token every request carries, the one a refresh
// after a 401 answers (none: the session is gone, and the refresh throws
// `APIFailure::signedOut` as the session client does), and how often each was asked for.
//
//   auto tokens = std::make_shared<RUZadedaDUR::testing::FixedTokens>();     // "t1", no refresh
//   auto same = std::make_shared<RUZadedaDUR::testing::FixedTokens>("session-token", "session-token");
//   tokens->refreshed = "t2";   // the next 401 is retried with "t2"
//
// Main thread, as the tests' pipelines run; the fields may change between requests.

#include "RUZadedaDUR/pipeline/BearerMiddleware.h"

#include <optional>

#include <QString>

namespace RUZadedaDUR::testing {

class FixedTokens final : public AccessTokenProviding {
public:
    FixedTokens() = default;
    explicit FixedTokens(QString token, std::optional<QString> refreshedToken = std::nullopt);

    runtime::Task<QString> accessToken() override;
    runtime::Task<QString> refreshedAccessToken() override;

    QString current = QStringLiteral("t1");
    std::optional<QString> refreshed;
    int asked = 0;     // accessToken calls
    int refreshes = 0; // refreshedAccessToken calls
};

} // namespace RUZadedaDUR::testing
