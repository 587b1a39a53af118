/*
 * Sets up the two sheet inputs that a test steers by changing their state.
 */
#include "Pellora/testing/AutoEditSheetFakes.h"

namespace Pellora::testing {

std::shared_ptr<FakeOverlaysClient> sheetOverlays()
{
    auto overlays = std::make_shared<FakeOverlaysClient>();
    overlays->signedIn = false;
    return overlays;
}

RemoteSetting<bool> FakeGate::setting()
{
    // Reads and updates share `subject`; sending false twice in a row reaches followers once.
    return {[this] { return subject.value(); }, subject.publisher().removeDuplicates()};
}

} // namespace Pellora::testing
