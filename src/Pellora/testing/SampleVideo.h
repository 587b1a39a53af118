#pragma once
// The sample video a stand-in's library may start with: "Beach day", two four-second
// takes with words and posters, their movies written with FFmpeg (H.264 at 180×320, a
// tone each) and served from the stand-in's origin. For the tests that play, cut, upload
// beside or show a real movie; a family whose tests need none builds no media layer.
//
//   Pellora::testing::AppStandIn service({.seed = Pellora::testing::SampleVideo::addTo});
//   service.footage.clipJSON(SampleVideo::clipIds.front().toStdString());  // a ready clip
//
// Runs where the stand-in is made; blocks while the movies and posters are written.

#include "Pellora/testing/AppStandIn.h"

#include <QString>
#include <QStringList>

namespace Pellora::testing {

struct SampleVideo {
    // The video and its clips, in order.
    static const QString videoId;
    static const QStringList clipIds;

    // Puts the video, its clips (ready, with words) and their footage records in
    // `service`, the movies and posters in its clip files' folder. Throws
    // std::runtime_error when a file cannot be written.
    static void addTo(AppStandIn& service);
};

} // namespace Pellora::testing
