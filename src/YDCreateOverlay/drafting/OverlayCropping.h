#pragma once
// Whether the create-overlay sheet lets the user crop a made picture; the sheet's state
// keeps it as `canCrop`.

namespace YDCreateOverlay {

enum class OverlayCropping { off, on };

} // namespace YDCreateOverlay
