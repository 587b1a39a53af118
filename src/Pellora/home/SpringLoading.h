#pragma once
// How long a drag rests over a folder before the folder springs open. The sidebar's folder
// rows and the home screen's folders wait the same, so the two read it from here.
//
//   const auto wait = std::chrono::milliseconds(int(springLoadSeconds * 1000));

namespace Pellora {

inline constexpr double springLoadSeconds = 1.0;

} // namespace Pellora
