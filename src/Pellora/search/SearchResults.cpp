// The take search's derived values: takes from hits, cards with their collapse, the
// count line, the chip titles and the preview pages. Pure derivations over the state.

#include "Pellora/search/SearchViewModel.h"

#include "Pellora/services/ListTexts.h"
#include "PelloraUI/tokens/PelloraInflect.h"
#include "RUZadedaDUR/APIDates.h"
#include "platform/format/Dates.h"
#include "platform/format/Durations.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace Pellora {

namespace {

QString searchWords(const char* text)
{
    return QCoreApplication::translate("SearchViewModel", text);
}

// Counts as plain digits, whatever the locale.
const QLocale& countLocale()
{
    static const QLocale locale = QLocale::c();
    return locale;
}

// Moments a collapsed take shows.
constexpr int collapsedMoments = 2;

} // namespace

// Gives nothing when the video isn't in the list. `makeTake` then leaves the name out, and
// `videoTitle` falls back to its general title.
std::optional<QString> SearchViewModel::videoName(const QString& videoId, const std::vector<Project>& projects)
{
    for (const Project& project : projects)
        if (project.id == videoId)
            return project.name;
    return std::nullopt;
}

QString SearchViewModel::dayText(const QDateTime& date, const format::Calendar& calendar)
{
    return format::monthDay(date, calendar);
}

QString SearchViewModel::momentTime(double seconds)
{
    // Beyond a day's worth of hours the text is still hours, minutes and seconds.
    return format::clockWithHours(format::flooredSeconds(seconds, 1'000'000'000));
}

QString SearchViewModel::moreText(int count)
{
    return searchWords("%1 more in this take").arg(countLocale().toString(count));
}

QString SearchViewModel::matchCountText(int matches, int takes)
{
    // Both texts go into a single `arg` call, which replaces the two places in one pass, so a
    // percent sign in the first can't be taken for a place marker.
    return searchWords("%1 in %2")
        .arg(PelloraUI::inflected(matches, QStringLiteral("match"), countLocale()),
             PelloraUI::inflected(takes, QStringLiteral("take"), countLocale()));
}

std::optional<SearchViewModel::Take> SearchViewModel::makeTake(const Hit& hit, const PelloraCore::ClipsStoreProtocol& clips,
                                                               const std::vector<Project>& projects,
                                                               const format::Calendar& calendar)
{
    // A hit brings only the clip's id and its moments; name, day and length come from the store. A
    // hit whose clip the store doesn't have gives no take.
    auto clip = clips.clip(hit.clipId);
    if (!clip)
        return std::nullopt;
    Take take{.clip = *clip};
    if (clip->projectId)
        take.video = videoName(*clip->projectId, projects);
    QStringList detail;
    if (take.video)
        detail << *take.video;
    // A creation date that can't be parsed just leaves the day out of the detail line.
    if (const auto created = RUZadedaDUR::APIDates::parse(clip->createdAt))
        detail << dayText(*created, calendar);
    // Joining a list keeps the separator strictly between parts: video and day, one of them alone,
    // or an empty text.
    take.detail = detail.join(QStringLiteral(" · "));
    if (clip->durationSeconds)
        take.length = durationText(*clip->durationSeconds);
    take.moments.reserve(hit.moments.size());
    for (const auto& moment : hit.moments) {
        Moment made{.start = moment.start, .end = moment.end, .time = momentTime(moment.start), .text = moment.text};
        // Only frame moments are marked as seen and may carry a picture; the others keep the
        // default kind.
        if (moment.kind == PelloraAPIContract::Components::Schemas::SearchMoment::KindPayload::frame) {
            made.kind = Moment::Kind::seen;
            if (moment.image) {
                // A relative path such as "frames/a.jpg" is a valid QUrl but has no scheme, so it
                // is refused too. The moment then stays in the take without a picture.
                const QUrl url(*moment.image, QUrl::StrictMode);
                if (url.isValid() && !url.scheme().isEmpty())
                    made.frame = url;
            }
        }
        take.moments.push_back(std::move(made));
    }
    return take;
}

std::vector<SearchViewModel::Card> SearchViewModel::State::cards() const
{
    std::vector<Card> out;
    out.reserve(results.size());
    for (const Take& take : results) {
        const int count = static_cast<int>(take.moments.size());
        // With 5 moments a collapsed take hides 5 - 2 = 3, shows 2 lines and offers "3 more in
        // this take". Once expanded, or with 2 moments or fewer, it hides none and has no such
        // line.
        const int hidden = expanded.contains(take.clip.id) || count <= collapsedMoments ? 0 : count - collapsedMoments;
        // Picks are matched by clip id, so a picked clip that isn't among the results simply has
        // no card.
        out.push_back(Card{
            .take = take,
            .isPicked = std::find(picked.begin(), picked.end(), take.clip.id) != picked.end(),
            .lineCount = count - hidden,
            .more = hidden > 0 ? std::optional<QString>(moreText(hidden)) : std::nullopt,
        });
    }
    return out;
}

QString SearchViewModel::State::videoTitle() const
{
    // A chosen video that is missing from `projects` reads "All Videos" as well, although
    // `projectId` is still set.
    if (projectId)
        if (auto name = videoName(*projectId, projects))
            return *name;
    return searchWords("All Videos");
}

QString SearchViewModel::State::tagTitle() const
{
    // As with the video, a chosen tag missing from `tags` shows the general title while `tagId`
    // stays set.
    if (tagId)
        for (const Tag& tag : tags)
            if (tag.id == *tagId)
                return tag.name;
    return searchWords("Any Tag");
}

std::optional<QString> SearchViewModel::State::countText() const
{
    if (phase.kind != Phase::Kind::found || results.empty())
        return std::nullopt;
    int matches = 0;
    // Moments hidden by the collapse count too: two takes with 5 and 1 moments make 6 matches in 2
    // takes.
    for (const Take& take : results)
        matches += static_cast<int>(take.moments.size());
    return matchCountText(matches, static_cast<int>(results.size()));
}

PreviewItem SearchViewModel::previewItem(const Take& take, int index, const std::optional<QString>& marked)
{
    // `index` must lie within `take.moments`; the access is unchecked, so a take without moments
    // can't be passed here.
    const Moment& moment = take.moments[std::size_t(index)];
    // The end is given only when it lies after the start: a moment from 12 to 12 has a start and
    // no end.
    PreviewItem item{
        .clipId = take.clip.id,
        .title = take.clip.name,
        .subtitle = take.video.value_or(QString()),
        .start = moment.start,
        .end = moment.end > moment.start ? std::optional<double>(moment.end) : std::nullopt,
    };
    for (const Moment& each : take.moments)
        item.marks.push_back(each.start);
    // The marks cover all moments of the take, not just the opened one. Only this list is sorted,
    // so `take.moments` keeps the order that `index` refers to.
    std::sort(item.marks.begin(), item.marks.end());
    PelloraUI::PelloraText words(moment.text);
    // Highlights are looked up in the opened moment's text alone; without `marked` the words stay
    // plain.
    if (marked)
        words.marks = PelloraUI::PelloraText::wordRanges(*marked, moment.text);
    item.words = words;
    return item;
}

} // namespace Pellora
