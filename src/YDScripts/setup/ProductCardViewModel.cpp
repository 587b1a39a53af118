/*
 * Runs the product card as a small state machine: editing is the resting phase, fill moves to
 * filling and save to saving, and both return to editing when their call ends. Each change copies
 * the state, edits the copy and sends it. Network work runs in main-thread tasks that read the
 * state again after waiting, so edits made meanwhile are kept. Beside the state, excerpts_
 * remembers the brief passages behind filled values, and saving sends those that still apply.
 */
#include "YDScripts/setup/ProductCardViewModel.h"

#include "RUZadedaDUR/APIAttempt.h"
#include "edit-model/YDVideoEditModel/Text.h"

namespace YDScripts {

using RUZadedaDUR::APIFailure;

std::vector<ScriptField> ProductCardViewModel::State::mainFields() const
{
    std::vector<ScriptField> main;
    for (const auto& field : fields)
        if (!field.more)
            main.push_back(field);
    return main;
}

std::vector<ScriptField> ProductCardViewModel::State::moreFields() const
{
    std::vector<ScriptField> more;
    for (const auto& field : fields)
        if (field.more)
            more.push_back(field);
    return more;
}

bool ProductCardViewModel::State::isRequired(const ScriptField& field) const
{
    // Either source is enough: the field's own flag or the set of keys given to the model.
    return field.required || required.contains(field.key);
}

std::vector<ScriptField> ProductCardViewModel::State::missingRequired() const
{
    // A field counts as missing when its key is absent from card.values(), so this test depends on
    // what that call leaves out.
    const ScriptFieldValues values = card.values();
    std::vector<ScriptField> missing;
    for (const auto& field : fields)
        if (isRequired(field) && !values.contains(field.key))
            missing.push_back(field);
    return missing;
}

bool ProductCardViewModel::State::canSave() const
{
    return phase == Phase::editing && missingRequired().empty();
}

bool ProductCardViewModel::State::canFill() const
{
    // A closed brief reads as empty text here, so it fails in the same way as one holding only
    // spaces.
    return phase == Phase::editing && !brief.value_or(QString()).trimmed().isEmpty();
}

ProductCardViewModel::ProductCardViewModel(Dependencies dependencies)
    : product_(std::move(dependencies.product))
    , api_(std::move(dependencies.api))
    , describeFailure_(std::move(dependencies.describeFailure))
    , onSaved_(std::move(dependencies.onSaved))
    , onClose_(std::move(dependencies.onClose))
{
    State first;
    first.fields = dependencies.definition.fields;
    first.required = std::set<QString>(dependencies.required.begin(), dependencies.required.end());
    // Uses product_ because dependencies.product has been moved from; definition and required were
    // not moved and can still be read.
    first.card = ProductCardState::from(dependencies.definition, product_);
    for (const auto& field : first.moreFields())
        if (product_ && product_->values.contains(field.key))
            first.showsMore = true;
    state_.send(std::move(first));
}

QString ProductCardViewModel::describe(const APIFailure& failure) const
{
    return describeFailure_ ? describeFailure_(failure) : QString();
}

void ProductCardViewModel::setValue(std::optional<ScriptFieldValue> value, const QString& key)
{
    State next = state();
    next.card = next.card.setValue(value, key);
    // The excerpt backed the earlier value, so it must not be sent along with a newly typed one.
    excerpts_.erase(key);
    setState(std::move(next));
}

void ProductCardViewModel::useSuggestion(const QString& key)
{
    State next = state();
    // The excerpt is read before the next step replaces the card, while the suggestion is still at
    // hand.
    if (const auto field = next.card.fields.find(key); field != next.card.fields.end())
        if (field->second.suggestion && field->second.suggestion->excerpt)
            excerpts_.insert_or_assign(key, *field->second.suggestion->excerpt);
    next.card = next.card.useSuggestion(key);
    setState(std::move(next));
}

void ProductCardViewModel::showMore()
{
    State next = state();
    next.showsMore = true;
    setState(std::move(next));
}

void ProductCardViewModel::openBrief()
{
    State next = state();
    if (next.phase != Phase::editing)
        return;
    // An empty string means open and an unset brief means closed, so this must not be a reset.
    next.brief = QString();
    next.notice.reset();
    setState(std::move(next));
}

void ProductCardViewModel::setBrief(const QString& text)
{
    State next = state();
    if (!next.brief)
        return;
    next.brief = YDVideoEditModel::leadingGraphemes(text, briefLimit);
    setState(std::move(next));
}

void ProductCardViewModel::closeBrief()
{
    State next = state();
    // The brief stays open during a fill, so a failed fill comes back to the text that was sent.
    if (next.phase == Phase::filling)
        return;
    next.brief.reset();
    setState(std::move(next));
}

void ProductCardViewModel::fill()
{
    State next = state();
    if (!next.canFill() || !next.brief)
        return;
    next.phase = Phase::filling;
    next.notice.reset();
    // Taken before `next` is moved into the subject. Trimming comes first, so leading spaces do
    // not use up the limit.
    const QString text = YDVideoEditModel::leadingGraphemes(next.brief->trimmed(), briefLimit);
    setState(std::move(next));
    runtime::spawnOnMain([weak = weak_from_this(), text]() -> runtime::Task<void> {
        // The task holds the model weakly until it starts, then strongly across the wait, so the
        // model outlives the reply. This needs the model to be owned by a shared_ptr; otherwise
        // lock() gives null and the phase stays at filling.
        const auto self = weak.lock();
        if (!self)
            co_return;
        const auto outcome = co_await RUZadedaDUR::attempt(self->api_->fill(text));
        if (const auto* failure = std::get_if<APIFailure>(&outcome))
            self->failFill(*failure);
        else
            self->finishFill(std::get<ScriptFill>(outcome));
    });
}

void ProductCardViewModel::finishFill(const ScriptFill& fill)
{
    State next = state();
    next.phase = Phase::editing;
    // Sends a copy, because `next` is edited further and sent again below.
    setState(next);
    if (fill.outcome != ScriptFill::Outcome::proposed || fill.proposals.empty()) {
        // The brief is left open here, so the user can change the text and try again.
        next.notice = ScriptsNotice::nothingToFill();
        setState(std::move(next));
        return;
    }
    const ProductCardState card = next.card.applyProposals(fill.proposals);
    for (const auto& proposal : fill.proposals) {
        const auto field = card.fields.find(proposal.fieldKey);
        if (field == card.fields.end())
            continue;
        const ScriptFieldOrigin& origin = field->second.origin;
        // A proposal's excerpt is kept only if the card now shows that proposal as the field's
        // origin. Where the card kept another value, the excerpt would describe text that is not
        // there.
        if (origin.kind != ScriptFieldOrigin::Kind::filled || origin.source != proposal.source)
            continue;
        if (proposal.excerpt)
            excerpts_.insert_or_assign(proposal.fieldKey, *proposal.excerpt);
        else
            excerpts_.erase(proposal.fieldKey);
    }
    next.card = card;
    next.brief.reset();
    for (const auto& field : next.moreFields())
        if (const auto state = card.fields.find(field.key); state != card.fields.end() && state->second.value)
            next.showsMore = true;
    setState(std::move(next));
}

void ProductCardViewModel::failFill(const APIFailure& failure)
{
    State next = state();
    next.phase = Phase::editing;
    next.notice = failure.knownCode() == APIFailure::Code::promptBlocked ? ScriptsNotice::briefBlocked()
                                                                         : ScriptsNotice::other(describe(failure));
    setState(std::move(next));
}

void ProductCardViewModel::save()
{
    State next = state();
    // The same test as canSave(), repeated because save() can be called without the button.
    if (next.phase != Phase::editing || !next.missingRequired().empty())
        return;
    next.phase = Phase::saving;
    next.notice.reset();
    setState(std::move(next));
    // Revision 0 stands for having had no product when the model was made.
    const std::int64_t revision = product_ ? product_->revision : 0;
    runtime::spawnOnMain([weak = weak_from_this(), revision]() -> runtime::Task<void> {
        const auto self = weak.lock();
        if (!self)
            co_return;
        co_await self->sendProduct(revision, false);
    });
}

runtime::Task<void> ProductCardViewModel::sendProduct(std::int64_t revision, bool retried)
{
    // Read on each attempt, so a retry sends the card as it is by then.
    const ProductCardState card = state().card;
    const ScriptFieldOrigins origins = card.origins();
    std::map<QString, QString> excerpts;
    for (const auto& [key, excerpt] : excerpts_)
        if (const auto origin = origins.find(key);
            origin != origins.end() && origin->second.kind == ScriptFieldOrigin::Kind::filled)
            excerpts.emplace(key, excerpt);
    const auto outcome = co_await RUZadedaDUR::attempt(api_->saveProduct(card.values(), origins, excerpts, revision));
    if (const auto* saved = std::get_if<ProductContext>(&outcome)) {
        State next = state();
        // Back to editing before onSaved_ runs, so a close() made from the callback is not
        // ignored.
        next.phase = Phase::editing;
        setState(std::move(next));
        if (onSaved_)
            onSaved_(*saved);
        co_return;
    }
    const APIFailure failure = std::get<APIFailure>(outcome);
    // On a conflict the current revision is read and the same card is sent once more: if 4 was
    // refused and the service now has 5, the retry sends 5. `retried` stops a further round, so a
    // second conflict ends as a notice.
    if (failure.knownCode() == APIFailure::Code::productChanged && !retried) {
        const auto context = co_await RUZadedaDUR::attempt(api_->context());
        if (const auto* current = std::get_if<ScriptsContext>(&context)) {
            co_await sendProduct(current->product ? current->product->revision : 0, true);
            co_return;
        }
    }
    // A conflict whose read failed shows the conflict, not the read.
    State next = state();
    next.phase = Phase::editing;
    next.notice = ScriptsNotice::other(describe(failure));
    setState(std::move(next));
}

void ProductCardViewModel::close()
{
    // Leaving is refused only during a save; a running fill does not block it.
    if (state().phase == Phase::saving)
        return;
    if (onClose_)
        onClose_();
}

} // namespace YDScripts
