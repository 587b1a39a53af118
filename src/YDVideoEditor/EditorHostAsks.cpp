#include "YDVideoEditor/EditorHostAsks.h"

namespace YDVideoEditor {

runtime::Task<std::optional<QUuid>> EditorHostAsks::pickImage(std::optional<QString>) const { co_return std::nullopt; }
runtime::Task<std::optional<QUuid>> EditorHostAsks::createImage(std::optional<QString>) const { co_return std::nullopt; }
runtime::Task<std::vector<YDVideoEditModel::EditorSource>> EditorHostAsks::addClips(
    std::vector<YDVideoEditModel::EditorSource> notAnswered) const
{
    co_return notAnswered;
}
runtime::Task<std::optional<YDVideoEditModel::EditorSource>> EditorHostAsks::pickVideo() const { co_return std::nullopt; }
runtime::Task<std::optional<QUuid>> EditorHostAsks::importFont() const { co_return std::nullopt; }
runtime::Task<std::optional<std::vector<YDVideoEditModel::EmphasisMark>>> EditorHostAsks::findEmphasis(
    std::optional<std::vector<YDVideoEditModel::EmphasisMark>> notAnswered, std::vector<YDVideoEditModel::EmphasisWord>,
    std::function<void(EmphasisProgress)>) const
{
    co_return notAnswered;
}
runtime::Task<std::optional<ClipReplacementPick>> EditorHostAsks::replaceClip(ClipReplacement, VideoEditorDelegate&,
                                                                               VideoEditorViewController&)
{
    co_return std::nullopt;
}
bool EditorHostAsks::isOpen() const { return false; }

} // namespace YDVideoEditor
