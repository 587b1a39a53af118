#pragma once
// Changes of single transcript words: the emphasis marks the service sends back for the
// words it was offered (their values are in EmphasisMarks.h), and the caption tools'
// edits of one word (look, place, line break, time) and of the words' texts. Who set a
// word's look is kept in `markedBy`, so the service's marks never overwrite what the
// person chose.

#include <functional>
#include <optional>
#include <span>
#include <utility>

#include <QHashFunctions>
#include <QString>
#include <QUuid>

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/EmphasisMarks.h"
#include "edit-model/YDVideoEditModel/EditWord.h"

namespace YDVideoEditModel {

// One transcript word of the edit: its source and its position in that transcript.
struct WordKey {
    QUuid source;
    int index = 0;

    bool operator==(const WordKey&) const = default;
};

inline size_t qHash(const WordKey& key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.source, key.index);
}

// The shortest a word can be made by moving its start or end, in source seconds.
inline constexpr double minimumWordLength = 0.05;

// The marks applied to the words they name. A mark is skipped when its word is gone,
// was not offered, was retyped since the offer, or was styled by the person. A mark can
// set or clear `key` emphasis but never sets `super`, and a `super` word stays `super`.
EditProject applyingEmphasis(const EditProject& project, std::span<const EmphasisMark> marks,
                             std::span<const EmphasisWord> offered);

// The common edit of one word: `change` is applied to a copy of the word, then the
// word's text and times are restored, its colour normalised to "#RRGGBB" upper case (or
// dropped when it does not parse), an emoji that is not one character dropped, its place
// clamped into the frame, and `markedBy` set to `person` when the look changed. Throws
// EditError::unknownWord when the source has no transcript or the index is outside it.
EditProject editWord(const EditProject& project, const QUuid& source, int index,
                     const std::function<void(EditWord&)>& change);
EditProject setWordPlace(const EditProject& project, const QUuid& source, int index,
                         const std::optional<CaptionPlace>& place);
EditProject setWordLineBreak(const EditProject& project, const QUuid& source, int index, WordLineBreak lineBreak);

// Moves a word by `delta` source seconds, keeping its length, never before the previous
// word's end and, when it fits, never past the next word's start.
EditProject shiftWord(const EditProject& project, const QUuid& source, int index, double delta);

// Replaces every case-insensitive occurrence of `find` (trimmed) in every transcript
// word. A word left empty is hidden and keeps its text. Gives the changed copy and how
// many words changed; an empty find text changes nothing.
std::pair<EditProject, int> replacingWords(const EditProject& project, const QString& find,
                                           const QString& replacement);

} // namespace YDVideoEditModel
