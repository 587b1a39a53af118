#pragma once
// The model behind the about-you sheet: the creator picks an age band and a gender
// (either may stay unpicked), saves them, or skips the question. Only the offered
// choices are ever picked: a profile opened with a band or gender that is not offered
// starts with that choice empty, and a later save sends the profile without it.
//
//   auto model = std::make_shared<AboutYouViewModel>(AboutYouViewModel::Dependencies{
//       .profile = context.profile, .purpose = AboutYouViewModel::Purpose::firstWrite,
//       .saving = profiles, .describeFailure = describe, .onSaved = saved, .onClose = closed});
//   model->pickAgeBand(ScriptAgeBand::_2225);
//   model->save(model->state().ageBand, model->state().gender);
//
// Main thread only; made with std::make_shared. At most one save runs: another save (or
// a skip that saves) while one runs is ignored. A save holds the model weakly until it
// starts and strongly until it ends, so a sheet closed meanwhile still hears onSaved;
// none is cancelled. A failed save keeps the choices and shows the failure's text.

#include "RUZadedaDUR/APIFailure.h"
#include "YDScripts/ScriptsNotice.h"
#include "YDScripts/ScriptsServices.h"
#include "YDScripts/model/ScriptsContext.h"
#include "platform/runtime/Subject.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace YDScripts {

class AboutYouViewModel final : public std::enable_shared_from_this<AboutYouViewModel> {
public:
    // Why the sheet opened: on the way to writing scripts (what the scripts router
    // uses), or from the settings. They differ only in what `skip` does.
    enum class Purpose { firstWrite, settings };

    struct State {
        Purpose purpose = Purpose::firstWrite;
        std::optional<ScriptAgeBand> ageBand;
        std::optional<ScriptGender> gender;
        bool isSaving = false;
        // Only `other`, for a failed save.
        std::optional<ScriptsNotice> notice;

        bool operator==(const State&) const = default;
    };

    struct Dependencies {
        std::optional<CreatorProfile> profile;
        Purpose purpose = Purpose::firstWrite;
        std::shared_ptr<ScriptProfileSaving> saving;
        std::function<QString(const RUZadedaDUR::APIFailure&)> describeFailure;
        // Once a save succeeds, with the profile as the service stored it.
        std::function<void(CreatorProfile)> onSaved;
        // The sheet is to close without saving.
        std::function<void()> onClose;
    };

    explicit AboutYouViewModel(Dependencies dependencies);

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }

    // Picks the band, or clears it when it is the picked one. Also while saving.
    void pickAgeBand(ScriptAgeBand band);
    void pickGender(ScriptGender gender);
    // Saves the profile of these (the screen passes the state's choices).
    void save(std::optional<ScriptAgeBand> ageBand, std::optional<ScriptGender> gender);
    // First write: saves the empty profile, whatever is picked. Settings: onClose, unless
    // a save runs.
    void skip();

private:
    void setState(State state) { state_.send(std::move(state)); }
    void send(CreatorProfile profile);

    runtime::CurrentValueSubject<State> state_{State{}};
    const std::shared_ptr<ScriptProfileSaving> saving_;
    const std::function<QString(const RUZadedaDUR::APIFailure&)> describeFailure_;
    const std::function<void(CreatorProfile)> onSaved_;
    const std::function<void()> onClose_;
};

} // namespace YDScripts
