#pragma once
// The model of a video's scripts entry: the card with which a creator who has no script
// for the video yet gets scripts written. It loads the video's scripts context (product
// card, product, creator profile, frameworks, earlier sets), keeps the two choices made
// on the card (how many scripts, which frameworks), and decides what the write action
// does next: the product card while the product is missing or lacks a needed field, then
// the about-you sheet while the creator was never asked, and only then the script deck,
// writing a new set under a fresh id. It also opens the framework choice, the product
// card and the saved scripts on request, and reloads when a deck reports a use or a
// change.
//
//   auto entry = std::make_shared<ScriptsEntryViewModel>(std::nullopt, api, preferences, describe, router);
//   entry->start();   // the remembered count, then the context
//   bind(entry->statePublisher(), [](const ScriptsEntryViewModel::State& state) { ... });
//   entry->write();
//
// Main thread only; made with std::make_shared. One context request runs at a time: a
// new load cancels the one before, and a cancelled request's answer is dropped. A
// request holds the model weakly until it runs and then until it ends; so does every
// handler handed to the router. Only the script count is remembered across launches
// (ScriptsPreferences); the rest lives as long as the model.

#include "RUZadedaDUR/APIFailure.h"
#include "YDScripts/ScriptsAPI.h"
#include "YDScripts/ScriptsDeckEvent.h"
#include "YDScripts/ScriptsNotice.h"
#include "YDScripts/ScriptsRouting.h"
#include "YDScripts/ScriptsServices.h"
#include "YDScripts/model/ProductCardDefinition.h"
#include "YDScripts/model/ProductContext.h"
#include "YDScripts/model/ScriptField.h"
#include "YDScripts/model/ScriptFrameworkDefinition.h"
#include "YDScripts/model/ScriptSet.h"
#include "YDScripts/model/ScriptsContext.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace YDScripts {

// The card fields writing needs: the card's required fields, plus what the chosen
// frameworks need (each pick's framework's `fit.needs` that are card fields and that
// the pick's own extras do not fill), or, with no framework chosen, what the frameworks
// without required extra fields need in common plus the smallest set of the rest still
// unfilled (the first of equal size). Keys in card order, filled or not.
QStringList neededFieldKeys(const ProductCardDefinition& card, const std::vector<ScriptFrameworkDefinition>& frameworks,
                            const std::vector<ScriptFrameworkPick>& chosen, const ScriptFieldValues& values);
// The needed fields, in card order, whose product value is not filled.
std::vector<ScriptField> neededFields(const ProductCardDefinition& card,
                                      const std::vector<ScriptFrameworkDefinition>& frameworks,
                                      const std::vector<ScriptFrameworkPick>& chosen, const ScriptFieldValues& values);

class ScriptsEntryViewModel final : public std::enable_shared_from_this<ScriptsEntryViewModel> {
public:
    struct Load {
        enum class Kind {
            failed,      // loading failed before anything loaded (the notice says why)
            loading,     // the first answer has not come
            ready,       // the context came at least once
            unavailable, // the service refused with "scripts_not_configured": no card
        };
        Kind kind = Kind::loading;
        std::optional<ScriptsNotice> notice; // failed: `other` with the failure's text

        static Load failed(ScriptsNotice notice) { return {Kind::failed, std::move(notice)}; }
        static Load loading() { return {}; }
        static Load ready() { return {Kind::ready, {}}; }
        static Load unavailable() { return {Kind::unavailable, {}}; }
        bool operator==(const Load&) const = default;
    };

    struct State {
        Load load;
        // The brand the scripts are for, fixed; the video screen passes none.
        std::optional<QString> brand;
        std::optional<ProductCardDefinition> card;
        std::optional<ProductContext> product;
        std::optional<CreatorProfile> profile;
        bool profileAsked = false;
        std::vector<ScriptFrameworkDefinition> frameworks; // in the service's order
        std::vector<ScriptSetSummary> sets;
        ScriptCount count = ScriptCount::three;
        // One to three; empty lets the service choose.
        std::vector<ScriptFrameworkPick> chosen;

        // neededFieldKeys over the card, frameworks, chosen and the product's values;
        // empty without a card.
        QStringList neededKeys() const;
        // neededFields over the same; empty without a card.
        std::vector<ScriptField> missingFields() const;
        // A card and a product, with no needed field missing.
        bool isProductComplete() const;
        // The ready script of the sets used most recently; none when none was used.
        std::optional<QUuid> usedScriptId() const;
        // The ready scripts of the sets besides the one used most recently.
        int moreSavedCount() const;

        bool operator==(const State&) const = default;
    };

    using DescribeFailure = std::function<QString(const RUZadedaDUR::APIFailure&)>;

    ScriptsEntryViewModel(std::optional<QString> brand, std::shared_ptr<ScriptsAPI> api,
                          std::shared_ptr<ScriptsPreferences> preferences, DescribeFailure describeFailure,
                          std::shared_ptr<ScriptsRouting> router);

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }

    // Once: the remembered count (three when none), then `load`.
    void start();
    // Asks for the context; the load state keeps its value until the answer. The retry.
    void load();
    // The card's main action: retry after a failure, else the next missing step.
    void write();
    // The product card with no extra required fields (the video's product row).
    void editProduct();
    // The product card with the needed fields required (the card's needs line).
    void editNeeds();
    // With a card: the product card, marking `required`; a saved product is kept.
    void openProduct(const QStringList& required);
    // When ready: the framework choice; its picks go to `setChosen`.
    void chooseFrameworks();
    // The saved scripts list; what its decks report goes to `deckReported`.
    void showSaved();
    // Drops the framework choice and remembers the count.
    void setCount(ScriptCount count);
    // One to three picks set the count by their number (not remembered); none (or more
    // than three) clears the choice and brings back the remembered count.
    void setChosen(std::vector<ScriptFrameworkPick> picks);
    // `used` and `changed` reload; `editProduct` opens the product card with the needed
    // fields required.
    void deckReported(const ScriptsDeckEvent& event);

    const std::shared_ptr<ScriptsAPI> api;
    const std::shared_ptr<ScriptsPreferences> preferences;
    const DescribeFailure describeFailure;
    const std::shared_ptr<ScriptsRouting> router;

private:
    void setState(State state) { state_.send(std::move(state)); }
    ScriptCount rememberedCount() const;

    runtime::CurrentValueSubject<State> state_{State{}};
    bool started_ = false;
    std::optional<runtime::TaskHandle<void>> loading_;
};

} // namespace YDScripts
