#include "YDAutoEdits/EditsScope.h"

#include "RUZadedaDUR/APIDates.h"

#include <algorithm>

namespace YDAutoEdits {

bool EditsScope::lastEditedFirst(const Edit& a, const Edit& b)
{
    const auto dateA = updatedDate(a);
    const auto dateB = updatedDate(b);
    if (dateA != dateB) {
        if (!dateA)
            return false;
        if (!dateB)
            return true;
        return *dateA > *dateB;
    }
    return a.id < b.id;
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
    std::stable_sort(scoped.projects.begin(), scoped.projects.end(), &EditsScope::lastEditedFirst);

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
