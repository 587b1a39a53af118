#include "Pellora/versions/EditsDrawing.h"

#include <QCoreApplication>

#include <algorithm>

namespace Pellora {

namespace {

constexpr double creepTarget = 0.97;

QString drawingWords(const char* text) { return QCoreApplication::translate("EditsDrawing", text); }

PelloraUI::PelloraCutting::WallTime wallTime(const QDateTime& date)
{
    return PelloraUI::PelloraCutting::WallTime(std::chrono::milliseconds(date.toMSecsSinceEpoch()));
}

} // namespace

QString editItemId(const QString& editId) { return QStringLiteral("edit:") + editId; }

std::optional<QString> editIdOfItem(const QString& itemId)
{
    if (!itemId.startsWith(QStringLiteral("edit:")))
        return std::nullopt;
    return itemId.mid(5);
}

QString editsSectionId(EditsGroup group)
{
    switch (group) {
    case EditsGroup::inProgress:
        return QStringLiteral("edits:inProgress");
    case EditsGroup::failed:
        return QStringLiteral("edits:failed");
    case EditsGroup::finished:
        break;
    }
    return QStringLiteral("edits:finished");
}

std::optional<PelloraUI::PelloraCutting> cardOf(const EditRowModel& row, const QDateTime& now,
                                                const EditsLandings& landings,
                                                const std::map<QString, QDateTime>& cutSince, bool dimmed)
{
    using PelloraUI::PelloraCutting;
    const int steps = int(CutStage::steps(0).size());
    std::optional<PelloraCutting> card;
    if (!row.stage) {
        const auto landed = landings.started.find(row.id);
        if (landed != landings.started.end() && landed->second.msecsTo(now) < EditsLandings::redrawMs) {
            card.emplace(row.id, row.title, drawingWords("Ready"), 1.0, CutStage::steps(steps));
            card->phase = PelloraCutting::Phase::ready();
        } else if (row.kind.kase == EditRowModel::Kind::Case::failed) {
            card.emplace(row.id, row.title, row.status, double(steps - 1) / steps, CutStage::steps(steps - 1));
            card->phase = PelloraCutting::Phase::failed(row.kind.canRedo);
        }
    } else if (row.stage->kind == CutStage::Kind::cut) {
        card.emplace(row.id, row.title, row.status, 2.0 / steps, CutStage::steps(2));
        if (const auto since = cutSince.find(row.id); since != cutSince.end())
            card->creep = PelloraCutting::Creep(creepTarget, wallTime(since->second));
    } else {
        card.emplace(row.id, row.title, row.status, row.stage->progress(), CutStage::steps(row.stage->index()));
    }
    if (card)
        card->isDimmed = dimmed;
    return card;
}

EditsDrawing drawEdits(EditsDrawMemory& memory, const EditsDrawInput& input)
{
    EditsDrawing drawing;
    const QDateTime& now = input.now;
    auto groups = groupRows(input.edits, input.waiting, now, input.calendar, input.soundless);

    // Landings only while the list is seen and not selecting.
    if (!input.inWindow || input.selection) {
        memory.landings = {};
    } else {
        std::vector<EditRowModel> before;
        before.reserve(std::size_t(memory.drawn.size()));
        for (const auto& row : std::as_const(memory.drawn))
            before.push_back(row);
        memory.landings.update(before, groups, now);
    }
    groups = memory.landings.holdLanding(groups, input.shownInProgress, now);

    for (const auto& group : groups)
        if (group.group == EditsGroup::finished) {
            drawing.readyRows = group.rows;
            break;
        }
    for (const auto& group : groups) {
        const auto row = std::find_if(group.rows.begin(), group.rows.end(),
                                      [](const EditRowModel& each) { return each.posterClipId.has_value(); });
        if (row != group.rows.end()) {
            drawing.cover = row->posterClipId;
            break;
        }
    }
    const int previousFinished = memory.finishedCount;
    memory.finishedCount = int(drawing.readyRows.size());
    drawing.finishedCountChanged = previousFinished != memory.finishedCount;

    std::map<QString, QDateTime> cutSince;
    for (const auto& group : groups)
        for (const auto& row : group.rows)
            if (row.stage && row.stage->kind == CutStage::Kind::cut && !cutSince.contains(row.id)) {
                const auto kept = memory.cutSince.find(row.id);
                cutSince[row.id] = kept != memory.cutSince.end() ? kept->second : now;
            }
    memory.cutSince = std::move(cutSince);
    drawing.nextMoment = memory.landings.nextMoment(now);

    const auto previousDrawn = std::move(memory.drawn);
    memory.drawn = {};
    for (const auto& group : groups)
        for (const auto& row : group.rows)
            if (!memory.drawn.contains(row.id))
                memory.drawn.insert(row.id, row);

    auto& snapshot = drawing.snapshot;
    if (input.page == EditsListPageKind::video) {
        snapshot.appendSection(QStringLiteral("video"), ui::CollectionLayout::list(0));
        if (input.layout == EditsListLayout::stack)
            snapshot.appendItems({QStringLiteral("footage"), QStringLiteral("script")});
        else
            snapshot.appendItems({QStringLiteral("footage")});
    }
    if (groups.empty()) {
        if (input.page == EditsListPageKind::video) {
            snapshot.appendSection(QStringLiteral("noVersions"), ui::CollectionLayout::list(0));
            snapshot.appendItems({QStringLiteral("noVersions")});
            snapshot.reconfigureItems({QStringLiteral("noVersions")});
        }
    } else {
        for (const auto& group : groups) {
            ui::CollectionLayout layout = ui::CollectionLayout::list(12);
            layout.headerEstimatedHeight = 36; // "In progress", "Couldn’t cut" and "Versions"
            snapshot.appendSection(editsSectionId(group.group), layout);
            std::vector<QString> items;
            items.reserve(group.rows.size());
            for (const auto& row : group.rows)
                items.push_back(editItemId(row.id));
            snapshot.appendItems(items);
        }
    }

    const bool wasSelecting = memory.drawnSelection.has_value();
    drawing.selectionChanged = input.selection ? !(memory.drawnSelection && *memory.drawnSelection == *input.selection)
                                               : wasSelecting;
    drawing.selectionModeToggled = wasSelecting != input.selection.has_value();
    memory.drawnSelection = input.selection;

    const auto previousCards = std::move(memory.drawnCards);
    memory.drawnCards = {};
    for (const auto& row : std::as_const(memory.drawn))
        if (auto card = cardOf(row, now, memory.landings, memory.cutSince, input.selection.has_value()))
            memory.drawnCards.insert(row.id, *card);

    std::vector<QString> reconfigure;
    for (auto it = memory.drawn.cbegin(); it != memory.drawn.cend(); ++it) {
        const auto before = previousDrawn.constFind(it.key());
        if (before == previousDrawn.cend())
            continue;
        const bool hadCard = previousCards.contains(it.key());
        const bool hasCard = memory.drawnCards.contains(it.key());
        if (hadCard != hasCard)
            drawing.reload.push_back(editItemId(it.key()));
        else if (drawing.selectionChanged || *before != it.value() || memory.landings.isLanding(it.value(), now))
            reconfigure.push_back(editItemId(it.key()));
    }
    if (drawing.selectionChanged && input.page == EditsListPageKind::video) {
        reconfigure.push_back(QStringLiteral("footage"));
        if (input.layout == EditsListLayout::stack)
            reconfigure.push_back(QStringLiteral("script"));
    }
    snapshot.reconfigureItems(reconfigure);
    drawing.groups = std::move(groups);
    return drawing;
}

} // namespace Pellora
