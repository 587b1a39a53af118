#pragma once
// A video composition that passes every frame of a movie's picture through a handler:
// the handler gets the source picture and the composition time and returns the
// picture to write. What a second pass over a movie written before draws with (the
// overlays burned into an export).
//
//   auto composition = co_await media::makeAssetComposition(asset);
//   auto video = mediaexport::FilterVideoComposition::make(*composition,
//       [](const QImage& source, const media::MediaTime& time) { return source; });
//   session->setVideoComposition(video);
//
// The handler is called on the export's frame threads, possibly several at once. What
// it throws fails the frame (and the export). Throws media::MediaError
// (incompatibleTrack) for a composition without a video track.

#include "platform/media/Composition.h"
#include "platform/media/MediaTime.h"
#include "platform/media/VideoComposition.h"

#include <functional>
#include <memory>

#include <QImage>

namespace mediaexport {

class FilterVideoComposition {
public:
    using Handler = std::function<QImage(const QImage& source, const media::MediaTime& time)>;
    // Whether the handler changes the picture at a time; may be called on the export's
    // threads, several at once.
    using Changes = std::function<bool(const media::MediaTime& time)>;

    // One instruction over the whole composition on its first video track; the render
    // size is that track's stored picture size, the frame duration 1/30 s until the
    // caller sets its own. With `changesAt`, frames at the times it answers false for
    // are not handed to the handler: the source picture is the frame.
    static std::shared_ptr<media::VideoComposition> make(const media::Composition& composition, Handler handler,
                                                         Changes changesAt = nullptr);

    static const media::VideoCompositorClass& compositorClass();
};

} // namespace mediaexport
