/*
 * Builds selection values and reads them back for the timeline and the gesture log. Each factory
 * starts from an empty selection and sets the kind plus that kind's payload, so unused fields keep
 * their defaults and the defaulted equality compares like with like.
 */
#include "YDVideoEditor/store/EditorSelection.h"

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

// The index is taken as given; EditorStore::validateSelection later drops it when fewer caption
// lines are shown.
EditorSelection EditorSelection::caption(int index)
{
    EditorSelection selection;
    selection.kind_ = Kind::caption;
    selection.captionIndex_ = index;
    return selection;
}

// An empty result can mean Select mode with nothing picked as well as a kind without timeline
// blocks, so check kind() to tell them apart.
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

QString EditorSelection::logName() const
{
    switch (kind_) {
    case Kind::clip:
        return QStringLiteral("clip");
    case Kind::clips:
        return QStringLiteral("clips (Select mode)");
    case Kind::cut:
        return QStringLiteral("cut");
    case Kind::audio:
        return QStringLiteral("audio");
    case Kind::text:
        return QStringLiteral("text");
    case Kind::image:
        return QStringLiteral("image");
    case Kind::video:
        return QStringLiteral("video layer");
    case Kind::caption:
        return QStringLiteral("caption");
    case Kind::none:
        break;
    }
    return QStringLiteral("nothing");
}

} // namespace YDVideoEditor
