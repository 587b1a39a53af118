#include "YDAutoEdits/EditorHostViewModel.h"

#include "YDVideoEditor/VideoEditorViewController.h"

namespace YDAutoEdits {

std::vector<YDVideoEditor::UnmatchedImage> EditorHostViewModel::Setup::unmatchedImages() const
{
    std::vector<YDVideoEditor::UnmatchedImage> images;
    if (!referenceOverlays)
        return images;
    for (const auto& overlay : *referenceOverlays)
        if (const auto* unmatched = std::get_if<PelloraCore::ReferenceOverlay::Unmatched>(&overlay.outcome))
            images.push_back({.id = unmatched->image, .line = overlay.line});
    return images;
}

EditorHostViewModel::EditorHostViewModel(QString editId, Dependencies dependencies,
                                         std::shared_ptr<EditorHostRouting> router)
    : editId(std::move(editId)), dependencies(std::move(dependencies)), router(std::move(router))
{
}

void EditorHostViewModel::start()
{
    if (load && !closed_)
        loading_ = load();
}

void EditorHostViewModel::close()
{
    if (closed_)
        return;
    closed_ = true;
    if (loading_)
        loading_->cancel();
    loading_.reset();
    if (router)
        router->closeEditor();
    if (pending_ && router)
        router->openNext(*std::exchange(pending_, std::nullopt));
}

void EditorHostViewModel::retry()
{
    State current = state.value();
    if (closed_ || current.phase.kind != Phase::Kind::failed || !current.canRetry)
        return;
    current.canRetry = false;
    current.phase = Phase::loading();
    state.send(current);
    if (loading_)
        loading_->cancel();
    loading_.reset();
    start();
}

void EditorHostViewModel::update()
{
    if (dependencies.update)
        dependencies.update();
}

void EditorHostViewModel::openEdit(QString editId, YDVideoEditor::VideoEditorViewController* editor)
{
    pending_ = std::move(editId);
    if (editor)
        editor->requestClose();
    else
        close();
}

} // namespace YDAutoEdits
