/*
 * Chooses at most one notice about copied overlays and words it. make tests the cases in a fixed
 * order: overlays unread, none found, some guessed, some left out. The first that fits wins, and
 * the sentence helpers only pick singular or plural from the counts.
 */
#include "Pellora/editor-host/ReferenceOverlayNotice.h"

#include <QCoreApplication>

#include <algorithm>

namespace Pellora {

using PelloraCore::ReferenceOverlay;

namespace {

// The literals passed in are the lookup keys in this context, so changing a sentence's wording
// detaches its translation.
QString noticeWords(const char* words)
{
    return QCoreApplication::translate("ReferenceOverlayNotice", words);
}

// The sentence strong, then a space and the detail when there is one.
ReferenceOverlayNotice noticeWith(const QString& sentence, const std::optional<QString>& detail,
                                  std::optional<QUuid> guess)
{
    // With the sentence "The overlay is a guess." the strong range is start 0 and length 23. The
    // space and the detail after it stay plain.
    const QString string = detail ? sentence + QLatin1Char(' ') + *detail : sentence;
    PelloraUI::PelloraText text(string);
    const qsizetype at = string.lastIndexOf(sentence);
    if (at >= 0)
        text.strongs.push_back({static_cast<int>(at), static_cast<int>(sentence.size())});
    return {.text = text, .guess = guess};
}

} // namespace

QString ReferenceOverlayNotice::guessSentence(qsizetype guessed, qsizetype total)
{
    // The total is tested before the count, so a lone overlay never reads "1 of 1". With three
    // overlays, one guess gives "1 of 3 overlays is a guess." and two give "2 of 3 overlays are
    // guesses."
    if (total == 1)
        return noticeWords("The overlay is a guess.");
    if (guessed == 1)
        return noticeWords("1 of %1 overlays is a guess.").arg(total);
    return noticeWords("%1 of %2 overlays are guesses.").arg(guessed).arg(total);
}

QString ReferenceOverlayNotice::leftOutSentence(qsizetype missed, qsizetype total)
{
    if (total == 1)
        return noticeWords("The overlay was left out.");
    if (missed == 1)
        return noticeWords("1 of %1 overlays was left out.").arg(total);
    return noticeWords("%1 of %2 overlays were left out.").arg(missed).arg(total);
}

std::optional<ReferenceOverlayNotice>
ReferenceOverlayNotice::make(const std::vector<PelloraCore::ReferencePart>& parts,
                             const std::optional<std::vector<ReferenceOverlay>>& overlays,
                             const std::vector<YDVideoEditor::UnmatchedImage>& unmatched)
{
    // Absent overlays mean two things: they were not asked for, which says nothing, or they were
    // asked for and could not be read. The parts list tells which.
    if (!overlays) {
        if (std::find(parts.begin(), parts.end(), PelloraCore::ReferencePart::overlays) == parts.end())
            return std::nullopt;
        return ReferenceOverlayNotice{.text = PelloraUI::PelloraText(noticeWords("Couldn’t read your video’s overlays.")),
                                      .guess = std::nullopt};
    }
    if (overlays->empty())
        return ReferenceOverlayNotice{.text = PelloraUI::PelloraText(noticeWords("Your video showed no overlays to copy.")),
                                      .guess = std::nullopt};
    const qsizetype total = static_cast<qsizetype>(overlays->size());

    // Guesses come before overlays left out: when there are both, only the guesses are told. The
    // count covers every unmatched image, but the detail and the id come from the first.
    if (!unmatched.empty()) {
        const auto& first = unmatched.front();
        return noticeWith(guessSentence(static_cast<qsizetype>(unmatched.size()), total),
                          YDVideoEditor::UnmatchedImage::noMatchText(first.line), first.id);
    }

    qsizetype missed = 0;
    std::optional<QString> detail;
    for (const ReferenceOverlay& overlay : *overlays) {
        if (!std::holds_alternative<ReferenceOverlay::Missed>(overlay.outcome))
            continue;
        ++missed;
        // Only the first missed overlay gives the detail, while the count goes on over the rest.
        if (!detail)
            detail = YDVideoEditor::UnmatchedImage::noMatchText(overlay.line);
    }
    if (missed == 0)
        return std::nullopt;
    return noticeWith(leftOutSentence(missed, total), detail, std::nullopt);
}

} // namespace Pellora
