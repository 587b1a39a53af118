#include "YDAutoEdits/EditsState.h"

#include <algorithm>

namespace YDAutoEdits {

namespace {

std::vector<std::pair<std::size_t, Edit>> takeFrom(std::vector<Edit>& list, const QSet<QString>& ids)
{
    std::vector<std::pair<std::size_t, Edit>> taken;
    std::vector<Edit> kept;
    kept.reserve(list.size());
    for (std::size_t index = 0; index < list.size(); ++index) {
        if (ids.contains(list[index].id))
            taken.emplace_back(index, std::move(list[index]));
        else
            kept.push_back(std::move(list[index]));
    }
    list = std::move(kept);
    return taken;
}

void putInto(std::vector<Edit>& list, const std::vector<std::pair<std::size_t, Edit>>& taken)
{
    for (const auto& entry : taken) {
        const Edit& edit = entry.second;
        const bool present =
            std::any_of(list.begin(), list.end(), [&](const Edit& other) { return other.id == edit.id; });
        if (present)
            continue;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(entry.first, list.size())), edit);
    }
}

} // namespace

const EditsState& EditsState::initial()
{
    static const EditsState state;
    return state;
}

std::optional<Edit> EditsState::edit(const QString& id) const
{
    for (const auto* list : {&processing, &projects})
        for (const Edit& edit : *list)
            if (edit.id == id)
                return edit;
    return std::nullopt;
}

bool EditsState::hasRunningEdits() const
{
    return std::any_of(processing.begin(), processing.end(), [](const Edit& edit) { return isProcessing(edit); });
}

std::vector<Edit> EditsState::uniqueById(const std::vector<Edit>& edits)
{
    std::vector<Edit> unique;
    unique.reserve(edits.size());
    QSet<QString> seen;
    seen.reserve(static_cast<qsizetype>(edits.size()));
    for (const Edit& edit : edits) {
        if (seen.contains(edit.id))
            continue;
        seen.insert(edit.id);
        unique.push_back(edit);
    }
    return unique;
}

void EditsState::appendPage(const EditsPage& page)
{
    QSet<QString> loaded;
    loaded.reserve(static_cast<qsizetype>(projects.size()));
    for (const Edit& edit : projects)
        loaded.insert(edit.id);
    for (Edit& edit : uniqueById(page.edits))
        if (!loaded.contains(edit.id))
            projects.push_back(std::move(edit));
    projectsCursor = page.next;
    isLoadingMore = false;
}

void EditsState::mergeFirstPage(std::vector<Edit> processingEdits, const EditsPage& page)
{
    processing = std::move(processingEdits);
    const bool wasEmpty = projects.empty();
    std::vector<Edit> merged = uniqueById(page.edits);
    QSet<QString> inPage;
    for (const Edit& edit : merged)
        inPage.insert(edit.id);
    for (Edit& edit : projects)
        if (!inPage.contains(edit.id))
            merged.push_back(std::move(edit));
    projects = std::move(merged);
    if (wasEmpty)
        projectsCursor = page.next;
}

void EditsState::setName(const QString& id, const QString& name)
{
    for (auto* list : {&processing, &projects}) {
        const auto found = std::find_if(list->begin(), list->end(), [&](const Edit& edit) { return edit.id == id; });
        if (found != list->end())
            found->name = name;
    }
}

EditsState::TakenOut EditsState::takeOut(const QSet<QString>& ids)
{
    TakenOut taken;
    taken.processing = takeFrom(processing, ids);
    taken.projects = takeFrom(projects, ids);
    return taken;
}

void EditsState::putBack(const TakenOut& taken)
{
    putInto(processing, taken.processing);
    putInto(projects, taken.projects);
}

} // namespace YDAutoEdits
