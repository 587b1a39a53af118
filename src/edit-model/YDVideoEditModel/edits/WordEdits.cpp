#include "edit-model/YDVideoEditModel/edits/WordEdits.h"

#include <algorithm>
#include <limits>

#include <QHash>

#include "edit-model/YDVideoEditModel/Text.h"
#include "edit-model/YDVideoEditModel/values/EditColor.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

namespace {

bool isOneCharacter(const std::optional<QString>& text)
{
    return text && hasGraphemeCountIn(*text, 1, 1);
}

// The words of a source for changing, and the index checked against them.
TranscriptWords& wordsHolding(EditProject& project, const QUuid& source, int index)
{
    TranscriptWords* words = project.transcripts.mutableWords(source);
    if (!words || index < 0 || static_cast<std::size_t>(index) >= words->size())
        throw EditError::unknownWord();
    return *words;
}

const EditWord& wordAt(const EditProject& project, const QUuid& source, int index)
{
    const TranscriptWords* words = project.transcripts.find(source);
    if (!words || index < 0 || static_cast<std::size_t>(index) >= words->size())
        throw EditError::unknownWord();
    return (*words)[static_cast<std::size_t>(index)];
}

// Spaces and tabs, as the find-and-replace trims them.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmedBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}


} // namespace

EditProject applyingEmphasis(const EditProject& project, std::span<const EmphasisMark> marks,
                             std::span<const EmphasisWord> offered)
{
    QHash<WordKey, QString> offeredTexts;
    for (const EmphasisWord& word : offered)
        offeredTexts.insert(WordKey{word.source, word.index}, word.text);

    EditProject result = project;
    for (const EmphasisMark& mark : marks) {
        const TranscriptWords* words = result.transcripts.find(mark.source);
        if (!words || mark.index < 0 || static_cast<std::size_t>(mark.index) >= words->size())
            continue;
        const auto text = offeredTexts.constFind(WordKey{mark.source, mark.index});
        const EditWord& current = (*words)[static_cast<std::size_t>(mark.index)];
        if (text == offeredTexts.constEnd() || current.text != *text)
            continue;
        if (current.markedBy == WordMarker::person)
            continue;

        EditWord word = current;
        if (word.emphasis != WordEmphasis::super)
            word.emphasis = mark.emphasis == WordEmphasis::key ? std::optional(WordEmphasis::key) : std::nullopt;
        word.emoji = isOneCharacter(mark.emoji) ? mark.emoji : std::nullopt;
        word.markedBy = word.emphasis || word.emoji ? std::optional(WordMarker::ai) : std::nullopt;
        result.transcripts.mutableWords(mark.source)->set(static_cast<std::size_t>(mark.index), std::move(word));
    }
    return result;
}

EditProject editWord(const EditProject& project, const QUuid& source, int index,
                     const std::function<void(EditWord&)>& change)
{
    const EditWord& old = wordAt(project, source, index);
    EditWord word = old;
    change(word);
    word.text = old.text;
    word.start = old.start;
    word.end = old.end;
    if (word.color) {
        const auto color = EditColor::fromHex(QStringView(*word.color));
        word.color = color ? std::optional(color->hex()) : std::nullopt;
    }
    if (!isOneCharacter(word.emoji))
        word.emoji.reset();
    if (word.place)
        word.place = word.place->normalized();
    const bool restyled = word.emphasis != old.emphasis || word.color != old.color || word.emoji != old.emoji;
    word.markedBy = restyled ? std::optional(WordMarker::person) : old.markedBy;

    EditProject result = project;
    wordsHolding(result, source, index).set(static_cast<std::size_t>(index), std::move(word));
    return result;
}

EditProject setWordPlace(const EditProject& project, const QUuid& source, int index,
                         const std::optional<CaptionPlace>& place)
{
    return editWord(project, source, index, [&](EditWord& word) { word.place = place; });
}

EditProject setWordLineBreak(const EditProject& project, const QUuid& source, int index, WordLineBreak lineBreak)
{
    return editWord(project, source, index, [&](EditWord& word) { word.lineBreak = lineBreak; });
}

EditProject shiftWord(const EditProject& project, const QUuid& source, int index, double delta)
{
    const EditWord& old = wordAt(project, source, index);
    const TranscriptWords& words = *project.transcripts.find(source);
    const auto position = static_cast<std::size_t>(index);
    const double length = old.end - old.start;
    const double previousEnd = position > 0 ? words[position - 1].end : 0;
    const double nextStart =
        position + 1 < words.size() ? words[position + 1].start : std::numeric_limits<double>::max();
    const double start =
        std::min(std::max(previousEnd, nextStart - length), std::max(previousEnd, old.start + delta));

    EditWord word = old;
    word.start = start;
    word.end = start + length;
    EditProject result = project;
    wordsHolding(result, source, index).set(position, std::move(word));
    return result;
}

std::pair<EditProject, int> replacingWords(const EditProject& project, const QString& find,
                                           const QString& replacement)
{
    const QString query = trimmedBlanks(find);
    if (query.isEmpty())
        return {project, 0};

    EditProject result = project;
    int count = 0;
    for (const auto& [source, words] : project.transcripts) {
        for (std::size_t index = 0; index < words.size(); ++index) {
            if (!words[index].text.contains(query, Qt::CaseInsensitive))
                continue;
            EditWord word = words[index];
            const QString replaced = trimmedBlanks(QString(word.text).replace(query, replacement, Qt::CaseInsensitive));
            if (replaced.isEmpty())
                word.hidden = true;
            else
                word.text = leadingGraphemes(replaced, EditLimits::maxWordCharacters);
            result.transcripts.mutableWords(source)->set(index, std::move(word));
            ++count;
        }
    }
    return {std::move(result), count};
}

} // namespace YDVideoEditModel
