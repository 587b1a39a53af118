#pragma once
// What a clip picked in the video picker is for: laid over the edit, or added to its
// main track. Only the sheet's title and hint differ.

namespace Pellora {

enum class VideoPickerPurpose { layer, mainTrack };

} // namespace Pellora
