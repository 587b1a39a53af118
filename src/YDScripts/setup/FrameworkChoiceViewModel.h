#pragma once
// The model behind the framework choice sheet: the creator ticks up to three of the
// offered frameworks and fills the extra fields a ticked one asks for, or ticks none and
// leaves the choice to the service ("Pick for Me"). It decides what may be ticked and
// when the choice is complete, and reports the picks through onDone.
//
//   auto model = std::make_shared<FrameworkChoiceViewModel>(context.frameworks, chosen, onDone);
//   model->toggle(QStringLiteral("pas"));
//   model->setExtra(ScriptFieldValue(QStringLiteral("Dry skin")), QStringLiteral("pain"), QStringLiteral("pas"));
//   model->done();   // onDone({{"pas", {{"pain", "Dry skin"}}}})
//
// Main thread only; nothing is asynchronous and nothing fails: a 4th tick, a tick of a
// key no framework has, and `done` while a ticked framework's required extra field has
// no usable value are ignored. Values typed for a framework stay when it is unticked.

#include "YDScripts/model/ScriptFieldValue.h"
#include "YDScripts/model/ScriptFrameworkDefinition.h"
#include "YDScripts/model/ScriptsContext.h"
#include "platform/runtime/Subject.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace YDScripts {

class FrameworkChoiceViewModel final {
public:
    // The most frameworks `toggle` ticks.
    static constexpr int tickLimit = 3;

    struct State {
        // As the caller gave them; fixed.
        std::vector<ScriptFrameworkDefinition> frameworks;
        // Framework keys in the order they were ticked; none ticked is "Pick for Me".
        QStringList ticked;
        // Extra values by framework key, then field key; never an empty text or list.
        std::map<QString, ScriptFieldValues> extras;

        // Nothing ticked, or every ticked key names an offered framework whose required
        // extra fields hold a value that trims to something.
        bool isComplete() const;
        // One pick per ticked framework, in ticking order: its values trimmed, those that
        // trim to nothing and those of fields it does not declare dropped; no extras at
        // all when none remain.
        std::vector<ScriptFrameworkPick> picks() const;

        bool operator==(const State&) const = default;
    };

    // Of `chosen`, the picks of offered frameworks are ticked in their order, with their
    // extras (the limit is not applied here).
    FrameworkChoiceViewModel(std::vector<ScriptFrameworkDefinition> frameworks, std::vector<ScriptFrameworkPick> chosen,
                             std::function<void(std::vector<ScriptFrameworkPick>)> onDone);

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }

    // Unticks a ticked framework, or ticks an offered one while fewer than 3 are ticked.
    void toggle(const QString& frameworkKey);
    // Unticks every framework; their values stay.
    void pickForMe();
    // Stores the value, or removes the field's value for none, an empty text or an empty
    // list (untrimmed: a text of spaces is stored).
    void setExtra(std::optional<ScriptFieldValue> value, const QString& fieldKey, const QString& frameworkKey);
    // When complete: onDone with the picks (again on each call).
    void done();

private:
    void setState(State state) { state_.send(std::move(state)); }

    runtime::CurrentValueSubject<State> state_{State{}};
    const std::function<void(std::vector<ScriptFrameworkPick>)> onDone_;
};

} // namespace YDScripts
