/*
 * Pins the words a user reads before and after a drop, and the gate that intakes pass through.
 * DropPreview turns a target, folder names, a file count and an optional plan into a title, a line
 * and a foot. IntakeReceipt turns what happened into a short list of notes. Both are checked by
 * tables of plain values, with no disk or window involved. The gate is tested with a canned intake
 * that records its arguments.
 */
#include "Pellora/intake/DropPreview.h"
#include "Pellora/intake/IntakeReceipt.h"
#include "Pellora/intake/TakeIntaking.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

using Pellora::DropPreview;
using Pellora::IntakeReceipt;
using Planned = DropPreview::Planned;

TEST(DropPreview, describesTheDragBeforeAndAfterPlanning)
{
    struct Case {
        DropPreview preview;
        QString title;
        QString line;
        QString foot;
    };
    // A library target without a folder name reads as "Your videos".
    const auto library = DropPreview::Into::library(std::nullopt);
    // Before planning, the title counts one video per folder plus one for all loose files: folders
    // A and B with 3 files make 3 videos, while the line counts 2 + 3 = 5 items. Once there is a
    // plan, the line gives its takes instead. A plan of no videos still says "a video", and only
    // its line shows the 0. For a video target the foot stays the same with and without a plan.
    const std::vector<Case> cases{
        {{library, {"A", "B"}, 3, std::nullopt}, "Drop to make 3 videos", "5 items · into Your videos",
         "Each folder becomes one video named after it."},
        {{DropPreview::Into::library("Ideas"), {"Trip"}, 0, Planned{.takes = 12, .videos = 1}}, "Drop to make a video",
         "12 takes from “Trip” · into Ideas", "The folder becomes one video named after it."},
        {{DropPreview::Into::library("Ideas"), {"Trip"}, 0, std::nullopt}, "Drop to make a video", "“Trip” · into Ideas",
         "The folder becomes one video named after it."},
        {{DropPreview::Into::video("Intro"), {}, 1, std::nullopt}, "Drop to add takes", "1 item · into “Intro”",
         "They join this video."},
        {{DropPreview::Into::video("Intro"), {}, 1, Planned{.takes = 1, .videos = 1}}, "Drop to add takes",
         "1 take · into “Intro”", "They join this video."},
        {{library, {}, 4, std::nullopt}, "Drop to make a video", "4 items · into Your videos",
         "The files become one new video."},
        {{library, {"A", "B"}, 0, Planned{.takes = 0, .videos = 0}}, "Drop to make a video", "0 takes · into Your videos",
         "Each folder becomes one video named after it."},
        // A name that looks like a placeholder stays as it is.
        {{DropPreview::Into::library("%1"), {"%2"}, 0, Planned{.takes = 2, .videos = 1}}, "Drop to make a video",
         "2 takes from “%2” · into %1", "The folder becomes one video named after it."},
        // A folder's name shows its controls, not what they would make it read as.
        {{library, {"Tr\nip\u202E"}, 0, std::nullopt}, "Drop to make a video", "“Tr␊ip[U+202E]” · into Your videos",
         "The folder becomes one video named after it."},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.preview.title(), test.title) << test.line.toStdString();
        EXPECT_EQ(test.preview.line(), test.line);
        EXPECT_EQ(test.preview.foot(), test.foot) << test.line.toStdString();
    }
}

