#pragma once
// YourInfoViewModel: the "Your Info" page's model. Reads the account's traits once (again
// on Try Again), shows their age band and gender, and saves each pick at once as the
// creator profile scripts are written for, through one loop that sends the newest
// shown profile until the service's answer equals it. A different answer wins without
// a word; a failure puts the rows back to the last stored profile and sends its text
// on `notices`.
//
//   auto model = std::make_shared<YourInfoViewModel>(account, profiles);
//   model->load();
//   model->choose({.ageBand = ScriptAgeBand::_2530, .gender = model->state().profile.gender});
//
// Main thread only. The read holds the model weakly; a running save loop holds it.

#include "PelloraCore/account/AccountAPI.h"
#include "PelloraCore/account/ScriptProfileSaving.h"
#include "platform/runtime/Subject.h"

#include <memory>
#include <variant>

namespace Pellora {

class YourInfoViewModel : public std::enable_shared_from_this<YourInfoViewModel> {
public:
    struct Read {
        enum class Kind { loading, loaded, failed };
        Kind kind = Kind::loading;
        QString failure; // failed only
        bool operator==(const Read&) const = default;
    };

    struct State {
        Read read;
        PelloraCore::CreatorProfile profile;
        bool operator==(const State&) const = default;
    };

    YourInfoViewModel(std::shared_ptr<PelloraCore::AccountAPIProtocol> account,
                      std::shared_ptr<PelloraCore::ScriptProfileSaving> profiles);

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }
    runtime::Publisher<QString> notices() const { return notices_.publisher(); }

    void load();
    void choose(PelloraCore::CreatorProfile profile);

    // The traits' two values as a profile, by their raw words.
    static PelloraCore::CreatorProfile profileOf(const PelloraAPIContract::Components::Schemas::AccountTraits& traits);

private:
    void set(const std::function<void(State&)>& change);
    static runtime::Task<void> saveLoop(std::shared_ptr<YourInfoViewModel> self);

    std::shared_ptr<PelloraCore::AccountAPIProtocol> account_;
    std::shared_ptr<PelloraCore::ScriptProfileSaving> profiles_;
    runtime::CurrentValueSubject<State> state_{State{}};
    runtime::PassthroughSubject<QString> notices_;
    PelloraCore::CreatorProfile kept_;
    bool reading_ = false;
    bool saving_ = false;
};

} // namespace Pellora
