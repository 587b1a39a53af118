#include "YDAutoEdits/ReplaceClipsSetting.h"

namespace YDAutoEdits {

bool ReplaceClipsSetting::isOn() const
{
    if (!defaults)
        return true;
    const auto stored = defaults->object(key);
    const bool* on = stored ? stored->as<bool>() : nullptr;
    return on ? *on : true;
}

void ReplaceClipsSetting::setOn(bool on)
{
    if (defaults)
        defaults->set(key, on);
}

YDVideoEditModel::VideoEditorFeatures ReplaceClipsSetting::allowedFeatures(YDVideoEditModel::VideoEditorFeatures features) const
{
    return isOn() ? features : features.subtracting(YDVideoEditModel::VideoEditorFeatures::replaceClip);
}

} // namespace YDAutoEdits
