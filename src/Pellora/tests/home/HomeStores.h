#pragma once
// The overlays the home screen reads beside the library, as plain published values a test
// sets (Pellora_testing's overlays client, not yet loaded and taking no upload); and the
// loaded edits state a test publishes. The footage and the edits are PelloraCore_testing's
// clips store and YDAutoEdits_testing's edits store, set the same way.

#include "Pellora/testing/FakeOverlaysClient.h"
#include "PelloraCore/testing/FakeClipsStore.h"
#include "YDAutoEdits/testing/FakeEditsClient.h"
#include "platform/runtime/Subject.h"

namespace Pellora::testing {

using PelloraCore::testing::FakeClipsStore;

inline std::shared_ptr<FakeOverlaysClient> homeOverlays()
{
    auto overlays = std::make_shared<FakeOverlaysClient>(OverlaysState::initial());
    overlays->signedIn = false;
    return overlays;
}

// The edits state with every edit finished and loaded and no further page.
inline YDAutoEdits::EditsState loadedEdits(std::vector<YDAutoEdits::Edit> projects,
                                           std::vector<YDAutoEdits::Edit> processing = {},
                                           std::optional<YDAutoEdits::EditsCursor> cursor = std::nullopt)
{
    YDAutoEdits::EditsState next;
    next.projects = std::move(projects);
    next.processing = std::move(processing);
    next.projectsCursor = std::move(cursor);
    next.load = YDAutoEdits::EditsState::Load::loaded();
    return next;
}

} // namespace Pellora::testing
