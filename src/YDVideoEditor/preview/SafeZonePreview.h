#pragma once
// The safe-zone guide on the preview: remembers the chosen platform in the editor's
// defaults, tells the preview's safe-zone overlay which platform to draw (9:16 edits
// only; a caption being dragged draws TikTok's zone when none is chosen) and confirms
// each choice with a step feel and a toast.
//
//     auto safeZone = SafeZonePreview::make(context);   // none without the feature
//     if (safeZone) safeZone->refresh();
//
// The preview owns the control bar's safe-zone button: `install` makes it once and the
// screen puts it into its row; every refresh shows the chosen platform on it (a badge,
// the accent colour) and hides it for edits that are not vertical.
//
// Main thread only.

#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/store/EditorContext.h"
#include "edit-model/YDVideoEditModel/values/SafeZone.h"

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

// The control bar's safe-zone button: the guide glyph with a badge naming the chosen
// platform ("TT", "IG", "YT"), hidden for none.
class SafeZoneButton : public EditorButton {
public:
    SafeZoneButton(EditorTheme theme, QWidget* parent = nullptr);
    void setUp();
    void show(std::optional<YDVideoEditModel::SafeZone::Platform> platform);
    // The badge's text; empty while it is hidden.
    const QString& badgeText() const { return badge_; }
    // The badge's frame in the button's coordinates (centre 11 right of and 11 above the
    // button's, 13 tall, at least 16 wide).
    QRectF badgeFrame() const;

protected:
    void draw(QPainter& painter) override;

private:
    EditorTheme theme_;
    QString badge_;
};

class SafeZonePreview : public std::enable_shared_from_this<SafeZonePreview> {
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

    // Makes the button in `parent` and wires it to `cycle`; once.
    SafeZoneButton* install(QWidget* parent);
    SafeZoneButton* button() const { return button_; }

    void refresh();
    void cycle();
    void announceChoice(std::optional<Platform> platform);
    const std::optional<Shown>& shown() const { return shown_; }

private:
    EditorContext context_;
    std::optional<Shown> shown_;
    QPointer<SafeZoneButton> button_;
};

} // namespace YDVideoEditor
