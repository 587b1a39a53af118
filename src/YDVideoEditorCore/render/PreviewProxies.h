#pragma once
// The preview's proxies of takes whose pictures cost more to decode than a preview can
// spend (a phone's 4K HEVC, played on two cores): a copy of the take's pictures at 720
// on the short side and at most 30 a second (a faster take's are left out between),
// as the preview draws them, on the take's own timeline, which the
// editor's player draws in place of the take's (media::PictureStandIns); made in H.264
// at the encoder's fastest settings that keep the picture, which encode in a fraction
// of HEVC's time and cost the preview less to decode (mediaexport's preview copy).
// Exports still read the take itself, and nothing the service receives changes. One file per take in
// the proxies folder (a cache folder the account owns), named by the take's id and the
// source fingerprint of its video track ("<take>_<fingerprint>.mp4", CutoutMaker::
// fingerprint), so another version of a take never draws an older one's proxy; written
// as "<take>_<fingerprint>.partial.mp4" and renamed once whole; past 2 GB the least
// recently used go. A working copy already made of a take (its upload's: the same
// pictures, 720 on the short side, on its timeline) is kept as its proxy instead of
// making another.
//
//   auto proxies = PreviewProxies::create(cachesFolder + "/PreviewProxies");
//   if (auto track = co_await proxies->proxy(takeId, asset))   // made first when missing
//       (*standIns)[asset->url()] = *track;
//   co_await proxies->keep(takeId, take, workingCopy);         // before the copy goes
//
// Threads: call from the main thread; the answers come on it. Proxies are made on a
// thread of their own at the lowest priority, so that playing and editing go first,
// one at a time in the order they were asked for. Cancelling the awaiting task stops a
// proxy being made within a frame and leaves no partial file.
// Failures: `proxy` throws what reading the take or writing its copy throws
// (media::MediaError, mediaexport::WorkingCopyFailure, std::system_error) and
// runtime::CancellationError; a kept proxy that no longer reads as the take's (another
// length, another shape) is made again. `keep` answers false instead of failing.

#include "platform/media/Asset.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Task.h"

#include <cstdint>
#include <memory>
#include <optional>

#include <QString>
#include <QUrl>
#include <QUuid>

namespace YDVideoEditorCore {

class PreviewProxies : public std::enable_shared_from_this<PreviewProxies> {
    struct Private {};

public:
    struct Options {
        // The proxies folder; made when the first proxy is written.
        QString folder;
        // Takes whose video track shows more pixels a second than this get a proxy:
        // 1920 × 1080 at 30 frames a second, which two busy cores still decode on time.
        double pixelRateAbove = 1920.0 * 1080.0 * 30.0;
        // The folder's size after a proxy is written; the least recently used go first.
        std::int64_t folderLimit = 2'000'000'000;
    };

    static std::shared_ptr<PreviewProxies> create(Options options);
    PreviewProxies(Private, Options options);
    ~PreviewProxies();
    PreviewProxies(const PreviewProxies&) = delete;
    PreviewProxies& operator=(const PreviewProxies&) = delete;

    // Whether the preview draws this video track from a proxy.
    bool wantsProxy(const media::AssetTrack& video) const;

    // The proxy's first video track for the first video track of `take` (the take with
    // that id), made first when the folder has none; none when the take needs no proxy.
    runtime::Task<std::optional<media::AssetTrackPtr>> proxy(QUuid take, std::shared_ptr<media::Asset> asset);
    // Keeps `copy` (a working copy of the file `take`, made for its upload) as the take's
    // proxy when the take wants one: linked into the folder (copied across file systems).
    // False when it was not kept.
    runtime::Task<bool> keep(QUuid take, QUrl takeFile, QUrl copy);

private:
    // The file name's stem for the take's video track; none without a fingerprint.
    static std::optional<QString> stemFor(const QUuid& take, const media::AssetTrack& video);
    // The proxy's video track when the file reads as a copy of `video`'s pictures.
    static runtime::Task<std::optional<media::AssetTrackPtr>> readProxy(QString file, media::AssetTrackPtr video);
    void prune(const QString& spared) const;

    const Options options_;
    const std::shared_ptr<runtime::Executor> worker_;
};

} // namespace YDVideoEditorCore
