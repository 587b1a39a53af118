#pragma once
// A piece of footage the editor can place (a clip's source, a replacement take, a video
// layer), with its length and transcript words.

#include <QString>
#include <QUuid>

#include "edit-model/YDVideoEditModel/EditWord.h"
#include "edit-model/YDVideoEditModel/values/SharedList.h"

namespace YDVideoEditModel {

struct EditorSource {
    QUuid id;
    QString name;
    double duration = 0; // seconds
    SharedList<EditWord> words;

    EditorSource() = default;
    EditorSource(QUuid id, QString name, double duration, SharedList<EditWord> words)
        : id(id)
        , name(std::move(name))
        , duration(duration)
        , words(std::move(words))
    {
    }

    bool operator==(const EditorSource&) const = default;
};

} // namespace YDVideoEditModel
