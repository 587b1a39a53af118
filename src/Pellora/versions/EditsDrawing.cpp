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

// The finished section's items: those of the last drawing while the ids read the same
// (the long list is not named and indexed again on every state), else made anew.
// A row kept from the last pass is the very one drawn: only the others' ids are read.
const ui::CollectionItems& finishedItems(EditsDrawMemory& memory, const EditRows& rows)
{
    const auto& drawn = memory.drawnFinishedRows.shared();
    const bool same = rows.sharesListWith(memory.drawnFinishedRows) ||
                      std::equal(rows.shared().begin(), rows.shared().end(), drawn.begin(), drawn.end(),
                                 [](const EditRows::Row& row, const EditRows::Row& was) {
                                     return row == was || row->id == was->id;
                                 });
    memory.drawnFinishedRows = rows; // shares the list; keeps the rows compared by address alive
    if (same)
        return memory.drawnFinishedItems;
    std::vector<QString> items;
    items.reserve(rows.size());
    for (const auto& row : rows)
        items.push_back(editItemId(row.id));
    memory.drawnFinishedItems = ui::CollectionItems(std::move(items));
    return memory.drawnFinishedItems;
}

} // namespace

const EditRows& EditsDrawing::readyRows() const
{
    static const EditRows none;
    for (const auto& group : groups)
        if (group.group == EditsGroup::finished)
            return group.rows;
    return none;
}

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
                                                const QHash<QString, QDateTime>& cutSince, bool dimmed)
{
    using PelloraUI::PelloraCutting;
    constexpr int steps = 3; // uploads, words, cut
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
        if (const auto since = cutSince.constFind(row.id); since != cutSince.cend())
            card->creep = PelloraCutting::Creep(creepTarget, wallTime(*since));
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
    auto groups = groupRows(input.edits, input.waiting, now, input.calendar, input.soundless, &memory.finishedRows);
    // The finished rows are found by id in the memory that made them, not walked, unless an
    // id came twice.
    const FinishedRowMemory* finishedIndex = memory.finishedRows.hasRepeats() ? nullptr : &memory.finishedRows;

    // Landings only while the list is seen and not selecting. Only the rows drawn with a
    // cut stage can start one.
    if (!input.inWindow || input.selection)
        memory.landings = {};
    else
        memory.landings.update(memory.drawnWithStage, groups, now, finishedIndex);
    groups = memory.landings.holdLanding(std::move(groups), input.shownInProgress, now, finishedIndex);

    const auto isFinished = [](const EditsGroupRows& group) { return group.group == EditsGroup::finished; };
    for (const auto& group : groups) {
        const auto row = std::find_if(group.rows.begin(), group.rows.end(),
                                      [](const EditRowModel& each) { return each.posterClipId.has_value(); });
        if (row != group.rows.end()) {
            drawing.cover = row->posterClipId;
            break;
        }
    }
    const int previousFinished = memory.finishedCount;
    memory.finishedCount = 0;
    for (const auto& group : groups)
        if (isFinished(group))
            memory.finishedCount = int(group.rows.size());
    drawing.finishedCountChanged = previousFinished != memory.finishedCount;

    // Finished rows have no cut stage: only the other groups are looked at.
    // The tables below are sized up front: at thousands of rows a rehash on the way costs
    // more than the look-ups.
    qsizetype otherRows = 0;
    for (const auto& group : groups)
        if (!isFinished(group))
            otherRows += qsizetype(group.rows.size());
    QHash<QString, QDateTime> cutSince;
    cutSince.reserve(otherRows);
    for (const auto& group : groups)
        if (!isFinished(group))
            for (const auto& row : group.rows)
                if (row.stage && row.stage->kind == CutStage::Kind::cut) {
                    // One look-up a row: its slot is made, and filled only when it is new.
                    const qsizetype before = cutSince.size();
                    QDateTime& since = cutSince[row.id];
                    if (cutSince.size() != before)
                        since = memory.cutSince.value(row.id, now);
                }
    memory.cutSince = std::move(cutSince);
    drawing.nextMoment = memory.landings.nextMoment(now);
    // The finished rows' time texts move on too ("5 min ago" each minute).
    if (const auto change = memory.finishedRows.nextChangeMs()) {
        const QDateTime moment = QDateTime::fromMSecsSinceEpoch(*change, QTimeZone::utc());
        if (!drawing.nextMoment || moment < *drawing.nextMoment)
            drawing.nextMoment = moment;
    }

    // The drawn rows, by id (the first row of an id counts). Only the ids that can have
    // changed are looked at: those of the rows outside the finished group, now and last
    // time, and the finished rows built anew or gone; every other finished row is the very
    // one drawn last time.
    QHash<QString, const EditRows::Row*> others;
    others.reserve(otherRows);
    for (const auto& group : groups)
        if (!isFinished(group))
            for (const auto& row : group.rows.shared())
                if (const EditRows::Row*& first = others[row->id]; !first)
                    first = &row;
    QSet<QString> changed; // drawn last time too, now with other values or gone
    QSet<QString> added;   // not drawn last time
    const auto meet = [&](const QString& id, const EditRows::Row* current) {
        const auto drawn = memory.drawn.find(id);
        if (drawn == memory.drawn.end()) {
            if (current) {
                memory.drawn.insert(id, *current);
                added.insert(id);
            }
            return;
        }
        if (current && (*drawn == *current || **drawn == **current))
            return;
        changed.insert(id);
        if (current)
            *drawn = *current;
        else
            memory.drawn.erase(drawn);
    };
    // The rows outside the finished group as they are; then, once each, the other ids
    // that can have changed, as finished rows now or gone.
    for (auto row = others.cbegin(); row != others.cend(); ++row)
        meet(row.key(), *row);
    QSet<QString> elsewhere;
    const auto meetElsewhere = [&](const QString& id) {
        if (others.contains(id) || elsewhere.contains(id))
            return;
        elsewhere.insert(id);
        meet(id, memory.finishedRows.row(id));
    };
    for (const auto& id : std::as_const(memory.drawnOutsideFinished))
        meetElsewhere(id);
    for (const auto& id : memory.finishedRows.rebuilt())
        meetElsewhere(id);
    for (const auto& id : memory.finishedRows.dropped())
        meetElsewhere(id);
    memory.drawnOutsideFinished.clear();
    memory.drawnWithStage = {};
    for (auto row = others.cbegin(); row != others.cend(); ++row) {
        memory.drawnOutsideFinished.push_back(row.key());
        if ((**row)->stage)
            memory.drawnWithStage.push_back(**row);
    }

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
            if (isFinished(group)) {
                snapshot.appendItems(finishedItems(memory, group.rows));
                continue;
            }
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

    // Only rows with a cut stage, failed rows and landing rows show a card; finished rows
    // show one only while landing. A row with a cut stage that reads as drawn keeps its card
    // while the dimming stays: its card follows from the row and its cut's start alone.
    auto previousCards = std::move(memory.drawnCards);
    memory.drawnCards = {};
    memory.drawnCards.reserve(previousCards.size());
    QSet<QString> cardChanged; // a card came or went
    const auto addCard = [&](const EditRowModel& row) {
        const auto previous = previousCards.find(row.id);
        const bool same = previous != previousCards.end() && row.stage && !drawing.selectionModeToggled &&
                          !changed.contains(row.id) && !added.contains(row.id);
        if (same) {
            memory.drawnCards.emplace(row.id, std::move(*previous));
            return;
        }
        if (auto card = cardOf(row, now, memory.landings, memory.cutSince, input.selection.has_value())) {
            memory.drawnCards.emplace(row.id, std::move(*card));
            if (previous == previousCards.end())
                cardChanged.insert(row.id);
        }
    };
    for (const auto* row : std::as_const(others))
        if ((*row)->stage || (*row)->kind.kase == EditRowModel::Kind::Case::failed)
            addCard(**row);
    for (const auto& [id, start] : memory.landings.started)
        if (const auto row = memory.drawn.constFind(id); row != memory.drawn.cend() && !(*row)->stage &&
                                                         (*row)->kind.kase != EditRowModel::Kind::Case::failed)
            addCard(**row);

    // A row whose card came or went is reloaded (its cell type changes); one that changed
    // otherwise, or lands, is reconfigured, as every row is when the selection changed.
    // Drawn last time and now.
    const auto wasDrawn = [&](const QString& id) { return memory.drawn.contains(id) && !added.contains(id); };
    for (auto card = previousCards.cbegin(); card != previousCards.cend(); ++card)
        if (!memory.drawnCards.contains(card.key()))
            cardChanged.insert(card.key());
    std::vector<QString> reconfigure;
    for (const auto& id : std::as_const(cardChanged))
        if (wasDrawn(id))
            drawing.reload.push_back(editItemId(id));
    const auto reconfigured = [&](const QString& id) { return !cardChanged.contains(id) && wasDrawn(id); };
    if (drawing.selectionChanged) {
        for (auto it = memory.drawn.cbegin(); it != memory.drawn.cend(); ++it)
            if (reconfigured(it.key()))
                reconfigure.push_back(editItemId(it.key()));
    } else {
        for (const auto& id : std::as_const(changed))
            if (memory.drawn.contains(id) && !cardChanged.contains(id))
                reconfigure.push_back(editItemId(id));
        for (const auto& [id, start] : memory.landings.started)
            if (const auto row = memory.drawn.constFind(id);
                row != memory.drawn.cend() && memory.landings.isLanding(**row, now) && reconfigured(id))
                reconfigure.push_back(editItemId(id));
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
