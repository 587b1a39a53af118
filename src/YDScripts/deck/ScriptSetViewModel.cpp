// The deck's state, its cards and the operations that change them at once; the requests
// (writing, following, revising, editing, using) are in ScriptSetRequests.cpp.
#include "YDScripts/deck/ScriptSetViewModel.h"

#include "YDScripts/ScriptsWords.h"
#include "edit-model/YDVideoEditModel/Text.h"

#include <algorithm>

namespace YDScripts {

namespace {

constexpr std::size_t savedSourceLimit = 3;

// Serves full scripts and saved summaries alike, as both have an origin and a framework name.
template <typename T>
QString sourceName(const T& script)
{
    return script.origin == ScriptOrigin::remixed ? ScriptsWords::remix() : script.framework.name;
}

bool holds(const std::vector<Script>& lineage, const QUuid& id)
{
    return std::any_of(lineage.begin(), lineage.end(), [&](const Script& script) { return script.id == id; });
}

} // namespace

// MARK: State

const ScriptSetViewModel::Card* ScriptSetViewModel::State::currentCard() const
{
    // The pointer leads into this state's own `cards`, so it must not be used once that copy is
    // gone or its cards are replaced. A deck without cards is at page 0 and gets null here.
    if (page < 0 || static_cast<std::size_t>(page) >= cards.size())
        return nullptr;
    return &cards[static_cast<std::size_t>(page)];
}

bool ScriptSetViewModel::State::isBusy() const
{
    return (revise && revise->isSending) || isUsing || isSavingEdit;
}

bool ScriptSetViewModel::State::canAct() const
{
    // Includes the test for a current card, so operations that check this first may use
    // `currentCard()` without a null check.
    return phase.kind == Phase::Kind::ready && currentCard() && !isEditing() && !isBusy();
}

bool ScriptSetViewModel::State::canRemix() const
{
    return canAct() && !remixSources().empty();
}

bool ScriptSetViewModel::State::canUse() const
{
    return canAct() && currentCard()->shownScript().text.has_value();
}

std::vector<ScriptSetViewModel::RemixSource> ScriptSetViewModel::State::remixSources() const
{
    const Card* current = currentCard();
    if (!current)
        return {};
    std::vector<RemixSource> sources;
    // With several cards, the sources are the other cards, each by the version it shows. A single
    // card has no neighbours, so saved scripts stand in, without those that are not ready or are
    // versions of the current script.
    if (cards.size() >= 2) {
        for (std::size_t index = 0; index < cards.size(); ++index) {
            if (static_cast<int>(index) == page)
                continue;
            const Script& shown = cards[index].shownScript();
            sources.push_back({shown.id, sourceName(shown), shown.parts.empty() ? QString() : shown.parts.front().say});
        }
        return sources;
    }
    for (const auto& summary : saved) {
        // Counts accepted sources, so skipped summaries do not use up the limit: of five saved
        // scripts with the first two skipped, the last three are offered.
        if (sources.size() >= savedSourceLimit)
            break;
        if (summary.state != ScriptState::ready || holds(current->lineage, summary.id))
            continue;
        sources.push_back({summary.id, sourceName(summary), summary.hook.value_or(QString())});
    }
    return sources;
}

std::optional<ScriptSetViewModel::Recovery> ScriptSetViewModel::State::recovery() const
{
    if (phase.kind != Phase::Kind::failed || !phase.notice)
        return std::nullopt;
    using Kind = ScriptsNotice::Kind;
    switch (phase.notice->kind) {
    case Kind::couldntWrite:
        // Only a deck opened to write offers Try Again here, since for an opened set `recover()`
        // would merely read the same set once more.
        return start.isWrite() ? std::optional(Recovery::tryAgain) : std::nullopt;
    case Kind::other:
        return Recovery::tryAgain;
    case Kind::blocked:
    case Kind::productIncomplete:
        return Recovery::editProduct;
    case Kind::frameworksChanged:
    case Kind::nothingToFill:
    case Kind::briefBlocked:
        break;
    }
    return std::nullopt;
}

std::optional<QUuid> ScriptSetViewModel::State::usedScriptId() const
{
    std::vector<ScriptUse> uses;
    if (set)
        for (const auto& script : set->scripts)
            uses.push_back(ScriptUse::of(script));
    for (const auto& summary : saved)
        uses.push_back(ScriptUse::of(summary));
    return lastUsedScriptId(std::span<const ScriptUse>(uses));
}

// MARK: The model

namespace {

// The state says writing or opening from the outset, before `start()` has sent anything, so the
// deck can be drawn straight away.
ScriptSetViewModel::State firstState(const ScriptsOpening& opening)
{
    ScriptSetViewModel::State state;
    state.start = opening.start;
    state.phase = opening.start.isWrite() ? ScriptSetViewModel::Phase::writing(opening.start.count)
                                          : ScriptSetViewModel::Phase::opening();
    state.saved = opening.saved;
    return state;
}

} // namespace

// `opening` is copied and not moved, because `firstState` reads it from `dependencies` as well.
ScriptSetViewModel::ScriptSetViewModel(Dependencies dependencies)
    : opening(dependencies.opening)
    , state_(firstState(dependencies.opening))
    , api_(std::move(dependencies.api))
    , destination_(std::move(dependencies.destination))
    , overlays_(std::move(dependencies.overlays))
    , describeFailure_(std::move(dependencies.describeFailure))
    , router_(std::move(dependencies.router))
    , onEvent_(std::move(dependencies.onEvent))
    , now_(std::move(dependencies.now))
    , wait_(std::move(dependencies.wait))
{
}

ScriptSetViewModel::~ScriptSetViewModel()
{
    // Cancels without the event that `stop()` sends. An edit or a use has no handle here; at its
    // next lock it finds the model gone and ends.
    for (auto* task : {&reading_, &writing_, &revising_})
        if (*task)
            (*task)->cancel();
}

void ScriptSetViewModel::report(ScriptsDeckEvent event)
{
    if (onEvent_)
        onEvent_(std::move(event));
}

QString ScriptSetViewModel::describe(const RUZadedaDUR::APIFailure& failure) const
{
    return describeFailure_ ? describeFailure_(failure) : QString();
}

QSet<QUuid> ScriptSetViewModel::shownIds() const
{
    QSet<QUuid> ids;
    for (const auto& card : state().cards)
        ids.insert(card.shownScript().id);
    return ids;
}

// Swaps the set and its cards under an open deck, so the page follows its card and not its number.
// The anchor is the lineage's oldest ready script, which a newer version leaves in place. If the
// card at page 1 moves to index 0, the page becomes 0. If the anchor is gone the old page is
// clamped: page 2 with two cards left becomes 1, and with no cards 0.
void ScriptSetViewModel::install(const ScriptSet& set, const QSet<QUuid>& keep)
{
    State next = state();
    const Card* current = next.currentCard();
    const std::optional<QUuid> anchor =
        current && !current->lineage.empty() ? std::optional(current->lineage.front().id) : std::nullopt;
    next.cards = buildCards(set, keep);
    next.set = set;
    int page = next.page;
    if (anchor) {
        for (std::size_t index = 0; index < next.cards.size(); ++index)
            if (next.cards[index].lineage.front().id == *anchor) {
                page = static_cast<int>(index);
                break;
            }
    }
    next.page = std::clamp(page, 0, std::max(0, static_cast<int>(next.cards.size()) - 1));
    setState(std::move(next));
}

// For a set that arrives whole: the deck starts afresh on the first card, or on the one holding
// `scriptId`, without picks. Changes to a set already on show go through `install`, which keeps
// the place.
void ScriptSetViewModel::show(const ScriptSet& set, std::optional<QUuid> scriptId)
{
    auto cards = buildCards(set, {});
    // A set marked ready can still have no ready script; it is treated as failed, so that the
    // ready phase has a card to show.
    if (cards.empty()) {
        fail(set);
        return;
    }
    State next = state();
    next.page = 0;
    if (scriptId) {
        for (std::size_t index = 0; index < cards.size(); ++index)
            if (holds(cards[index].lineage, *scriptId)) {
                next.page = static_cast<int>(index);
                break;
            }
    }
    next.set = set;
    next.cards = std::move(cards);
    next.picked.clear();
    next.phase = Phase::ready();
    setState(std::move(next));
}

void ScriptSetViewModel::fail(const ScriptSet& set)
{
    // The old id belongs to a set that has failed, and writing under it again could only lead back
    // there. `recover()` takes this new one.
    retrySetId_ = QUuid::createUuid();
    State next = state();
    next.phase = Phase::failed(set.failure == ScriptFailure::blocked ? ScriptsNotice::blocked()
                                                                      : ScriptsNotice::couldntWrite());
    setState(std::move(next));
}

void ScriptSetViewModel::adopt(const Script& script)
{
    const State current = state();
    if (!current.set)
        return;
    ScriptSet set = *current.set;
    // Removed before it is added, so the set holds one copy even if an earlier read has already
    // brought the script in.
    std::erase_if(set.scripts, [&](const Script& held) { return held.id == script.id; });
    set.scripts.push_back(script);
    QSet<QUuid> keep = shownIds();
    // The parent's card gives up its kept version so that the new script is shown. `buildCards`
    // picks the newest kept id, and the old one would win if the lineage ordered it later. Other
    // cards keep theirs.
    if (script.parentId)
        for (const auto& card : current.cards)
            if (holds(card.lineage, *script.parentId))
                for (const auto& held : card.lineage)
                    keep.remove(held.id);
    keep.insert(script.id);
    install(set, keep);
}

void ScriptSetViewModel::replace(const Script& script)
{
    const State current = state();
    if (!current.set)
        return;
    ScriptSet set = *current.set;
    // Replaced in place, so the scripts keep their order; a script the set does not hold is not
    // added.
    for (auto& held : set.scripts)
        if (held.id == script.id)
            held = script;
    install(set, shownIds());
}

// MARK: Paging, picks and undo

void ScriptSetViewModel::setPage(int index)
{
    State next = state();
    // Refused during line edits, because `drafts` belong to the lines of the current card. Paging
    // stays possible while a revise is being sent, as that request works on its own copy of the
    // script.
    if (next.isEditing() || index < 0 || static_cast<std::size_t>(index) >= next.cards.size() || index == next.page)
        return;
    next.page = index;
    next.picked.clear();
    next.notice.reset();
    setState(std::move(next));
}

void ScriptSetViewModel::togglePick(const QString& lineId)
{
    State next = state();
    if (!next.canAct())
        return;
    QSet<QString> picked(next.picked.begin(), next.picked.end());
    if (!picked.remove(lineId))
        picked.insert(lineId);
    next.picked.clear();
    for (const auto& part : next.currentCard()->shownScript().parts)
        if (picked.contains(part.id))
            next.picked.push_back(part.id);
    setState(std::move(next));
}

void ScriptSetViewModel::undo()
{
    State next = state();
    if (!next.canAct() || !next.currentCard()->canUndo())
        return;
    Card& card = next.cards[static_cast<std::size_t>(next.page)];
    // Nothing is sent and the newer version stays in the lineage; only the shown index moves.
    // `canUndo()` above ensures that the parent index has a value.
    card.shownIndex = *card.parentIndex(card.shownIndex);
    next.picked.clear();
    next.notice.reset();
    setState(std::move(next));
}

// MARK: Line edits

void ScriptSetViewModel::beginEditing()
{
    State next = state();
    if (!next.canAct())
        return;
    std::map<QString, QString> drafts;
    for (const auto& part : next.currentCard()->shownScript().parts)
        drafts.insert_or_assign(part.id, part.say);
    next.drafts = std::move(drafts);
    next.picked.clear();
    next.notice.reset();
    setState(std::move(next));
}

void ScriptSetViewModel::editLine(const QString& lineId, const QString& text)
{
    State next = state();
    if (!next.drafts)
        return;
    // Only lines that got a draft in `beginEditing()` can be changed; another id is ignored.
    const auto draft = next.drafts->find(lineId);
    if (draft == next.drafts->end())
        return;
    draft->second = YDVideoEditModel::leadingGraphemes(text, lineLimit);
    setState(std::move(next));
}

// MARK: Revise sheet

void ScriptSetViewModel::openRevise(ReviseKind kind)
{
    State next = state();
    if (!next.canAct() || (kind == ReviseKind::remix && !next.canRemix()))
        return;
    Revise revise;
    revise.kind = kind;
    // The sources are fixed when the sheet opens and all start out ticked, so a remix can be sent
    // as it stands.
    if (kind == ReviseKind::remix)
        revise.sources = next.remixSources();
    for (const auto& source : revise.sources)
        revise.ticked.push_back(source.id);
    next.notice.reset();
    next.revise = std::move(revise);
    setState(std::move(next));
}

void ScriptSetViewModel::setInstructions(const QString& text)
{
    State next = state();
    if (!next.revise)
        return;
    next.revise->instructions = YDVideoEditModel::leadingGraphemes(text, instructionsLimit);
    setState(std::move(next));
}

void ScriptSetViewModel::toggleSource(const QUuid& id)
{
    State next = state();
    if (!next.revise)
        return;
    Revise& revise = *next.revise;
    if (std::none_of(revise.sources.begin(), revise.sources.end(), [&](const RemixSource& source) { return source.id == id; }))
        return;
    const auto ticked = std::find(revise.ticked.begin(), revise.ticked.end(), id);
    if (ticked != revise.ticked.end()) {
        revise.ticked.erase(ticked);
    } else {
        // A newly ticked source takes its place in the sheet's order: with A and C ticked of A, B,
        // C, ticking B gives A, B, C and not A, C, B. The request sends the ids in this order.
        std::vector<QUuid> inOrder;
        for (const auto& source : revise.sources)
            if (source.id == id || std::find(revise.ticked.begin(), revise.ticked.end(), source.id) != revise.ticked.end())
                inOrder.push_back(source.id);
        revise.ticked = std::move(inOrder);
    }
    setState(std::move(next));
}

void ScriptSetViewModel::closeRevise()
{
    State next = state();
    // Refused while sending, so a failure still finds the sheet open with what was typed.
    if (!next.revise || next.revise->isSending)
        return;
    next.revise.reset();
    setState(std::move(next));
}

// MARK: Use

void ScriptSetViewModel::use()
{
    State next = state();
    if (!next.canUse())
        return;
    // The destination already has a script, so replacing it is confirmed first; nothing is sent
    // before `confirmReplace()`.
    if (destination_ && destination_->hasScript()) {
        next.confirmsReplace = true;
        setState(std::move(next));
        return;
    }
    startUse();
}

void ScriptSetViewModel::confirmReplace()
{
    State next = state();
    if (!next.confirmsReplace)
        return;
    next.confirmsReplace = false;
    setState(std::move(next));
    // Checked again, because the deck may have changed while the question was open.
    if (state().canUse())
        startUse();
}

void ScriptSetViewModel::cancelReplace()
{
    State next = state();
    if (!next.confirmsReplace)
        return;
    next.confirmsReplace = false;
    setState(std::move(next));
}

void ScriptSetViewModel::createOverlay(const QString& lineId)
{
    // A copy, which keeps `card` and the overlay handed on valid even if that call changes the
    // deck's state.
    const State current = state();
    const Card* card = current.currentCard();
    if (!card || !overlays_)
        return;
    for (const auto& part : card->shownScript().parts)
        if (part.id == lineId && part.overlay) {
            overlays_->createOverlay(*part.overlay);
            return;
        }
}

} // namespace YDScripts
