#pragma once
// Pictures behind the service's signed links (posters, frames, overlay pictures): HTTPS
// URLs that carry their own authorisation, fetched without the bearer token, decoded off
// the main thread, and cached per screen or store under keys of the caller's choosing.

#include "platform/http/NetworkSession.h"
#include "platform/runtime/Task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QString>
#include <QUrl>

namespace RUZadedaDUR {

struct SignedLinkResponse {
    // None when the answer was not HTTP.
    std::optional<int> httpStatus;
};

// Fetches one signed link; throws the session's errors.
class SignedLinkSession {
public:
    virtual ~SignedLinkSession() = default;
    virtual runtime::Task<std::pair<QByteArray, SignedLinkResponse>> get(QUrl url) = 0;
};

// The shared HTTP session as a signed-link session: redirects are followed.
class NetworkSignedLinkSession final : public SignedLinkSession {
public:
    explicit NetworkSignedLinkSession(std::shared_ptr<http::NetworkSession> session);
    runtime::Task<std::pair<QByteArray, SignedLinkResponse>> get(QUrl url) override;

private:
    std::shared_ptr<http::NetworkSession> session_;
};

// The overlay screens' way to load a picture: at most `longestSide` pixels on its longer
// side (none: full size). Throws APIFailure.
class OverlayImageLoading {
public:
    virtual ~OverlayImageLoading() = default;
    virtual runtime::Task<QImage> image(QUrl url, std::optional<int> longestSide) = 0;
};

struct SignedImage {
    QByteArray data; // as received
    QImage image;    // decoded and ready to draw
};

// Every operation throws APIFailure only.
class SignedImageLoader final : public OverlayImageLoading {
public:
    explicit SignedImageLoader(std::shared_ptr<SignedLinkSession> session);

    // The bytes of a 2xx answer; a failure status throws server with that status.
    runtime::Task<QByteArray> data(QUrl url) const;
    // The bytes and the picture; bytes that are no picture throw APIFailure::unreadable.
    runtime::Task<SignedImage> picture(QUrl url) const;
    runtime::Task<QImage> image(QUrl url, std::optional<int> longestSide) override;

    // Decodes and prepares a picture for display; none for bytes that are no picture.
    static std::optional<QImage> prepare(const QByteArray& bytes);

    const std::shared_ptr<SignedLinkSession> session;
};

// A main-thread cache of decoded pictures with a byte budget; failures give no picture
// and leave the cache as it was.
class SignedImageCache {
public:
    static constexpr std::int64_t defaultBudgetBytes = 64LL * 1024 * 1024;

    explicit SignedImageCache(std::shared_ptr<SignedImageLoader> loader, std::int64_t budgetBytes = defaultBudgetBytes);
    ~SignedImageCache();

    // The picture held under the key; never loads.
    std::optional<QImage> cached(const QString& key) const;
    // The picture under the key, loading it from `url` when it is not held.
    runtime::Task<std::optional<QImage>> image(QString key, QUrl url);

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace RUZadedaDUR
