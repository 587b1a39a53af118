#include "PelloraCore/library/ClipLinks.h"

#include "DAVuvuvoziz/MediaTypes.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/ThreadSafety.h"

#include <algorithm>

namespace PelloraCore {

runtime::Task<QHash<QString, QUrl>> LiveDownloadLinks::links(std::vector<QString> clipIds)
{
    co_return co_await api->clipLinks(std::move(clipIds), ClipLinkPurpose::download);
}

std::shared_ptr<LivePosterLinks> LivePosterLinks::make(std::shared_ptr<FootageAPIProtocol> api,
                                                       std::function<QDateTime()> now)
{
    return std::make_shared<LivePosterLinks>(Private{}, std::move(api), std::move(now));
}

LivePosterLinks::LivePosterLinks(Private, std::shared_ptr<FootageAPIProtocol> api, std::function<QDateTime()> now)
    : api(std::move(api))
    , now(std::move(now))
{
}

bool LivePosterLinks::isFresh(const QString& clipId) const
{
    const auto entry = kept_.constFind(clipId);
    return entry != kept_.constEnd() && entry->signedAt.secsTo(now()) < freshSeconds;
}

runtime::Task<QHash<QString, QUrl>> LivePosterLinks::links(std::vector<QString> clipIds)
{
    runtime::assertMainThread("LivePosterLinks::links");
    std::vector<QString> missing;
    for (const auto& clipId : clipIds) {
        if (!isFresh(clipId))
            missing.push_back(clipId); // duplicates stay: the service sees what was asked
    }
    // Suspensions below may outlive this object's last owner; keep it for the call.
    const auto self = shared_from_this();
    for (std::size_t from = 0; from < missing.size(); from += chunkSize) {
        const auto to = std::min(missing.size(), from + chunkSize);
        std::vector<QString> chunk(missing.begin() + static_cast<std::ptrdiff_t>(from),
                                   missing.begin() + static_cast<std::ptrdiff_t>(to));
        try {
            const auto answer = co_await api->clipLinks(std::move(chunk), ClipLinkPurpose::poster);
            const QDateTime signedAt = now();
            for (auto link = answer.constBegin(); link != answer.constEnd(); ++link)
                kept_.insert(link.key(), Signed{link.value(), signedAt});
        } catch (const RUZadedaDUR::APIFailure&) {
            // Those ids stay missing; the next call asks for them again.
        }
    }
    QHash<QString, QUrl> result;
    for (const auto& clipId : clipIds) {
        if (isFresh(clipId))
            result.insert(clipId, kept_.value(clipId).url);
        else
            result.remove(clipId);
    }
    co_return result;
}

void LivePosterLinks::forgetAll()
{
    runtime::assertMainThread("LivePosterLinks::forgetAll");
    kept_.clear();
}

DAVuvuvoziz::OriginalSpec originalSpec(const PelloraAPIContract::Components::Schemas::Clip& clip)
{
    const QString extension = DAVuvuvoziz::preferredExtension(clip.contentType).value_or(QStringLiteral("mov"));
    return DAVuvuvoziz::OriginalSpec{clip.id, clip.id + u'.' + extension, clip.size};
}

} // namespace PelloraCore
