/*
 * Each guarded question is a small lambda handed to ask(), which checks before and after the
 * host's work that the editor is open and otherwise returns the not-answered value given along
 * with it. The lambdas capture their arguments by value, because ask() first moves to the main
 * thread and may run them after the caller's own variables are gone. Only replaceClip goes
 * straight to the delegate.
 */
#include "YDVideoEditor/store/EditorHostAsks.h"

namespace YDVideoEditor {

using YDVideoEditModel::EditorSource;
using YDVideoEditModel::EmphasisMark;
using YDVideoEditModel::EmphasisWord;

runtime::Task<std::optional<QUuid>> EditorHostAsks::pickImage(std::optional<QString> hint) const
{
    return ask<std::optional<QUuid>>(std::nullopt, [hint](VideoEditorDelegate& delegate, VideoEditorViewController& screen) {
        return delegate.videoEditorWantsOverlay(screen, hint);
    });
}

runtime::Task<std::optional<QUuid>> EditorHostAsks::createImage(std::optional<QString> hint) const
{
    // A missing hint reaches the host as an empty string here, while pickImage passes the optional
    // on as it is.
    return ask<std::optional<QUuid>>(std::nullopt, [hint](VideoEditorDelegate& delegate, VideoEditorViewController& screen) {
        return delegate.videoEditorWantsDrawnOverlay(screen, hint.value_or(QString()));
    });
}

runtime::Task<std::vector<EditorSource>> EditorHostAsks::addClips(std::vector<EditorSource> notAnswered) const
{
    // The caller chooses what a closed editor looks like: passing an empty list makes it read as
    // no clips added.
    return ask<std::vector<EditorSource>>(std::move(notAnswered),
                                          [](VideoEditorDelegate& delegate, VideoEditorViewController& screen) {
                                              return delegate.videoEditorWantsSources(screen);
                                          });
}

runtime::Task<std::optional<EditorSource>> EditorHostAsks::pickVideo() const
{
    return ask<std::optional<EditorSource>>(std::nullopt,
                                            [](VideoEditorDelegate& delegate, VideoEditorViewController& screen) {
                                                return delegate.videoEditorWantsVideo(screen);
                                            });
}

runtime::Task<std::optional<QUuid>> EditorHostAsks::importFont() const
{
    return ask<std::optional<QUuid>>(std::nullopt, [](VideoEditorDelegate& delegate, VideoEditorViewController& screen) {
        return delegate.videoEditorWantsFontImport(screen);
    });
}

runtime::Task<std::optional<std::vector<EmphasisMark>>> EditorHostAsks::findEmphasis(
    std::optional<std::vector<EmphasisMark>> notAnswered, std::vector<EmphasisWord> words,
    std::function<void(EmphasisProgress)> working) const
{
    // The closure owns the words and the callback, and ask() keeps the closure until the host has
    // answered.
    return ask<std::optional<std::vector<EmphasisMark>>>(
        std::move(notAnswered),
        [words = std::move(words), working = std::move(working)](VideoEditorDelegate& delegate,
                                                                 VideoEditorViewController& screen) {
            return delegate.videoEditorWantsEmphasis(screen, words, working);
        });
}

runtime::Task<std::optional<ClipReplacementPick>> EditorHostAsks::replaceClip(ClipReplacement request,
                                                                               VideoEditorDelegate& delegate,
                                                                               VideoEditorViewController& editor)
{
    // Delegate and editor are plain references, so both must still exist when this runs; the
    // request belongs to the task.
    co_return co_await delegate.videoEditorReplace(editor, std::move(request));
}

} // namespace YDVideoEditor
