#pragma once
// The regular files directly inside one of the engine's cache folders (the cut-outs', the
// preview proxies'): links and folders are passed over, and no more than `most` entries
// are looked at, as a folder that holds more is not one the engine wrote. Empty when the
// folder cannot be listed. Any thread.
//
//   for (const auto& entry : regularFilesIn(folder, 10'000)) { ... entry.path() ... }

#include <filesystem>
#include <vector>

#include <QString>

namespace YDVideoEditorCore {

std::vector<std::filesystem::directory_entry> regularFilesIn(const QString& folder, int most);

} // namespace YDVideoEditorCore
