#include "YDVideoEditor/EditorSelection.h"

namespace YDVideoEditor {

EditorSelection EditorSelection::clips(QSet<QUuid> ids)
{
    EditorSelection selection;
    selection.kind_ = Kind::clips;
    selection.ids_ = std::move(ids);
    return selection;
}

EditorSelection EditorSelection::cut(const YDVideoEditModel::EditCut& cut)
{
    EditorSelection selection;
    selection.kind_ = Kind::cut;
    selection.cut_ = cut;
    return selection;
}

EditorSelection EditorSelection::caption(int index)
{
    EditorSelection selection;
    selection.kind_ = Kind::caption;
    selection.captionIndex_ = index;
    return selection;
}

QSet<QUuid> EditorSelection::clipIDs() const
{
    switch (kind_) {
    case Kind::clip:
    case Kind::audio:
        return {id_};
    case Kind::clips:
        return ids_;
    default:
        return {};
    }
}

} // namespace YDVideoEditor
