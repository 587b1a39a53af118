/*
 * The operations share one path: move to the main thread, build the request, await the client
 * inside serviceCall, then let okAnswer unwrap the success body or throw. Parameters come by
 * value, so the coroutine owns them while it is suspended and may move them into the request. No
 * result is remembered between calls.
 */
#include "PelloraCore/footage/LiveFootageAPI.h"

#include "PelloraCore/answers/ServiceAnswers.h"

namespace PelloraCore {

namespace Schemas = PelloraAPIContract::Components::Schemas;
namespace Operations = PelloraAPIContract::Operations;

LiveFootageAPI::LiveFootageAPI(std::shared_ptr<PelloraAPIContract::FootageAPI> client)
    : client(std::move(client))
{
}

runtime::Task<Schemas::ClipStart> LiveFootageAPI::startClip(Schemas::StartClip body)
{
    co_await runtime::resumeOnMain();
    const auto output = co_await serviceCall([&] { return client->startClip({body}); });
    co_return okAnswer(output);
}

runtime::Task<void> LiveFootageAPI::uploadPoster(QByteArray jpeg, QString uploadToken)
{
    co_await runtime::resumeOnMain();
    const Operations::UploadClipPoster::Input input{{uploadToken},
                                                    Operations::UploadClipPoster::Input::Body(std::move(jpeg))};
    const auto output = co_await serviceCall([&] { return client->uploadClipPoster(input); });
    // The call is still needed: it is what turns a refusal into a thrown failure. Without it a
    // rejected poster would look uploaded.
    okAnswer(output); // `ok` itself is not read
}

runtime::Task<Schemas::Clip> LiveFootageAPI::completeClip(QString clipId, std::vector<Schemas::UploadedPart> parts)
{
    co_await runtime::resumeOnMain();
    const Schemas::CompleteClip body{{}, clipId, std::move(parts)};
    const auto output = co_await serviceCall([&] { return client->completeClip({body}); });
    co_return okAnswer(output).clip;
}

runtime::Task<QHash<QString, QUrl>> LiveFootageAPI::clipLinks(std::vector<QString> ids, ClipLinkPurpose purpose)
{
    co_await runtime::resumeOnMain();
    const Schemas::ClipLinksRequest request{{}, std::move(ids), purpose};
    const auto output = co_await serviceCall([&] { return client->getClipLinks({request}); });
    QHash<QString, QUrl> links;
    for (const auto& [id, text] : okAnswer(output).links.additionalProperties) {
        // A link that is no absolute URL is left out, as if the service had not sent it.
        const QUrl url(text, QUrl::StrictMode);
        // Both tests are needed: a text such as "clips/a.mp4" is a valid URL but a relative one.
        // The result can therefore hold fewer links than ids were asked for, and callers must look
        // each id up.
        if (url.isValid() && !url.isRelative())
            links.insert(id, url);
    }
    co_return links;
}

runtime::Task<ClipWordsTable> LiveFootageAPI::clipWords(std::vector<QString> ids)
{
    co_await runtime::resumeOnMain();
    const Schemas::ClipWordsRequest request{{}, std::move(ids)};
    const auto output = co_await serviceCall([&] { return client->getClipWords({request}); });
    co_return okAnswer(output).words.additionalProperties;
}

} // namespace PelloraCore
