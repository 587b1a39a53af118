#pragma once
// Which device the application runs on, for wording only: user texts elsewhere name
// the Mac or the iPhone by it. It carries no texts of its own.

namespace YDPlatformInterface {

enum class DeviceWords { iPhone, mac };

} // namespace YDPlatformInterface
