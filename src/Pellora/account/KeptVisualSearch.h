#pragma once
// KeptVisualSearch: this computer's copy of the account's visual-search-on-upload choice,
// the last value the service confirmed, under "settings.visualSearchOnUpload" of the
// session defaults. None until one has been read here; anything but a Boolean under the
// key counts as none. Nothing removes the key.
//
//   KeptVisualSearch kept{defaults};
//   if (auto on = kept.value()) show(*on);
//   kept.setValue(answered.visualSearchOnUpload);
//
// Main thread.

#include "platform/defaults/Defaults.h"

#include <memory>
#include <optional>

namespace Pellora {

class KeptVisualSearch {
public:
    static inline const QString key = QStringLiteral("settings.visualSearchOnUpload");

    explicit KeptVisualSearch(std::shared_ptr<defaults::Store> defaults) : defaults(std::move(defaults)) {}

    std::optional<bool> value() const { return defaults->value<bool>(key); }
    // A write the disk refuses still holds in memory, which is all a mirror needs.
    void setValue(bool on);

    const std::shared_ptr<defaults::Store> defaults;
};

} // namespace Pellora
