#include "RUZadedaDUR/SignedImages.h"

#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Executor.h"

#include <QBuffer>
#include <QImageReader>

namespace RUZadedaDUR {

namespace {

std::optional<QImage> decode(const QByteArray& bytes, std::optional<int> longestSide)
{
    if (bytes.isEmpty())
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The picture as stored: orientation metadata is not applied.
    reader.setAutoTransform(false);
    // Straight to the smaller size only where the format decodes at it. Elsewhere the
    // reader would stretch the decoded picture to a size from its header, which need not
    // be the picture's (a GIF's frame can be wider than the size its reader reports).
    if (longestSide && *longestSide > 0 && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        const QSize size = reader.size();
        if (size.isValid() && std::max(size.width(), size.height()) > *longestSide)
            reader.setScaledSize(size.scaled(*longestSide, *longestSide, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (longestSide && *longestSide > 0 && std::max(image.width(), image.height()) > *longestSide)
        image = image.scaled(*longestSide, *longestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

runtime::Task<QByteArray> download(std::shared_ptr<SignedLinkSession> session, QUrl url)
{
    std::pair<QByteArray, SignedLinkResponse> fetched;
    std::exception_ptr failure;
    try {
        fetched = co_await session->get(url);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        throw APIFailure::from(failure);
    const auto status = fetched.second.httpStatus;
    if (status && (*status < 200 || *status > 299))
        throw APIFailure::server(*status);
    co_return std::move(fetched.first);
}

// Decoding runs on the thread pool; the caller resumes on its own executor.
runtime::Task<std::optional<QImage>> decodeOffMain(QByteArray bytes, std::optional<int> longestSide, bool prepared)
{
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    co_return prepared ? SignedImageLoader::prepare(bytes) : decode(bytes, longestSide);
}

} // namespace

NetworkSignedLinkSession::NetworkSignedLinkSession(std::shared_ptr<http::NetworkSession> session)
    : session_(std::move(session))
{
}

runtime::Task<std::pair<QByteArray, SignedLinkResponse>> NetworkSignedLinkSession::get(QUrl url)
{
    auto session = session_;
    const auto reply = co_await session->send(http::Request{.url = std::move(url), .redirects = http::Redirects::follow});
    co_return std::pair{reply.body, SignedLinkResponse{reply.status}};
}

SignedImageLoader::SignedImageLoader(std::shared_ptr<SignedLinkSession> session)
    : session(std::move(session))
{
}

runtime::Task<QByteArray> SignedImageLoader::data(QUrl url) const
{
    return download(session, std::move(url));
}

runtime::Task<SignedImage> SignedImageLoader::picture(QUrl url) const
{
    auto bytes = co_await download(session, std::move(url));
    auto image = co_await decodeOffMain(bytes, std::nullopt, true);
    if (!image)
        throw APIFailure::unreadable();
    co_return SignedImage{std::move(bytes), std::move(*image)};
}

runtime::Task<QImage> SignedImageLoader::image(QUrl url, std::optional<int> longestSide)
{
    auto bytes = co_await download(session, std::move(url));
    auto image = co_await decodeOffMain(std::move(bytes), longestSide, false);
    if (!image)
        throw APIFailure::unreadable();
    co_return std::move(*image);
}

std::optional<QImage> SignedImageLoader::prepare(const QByteArray& bytes)
{
    auto image = decode(bytes, std::nullopt);
    if (!image)
        return std::nullopt;
    // The format the painter draws fastest; keep the decoded one if conversion fails.
    QImage prepared = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return prepared.isNull() ? image : prepared;
}

struct SignedImageCache::State {
    std::shared_ptr<SignedImageLoader> loader;
    QCache<QString, QImage> memory;
};

namespace {

qsizetype costOf(const QImage& image)
{
    return std::max<qsizetype>(1, image.sizeInBytes());
}

runtime::Task<std::optional<QImage>> loadIntoCache(std::shared_ptr<SignedImageCache::State> state, QString key, QUrl url)
{
    co_await runtime::resumeOnMain();
    if (const auto* held = state->memory.object(key))
        co_return *held;
    QByteArray bytes;
    bool downloaded = false;
    try {
        bytes = co_await state->loader->data(url);
        downloaded = true;
    } catch (const APIFailure&) {
        // The caller shows its own placeholder; nothing is kept.
    }
    if (!downloaded)
        co_return std::nullopt;
    auto image = co_await decodeOffMain(std::move(bytes), std::nullopt, true);
    if (!image)
        co_return std::nullopt;
    // A picture larger than the whole budget is returned but not kept.
    state->memory.insert(key, new QImage(*image), costOf(*image));
    co_return image;
}

} // namespace

SignedImageCache::SignedImageCache(std::shared_ptr<SignedImageLoader> loader, std::int64_t budgetBytes)
    : state_(std::make_shared<State>())
{
    state_->loader = std::move(loader);
    state_->memory.setMaxCost(static_cast<qsizetype>(budgetBytes));
}

SignedImageCache::~SignedImageCache() = default;

std::optional<QImage> SignedImageCache::cached(const QString& key) const
{
    if (const auto* held = state_->memory.object(key))
        return *held;
    return std::nullopt;
}

runtime::Task<std::optional<QImage>> SignedImageCache::image(QString key, QUrl url)
{
    return loadIntoCache(state_, std::move(key), std::move(url));
}

} // namespace RUZadedaDUR
