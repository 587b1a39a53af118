#pragma once
// The one way editor parts ask the host for something it answers later (an overlay, a
// new picture, clips, a video, a font, emphasis marks, a replacement take). Every ask but
// replaceClip is guarded: nothing is asked while the editor screen, an open store or the
// delegate is missing (the not-answered value comes back at once), and an answer that
// arrives after the store closed is dropped for the not-answered value. No ask throws:
// a host that cannot answer answers none. Main thread; several asks may be in flight.
//
//     std::optional<QUuid> overlay = co_await context.asks.pickImage(line.text);
//     if (!overlay) co_return; // cancelled, or the editor closed

#include "YDVideoEditor/host/VideoEditorDelegate.h"
#include "YDVideoEditor/store/EditorStore.h"
#include "platform/runtime/Task.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace YDVideoEditor {

// The screen stands above the store: the asks hold it by name only.
class VideoEditorViewController;

struct EditorHostAsks {
    QPointer<VideoEditorViewController> editor;
    // The screen's store, to tell whether the editor is still open.
    std::weak_ptr<EditorStore> store;

    runtime::Task<std::optional<QUuid>> pickImage(std::optional<QString> hint) const;
    runtime::Task<std::optional<QUuid>> createImage(std::optional<QString> hint) const;
    runtime::Task<std::vector<YDVideoEditModel::EditorSource>> addClips(
        std::vector<YDVideoEditModel::EditorSource> notAnswered) const;
    runtime::Task<std::optional<YDVideoEditModel::EditorSource>> pickVideo() const;
    runtime::Task<std::optional<QUuid>> importFont() const;
    runtime::Task<std::optional<std::vector<YDVideoEditModel::EmphasisMark>>> findEmphasis(
        std::optional<std::vector<YDVideoEditModel::EmphasisMark>> notAnswered,
        std::vector<YDVideoEditModel::EmphasisWord> words, std::function<void(EmphasisProgress)> working) const;
    // Asks `delegate` at once, unguarded; callers go through ask() for the guard.
    static runtime::Task<std::optional<ClipReplacementPick>> replaceClip(ClipReplacement request,
                                                                          VideoEditorDelegate& delegate,
                                                                          VideoEditorViewController& editor);

    // The same guard around a question the caller words itself.
    template <typename Answer>
    using Body = std::function<runtime::Task<Answer>(VideoEditorDelegate&, VideoEditorViewController&)>;
    template <typename Answer>
    runtime::Task<Answer> ask(Answer notAnswered, Body<Answer> body) const;

    // The screen, an open store: what every guarded ask needs before and after.
    bool isOpen() const;
    // The screen's delegate, and the screen itself, for ask(); `screen` is set.
    static std::shared_ptr<VideoEditorDelegate> delegateOf(const QPointer<VideoEditorViewController>& screen);
    static VideoEditorViewController& screenOf(const QPointer<VideoEditorViewController>& screen);
};

template <typename Answer>
runtime::Task<Answer> EditorHostAsks::ask(Answer notAnswered, Body<Answer> body) const
{
    // Copies: this record may be gone by the time the host answers.
    EditorHostAsks asks = *this;
    co_await runtime::resumeOnMain();
    if (!asks.isOpen())
        co_return notAnswered;
    QPointer<VideoEditorViewController> screen = asks.editor;
    std::shared_ptr<VideoEditorDelegate> delegate = delegateOf(screen);
    if (!delegate)
        co_return notAnswered;
    Answer answer = co_await body(*delegate, screenOf(screen));
    // The editor may have closed while the host worked: its answer is dropped.
    if (!asks.isOpen())
        co_return notAnswered;
    co_return answer;
}

} // namespace YDVideoEditor
