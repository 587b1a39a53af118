// One length on every screen: where two screens share a rule (a length rounded to the
// nearest second, a playhead or a moment cut down to its second) they read it alike, and
// they differ only where their rules do.

#include "Pellora/feedback/FeedbackViewModel.h"
#include "Pellora/search/SearchViewModel.h"
#include "Pellora/services/ListTexts.h"
#include "YDScripts/ScriptsWords.h"
#include "YDVideoCapture/views/RecordingTexts.h"
#include "YDVideoEditor/host/EditorFormatting.h"

#include <gtest/gtest.h>

namespace {

struct DurationTextsCase {
    double seconds;
    // Lengths: the library's tiles and rows, the scripts' cards.
    const char* length;
    // Playheads and moments: the editor, the feedback form, the recording screen, search.
    const char* playhead;
    // Search moments from an hour on.
    const char* moment;
};

TEST(DurationTexts, EachRuleReadsALengthTheSameOnEveryScreenThatFollowsIt)
{
    const DurationTextsCase cases[] = {
        {0, "0:00", "0:00", "0:00"},           {2.5, "0:03", "0:02", "0:02"},
        {59.5, "1:00", "0:59", "0:59"},        {65.9, "1:06", "1:05", "1:05"},
        {239.6, "4:00", "3:59", "3:59"},       {599.49, "9:59", "9:59", "9:59"},
        {-3, "0:00", "0:00", "0:00"},          {3599.2, "59:59", "59:59", "59:59"},
        {3725.4, "1:02:05", "62:05", "1:02:05"},
    };
    for (const auto& c : cases) {
        const QString length = QString::fromLatin1(c.length);
        const QString playhead = QString::fromLatin1(c.playhead);
        EXPECT_EQ(Pellora::durationText(c.seconds), length) << c.seconds;
        // The scripts' clock rounds as the library does, but never wraps into hours.
        if (c.seconds < 3599.5)
            EXPECT_EQ(YDScripts::ScriptsWords::clock(c.seconds), length) << c.seconds;
        EXPECT_EQ(YDVideoEditor::clockText(c.seconds), playhead) << c.seconds;
        EXPECT_EQ(Pellora::clockText(c.seconds), playhead) << c.seconds;
        EXPECT_EQ(YDVideoCapture::clockText(c.seconds), playhead) << c.seconds;
        EXPECT_EQ(Pellora::SearchViewModel::momentTime(c.seconds), QString::fromLatin1(c.moment)) << c.seconds;
    }
    EXPECT_EQ(YDScripts::ScriptsWords::clock(3725.4), "62:05");
}

} // namespace
