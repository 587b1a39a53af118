/*
 * Gives hosts that offer no font import a ready answer.
 */
#include "YDVideoEditor/host/VideoEditorDelegate.h"

namespace YDVideoEditor {

runtime::Task<std::optional<QUuid>> VideoEditorDelegate::videoEditorWantsFontImport(VideoEditorViewController&)
{
    co_return std::nullopt;
}

} // namespace YDVideoEditor
