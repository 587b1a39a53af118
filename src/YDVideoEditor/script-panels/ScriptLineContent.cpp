/*
 * Derives the texts, take position and strike-through pieces of one script line from its words and
 * playing range, where no range means the whole line is cut.
 */
#include "YDVideoEditor/script-panels/ScriptLineContent.h"

#include "YDVideoEditor/host/EditorFormatting.h"

namespace YDVideoEditor {

std::optional<int> ScriptLineContent::takeIndex() const
{
    if (!takes)
        return std::nullopt;
    for (std::size_t i = 0; i < takes->takes.size(); ++i)
        if (takes->takes[i].id() == takes->playing.id())
            return int(i);
    return std::nullopt;
}

// A kept line reads only the words that play; a cut line reads them all, so its text isn't empty.
QString ScriptLineContent::spokenText() const
{
    QStringList texts;
    for (const auto& word : words)
        if (!playing || word.plays)
            texts << word.text;
    return texts.join(QLatin1Char(' '));
}

QString ScriptLineContent::accessibilityLabel() const
{
    QStringList parts;
    if (playing)
        parts << clockText(playing->lowerBound);
    parts << spokenText();
    if (chip)
        parts << QStringLiteral("Removed: ") + *chip;
    return parts.join(QStringLiteral(", "));
}

std::vector<ScriptLineContent::Piece> ScriptLineContent::linePieces() const
{
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const bool struck = !playing || !words[i].plays;
        if (i > 0) {
            // A space is struck only between two struck words. In a kept line "a b c" where b and
            // c don't play, the second space is struck and the first is not.
            const bool before = !playing || !words[i - 1].plays;
            pieces.push_back({QStringLiteral(" "), before && struck});
        }
        pieces.push_back({words[i].text, struck});
    }
    return pieces;
}

} // namespace YDVideoEditor
