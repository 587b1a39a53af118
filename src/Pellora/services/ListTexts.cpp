/*
 * Turns lengths, counts and videos into what list rows show. The count texts share one helper that
 * picks the singular, empty or plural wording. Row values are built in one pass with their take
 * text and cover clip, while the cover's picture is asked for later, when leading runs for a row.
 */
#include "Pellora/services/ListTexts.h"

#include "platform/format/Durations.h"

#include <QCoreApplication>

#include <cmath>

namespace Pellora {

namespace {

// The English literal is the look-up key, so rewording one below loses its translation until the
// catalogue follows.
QString tr(const char* text) { return QCoreApplication::translate("Pellora", text); }

// `one` for 1, `none` (when given) for 0, else the count followed by `many`.
QString counted(qint64 n, const char* one, const char* none, const char* many)
{
    if (n == 1)
        return tr(one);
    // A null `none` falls through to the plural: zero reads "0 clips" but "No takes yet".
    if (n == 0 && none)
        return tr(none);
    return tr(many).arg(n);
}

} // namespace

// Rounding comes before the split into minutes, so 59.6 becomes 60 and reads "1:00".
QString durationText(double seconds) { return format::clockWithHours(format::roundedSeconds(seconds)); }

QString clipCountText(qint64 n) { return counted(n, "1 clip", nullptr, "%1 clips"); }
QString overlayCountText(qint64 n) { return counted(n, "1 overlay", "None yet", "%1 overlays"); }
QString videoCountText(qint64 n) { return counted(n, "1 video", "No videos yet", "%1 videos"); }
QString takeCountText(qint64 n) { return counted(n, "1 take", "No takes yet", "%1 takes"); }
QString tagClipsText(qint64 n) { return counted(n, "Tag 1 Clip", nullptr, "Tag %1 Clips"); }

std::vector<ProjectListItem> ProjectListItem::items(const std::vector<Project>& projects, const PelloraCore::ClipPages* all)
{
    // Built once for all videos; a null `all` gives an empty table and so no covers.
    const auto covers = all ? all->firstClipOfEachVideo() : QHash<QString, Clip>{};
    std::vector<ProjectListItem> result;
    result.reserve(projects.size());
    for (const Project& project : projects) {
        const auto cover = covers.constFind(project.id);
        // The count comes from the project itself, not the pages, so it shows even without them.
        result.push_back(ProjectListItem{.project = project,
                                         .detail = takeCountText(project.clipCount),
                                         .cover = cover == covers.cend() ? std::nullopt : std::optional<Clip>(*cover)});
    }
    return result;
}

int ProjectListItem::tone(const QString& projectId)
{
    // Digits only: a sign or a space is not part of a tone.
    int value = 0;
    for (const QChar c : projectId.right(2)) {
        const char16_t u = c.unicode();
        int digit = 0;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else
            return 0;
        // For an id ending in "3f" this gives 3, then 3 * 16 + 15 = 63. An empty id skips the loop
        // and gives 0.
        value = value * 16 + digit;
    }
    return value;
}

PelloraUI::PelloraRow::Leading ProjectListItem::leading(const ProjectListItem& item, ImageLoads<QString>& loads,
                                                        std::shared_ptr<PosterStoreProtocol> posters)
{
    using Leading = PelloraUI::PelloraRow::Leading;
    // The count decides before the cover does: at zero the mark is shown even if a cover is
    // present.
    if (item.project.clipCount < 1)
        return Leading::makeMark(PelloraUI::PelloraSymbol::emptyProject);
    std::optional<QImage> image;
    // The closure holds its own copies of the store and the clip, since the load can finish after
    // the item is gone.
    if (item.cover && posters)
        image = loads.image(item.cover->id, [posters, cover = *item.cover](QString) { return posters->poster(cover); });
    return Leading::makePoster(image.value_or(QImage()), tone(item.project.id), PelloraUI::PelloraRow::PosterSize::large);
}

} // namespace Pellora
