#pragma once
// AutoEditWords: what the auto-edit sheet shows, as pure functions of the auto-edit
// model's state: the start button's offer, the summary line, the "All takes" detail, and
// the rows of the sheet's reference group and options group. The button titles with a
// take or clip count, which the screens that open the sheet show, are in
// common/AutoEditButtonWords.h.
//
//   button->setTitle(AutoEditWords::offer(state).title);
//   options->setRows(AutoEditWords::optionRows(state, model, hasOverlays(overlays), openOverlays));
//
// Main thread only. Row closures call the model on the main thread and hold it strongly;
// the open actions passed in decide for themselves what they hold.

#include "Pellora/autoedit/ReferenceLibrary.h"
#include "Pellora/common/AutoEditButtonWords.h"
#include "PelloraCore/footage/OverlaysState.h"
#include "PelloraUI/rows/PelloraRow.h"
#include "YDAutoEdits/models/AutoEditViewModel.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Pellora {

// The user has overlays, or the list has not settled yet (unknown counts as having some).
bool hasOverlays(const PelloraCore::OverlaysState& state);

// The reference slice of the auto-edit state: the sheet redraws its reference group only
// when this changes.
struct ReferenceCard {
    std::optional<YDAutoEdits::AutoEditReference> reference;
    std::vector<PelloraCore::ReferencePart> parts;
    bool isWorking = false;

    static ReferenceCard of(const YDAutoEdits::AutoEditViewModel::State& state)
    {
        return {state.reference, state.referenceParts, state.isWorking};
    }
    bool operator==(const ReferenceCard&) const = default;
};

namespace AutoEditWords {

using State = YDAutoEdits::AutoEditViewModel::State;
using Model = std::shared_ptr<YDAutoEdits::AutoEditViewModel>;

struct Offer {
    enum class Action { make };

    QString title;
    std::optional<QString> line;
    bool isWaiting = false;
    bool isEnabled = true;
    Action action = Action::make;

    bool operator==(const Offer&) const = default;
};

// "3 takes", with " · 2:05" when every duration is known and the total is above 0.
QString summary(const State& state);
// "All takes…" until counted, "No takes", "All 7 takes" or "All 7 takes, 2 new".
QString allTakesDetail(const std::optional<YDAutoEdits::RecutChoice>& recut);
// The title and detail of a reference part's row.
std::pair<QString, QString> partWords(PelloraCore::ReferencePart part);

PelloraUI::PelloraRow referenceRow(const State& state, const std::optional<ReferenceItem>& item,
                                   const std::optional<QImage>& poster, std::function<void()> openReferences,
                                   const Model& model);
// One toggle row per part the chosen reference can copy, in its order.
std::vector<PelloraUI::PelloraRow> partRows(const State& state, const Model& model, bool hasOverlays);
// The six option rows.
std::vector<PelloraUI::PelloraRow> optionRows(const State& state, const Model& model, bool hasOverlays,
                                              std::function<void()> openOverlays);
PelloraUI::PelloraRow overlaysFirstRow(std::function<void()> openOverlays);
// The punch-in row while the reference's pacing is followed: on, fixed, "Follows your video".
PelloraUI::PelloraRow followingVideo(PelloraUI::PelloraRow row, bool followsPacing);
Offer offer(const State& state);

} // namespace AutoEditWords

} // namespace Pellora
