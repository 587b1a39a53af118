#pragma once
// Whether the editor offers replacing a clip with a new take: "editor.replaceClips" in
// the user's defaults, on when absent or not a Boolean.
//
//   ReplaceClipsSetting setting{defaults};
//   features = setting.allowedFeatures(features);   // without replaceClip when off
//
// Main thread.

#include "platform/defaults/Defaults.h"

#include <memory>

namespace Pellora {

class ReplaceClipsSetting {
public:
    static inline const QString key = QStringLiteral("editor.replaceClips");

    explicit ReplaceClipsSetting(std::shared_ptr<defaults::Store> defaults) : defaults(std::move(defaults)) {}

    bool isOn() const;
    void setOn(bool on);
    // The features unchanged when on, else without the replace-clip tool. Written for any
    // feature set with a `replaceClip` member so that the setting, which the Settings page
    // shows, does not bring the edit model in with it.
    template <class Features>
    Features allowedFeatures(Features features) const
    {
        return isOn() ? features : features.subtracting(Features::replaceClip);
    }

    const std::shared_ptr<defaults::Store> defaults;
};

} // namespace Pellora
