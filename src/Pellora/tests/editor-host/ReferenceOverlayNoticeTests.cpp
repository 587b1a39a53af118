// What the editor window says about a reference video's overlays, and what it marks.
#include "Pellora/editor-host/ReferenceOverlayNotice.h"

#include <gtest/gtest.h>

using namespace Pellora;
using PelloraCore::ReferenceOverlay;
using PelloraCore::ReferencePart;
using YDVideoEditor::UnmatchedImage;

namespace {

ReferenceOverlay overlay(QString line, ReferenceOverlay::Outcome outcome)
{
    return {.line = std::move(line), .outcome = std::move(outcome)};
}

std::vector<ReferenceOverlay> overlays(int count, ReferenceOverlay::Outcome outcome = ReferenceOverlay::Placed{})
{
    std::vector<ReferenceOverlay> out;
    for (int index = 0; index < count; ++index)
        out.push_back(overlay(QStringLiteral("line %1").arg(index), outcome));
    return out;
}

// Gives an empty string unless there is exactly one strong range, so a missing or extra range
// fails the comparison with the expected sentence.
QString strongText(const ReferenceOverlayNotice& notice)
{
    if (notice.text.strongs.size() != 1)
        return {};
    const auto range = notice.text.strongs.front();
    return notice.text.string.mid(range.start, range.length);
}

} // namespace

TEST(ReferenceOverlayNotice, NothingToSayWhenAllWerePlacedOrOverlaysWereNotCopied)
{
    // Silence has two causes: every overlay was placed, or overlays were not among the parts
    // copied, in which case the absent list means nothing.
    EXPECT_EQ(ReferenceOverlayNotice::make({ReferencePart::overlays}, overlays(3), {}), std::nullopt);
    EXPECT_EQ(ReferenceOverlayNotice::make({ReferencePart::pacing}, std::nullopt, {}), std::nullopt);

    // The same absent list as above, but overlays were asked for, so it now means they could not
    // be read.
    const auto unread = ReferenceOverlayNotice::make({ReferencePart::pacing, ReferencePart::overlays}, std::nullopt, {});
    ASSERT_TRUE(unread);
    EXPECT_EQ(unread->text.string, QStringLiteral("Couldn’t read your video’s overlays."));
    EXPECT_TRUE(unread->text.strongs.empty());
    // An empty list differs from an absent one: the video was read and had no overlays. The two
    // must not be merged, as each has its own sentence.
    const auto none = ReferenceOverlayNotice::make({ReferencePart::overlays}, std::vector<ReferenceOverlay>{}, {});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->text.string, QStringLiteral("Your video showed no overlays to copy."));
    EXPECT_EQ(none->guess, std::nullopt);
}

TEST(ReferenceOverlayNotice, GuessesNameTheFirstGuessedImage)
{
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    struct Case {
        int total;
        std::vector<UnmatchedImage> unmatched;
        QString text;
        QString strong;
    };
    // The three cases cover a lone overlay, which is not counted ("The overlay"), a plural count
    // that quotes only the first image's line, and a singular count. Quoted lines lose outer
    // spaces and closing punctuation: " Big launch. " becomes “Big launch”. A line of punctuation
    // alone leaves nothing to quote, so that sentence is dropped.
    const std::vector<Case> cases{
        {1, {{first, " Big launch. "}}, "The overlay is a guess. Nothing in your overlays fits “Big launch”.",
         "The overlay is a guess."},
        {5, {{first, "Free shipping"}, {second, "x"}},
         "2 of 5 overlays are guesses. Nothing in your overlays fits “Free shipping”.", "2 of 5 overlays are guesses."},
        {4, {{first, " .,;: "}}, "1 of 4 overlays is a guess.", "1 of 4 overlays is a guess."},
    };
    for (const Case& c : cases) {
        const auto notice = ReferenceOverlayNotice::make({ReferencePart::overlays}, overlays(c.total), c.unmatched);
        ASSERT_TRUE(notice) << c.text.toStdString();
        EXPECT_EQ(notice->text.string, c.text);
        EXPECT_EQ(strongText(*notice), c.strong);
        // The first image is marked in every case, even in the last one, where its line is not
        // quoted.
        EXPECT_EQ(notice->guess, first);
    }
}

TEST(ReferenceOverlayNotice, LeftOutOverlaysAddTheFirstMissedLineThatSaysSomething)
{
    auto list = overlays(4);
    // Nothing is left of this line once spaces and punctuation are trimmed, so the overlay counts
    // as left out but is not quoted.
    list[1] = overlay(QStringLiteral("  ;  "), ReferenceOverlay::Missed{});
    const auto one = ReferenceOverlayNotice::make({ReferencePart::overlays}, list, {});
    ASSERT_TRUE(one);
    EXPECT_EQ(one->text.string, QStringLiteral("1 of 4 overlays was left out."));
    // A left-out overlay has no guessed image behind it, so there is nothing to mark.
    EXPECT_EQ(one->guess, std::nullopt);

    // Now indexes 1 and 3 are missed. The count includes both, while the quote skips the blank
    // line at 1 and takes this one without its colon.
    list[3] = overlay(QStringLiteral("Sale ends Friday:"), ReferenceOverlay::Missed{});
    const auto two = ReferenceOverlayNotice::make({ReferencePart::overlays}, list, {});
    ASSERT_TRUE(two);
    EXPECT_EQ(two->text.string, QStringLiteral("2 of 4 overlays were left out. Nothing in your overlays fits “Sale ends Friday”."));
    // Only the counting sentence is strong; the quoted line after it stays plain.
    EXPECT_EQ(strongText(*two), QStringLiteral("2 of 4 overlays were left out."));

    // One overlay in total, so the wording drops the count, as it does for a lone guess.
    const auto single = ReferenceOverlayNotice::make({ReferencePart::overlays}, overlays(1, ReferenceOverlay::Missed{}), {});
    ASSERT_TRUE(single);
    EXPECT_EQ(single->text.string, QStringLiteral("The overlay was left out. Nothing in your overlays fits “line 0”."));
}
