#pragma once
// Whether the editor offers replacing a clip with a new take: "editor.replaceClips" in
// the user's defaults, on when absent or not a Boolean.
//
//   ReplaceClipsSetting setting{defaults};
//   features = setting.allowedFeatures(features);   // without replaceClip when off
//
// Main thread.

#include "edit-model/YDVideoEditModel/VideoEditorFeatures.h"
#include "platform/defaults/Defaults.h"

#include <memory>

namespace YDAutoEdits {

class ReplaceClipsSetting {
public:
    static inline const QString key = QStringLiteral("editor.replaceClips");

    explicit ReplaceClipsSetting(std::shared_ptr<defaults::Store> defaults) : defaults(std::move(defaults)) {}

    bool isOn() const;
    void setOn(bool on);
    // The features unchanged when on, else without the replace-clip tool.
    YDVideoEditModel::VideoEditorFeatures allowedFeatures(YDVideoEditModel::VideoEditorFeatures features) const;

    const std::shared_ptr<defaults::Store> defaults;
};

} // namespace YDAutoEdits
