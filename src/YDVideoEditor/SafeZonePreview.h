#pragma once
// The safe-zone guide on the preview: remembers the chosen platform in the editor's
// defaults, tells the preview's safe-zone overlay which platform to draw (9:16 edits
// only; a caption being dragged draws TikTok's zone when none is chosen) and confirms
// each choice with a step feel and a toast.
//
//     auto safeZone = SafeZonePreview::make(context);   // none without the feature
//     if (safeZone) safeZone->refresh();
//
// Main thread only.

#include "YDVideoEditor/EditorContext.h"
#include "edit-model/YDVideoEditModel/SafeZone.h"

#include <memory>
#include <optional>

namespace YDVideoEditor {

// The preview's safe-zone overlay as this guide drives it (the overlay view implements it).
class SafeZoneOverlay {
public:
    virtual ~SafeZoneOverlay() = default;
    // None hides the overlay.
    virtual void setPlatform(std::optional<YDVideoEditModel::SafeZone::Platform> platform) = 0;
};

class SafeZonePreview {
public:
    using Platform = YDVideoEditModel::SafeZone::Platform;

    struct Shown {
        std::optional<Platform> platform;
        bool showsButton = false;
        std::optional<Platform> overlay;
        bool operator==(const Shown&) const = default;
    };

    // None unless the safe-zone feature is visible.
    static std::shared_ptr<SafeZonePreview> make(const EditorContext& context);
    explicit SafeZonePreview(EditorContext context);

    // True while a caption is moved or resized on the preview.
    bool captionsMoving = false;

    void refresh();
    void cycle();
    void announceChoice(std::optional<Platform> platform);
    const std::optional<Shown>& shown() const { return shown_; }

private:
    EditorContext context_;
    std::optional<Shown> shown_;
};

} // namespace YDVideoEditor
