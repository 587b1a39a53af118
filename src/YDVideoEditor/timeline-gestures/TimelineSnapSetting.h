#pragma once
// Whether dragged edges snap on the timeline, kept as one Boolean in the editor's
// defaults under "YDVideoEditor.timelineSnapping". On when the key is absent or holds
// anything but a Boolean (the typed read sees such a value as absent). Any thread that
// may use the store.
//
//     TimelineSnapSetting setting{configuration.defaults};
//     setting.setOn(!setting.isOn());

#include "platform/defaults/Defaults.h"

#include <QString>
#include <memory>

namespace YDVideoEditor {

struct TimelineSnapSetting {
    std::shared_ptr<defaults::Store> defaults;

    static QString key() { return QStringLiteral("YDVideoEditor.timelineSnapping"); }

    bool isOn() const
    {
        if (!defaults)
            return true;
        return defaults->value<bool>(key()).value_or(true);
    }
    void setOn(bool on) const
    {
        if (!defaults)
            return;
        try {
            defaults->set(key(), on);
        } catch (const std::exception&) {
            // A choice that could not be saved still holds for this editor.
        }
    }
};

} // namespace YDVideoEditor
