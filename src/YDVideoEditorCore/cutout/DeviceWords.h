#pragma once
// Which device the application runs on, for wording only: user texts elsewhere name
// the Mac or the iPhone by it. It carries no texts of its own.

namespace YDVideoEditorCore {

enum class DeviceWords { iPhone, mac };

} // namespace YDVideoEditorCore
