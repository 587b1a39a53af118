#include "YDAutoEdits/EditsScope.h"

#include "RUZadedaDUR/APIDates.h"

#include <algorithm>

namespace YDAutoEdits {

namespace {

// The order of lastEditedFirst on dates read once.
bool laterFirst(const std::optional<QDateTime>& dateA, const QString& idA, const std::optional<QDateTime>& dateB,
                const QString& idB)
{
    if (dateA != dateB) {
        if (!dateA)
            return false;
        if (!dateB)
            return true;
        return *dateA > *dateB;
    }
    return idA < idB;
}

// Sorted by lastEditedFirst, each date parsed once rather than at every comparison.
void sortLastEditedFirst(std::vector<Edit>& edits)
{
    struct Keyed {
        std::optional<QDateTime> date;
        std::size_t index;
    };
    std::vector<Keyed> keys;
    keys.reserve(edits.size());
    for (std::size_t index = 0; index < edits.size(); ++index)
        keys.push_back({updatedDate(edits[index]), index});
    std::stable_sort(keys.begin(), keys.end(), [&](const Keyed& a, const Keyed& b) {
        return laterFirst(a.date, edits[a.index].id, b.date, edits[b.index].id);
    });
    std::vector<Edit> sorted;
    sorted.reserve(edits.size());
    for (const Keyed& key : keys)
        sorted.push_back(std::move(edits[key.index]));
    edits = std::move(sorted);
}

} // namespace

bool EditsScope::lastEditedFirst(const Edit& a, const Edit& b)
{
    return laterFirst(updatedDate(a), a.id, updatedDate(b), b.id);
}

EditsState EditsScope::scopedState(const EditsState& store, const GroupRead& read, const QSet<QString>& hidden) const
{
    if (!videoId_)
        return store;
    const QString& videoId = *videoId_;
    EditsState scoped = store;
    const auto inVideo = [&](const Edit& edit) { return edit.groupId == videoId; };

    scoped.processing.clear();
    QSet<QString> shown;
    for (const Edit& edit : store.processing)
        if (inVideo(edit)) {
            scoped.processing.push_back(edit);
            shown.insert(edit.id);
        }

    scoped.projects.clear();
    QSet<QString> fromStore;
    for (const Edit& edit : store.projects)
        if (inVideo(edit) && !shown.contains(edit.id)) {
            scoped.projects.push_back(edit);
            fromStore.insert(edit.id);
        }
    if (read.kind == GroupRead::Kind::read)
        for (const Edit& edit : read.edits)
            if (!fromStore.contains(edit.id) && !shown.contains(edit.id) && !hidden.contains(edit.id))
                scoped.projects.push_back(edit);
    sortLastEditedFirst(scoped.projects);

    scoped.projectsCursor.reset();
    scoped.sort = EditsSortOption::lastEdited;
    scoped.isLoadingMore = false;
    if (store.load.kind == EditsState::Load::Kind::loaded) {
        switch (read.kind) {
        case GroupRead::Kind::read:
            scoped.load = EditsState::Load::loaded();
            break;
        case GroupRead::Kind::reading:
            scoped.load = EditsState::Load::loading();
            break;
        case GroupRead::Kind::failed:
            scoped.load = EditsState::Load::failed(*read.failure);
            break;
        }
    }
    return scoped;
}

} // namespace YDAutoEdits
