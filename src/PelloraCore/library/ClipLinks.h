#pragma once
// Signed, time-limited links to clips' files. LiveDownloadLinks gives the originals store
// the download links of originals (no caching, no splitting: the footage client's answer
// and failure as they are). LivePosterLinks gives the poster store poster links and keeps
// each for 5 hours, asking for missing or stale ones in chunks of 100, one chunk after
// the other; a failed chunk is skipped, never retried, never reported. `originalSpec`
// describes a library clip's original for the originals store.
//
//   LivePosterLinks posters(footage, [] { return QDateTime::currentDateTimeUtc(); });
//   const auto links = co_await posters.links(visibleClipIds);
//
// Main thread only.

#include "DAVuvuvoziz/stores/OriginalFacts.h"
#include "DAVuvuvoziz/stores/OriginalsStore.h"
#include "PelloraCore/library/FootageAPIProtocol.h"

#include <functional>
#include <memory>
#include <vector>

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUrl>

namespace PelloraCore {

class LiveDownloadLinks final : public DAVuvuvoziz::DownloadLinkProviding {
public:
    explicit LiveDownloadLinks(std::shared_ptr<FootageAPIProtocol> api) : api(std::move(api)) {}

    // `downloadLinks(for:)`: throws the footage client's APIFailure unchanged.
    runtime::Task<QHash<QString, QUrl>> links(std::vector<QString> clipIds) override;

    const std::shared_ptr<FootageAPIProtocol> api;
};

class PosterLinksProtocol {
public:
    virtual ~PosterLinksProtocol() = default;
    // A fresh signed poster URL for every id one is known for after the refresh; never
    // fails.
    virtual runtime::Task<QHash<QString, QUrl>> links(std::vector<QString> clipIds) = 0;
    virtual void forgetAll() = 0;
};

class LivePosterLinks final : public PosterLinksProtocol, public std::enable_shared_from_this<LivePosterLinks> {
    struct Private {};

public:
    static constexpr qint64 freshSeconds = 18000; // 5 hours
    static constexpr std::size_t chunkSize = 100;

    static std::shared_ptr<LivePosterLinks> make(std::shared_ptr<FootageAPIProtocol> api,
                                                 std::function<QDateTime()> now);
    LivePosterLinks(Private, std::shared_ptr<FootageAPIProtocol> api, std::function<QDateTime()> now);

    runtime::Task<QHash<QString, QUrl>> links(std::vector<QString> clipIds) override;
    void forgetAll() override;

    const std::shared_ptr<FootageAPIProtocol> api;
    const std::function<QDateTime()> now;

private:
    struct Signed {
        QUrl url;
        QDateTime signedAt;
    };

    // Fresh while younger than 5 hours; a time ahead of the clock (it went back) too.
    bool isFresh(const QString& clipId) const;

    QHash<QString, Signed> kept_;
};

// The original of a library clip: stored as "<id>.<extension of its content type>"
// ("mov" when the type names none) with the clip's size.
DAVuvuvoziz::OriginalSpec originalSpec(const PelloraAPIContract::Components::Schemas::Clip& clip);

} // namespace PelloraCore
