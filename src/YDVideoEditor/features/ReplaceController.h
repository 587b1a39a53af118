#pragma once
// Replacing a clip with another take the host records or picks. replaceClip checks the
// replacement with a stand-in source before the host is bothered (the clip exists, the
// footage fits, no video-layer or locked-clip refusal, a valid edit), stops playback,
// words the request and starts the task that asks the host and puts its answer in
// place. captionsStillComing tells the export dialog whether captions still wait for
// the words of a new take; showPendingCaptions outlines those takes' clips on the
// timeline. Main thread.
//
//     auto replace = std::make_shared<ReplaceController>(context, host, timeline);
//     replace->replaceClip(clipID);
//     replace->pendingWordSources = newTakes;
//     replace->showPendingCaptions();

#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/host/EditorHostTypes.h"
#include "YDVideoEditor/store/EditRefusals.h"
#include "platform/runtime/Task.h"

#include <QSet>
#include <exception>
#include <memory>
#include <optional>

namespace YDVideoEditor {

// The editor screen as a replacement needs it.
class ReplaceHost {
public:
    virtual ~ReplaceHost() = default;
    virtual std::optional<VideoLayerRefusal> videoLayerRefusal(const YDVideoEditModel::EditProject& proposed,
                                                               const YDVideoEditModel::EditProject& current) const = 0;
    // Throws ClipLockedError when `proposed` changes a clip whose background removal runs.
    virtual void checkLockedClips(const YDVideoEditModel::EditProject& current,
                                  const YDVideoEditModel::EditProject& proposed) const = 0;
    virtual std::optional<QString> editRefusalMessage(const std::exception_ptr& error) const = 0;
    // The clips whose background removal is working, paused or waiting.
    virtual QSet<QUuid> clipsInBackgroundRemoval() const = 0;
    // Clears the playback's stop time; when playing, pauses and reports not playing.
    virtual void stopPlayback() = 0;
    // One undoable change (to the stored project when `toStored`); the host reports a
    // refusal. Whether the project changed.
    virtual bool applyChange(const EditorStore::Step& step, bool toStored) = 0;
};

// The timeline's copy of the sources still waiting for words, and showing a new one
// (pending outlines refreshed, laid out, accessibility refreshed, in that order).
class PendingCaptionsTimeline {
public:
    virtual ~PendingCaptionsTimeline() = default;
    virtual QSet<QUuid> pendingCaptionSources() const = 0;
    virtual void showPendingCaptionSources(const QSet<QUuid>& sources) = 0;
};

class ReplaceController : public std::enable_shared_from_this<ReplaceController> {
public:
    ReplaceController(EditorContext context, std::weak_ptr<ReplaceHost> host,
                      std::weak_ptr<PendingCaptionsTimeline> timeline);

    EditorContext context;
    std::weak_ptr<ReplaceHost> host;
    // Sources (new takes) whose transcript words have not arrived; the screen keeps it.
    QSet<QUuid> pendingWordSources;

    void replaceClip(const QUuid& clip);
    bool captionsStillComing() const;
    void showPendingCaptions();

    QSet<QUuid> clipsInBackgroundRemoval() const;
    // The words the shown edit says over the clip, joined by spaces.
    QString clipWords(const QUuid& clip) const;
    // The failure feel and a toast with the refusal's text, or a plain one.
    void reportFailure(const std::exception_ptr& error);
    // The replacement task: asks the host and puts its answer in place.
    runtime::Task<void> awaitPick(ClipReplacement request, std::shared_ptr<EditorStore> store, QUuid clip,
                                  double length);
    // Registers the picked source and swaps the clip for one that plays the pick, as one
    // undo step; then selects the new clip and previews the edit from a second before it.
    void applyPick(const ClipReplacementPick& pick, const QUuid& clip);

private:
    std::weak_ptr<PendingCaptionsTimeline> timeline_;
};

} // namespace YDVideoEditor
