#pragma once
// The words offered to the emphasis service and its decision for each: plain values that
// cross the editor's host boundary, apart from the word edits that apply them
// (`applyingEmphasis` in WordEdits.h), so that the boundary does not carry the edits.

#include <optional>

#include <QString>
#include <QUuid>

#include "edit-model/YDVideoEditModel/EditWord.h"

namespace YDVideoEditModel {

// A word offered to the emphasis service, with its text as it was when offered.
struct EmphasisWord {
    QUuid source;
    int index = 0;
    QString text;

    bool operator==(const EmphasisWord&) const = default;
};

// The service's decision for one offered word.
struct EmphasisMark {
    QUuid source;
    int index = 0;
    std::optional<WordEmphasis> emphasis;
    std::optional<QString> emoji;

    bool operator==(const EmphasisMark&) const = default;
};

} // namespace YDVideoEditModel
