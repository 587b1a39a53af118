#pragma once
// What the editor has selected: one clip, the clips of Select mode (maybe none), the cut
// between two neighbouring clips, one audio item, text, image or video layer, one
// caption line (by its index among the shown caption lines), or nothing. A plain value;
// two selections are equal when their kinds and payloads are (sets as sets).
//
//     store->select(EditorSelection::clip(id));
//     if (store->selection().kind() == EditorSelection::Kind::clips) ...

#include "edit-model/YDVideoEditModel/Timeline.h"

#include <QSet>
#include <QUuid>

namespace YDVideoEditor {

class EditorSelection {
public:
    enum class Kind { clip, clips, cut, audio, text, image, video, caption, none };

    EditorSelection() = default;
    static EditorSelection clip(const QUuid& id) { return EditorSelection(Kind::clip, id); }
    static EditorSelection clips(QSet<QUuid> ids);
    static EditorSelection cut(const YDVideoEditModel::EditCut& cut);
    static EditorSelection audio(const QUuid& id) { return EditorSelection(Kind::audio, id); }
    static EditorSelection text(const QUuid& id) { return EditorSelection(Kind::text, id); }
    static EditorSelection image(const QUuid& id) { return EditorSelection(Kind::image, id); }
    static EditorSelection video(const QUuid& id) { return EditorSelection(Kind::video, id); }
    static EditorSelection caption(int index);
    static EditorSelection none() { return {}; }

    Kind kind() const { return kind_; }
    // The one item of clip, audio, text, image and video; null otherwise.
    const QUuid& id() const { return id_; }
    // The picked clips of clips; empty otherwise.
    const QSet<QUuid>& ids() const { return ids_; }
    // The cut of cut; an empty cut otherwise.
    const YDVideoEditModel::EditCut& editCut() const { return cut_; }
    // The line of caption; -1 otherwise.
    int captionIndex() const { return captionIndex_; }

    // The ids the timeline marks as selected blocks: a clip, the picked clips, an audio
    // item; nothing for the other kinds.
    QSet<QUuid> clipIDs() const;

    // How gesture log lines name it: "clip", "clips (Select mode)", "cut", "audio",
    // "text", "image", "video layer", "caption" or "nothing".
    QString logName() const;

    bool operator==(const EditorSelection&) const = default;

private:
    EditorSelection(Kind kind, const QUuid& id) : kind_(kind), id_(id) {}

    Kind kind_ = Kind::none;
    QUuid id_;
    QSet<QUuid> ids_;
    YDVideoEditModel::EditCut cut_;
    int captionIndex_ = -1;
};

} // namespace YDVideoEditor
