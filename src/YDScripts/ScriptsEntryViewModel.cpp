/*
 * Works out which product card fields still stand between a creator and a written script, and
 * drives the entry card from one published state. The free functions at the top compute needed
 * keys from the card, the frameworks, the picks and the product's values; the state's queries wrap
 * them, and write() uses the result to pick its next step. Methods that change the state copy it,
 * alter the copy and send it back whole, so a copy taken before another change must not be sent
 * after it. Answers from the router's screens come back through handlers that lock a weak pointer,
 * then read the state afresh.
 */
#include "YDScripts/ScriptsEntryViewModel.h"

#include "RUZadedaDUR/APIAttempt.h"

#include <QSet>

#include <algorithm>

namespace YDScripts {

using RUZadedaDUR::APIFailure;

namespace {

bool filledIn(const ScriptFieldValues& values, const QString& key)
{
    const auto it = values.find(key);
    return it != values.end() && isFilled(it->second);
}

// Returns a pointer into the given vector, valid only while that vector is neither changed nor
// destroyed; null when no framework has the key. With duplicate keys the first one wins.
const ScriptFrameworkDefinition* firstWithKey(const std::vector<ScriptFrameworkDefinition>& frameworks,
                                              const QString& key)
{
    const auto it = std::find_if(frameworks.begin(), frameworks.end(),
                                 [&](const ScriptFrameworkDefinition& framework) { return framework.key == key; });
    return it == frameworks.end() ? nullptr : &*it;
}

// The needed keys as a set; neededFieldKeys and neededFields put them in card order.
QSet<QString> neededKeySet(const ProductCardDefinition& card, const std::vector<ScriptFrameworkDefinition>& frameworks,
                           const std::vector<ScriptFrameworkPick>& chosen, const ScriptFieldValues& values)
{
    QSet<QString> allKeys;
    QSet<QString> needed;
    for (const auto& field : card.fields) {
        allKeys.insert(field.key);
        if (field.required)
            needed.insert(field.key);
    }
    // With picks, the product's values play no part: every need of every picked framework counts,
    // less what that pick's own extras fill. A pick whose key no framework has adds nothing.
    if (!chosen.empty()) {
        for (const auto& pick : chosen) {
            const ScriptFrameworkDefinition* framework = firstWithKey(frameworks, pick.key);
            if (!framework)
                continue;
            // A need that is not a card field is skipped here, since the product card could not
            // collect it. In the branch without picks such a need rules out the whole framework
            // instead.
            for (const auto& key : framework->fit.needs)
                if (allKeys.contains(key) && !(pick.extras && filledIn(*pick.extras, key)))
                    needed.insert(key);
        }
        return needed;
    }
    std::vector<QSet<QString>> needSets;
    for (const auto& framework : frameworks) {
        // No pick exists here to carry extras, so a framework that requires some cannot be
        // satisfied from the product card and is left out of the comparison.
        if (std::any_of(framework.extras.begin(), framework.extras.end(),
                        [](const ScriptField& field) { return field.required; }))
            continue;
        const QSet<QString> needs(framework.fit.needs.begin(), framework.fit.needs.end());
        if (std::all_of(needs.begin(), needs.end(), [&](const QString& key) { return allKeys.contains(key); }))
            needSets.push_back(needs);
    }
    // Both front() below and the dereference of `smallest` at the end rely on at least one set
    // being present.
    if (needSets.empty())
        return needed;
    QSet<QString> common = needSets.front();
    for (const auto& needs : needSets)
        common.intersect(needs);
    // Finds the framework closest to complete. Say A needs name, price and audience, B needs name
    // and offer, and only price is filled: name is common, A's rest is audience, B's rest is
    // offer. Both have size 1, and the strict comparison keeps A, so name and audience are added
    // to the required fields. Once offer is filled instead of audience, B's rest is empty and only
    // name is added.
    std::optional<QSet<QString>> smallest;
    for (const auto& needs : needSets) {
        QSet<QString> rest;
        for (const auto& key : needs)
            if (!filledIn(values, key) && !common.contains(key))
                rest.insert(key);
        if (!smallest || rest.size() < smallest->size())
            smallest = std::move(rest);
    }
    // Common keys go in even when filled, while the rest holds unfilled keys only; neededFields
    // drops the filled ones afterwards.
    needed.unite(common);
    needed.unite(*smallest);
    return needed;
}

} // namespace

QStringList neededFieldKeys(const ProductCardDefinition& card, const std::vector<ScriptFrameworkDefinition>& frameworks,
                            const std::vector<ScriptFrameworkPick>& chosen, const ScriptFieldValues& values)
{
    const QSet<QString> needed = neededKeySet(card, frameworks, chosen, values);
    QStringList keys;
    // A QSet has no dependable order, so walking the card's fields is what gives the result its
    // order.
    for (const auto& field : card.fields)
        if (needed.contains(field.key))
            keys.push_back(field.key);
    return keys;
}

std::vector<ScriptField> neededFields(const ProductCardDefinition& card,
                                      const std::vector<ScriptFrameworkDefinition>& frameworks,
                                      const std::vector<ScriptFrameworkPick>& chosen, const ScriptFieldValues& values)
{
    const QSet<QString> needed = neededKeySet(card, frameworks, chosen, values);
    std::vector<ScriptField> fields;
    for (const auto& field : card.fields)
        if (needed.contains(field.key) && !filledIn(values, field.key))
            fields.push_back(field);
    return fields;
}

// MARK: State

QStringList ScriptsEntryViewModel::State::neededKeys() const
{
    if (!card)
        return {};
    return neededFieldKeys(*card, frameworks, chosen, product ? product->values : ScriptFieldValues{});
}

std::vector<ScriptField> ScriptsEntryViewModel::State::missingFields() const
{
    if (!card)
        return {};
    return neededFields(*card, frameworks, chosen, product ? product->values : ScriptFieldValues{});
}

bool ScriptsEntryViewModel::State::isProductComplete() const
{
    // The card and product checks are needed because missingFields() is also empty without a card,
    // and a card with nothing needed would otherwise count as complete before any product exists.
    return card && product && missingFields().empty();
}

std::optional<QUuid> ScriptsEntryViewModel::State::usedScriptId() const
{
    return lastUsedScriptId(ScriptSetSummary::readyScripts(sets));
}

int ScriptsEntryViewModel::State::moreSavedCount() const
{
    const auto ready = ScriptSetSummary::readyScripts(sets);
    const auto used = lastUsedScriptId(ready);
    // Compares an id with an optional one: when no script was used, the optional is empty, every
    // id differs from it and all ready scripts are counted.
    return static_cast<int>(std::count_if(ready.begin(), ready.end(),
                                          [&](const ScriptSummary& script) { return script.id != used; }));
}

// MARK: The model

ScriptsEntryViewModel::ScriptsEntryViewModel(std::optional<QString> brand, std::shared_ptr<ScriptsAPI> api,
                                             std::shared_ptr<ScriptsPreferences> preferences,
                                             DescribeFailure describeFailure, std::shared_ptr<ScriptsRouting> router)
    : api(std::move(api))
    , preferences(std::move(preferences))
    , describeFailure(std::move(describeFailure))
    , router(std::move(router))
{
    State first;
    first.brand = std::move(brand);
    state_.send(std::move(first));
}

ScriptCount ScriptsEntryViewModel::rememberedCount() const
{
    const auto remembered = preferences ? preferences->scriptCount() : std::nullopt;
    return remembered.value_or(ScriptCount::three);
}

void ScriptsEntryViewModel::start()
{
    // The flag is set and its old value tested in one step, so a second call neither resets a
    // count chosen since nor starts another request.
    if (std::exchange(started_, true))
        return;
    State next = state();
    next.count = rememberedCount();
    setState(std::move(next));
    load();
}

void ScriptsEntryViewModel::load()
{
    if (loading_)
        loading_->cancel();
    loading_ = runtime::spawnOnMain([weak = weak_from_this()]() -> runtime::Task<void> {
        // Once locked, `self` keeps the model alive across the await. If the model is already
        // gone, the task ends without a request.
        const auto self = weak.lock();
        if (!self || !self->api)
            co_return;
        const auto outcome = co_await RUZadedaDUR::attempt(self->api->context());
        if (runtime::isCancelled())
            co_return;
        if (const auto* failure = std::get_if<APIFailure>(&outcome)) {
            State next = self->state();
            // This refusal replaces even a ready state. Other failures show only while nothing has
            // loaded; after that the earlier context stays on screen unchanged.
            if (failure->knownCode() == APIFailure::Code::scriptsNotConfigured)
                next.load = Load::unavailable();
            else if (next.load.kind != Load::Kind::ready)
                next.load = Load::failed(
                    ScriptsNotice::other(self->describeFailure ? self->describeFailure(*failure) : QString()));
            else
                co_return;
            self->setState(std::move(next));
            co_return;
        }
        const auto& context = std::get<ScriptsContext>(outcome);
        // Read after the await, so a count or framework choice made while the request ran is
        // carried over.
        State next = self->state();
        next.card = context.productCard;
        next.product = context.product;
        next.profile = context.profile;
        next.profileAsked = context.profileAsked;
        next.frameworks = context.frameworks;
        next.sets = context.sets;
        // Sent before the picks are checked because setChosen starts from the current state and
        // would otherwise bring back the old context.
        self->setState(next);
        std::vector<ScriptFrameworkPick> kept;
        for (const auto& pick : next.chosen)
            if (firstWithKey(next.frameworks, pick.key))
                kept.push_back(pick);
        // Picks whose framework has gone are dropped: three picks with one gone leave two and a
        // count of two. When nothing was dropped the call is skipped, so the current count stays.
        if (kept.size() != next.chosen.size())
            self->setChosen(std::move(kept));
        // Read again because setChosen may have changed the picks and count; sending the older
        // copy would undo that. On a first load, ready is thus published only after the picks
        // match the frameworks.
        next = self->state();
        next.load = Load::ready();
        self->setState(std::move(next));
    });
}

void ScriptsEntryViewModel::write()
{
    const State current = state();
    switch (current.load.kind) {
    // Only retries the load; the creator has to ask again to go on to writing.
    case Load::Kind::failed:
        load();
        return;
    case Load::Kind::loading:
    case Load::Kind::unavailable:
        return;
    case Load::Kind::ready:
        break;
    }
    if (!current.card || !router)
        return;
    const std::weak_ptr<ScriptsEntryViewModel> weak = weak_from_this();
    if (!current.isProductComplete()) {
        router->showProductCard(*current.card, current.product, current.neededKeys(), [weak](ProductContext saved) {
            if (const auto self = weak.lock()) {
                State next = self->state();
                next.product = std::move(saved);
                self->setState(std::move(next));
                // Runs the decision again on the updated state: a product still lacking a needed
                // field opens the card again, otherwise the next step follows.
                self->write();
            }
        });
        return;
    }
    if (!current.profileAsked) {
        router->showAboutYou(current.profile, [weak](CreatorProfile saved) {
            if (const auto self = weak.lock()) {
                State next = self->state();
                next.profile = std::move(saved);
                // Set locally, without a reload, so that the repeated write() does not open this
                // sheet again.
                next.profileAsked = true;
                self->setState(std::move(next));
                self->write();
            }
        });
        return;
    }
    ScriptsOpening opening;
    // Each pass that gets here makes a new set id. setChosen takes the count from the number of
    // picks and setCount empties them, so two picks go out with a count of two.
    opening.start = ScriptsOpening::Start::write(
        QUuid::createUuid(), current.count,
        current.chosen.empty() ? std::nullopt : std::optional<std::vector<ScriptFrameworkPick>>(current.chosen));
    opening.saved = ScriptSetSummary::readyScripts(current.sets);
    router->showDeck(std::move(opening), [weak](ScriptsDeckEvent event) {
        if (const auto self = weak.lock())
            self->deckReported(event);
    });
}

void ScriptsEntryViewModel::editProduct()
{
    openProduct({});
}

void ScriptsEntryViewModel::editNeeds()
{
    openProduct(state().neededKeys());
}

// Unlike the product card opened by write(), saving here only stores the product and does not
// carry on to writing.
void ScriptsEntryViewModel::openProduct(const QStringList& required)
{
    const State current = state();
    if (!current.card || !router)
        return;
    router->showProductCard(*current.card, current.product, required,
                            [weak = weak_from_this()](ProductContext saved) {
                                if (const auto self = weak.lock()) {
                                    State next = self->state();
                                    next.product = std::move(saved);
                                    self->setState(std::move(next));
                                }
                            });
}

void ScriptsEntryViewModel::chooseFrameworks()
{
    const State current = state();
    if (current.load.kind != Load::Kind::ready || !router)
        return;
    router->showFrameworks(current.frameworks, current.chosen,
                           [weak = weak_from_this()](std::vector<ScriptFrameworkPick> picks) {
                               if (const auto self = weak.lock())
                                   self->setChosen(std::move(picks));
                           });
}

void ScriptsEntryViewModel::showSaved()
{
    if (!router)
        return;
    router->showSavedScripts([weak = weak_from_this()](ScriptsDeckEvent event) {
        if (const auto self = weak.lock())
            self->deckReported(event);
    });
}

void ScriptsEntryViewModel::setCount(ScriptCount count)
{
    State next = state();
    next.count = count;
    // A count set by hand need not match the number of picks, so the picks go.
    next.chosen.clear();
    setState(std::move(next));
    if (preferences)
        preferences->setScriptCount(count);
}

void ScriptsEntryViewModel::setChosen(std::vector<ScriptFrameworkPick> picks)
{
    State next = state();
    // The size is read before `picks` is moved from. Two picks give a count of two without
    // touching the preferences, so clearing them later restores the count setCount last stored, or
    // three if there is none.
    if (const auto count = scriptCountOf(static_cast<std::int64_t>(picks.size()))) {
        next.chosen = std::move(picks);
        next.count = *count;
    } else {
        next.chosen.clear();
        next.count = rememberedCount();
    }
    setState(std::move(next));
}

void ScriptsEntryViewModel::deckReported(const ScriptsDeckEvent& event)
{
    switch (event.kind) {
    case ScriptsDeckEvent::Kind::used:
    case ScriptsDeckEvent::Kind::changed:
        // The state keeps its present sets until the answer arrives, and a load already running is
        // cancelled in favour of this one.
        load();
        return;
    case ScriptsDeckEvent::Kind::editProduct:
        openProduct(state().neededKeys());
        return;
    }
}

} // namespace YDScripts
