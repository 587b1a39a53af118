/*
 * Words the three lines of the drop highlight from what is being dragged and where it would go.
 * Before a plan exists, `title` and `line` go by the number of folders and files; once `planned`
 * is set they use its counts. `foot` ignores the plan, so it stays the same when one arrives.
 */
#include "Pellora/intake/DropPreview.h"

#include "platform/format/ShownNames.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Pellora", text); }

QString quoted(const QString& name) { return QStringLiteral("“%1”").arg(name); }

QString counted(std::int64_t count, const char* one, const char* many)
{
    return count == 1 ? tr(one) : tr(many).arg(count);
}

} // namespace

QString DropPreview::title() const
{
    if (std::holds_alternative<Into::Video>(into.value))
        return tr("Drop to add takes");
    // Without a plan, each folder counts as one video and all loose files together as one more:
    // two folders and three files make 3.
    const std::int64_t videos = planned ? planned->videos : std::int64_t(folders.size()) + (files > 0 ? 1 : 0);
    return videos < 2 ? tr("Drop to make a video") : tr("Drop to make %1 videos").arg(videos);
}

QString DropPreview::line() const
{
    QString target;
    if (const auto* video = std::get_if<Into::Video>(&into.value))
        target = quoted(video->name);
    else if (const auto& folder = std::get<Into::Library>(into.value).folderName)
        target = *folder;
    else
        target = tr("Your videos");
    // The dragged folder's name is the disk's.
    const std::optional<QString> single =
        folders.size() == 1 && files == 0 ? std::optional<QString>(format::shownName(folders.front())) : std::nullopt;
    if (planned) {
        const QString takes = counted(planned->takes, "1 take", "%1 takes");
        // The strings go into one arg call, which fills all places in a single pass. With chained
        // calls, a folder name containing "%3" would itself be filled in.
        return single ? tr("%1 from “%2” · into %3").arg(takes, *single, target)
                      : tr("%1 · into %2").arg(takes, target);
    }
    if (single)
        return tr("“%1” · into %2").arg(*single, target);
    return tr("%1 · into %2").arg(counted(std::int64_t(folders.size()) + files, "1 item", "%1 items"), target);
}

QString DropPreview::foot() const
{
    if (std::holds_alternative<Into::Video>(into.value))
        return tr("They join this video.");
    if (folders.empty())
        return tr("The files become one new video.");
    if (folders.size() == 1 && files == 0)
        return tr("The folder becomes one video named after it.");
    return tr("Each folder becomes one video named after it.");
}

} // namespace Pellora