TEST(IntakeReceipt, saysAtMostThreeThingsInItsOrder)
{
    // The notes write 20,000 with a comma, which depends on the default locale. It applies to the
    // whole process, so the end of the test sets it back to C.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* what;
        IntakeReceipt receipt;
        QStringList notes;
    };
    IntakeReceipt tooMany;
    tooMany.leftOut.tooMany = 612;
    tooMany.alreadyThere = 1;
    // Four things to report for three places: the file that is not a movie comes last in the order
    // and is dropped.
    IntakeReceipt three;
    three.unreadable = {"a.mov"};
    three.notInPlace = 1;
    three.leftOut.emptyFolders = {"X", "Y"};
    three.leftOut.notMovies = 3;
    // Hidden files and duplicates are counted but never mentioned.
    IntakeReceipt quiet;
    quiet.leftOut.hidden = 4;
    quiet.leftOut.duplicates = 2;
    // Two videos failed for the same reason, which is said once. The reasons come out sorted, "A
    // problem." first, and the names are left out.
    IntakeReceipt unmade;
    unmade.unmade = {{"Trip", "No network."}, {"Ideas", "No network."}, {"Z", "A problem."}};
    // A single folder is named, while two or more are only counted, as in "2 folders have no
    // videos."
    IntakeReceipt singles;
    singles.leftOut.emptyFolders = {"Trip"};
    singles.leftOut.notMovies = 1;
    singles.failed = 2;
    // A folder that could not be opened is not one without videos.
    IntakeReceipt unopened;
    unopened.leftOut.unopenedFolders = {"Trip"};
    unopened.leftOut.emptyFolders = {"Empty"};
    IntakeReceipt unopenedTwo;
    unopenedTwo.leftOut.unopenedFolders = {"Trip", "Ideas"};
    IntakeReceipt tail;
    tail.unreadable = {"a.mov", "b.mov"};
    tail.alreadyThere = 3;
    tail.leftOut.stoppedEarly = {"Archive"};
    IntakeReceipt last;
    last.leftOut.stoppedEarly = {"Archive"};
    last.failed = 1;
    // Names from the disk show what they hold, not what their controls would make them read as.
    IntakeReceipt named;
    // A line feed becomes its visible symbol and the direction override becomes "[U+202E]", so the
    // name cannot break the line or turn its ending around. A plain right-to-left name is kept as
    // it is and wrapped in U+2068 and U+2069, which keep it from reordering the words around it.
    named.unreadable = {QStringLiteral("invoice\n\u202Egpj.exe")};
    named.leftOut.emptyFolders = {QStringLiteral("שלום")};
    named.leftOut.stoppedEarly = {QStringLiteral("Old\u2066")};
    // A take longer than every reader is bounded by is named, not called unreadable.
    IntakeReceipt longOne;
    longOne.tooLong = {"Day.mp4"};
    longOne.unreadable = {"a.mov"};
    IntakeReceipt longTwo;
    longTwo.tooLong = {"Day.mp4", "Night.mp4"};
    // Read together, the rows fix the order: unreadable takes stand before those too long, folders
    // that would not open before empty ones, and takes that could not start at the end.
    const std::vector<Case> cases{
        {"too many", tooMany, {"That’s 612 videos. Drop 500 or fewer at a time.", "1 take was already in this video."}},
        {"three of four", three,
         {"Couldn’t read a.mov.", "Drag videos from your file manager to upload them.", "2 folders have no videos."}},
        {"quiet", quiet, {}},
        {"unmade", unmade, {"A problem.", "No network."}},
        {"singles", singles,
         {"“Trip” has no videos.", "Left out 1 file that isn’t a video.", "2 takes couldn’t start. Try again."}},
        {"a folder that could not be opened", unopened, {"Couldn’t open “Trip”.", "“Empty” has no videos."}},
        {"two folders that could not be opened", unopenedTwo, {"Couldn’t open 2 folders."}},
        {"tail", tail,
         {"Couldn’t read 2 videos.", "3 takes were already in this video.",
          "Tovo AI looked at the first 20,000 files in “Archive”."}},
        {"last", last, {"Tovo AI looked at the first 20,000 files in “Archive”.", "1 take couldn’t start. Try again."}},
        {"a take too long", longOne, {"Couldn’t read a.mov.", "Day.mp4 is longer than 6 hours."}},
        {"two takes too long", longTwo, {"2 videos are longer than 6 hours."}},
        {"names from the disk", named,
         {QStringLiteral("Couldn’t read invoice␊[U+202E]gpj.exe."), QStringLiteral("“\u2068שלום\u2069” has no videos."),
          QStringLiteral("Tovo AI looked at the first 20,000 files in “Old[U+2066]”.")}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.receipt.notes(), test.notes) << test.what;
    QLocale::setDefault(QLocale::c());
}

// Keeps the arguments of its last intake and answers with a receipt holding one new video. The
// members of seen stand in the order of the parameters, so a test can compare them in one go.
class CannedIntake final : public Pellora::TakeIntaking {
public:
    runtime::Task<IntakeReceipt> intake(std::vector<Pellora::DroppedItem> items, std::int64_t notInPlace,
                                        Pellora::DropTarget into) override
    {
        seen = {items, notInPlace, into};
        IntakeReceipt receipt;
        receipt.notInPlace = notInPlace;
        receipt.videos.push_back({.projectId = "p", .name = "Trip", .clipIds = {"c"}, .isNew = true});
        co_return receipt;
    }
    std::tuple<std::vector<Pellora::DroppedItem>, std::int64_t, Pellora::DropTarget> seen;
};

TEST(IntakeGate, handsEveryIntakeToItsIntakeUnchanged)
{
    // Shared with the gate, so the test can still look at what arrived after the call.
    auto inner = std::make_shared<CannedIntake>();
    Pellora::IntakeGate gate(inner);
    const std::vector<Pellora::DroppedItem> items{{.url = QUrl::fromLocalFile("/a.mov"), .kind = Pellora::DroppedItem::Kind::file}};
    const auto target = Pellora::DropTarget::video("p");
    const IntakeReceipt receipt = runtime::test::runTask([&] { return gate.intake(items, 2, target); });
    // Items, count and target must all arrive as they were given, and the receipt below must come
    // back the same way.
    EXPECT_EQ(inner->seen, std::make_tuple(items, std::int64_t(2), target));
    EXPECT_EQ(receipt.notInPlace, 2);
    ASSERT_EQ(receipt.videos.size(), 1u);
    EXPECT_EQ(receipt.videos[0].name, "Trip");
}

} // namespace
