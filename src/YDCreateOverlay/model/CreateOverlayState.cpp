// The values the sheet's views derive from the create-overlay state: the current made,
// the primary action and whether it is enabled, and the one notice line.

#include "YDCreateOverlay/model/CreateOverlayViewModel.h"
#include "YDCreateOverlay/model/CreateOverlayWords.h"

#include <algorithm>

namespace YDCreateOverlay {

using Model = CreateOverlayViewModel;

// The reference points into this `Describe` when the menu is ready, so it must not be kept past
// the next change of that value.
const std::vector<OverlayModelChoice>& Model::Describe::models() const
{
    // A static list, so a loading or failed menu can also be answered by reference without
    // dangling.
    static const std::vector<OverlayModelChoice> none;
    return menu.kind() == Menu::Kind::ready ? menu.menu().models : none;
}

std::optional<OverlayModelChoice> Model::Describe::chosenModel() const
{
    if (!chosen)
        return std::nullopt;
    const auto& offered = models();
    const auto found =
        std::find_if(offered.begin(), offered.end(), [&](const OverlayModelChoice& model) { return model.key == *chosen; });
    // A key the ready menu doesn't list gives none, and so does a menu that isn't ready.
    // `isPrimaryEnabled` then keeps `create` disabled.
    if (found == offered.end())
        return std::nullopt;
    return *found;
}

// Written out so that previews compare through `samePicture`. `State`'s defaulted comparison uses
// it, so a field added to `Text` must be added here too.
bool Model::Text::operator==(const Text& other) const
{
    return card == other.card && color == other.color && samePicture(preview, other.preview);
}

std::optional<Model::Made> Model::State::made() const
{
    switch (mode) {
    case Mode::describe:
        // An open tile answers even when it has no made yet: the result is then none, not the
        // one-image picture behind it.
        if (batches && batches->detail)
            return batches->detail->made;
        return describe.phase.made();
    case Mode::photo:
        return photo.made();
    case Mode::text:
        return std::nullopt;
    }
    return std::nullopt;
}

// The order of the tests sets the priority: a running save hides everything, then a cut-out on the
// current made, then the mode's own phase. In batches, picked tiles count only while the one-image
// phase is `form`; with 3 picked the button is `savePicked(3)`, with 0 it is `create`.
Model::Primary Model::State::primary() const
{
    if (isSaving)
        return Primary::saving();
    if (const auto current = made(); current && current->isCuttingOut)
        return Primary::cutting();
    switch (mode) {
    case Mode::describe:
        switch (describe.phase.kind()) {
        case DescribePhase::Kind::creating:
            return Primary::creating();
        case DescribePhase::Kind::opening:
            return Primary::opening();
        case DescribePhase::Kind::result:
            return Primary::save();
        case DescribePhase::Kind::form:
            break;
        }
        if (!batches)
            return Primary::create();
        if (batches->isSaving)
            return Primary::saving();
        if (const auto picked = batches->pickedTiles().size(); picked > 0)
            return Primary::savePicked(int(picked));
        return Primary::create();
    case Mode::photo:
        switch (photo.kind()) {
        case PhotoPhase::Kind::empty:
        case PhotoPhase::Kind::unreadable:
            return Primary::choosePhoto();
        case PhotoPhase::Kind::cutting:
            return Primary::cutting();
        case PhotoPhase::Kind::result:
            return Primary::save();
        }
        break;
    case Mode::text:
        return Primary::save();
    }
    return Primary::save();
}

bool Model::State::isPrimaryEnabled() const
{
    const Primary current = primary();
    if (current.isBusy())
        return false;
    switch (current.kind()) {
    case Primary::Kind::savePicked:
        return true;
    case Primary::Kind::create:
        // Batches need this as well: a model must be chosen in the describe part, and words of
        // spaces alone don't count.
        return describe.chosenModel().has_value() && !describe.words.trimmed().isEmpty();
    default:
        break;
    }
    if (mode == Mode::text)
        return text.preview.has_value() && !text.card.isBlank();
    return true;
}

// A failed save wins over the mode's own notices. While describing, the batch notice comes before
// the one-image notice, and both stay hidden unless the phase is `form`.
std::optional<Model::ShownNotice> Model::State::shownNotice() const
{
    if (saveNotice)
        return ShownNotice{CreateOverlayWords::notice(*saveNotice), true};
    if (mode == Mode::describe && describe.phase.kind() == DescribePhase::Kind::form) {
        std::optional<Notice> shown = batches && batches->notice ? batches->notice : describe.notice;
        if (shown)
            return ShownNotice{CreateOverlayWords::notice(*shown), shown->isProblem()};
        return std::nullopt;
    }
    if (mode == Mode::photo && photo.kind() == PhotoPhase::Kind::unreadable)
        return ShownNotice{CreateOverlayWords::unreadablePhoto(), true};
    return std::nullopt;
}

} // namespace YDCreateOverlay
