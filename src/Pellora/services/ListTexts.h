#pragma once
// The small texts many screens show the same way: the length of a take or a version and
// the counts under tiles and rows, and the row value of the sheets that list videos
// (a video, its take count and the clip whose poster stands for it).
//
//   tile.length = durationText(clip.durationSeconds.value_or(0));   // "1:06:40"
//   const auto rows = ProjectListItem::items(state.projects, &pages.at(PelloraCore::ClipScope::all()));
//
// Pure functions over values (the row leading asks the poster loads, main thread only).
// Every text but the duration is translated.

#include "Pellora/services/ImageLoads.h"
#include "Pellora/services/PosterStore.h"
#include "PelloraCore/library/ClipPages.h"
#include "PelloraUI/rows/PelloraRow.h"
#include "service-contract/PelloraAPIContract/FootageSchemas.h"
#include "service-contract/PelloraAPIContract/SyncSchemas.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace Pellora {

// "m:ss" under an hour, "h:mm:ss" from one, rounded to whole seconds (halves away from
// zero); a negative length reads "0:00", and so does one that is not finite or too large
// to count.
QString durationText(double seconds);

QString clipCountText(qint64 n);    // "1 clip", otherwise "n clips" (also "0 clips")
QString overlayCountText(qint64 n); // "1 overlay", "None yet", "n overlays"
QString videoCountText(qint64 n);   // "1 video", "No videos yet", "n videos"
QString takeCountText(qint64 n);    // "1 take", "No takes yet", "n takes"
QString tagClipsText(qint64 n);     // "Tag 1 Clip", otherwise "Tag n Clips"

struct ProjectListItem {
    using Project = PelloraAPIContract::Components::Schemas::Project;
    using Clip = PelloraAPIContract::Components::Schemas::Clip;

    Project project;
    QString detail; // the video's take count
    std::optional<Clip> cover;

    bool operator==(const ProjectListItem&) const = default;

    // One item per video, in the videos' order, its cover the video's first clip in the
    // pages of every clip (ClipPages::firstClipOfEachVideo); none without those pages.
    static std::vector<ProjectListItem> items(const std::vector<Project>& projects, const PelloraCore::ClipPages* all);
    // The leading element of the item's row: the empty-video mark for a video without
    // takes, else its cover's poster (asked through `loads`; none while it loads) on the
    // video's tone.
    static PelloraUI::PelloraRow::Leading leading(const ProjectListItem& item, ImageLoads<QString>& loads,
                                                  std::shared_ptr<PosterStoreProtocol> posters);
    // The poster's tone of a video: its id's last two characters read as hexadecimal
    // (0 to 255); 0 when they are not hexadecimal digits.
    static int tone(const QString& projectId);
};

} // namespace Pellora
