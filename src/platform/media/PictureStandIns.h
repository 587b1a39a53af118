#pragma once
// Pictures of a source file read from another file in its place: a smaller copy of the
// same pictures on the same timeline (a preview's proxy of a 4K take), keyed by the
// source's file. A reader of a composition that is given stand-ins reads a source
// track's pictures from its stand-in's first video track, and hands them out as the
// source's own would be (their device pixel ratio gives them the source track's
// natural size); exports are given none and read the sources.
//
//   auto standIns = std::make_shared<media::PictureStandIns>();
//   (*standIns)[take->url] = proxyTrack;
//   item->setPictureStandIns(standIns);

#include "platform/media/Asset.h"

#include <map>

#include <QUrl>

namespace media {

using PictureStandIns = std::map<QUrl, AssetTrackPtr>;

} // namespace media
