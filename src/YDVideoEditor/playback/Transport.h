#pragma once
// Keeps the play controls in step with the player: the play button's glyph and label,
// the time label under the preview (time and duration, or the clips picked in Select
// mode), the work note in the preview's pill (background removal under the playhead),
// and, while playing, the playhead and its followers, driven by one display link that
// runs only while the player plays. It also moves the playhead into a clip or a time
// range for panels. It owns no views: the screen hands over the label and the button.
//
// The parts of other modules it drives (playback, timeline, preview gestures, script,
// alone player, caption editing, the cutout queue) are reached through TransportParts,
// which the screen implements. Main thread.
//
//     auto transport = std::make_shared<Transport>(context, timeLabel, playButton, parts);
//     transport->startDisplayLink();
//     playback->onPlayingChange = [t = std::weak_ptr(transport)](bool playing) { ... setShowsPlaying(playing); };

#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/store/EditorContext.h"
#include "platform/ui/parts/FrameClock.h"
#include "platform/ui/parts/Label.h"

#include <QPointer>
#include <QUuid>
#include <memory>
#include <optional>

namespace YDVideoEditor {

// Background removal of one item as the work note shows it.
struct TransportWork {
    enum class Kind { working, paused, other };
    Kind kind = Kind::other;
    double fraction = 0;
    bool operator==(const TransportWork&) const = default;
};

class TransportParts {
public:
    virtual ~TransportParts() = default;
    // Playback.
    virtual bool hasItem() const = 0;
    // The newest seek target while seeking, else the player's time (0 when not finite).
    virtual double position() const = 0;
    virtual double rate() const = 0;
    virtual void tickPlayback() = 0;
    // Clears the stop time; when playing, pauses and reports not playing.
    virtual void stopPlayback() = 0;
    virtual void seekExact(double seconds) = 0;
    // Timeline.
    virtual double playheadTime() const = 0;
    virtual void setPlayheadTime(double seconds) = 0;
    virtual bool isInteracting() const = 0;
    virtual void followPlayhead() = 0;
    // Preview and its gestures.
    virtual void fadePlayBadge(bool playing) = 0;
    virtual void setPreviewAccessibilityValue(const QString& value) = 0;
    virtual void setPill(const std::optional<QString>& text) = 0;
    virtual void followPlayheadInPreview(double seconds) = 0;
    virtual void refreshSelectionBar() = 0;
    virtual void refreshCaptionHint(double seconds) = 0;
    // Script, alone player, captions.
    virtual void followPlayheadInScript(double seconds) = 0;
    virtual void stopAlonePlayer() = 0;
    virtual void finishInlineCaptionEdit() = 0;
    // The cutout queue: whether anything needs a cutout, and the state of one item's.
    virtual bool hasCutoutNeeds() const = 0;
    virtual std::optional<TransportWork> cutoutWork(const QUuid& itemID) const = 0;
};

class Transport : public std::enable_shared_from_this<Transport> {
public:
    Transport(EditorContext context, QPointer<ui::Label> timeLabel, QPointer<EditorButton> playButton,
              std::shared_ptr<TransportParts> parts);
    ~Transport();

    bool showsPlaying() const { return showsPlaying_; }
    ui::DisplayLink* displayLink() const { return displayLink_; }

    void startDisplayLink();
    // Ends the display link (the screen, when the editor closes).
    void invalidateDisplayLink();
    void tick();
    void setShowsPlaying(bool playing);
    void refresh();
    void refreshWorkStatus();
    void revealClip(const QUuid& clipID);
    void revealRange(double start, double end);

    // The time label's text and accessibility value for a selection and a time.
    struct LabelText {
        QString text;
        QString accessibilityValue;
        bool accent = false;
        bool operator==(const LabelText&) const = default;
    };
    static LabelText labelText(const YDVideoEditModel::EditProject& shown, const EditorSelection& selection,
                               double currentTime);

private:
    double currentTime() const;

    EditorContext context_;
    QPointer<ui::Label> timeLabel_;
    QPointer<EditorButton> playButton_;
    std::shared_ptr<TransportParts> parts_;
    bool showsPlaying_ = false;
    QPointer<ui::DisplayLink> displayLink_;
};

} // namespace YDVideoEditor
