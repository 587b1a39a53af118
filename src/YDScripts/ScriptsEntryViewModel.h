#pragma once
// The model of a video's scripts entry: it loads the video's scripts context (product
// card, product, creator profile, frameworks, saved sets) through the scripts client and
// publishes one State that the entry's card and the video's script panel draw. The
// application makes one per video screen and starts it when script writing is on.
//
//   auto entry = std::make_shared<ScriptsEntryViewModel>(std::nullopt, api, preferences, describe, router);
//   entry->start();
//   bind(entry->statePublisher(), [](const ScriptsEntryViewModel::State& state) { ... });
//
// Main thread only. The service's script operations are not in this application yet:
// until they are, `start` reads the remembered count and settles as unavailable, so a
// screen shows the video's own script alone.

#include "RUZadedaDUR/APIFailure.h"
#include "YDScripts/ScriptsServices.h"
#include "platform/runtime/Subject.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace YDScripts {

// A short message of the entry for the user.
struct ScriptsNotice {
    QString text;
    bool operator==(const ScriptsNotice&) const = default;
};

// The video's product, as the product card's fields.
struct ProductContext {
    QJsonObject fields;

    // The "name" field when it holds text.
    std::optional<QString> name() const;
    bool operator==(const ProductContext&) const = default;
};

// One script of a saved set: whether it is written, and when it was last used.
struct SavedScript {
    QString id;
    bool isReady = false;
    std::optional<QDateTime> usedAt;
    bool operator==(const SavedScript&) const = default;
};

struct ScriptSet {
    QString id;
    std::vector<SavedScript> scripts;
    bool operator==(const ScriptSet&) const = default;
};

// What the entry model asks of the feature's router.
class ScriptsRouting {
public:
    virtual ~ScriptsRouting() = default;
};

class ScriptsEntryViewModel {
public:
    struct Load {
        enum class Kind { loading, ready, unavailable, failed };
        Kind kind = Kind::loading;
        std::optional<ScriptsNotice> notice; // failed

        static Load loading() { return {}; }
        static Load ready() { return {Kind::ready, {}}; }
        static Load unavailable() { return {Kind::unavailable, {}}; }
        static Load failed(ScriptsNotice notice) { return {Kind::failed, std::move(notice)}; }
        bool operator==(const Load&) const = default;
    };

    struct State {
        Load load;
        std::optional<ProductContext> product;
        std::vector<ScriptSet> sets;
        std::optional<ScriptCount> count;

        // Ready scripts of the saved sets besides the one used last.
        int moreSavedCount() const;
        // The ready script of the saved sets used most recently; none when none was used.
        std::optional<QString> lastUsedScriptId() const;
        bool operator==(const State&) const = default;
    };

    using DescribeFailure = std::function<QString(const RUZadedaDUR::APIFailure&)>;

    ScriptsEntryViewModel(std::optional<QString> brandName, std::shared_ptr<ScriptsAPI> api,
                          std::shared_ptr<ScriptsPreferences> preferences, DescribeFailure describeFailure,
                          std::shared_ptr<ScriptsRouting> router);
    virtual ~ScriptsEntryViewModel() = default;

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }

    // Once: reads the remembered count and loads the context.
    virtual void start();
    virtual void editProduct();
    virtual void showSaved();
    virtual void write();

    const std::optional<QString> brandName;
    const std::shared_ptr<ScriptsAPI> api;
    const std::shared_ptr<ScriptsPreferences> preferences;
    const DescribeFailure describeFailure;
    const std::shared_ptr<ScriptsRouting> router;

protected:
    void setState(State state) { state_.send(std::move(state)); }

private:
    runtime::CurrentValueSubject<State> state_{State{}};
    bool started_ = false;
};

} // namespace YDScripts
