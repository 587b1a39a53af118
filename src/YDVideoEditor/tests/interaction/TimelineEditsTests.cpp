#include "EditsFixture.h"

namespace YDVideoEditor::test {
namespace {

const QUuid missing = uuid(99);

TEST(TimelineEditsTest, DeleteSeeksOnlyFromAtOrAfterTheEarliestClipAndAnnouncesWhatWasRemoved)
{
    struct Case {
        const char* name;
        QSet<QUuid> ids;
        double playhead;
        std::vector<double> seeks;
        QString announcement;
    };
    const Case cases[] = {
        {"playhead inside the deleted clip", {clipB}, 3, {2}, QStringLiteral("Deleted")},
        {"playhead exactly at the clip's start", {clipB}, 2, {2}, QStringLiteral("Deleted")},
        {"playhead before every deleted clip", {clipB, clipC}, 1, {}, QStringLiteral("2 items deleted")},
        {"earliest of several", {clipC, clipB}, 5, {2}, QStringLiteral("2 items deleted")},
        {"texts and images never seek", {textT, imageI}, 0.5, {}, QStringLiteral("2 items deleted")},
        // An id that names nothing any more is not counted.
        {"one id already gone", {clipA, textT, missing}, 0, {0}, QStringLiteral("2 items deleted")},
        {"one found among gone ones", {textT, missing}, 0, {}, QStringLiteral("Deleted")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditsFixture f;
        f.setPlayhead(c.playhead);
        f.edits->deleteItems(c.ids);
        EXPECT_EQ(f.host->seeks, c.seeks);
        EXPECT_EQ(f.announcements, QStringList{c.announcement});
        EXPECT_EQ(f.haptics->feels, std::vector<VideoFeel>{VideoFeel::cut});
        EXPECT_EQ(f.host->panelsClosed, 1);
        EXPECT_EQ(f.store->history().undoStack.size(), 1u);
    }
}

TEST(TimelineEditsTest, EditsThatChangeNothingGiveNoFeedback)
{
    struct Case {
        const char* name;
        std::function<void(TimelineEdits&)> edit;
    };
    const Case cases[] = {
        {"delete of ids nothing has", [](TimelineEdits& e) { e.deleteItems({missing}); }},
        {"move the first clip earlier", [](TimelineEdits& e) { e.moveClip(clipA, -1); }},
        {"move the last clip later", [](TimelineEdits& e) { e.moveClip(clipC, 1); }},
        {"move a clip the edit lacks", [](TimelineEdits& e) { e.moveClip(missing, 1); }},
        {"duplicate a clip the edit lacks", [](TimelineEdits& e) { e.duplicateClip(missing); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditsFixture f;
        const EditProject before = f.store->project();
        c.edit(*f.edits);
        EXPECT_EQ(f.store->project(), before);
        EXPECT_TRUE(f.haptics->feels.empty());
        EXPECT_TRUE(f.announcements.isEmpty());
        EXPECT_TRUE(f.host->seeks.empty());
    }
}

TEST(TimelineEditsTest, MutingTwiceToastsOnlyTheFirstTime)
{
    EditsFixture f;
    f.edits->mute({clipA, clipB});
    EXPECT_EQ(f.toastText(), QStringLiteral("2 clips muted"));
    f.edits->mute({clipA});
    EXPECT_EQ(f.haptics->feels, std::vector<VideoFeel>{VideoFeel::snap});
    EXPECT_EQ(f.store->history().undoStack.size(), 1u);

    EditsFixture one;
    one.edits->mute({clipC});
    EXPECT_EQ(one.toastText(), QStringLiteral("Clip muted"));
    EXPECT_EQ(one.store->project().clips[2].volume, 0);
}

TEST(TimelineEditsTest, SplitRefusesWhenTheClipIsNotUnderThePlayhead)
{
    EditsFixture f;
    f.setPlayhead(1);
    const EditProject before = f.store->project();
    f.edits->splitClip(clipB);
    EXPECT_EQ(f.store->project(), before);
    EXPECT_EQ(f.haptics->feels, std::vector<VideoFeel>{VideoFeel::failure});
    EXPECT_EQ(f.toastText(), QStringLiteral("Move the playhead over the clip"));

    f.haptics->feels.clear();
    f.announcements.clear(); // the toast speaks its text
    f.edits->splitClip(clipA);
    ASSERT_EQ(f.store->project().clips.size(), 4u);
    EXPECT_EQ(f.store->project().clips[0].outPoint, 2); // 1 s into a clip that starts 1 s into its take
    EXPECT_EQ(f.haptics->feels, std::vector<VideoFeel>{VideoFeel::cut});
    EXPECT_EQ(f.announcements, QStringList{QStringLiteral("Clip split")});
}

TEST(TimelineEditsTest, SplittingAnOverlaySelectsTheSecondPieceOfItsKind)
{
    struct Case {
        QUuid item;
        EditorSelection::Kind kind;
        QString announcement;
    };
    for (const Case& c : {Case{textT, EditorSelection::Kind::text, QStringLiteral("Text split")},
                          Case{imageI, EditorSelection::Kind::image, QStringLiteral("Image split")}}) {
        EditsFixture f;
        f.setPlayhead(0.5);
        f.edits->splitOverlay(c.item);
        const EditorSelection selection = f.store->selection();
        EXPECT_EQ(selection.kind(), c.kind);
        EXPECT_NE(selection.id(), c.item);
        EXPECT_EQ(f.announcements, QStringList{c.announcement});
        EXPECT_EQ(f.haptics->feels, std::vector<VideoFeel>{VideoFeel::cut});
    }
}

TEST(TimelineEditsTest, ExtractFromAMutedClipIsRefusedAndFromASoundingOneSelectsTheNewAudio)
{
    EditsFixture f;
    f.edits->mute({clipA});
    f.haptics->feels.clear();
    EXPECT_FALSE(f.edits->clipHasSound(clipA));
    // A clip the edit lacks, or one whose source has not loaded, counts as sounding.
    EXPECT_TRUE(f.edits->clipHasSound(missing));
    EXPECT_TRUE(f.edits->clipHasSound(clipB));

    const EditProject before = f.store->project();
    f.edits->extractAudio(clipA);
    EXPECT_EQ(f.store->project(), before);
    EXPECT_EQ(f.toastText(), QStringLiteral("This clip has no sound to extract"));
    EXPECT_EQ(f.haptics->feels, std::vector<VideoFeel>{VideoFeel::failure});
    EXPECT_EQ(f.host->panelsClosed, 0);

    f.haptics->feels.clear();
    f.edits->extractAudio(clipB);
    EXPECT_EQ(f.store->project().audio.size(), 2u);
    EXPECT_EQ(f.store->selection().kind(), EditorSelection::Kind::audio);
    EXPECT_EQ(f.toastText(), QStringLiteral("Audio extracted"));
    EXPECT_EQ(f.haptics->feels, std::vector<VideoFeel>{VideoFeel::done});
    EXPECT_EQ(f.host->panelsClosed, 1);
}

TEST(TimelineEditsTest, AddedClipsGoBeforeOrAfterTheClipByHalfAndTheAddButtonAppends)
{
    struct Case {
        const char* name;
        AddClipsPlace place;
        double playhead;
        int index;
    };
    const Case cases[] = {
        {"first half of B", AddClipsPlace::playhead, 2.9, 1},
        {"second half of B", AddClipsPlace::playhead, 3.1, 2},
        {"at the start", AddClipsPlace::playhead, 0, 0},
        {"add button", AddClipsPlace::end, 0.5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditsFixture f;
        f.delegate->sources = {{uuid(71), QStringLiteral("New"), 4, {}}};
        f.setPlayhead(c.playhead);
        f.edits->addClips(c.place);
        ASSERT_TRUE(runtime::test::runUntil([&] { return f.store->project().clips.size() == 4; }));
        const auto& added = f.store->project().clips[std::size_t(c.index)];
        EXPECT_EQ(added.source, uuid(71));
        EXPECT_EQ(f.store->selection(), EditorSelection::clip(added.id));
        EXPECT_EQ(f.toastText(), QStringLiteral("Clip added"));
        EXPECT_TRUE(f.store->sources().contains(uuid(71)));
    }
}

TEST(TimelineEditsTest, AddingInSelectModeKeepsTheSelectionAndACancelledPickChangesNothing)
{
    EditsFixture f;
    f.delegate->sources = {{uuid(71), QStringLiteral("One"), 4, {}}, {uuid(72), QStringLiteral("Two"), 4, {}}};
    f.store->select(EditorSelection::clips({clipA}));
    f.edits->addClips(AddClipsPlace::end);
    ASSERT_TRUE(runtime::test::runUntil([&] { return f.store->project().clips.size() == 5; }));
    EXPECT_EQ(f.store->selection(), EditorSelection::clips({clipA}));
    EXPECT_EQ(f.toastText(), QStringLiteral("2 clips added"));

    EditsFixture cancelled;
    const EditProject before = cancelled.store->project();
    cancelled.edits->addClips(AddClipsPlace::end);
    ASSERT_TRUE(runtime::test::runUntil([&] { return cancelled.delegate->names().size() == 1; }));
    runtime::test::drainEvents();
    EXPECT_EQ(cancelled.store->project(), before);
    EXPECT_TRUE(cancelled.haptics->feels.empty());

    EditsFixture hidden(VideoEditorFeatures::addClips);
    hidden.edits->addClips(AddClipsPlace::end);
    runtime::test::drainEvents();
    EXPECT_TRUE(hidden.delegate->names().isEmpty());
}

TEST(TimelineEditsTest, DuplicateAndMoveChangeTheOrderAsOneStepEach)
{
    EditsFixture f;
    f.edits->moveClip(clipA, 1);
    EXPECT_EQ(f.clipOrder(), (QStringList{"02", "01", "03"}));
    EXPECT_TRUE(f.haptics->feels.empty());
    f.edits->duplicateClip(clipB);
    ASSERT_EQ(f.store->project().clips.size(), 4u);
    EXPECT_EQ(f.store->project().clips[1].source, sourceB);
    EXPECT_EQ(f.haptics->feels, std::vector<VideoFeel>{VideoFeel::snap});
    EXPECT_EQ(f.store->history().undoStack.size(), 2u);
}

TEST(TimelineEditsTest, EveryEditDoesNothingOnceTheHostIsGone)
{
    EditsFixture f;
    f.host.reset();
    f.edits->host.reset();
    const EditProject before = f.store->project();
    f.setPlayhead(1);
    f.edits->deleteItems({clipA});
    f.edits->splitClip(clipA);
    f.edits->mute({clipA});
    f.edits->duplicateClip(clipA);
    f.edits->extractAudio(clipA);
    EXPECT_EQ(f.store->project(), before);
    EXPECT_TRUE(f.haptics->feels.empty());
}

} // namespace
} // namespace YDVideoEditor::test
