/*
 * Checks the screenshot's size from its base64 text alone, then sends the feedback and returns the
 * receipt of an Accepted answer.
 */
#include "PelloraCore/account/FeedbackAPI.h"

#include "PelloraCore/answers/ServiceAnswers.h"

namespace PelloraCore {

namespace Schemas = PelloraAPIContract::Components::Schemas;
namespace Operations = PelloraAPIContract::Operations;

std::int64_t LiveFeedbackAPI::decodedLength(const QString& base64)
{
    qsizetype length = base64.size();
    while (length > 0 && base64.at(length - 1) == u'=')
        --length;
    // Four characters carry three bytes; a tail of 2 or 3 carries 1 or 2. Ten characters give 2 *
    // 3 + 1 = 7.
    return static_cast<std::int64_t>(length) / 4 * 3 + (length % 4 == 0 ? 0 : length % 4 - 1);
}

runtime::Task<Schemas::FeedbackAccepted> LiveFeedbackAPI::send(Schemas::BetaFeedback feedback)
{
    // Padding decides at the limit: 666,668 characters ending in one "=" are 500,000 bytes and
    // pass, without it 500,001 and are refused.
    if (feedback.screenshot && decodedLength(*feedback.screenshot) > maxScreenshotBytes)
        throw APIFailure::server(413, QStringLiteral("invalid_screenshot"));
    auto api = client;
    const Schemas::Feedback body{.value1 = std::move(feedback)};
    const auto output = co_await serviceCall([api, body] { return api->sendBetaFeedback({body}); });
    if (const auto* accepted = std::get_if<Operations::SendBetaFeedback::Output::Accepted>(&output.value()))
        co_return accepted->body.json();
    throw answerFailure(output);
}

} // namespace PelloraCore
