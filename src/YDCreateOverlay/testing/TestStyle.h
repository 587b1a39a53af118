#pragma once
// A plain light look of the create-overlay sheet for its view tests and benchmarks:
// fixed colours, system fonts, the shared controls' skin.

#include "YDCreateOverlay/style/CreateOverlayStyle.h"

namespace YDCreateOverlay::testing {

CreateOverlayStyle testStyle();

} // namespace YDCreateOverlay::testing
