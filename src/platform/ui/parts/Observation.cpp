#include "platform/ui/parts/Observation.h"

#include <map>
#include <vector>

namespace ui {

namespace {

struct Tracker {
    std::function<void()> onChange;
    bool fired = false;
};

// The accesses recorded by the innermost withObservationTracking call.
struct Scope {
    std::vector<std::pair<std::weak_ptr<ObservationRegistrar::State>, const void*>> accesses;
};

std::vector<Scope*>& scopes()
{
    static std::vector<Scope*> stack;
    return stack;
}

} // namespace

struct ObservationRegistrar::State {
    std::map<const void*, std::vector<std::shared_ptr<Tracker>>> trackers;
};

ObservationRegistrar::ObservationRegistrar() : state_(std::make_shared<State>()) {}
ObservationRegistrar::~ObservationRegistrar() = default;

void ObservationRegistrar::access(const void* key) const
{
    if (!scopes().empty())
        scopes().back()->accesses.emplace_back(state_, key);
}

void ObservationRegistrar::willSet(const void* key) const
{
    auto found = state_->trackers.find(key);
    if (found == state_->trackers.end())
        return;
    auto waiting = std::move(found->second);
    state_->trackers.erase(found);
    for (const auto& tracker : waiting) {
        if (tracker->fired)
            continue;
        tracker->fired = true;
        auto onChange = std::move(tracker->onChange);
        if (onChange)
            onChange();
    }
}

void withObservationTracking(const std::function<void()>& apply, std::function<void()> onChange)
{
    Scope scope;
    scopes().push_back(&scope);
    struct Pop {
        ~Pop() { scopes().pop_back(); }
    } pop;
    apply();
    if (scope.accesses.empty())
        return;
    // Every registrar that saw an access holds the tracker until one of them fires it;
    // entries under the other keys then stay behind, spent, until those keys change.
    auto tracker = std::make_shared<Tracker>();
    tracker->onChange = std::move(onChange);
    for (const auto& [weakState, key] : scope.accesses) {
        if (auto state = weakState.lock())
            state->trackers[key].push_back(tracker);
    }
}

} // namespace ui
