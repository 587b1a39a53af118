// The edit project document: its envelope, round trips, broken documents and copies.

#include <QFile>

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"

namespace YDVideoEditModel::test {
namespace {

// Takes an edit project from JSON through EditProject::read() or fromJson(), back out through
// toJson() and write(), and checks what is kept, defaulted, clamped or refused on the way. The
// inputs are one large data file, or minimalDocument() with a few keys changed by document().
// Broken input must raise a failure with the right kind and key path. The last two tests leave
// JSON aside and check how copied projects share their lists and how Transcripts orders and
// replaces entries.
QByteArray everyRecordDocument()
{
    // EDIT_MODEL_TEST_DATA has to be a string literal set by the build, since it is joined to the
    // file name at compile time. A file that can't be opened marks the test failed but doesn't
    // stop it, so the caller then goes on with empty bytes.
    QFile file(QStringLiteral(EDIT_MODEL_TEST_DATA "/every-record.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The changes are JSON text. The value "<remove>" takes a key out, which differs from null: for
// "version" the first must give keyNotFound, the second valueNotFound.
Json document(const char* changes)
{
    return withChanges(minimalDocument(), changes);
}

TEST(EditProjectDocument, EveryRecordKindWithKeptKeysReadsAndWritesBackTheSameJson)
{
    const QByteArray bytes = everyRecordDocument();
    const EditProject project = EditProject::read(bytes);
    // Key order included: ordered JSON compares entries in order.
    EXPECT_EQ(project.toJson(), json::parse(bytes));
    // Keys the model doesn't know are kept on reading and written back, which is why the
    // comparison above can hold for the whole file.
    EXPECT_TRUE(project.hasUnknownFields());
    EXPECT_FALSE(project.captionsFollowClips);
    EXPECT_FALSE(project.jlCuts);
    EXPECT_EQ(project.punchIn, 1.2);
    EXPECT_EQ(project.transcripts.size(), 2u);
    EXPECT_EQ(project.lines.size(), 3u);

    // The written bytes may be spaced differently from the file, so they are compared with a
    // second write instead: reading and writing again must change neither the project nor a byte.
    const QByteArray written = project.write();
    EXPECT_EQ(EditProject::read(written), project);
    EXPECT_EQ(EditProject::read(written).write(), written);
}

// write() goes straight to text where it can; it must give the tree's text exactly.
TEST(EditProjectDocument, WritingGivesTheTextOfTheTree)
{
    // Compared twice, once with the project's own kept keys and once after they are cleared, so
    // that a difference between the two ways of writing shows in either state.
    EditProject project = EditProject::read(everyRecordDocument());
    EXPECT_EQ(project.write(), json::dumpBytes(project.toJson()));
    project.unknownFields = UnknownFields();
    EXPECT_EQ(project.write(), json::dumpBytes(project.toJson()));
    EXPECT_EQ(EditProject::read(project.write()), project);
}

TEST(EditProjectDocument, TheSmallestDocumentTakesEveryDefault)
{
    const EditProject project = EditProject::fromJson(minimalDocument());
    EXPECT_EQ(project.captions, EditCaptions::defaults());
    EXPECT_EQ(project.audioCleanup, AudioCleanup::defaults());
    EXPECT_TRUE(project.lines.empty());
    // An absent punchIn is an empty optional, not 1, and it stays out of the written document.
    EXPECT_FALSE(project.punchIn);
    EXPECT_TRUE(project.jlCuts);
    EXPECT_TRUE(project.videos.empty());
    EXPECT_FALSE(project.hasUnknownFields());
    EXPECT_EQ(project, EditProject(EditAspect::ratio9x16, {}, {}, {}, EditCaptions::defaults(), {}, {}));

    // Keys come out in the order they were written, so this list fixes both the order and which
    // keys appear at their defaults: lines, punchIn, jlCuts and videos must be missing here.
    const Json written = EditProject(EditAspect::ratio1x1, {}, {}, {}, EditCaptions::defaults(), {}, {}).toJson();
    std::vector<std::string> keys;
    for (auto it = written.begin(); it != written.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "aspect", "clips", "audio", "transcripts", "captions", "texts",
                                              "images", "audioCleanup"}));
    EXPECT_EQ(written["version"], 1);
    // Needed beside the check above, because JSON numbers compare by value and 1.0 would pass as
    // 1.
    EXPECT_TRUE(written["version"].is_number_integer());
    EXPECT_EQ(written["aspect"], "1:1");
}

// punchIn is held to 1 ... 4 on reading: 0.5 becomes 1 and 9 becomes 4, while null means none.
TEST(EditProjectDocument, PunchInJlCutsAndOptionalLists)
{
    struct Case {
        const char* json;
        std::optional<double> punchIn;
    };
    for (const Case& c : {Case{R"({"punchIn": 0.5})", 1}, Case{R"({"punchIn": 1})", 1}, Case{R"({"punchIn": 9})", 4},
                          Case{R"({"punchIn": null})", std::nullopt}}) {
        const EditProject project = EditProject::fromJson(document(c.json));
        EXPECT_EQ(project.punchIn, c.punchIn) << c.json;
        // A punchIn of 1 is still written, so a stored 1 and no value stay distinct after a round
        // trip.
        EXPECT_EQ(project.toJson().contains("punchIn"), c.punchIn.has_value()) << c.json;
    }
    // jlCuts is on by default and is written only when off; null reads as the default.
    EXPECT_FALSE(EditProject::fromJson(document(R"({"jlCuts": true})")).toJson().contains("jlCuts"));
    EXPECT_EQ(EditProject::fromJson(document(R"({"jlCuts": false})")).toJson()["jlCuts"], false);
    EXPECT_TRUE(EditProject::fromJson(document(R"({"jlCuts": null})")).jlCuts);
    // An empty list and a missing key mean the same for lines and videos, so neither key is
    // written.
    const Json emptyLists = EditProject::fromJson(document(R"({"lines": [], "videos": []})")).toJson();
    EXPECT_FALSE(emptyLists.contains("lines"));
    EXPECT_FALSE(emptyLists.contains("videos"));
}

// Sources are looked up by QUuid value, so the case in the document has no effect on finding the
// words; writing settles on lower case.
TEST(EditProjectDocument, TranscriptKeysAreReadInEitherCaseAndWrittenInLowerCase)
{
    const EditProject project = EditProject::fromJson(document(
        R"({"transcripts": {"ABCDEF01-2345-6789-ABCD-EF0123456789": [{"text": "hi", "start": 0, "end": 1}]}})"));
    const Json written = project.toJson();
    EXPECT_TRUE(written["transcripts"].contains("abcdef01-2345-6789-abcd-ef0123456789"));
    EXPECT_EQ(project.transcripts.value(QUuid(QStringLiteral("abcdef01-2345-6789-abcd-ef0123456789"))).size(), 1u);
}

TEST(EditProjectDocument, CaptionsFollowClipsIsNeverStored)
{
    // The stored key doesn't set the member. It travels as an unknown field, so true comes back
    // out although the member reads false.
    const EditProject project = EditProject::fromJson(document(R"({"captionsFollowClips": true})"));
    EXPECT_FALSE(project.captionsFollowClips);
    EXPECT_EQ(project.toJson()["captionsFollowClips"], true);

    // Set in memory, the member does count when projects are compared, even though reading never
    // fills it from the document.
    EditProject following = EditProject::fromJson(minimalDocument());
    following.captionsFollowClips = true;
    EXPECT_NE(following, EditProject::fromJson(minimalDocument()));
    EXPECT_NE(project, EditProject::fromJson(minimalDocument())); // differs only in a kept key
}

TEST(EditProjectDocument, ANewerVersionIsRefusedBeforeAnythingElse)
{
    // This document lacks the required keys too. Getting the version failure instead of
    // keyNotFound shows that the version is checked first.
    expectNewer([] { EditProject::fromJson(json::parse(R"({"version": 2})")); }, 2);
    expectNewer([] { EditProject::read(std::string_view(R"({"version": 7, "aspect": "nope"})")); }, 7);
    // Within version 1, an aspect or animation name the model doesn't know is also reported as
    // coming from a newer program, with the document's own version, 1.
    expectNewer([] { EditProject::fromJson(document(R"({"aspect": "3:4"})")); }, 1);
    expectNewer([] { EditProject::fromJson(document(R"({"captions": {"look": {"animation": "spin"}}})")); }, 1);
}

// A table of broken documents, each with the failure it must give.
TEST(EditProjectDocument, BrokenDocumentsFailWithTheirStatedError)
{
    using Kind = EditDecodingError::Kind;
    // Keys in a path are joined by dots and list places are counted from 0 in brackets, as in
    // clips[1].id. The path is empty where the failure isn't tied to one key, as with repeated
    // item ids.
    struct Case {
        std::string json;
        Kind kind;
        const char* path;
        const char* description; // empty: any
    };
    // Used in two rows: followed by a broken clip, so that the path must name index 1, and given
    // twice, so that its id repeats.
    const std::string clip = json::dump(clipJson(1));
    // Versions below 1 count as corrupted data, not as newer ones. Types aren't converted: "1" is
    // no version and 0 is no jlCuts value.
    const std::vector<Case> cases{
        {"[]", Kind::typeMismatch, "", ""},
        {"{", Kind::dataCorrupted, "", ""},
        {json::dump(document(R"({"version": "<remove>"})")), Kind::keyNotFound, "version", ""},
        {json::dump(document(R"({"version": null})")), Kind::valueNotFound, "version", ""},
        {json::dump(document(R"({"version": "1"})")), Kind::typeMismatch, "version", ""},
        {json::dump(document(R"({"version": 0})")), Kind::dataCorrupted, "version", "Unsupported edit project version 0"},
        {json::dump(document(R"({"version": -3})")), Kind::dataCorrupted, "version", "Unsupported edit project version -3"},
        {json::dump(document(R"({"clips": "<remove>"})")), Kind::keyNotFound, "clips", ""},
        {json::dump(document(R"({"audio": {}})")), Kind::typeMismatch, "audio", ""},
        {json::dump(document(R"({"transcripts": []})")), Kind::typeMismatch, "transcripts", ""},
        {json::dump(document(R"({"texts": "<remove>"})")), Kind::keyNotFound, "texts", ""},
        {json::dump(document(R"({"images": null})")), Kind::valueNotFound, "images", ""},
        {json::dump(document(R"({"transcripts": {"abc": []}})")), Kind::dataCorrupted, "transcripts",
         "Transcript key abc isn't a UUID"},
        {json::dump(document(R"({"transcripts": {"00000000-0000-4000-8000-000000000001": [{"text": 1}]}})")),
         Kind::typeMismatch, "transcripts.00000000-0000-4000-8000-000000000001[0].text", ""},
        {R"({"version": 1, "aspect": "9:16", "clips": [)" + clip + R"(, {"id": "x"}], "audio": [], "transcripts": {},
            "texts": [], "images": []})",
         Kind::dataCorrupted, "clips[1].id", "x isn't a UUID"},
        {json::dump(document(R"({"captions": {"look": {"stroke": {"width": "wide"}}}})")), Kind::typeMismatch,
         "captions.look.stroke.width", ""},
        {json::dump(document(R"({"lines": [{"id": "00000000-0000-4000-8000-000000000001"}]})")), Kind::keyNotFound,
         "lines[0].source", ""},
        {json::dump(document(R"({"punchIn": "2"})")), Kind::typeMismatch, "punchIn", ""},
        {json::dump(document(R"({"jlCuts": 0})")), Kind::typeMismatch, "jlCuts", ""},
        {R"({"version": 1, "aspect": "9:16", "clips": [)" + clip + "," + clip + R"(], "audio": [], "transcripts": {},
            "texts": [], "images": []})",
         Kind::dataCorrupted, "", "Item ids must be unique in the project"},
        {json::dump(document(R"({"texts": [{"id": "00000000-0000-4000-8000-000000000001", "text": "", "start": 0,
             "end": 1, "x": 0, "y": 0, "size": 1, "font": "system", "style": "plain", "color": "#FFFFFF"}]})")),
         Kind::dataCorrupted, "", "A text is 1 ... 500 characters"},
    };
    // The path is part of what is expected, so a change in how nested readers build their paths
    // fails here.
    for (const Case& c : cases)
        expectDecodingFailure([&] { EditProject::read(std::string_view(c.json)); },
                              {c.kind, QString::fromLatin1(c.path), QString::fromLatin1(c.description)});
}

// Reading stops at its first fault, so the order in which keys are read decides which of several
// faults gets reported.
TEST(EditProjectDocument, TheFirstFaultInReadingOrderIsReported)
{
    // "captions" is read before "texts", "texts" before "images".
    expectDecodingFailure([] { EditProject::fromJson(document(R"({"captions": [], "texts": 1, "images": 2})")); },
                          {EditDecodingError::Kind::typeMismatch, QStringLiteral("captions"), {}});
    expectDecodingFailure([] { EditProject::fromJson(document(R"({"texts": 1, "images": 2})")); },
                          {EditDecodingError::Kind::typeMismatch, QStringLiteral("texts"), {}});
    // A broken record wins over a broken rule of the whole project.
    expectDecodingFailure(
        [] {
            // Two faults at once: a number as a video's id, and a clip that breaks a project rule.
            // The record's fault must come out, so rules over the whole project have to run after
            // the records are read.
            Json broken = document(R"({"videos": [{"id": 1}]})");
            broken["clips"] = Json::array({clipJson(1, 0, 0.01)});
            EditProject::fromJson(broken);
        },
        {EditDecodingError::Kind::typeMismatch, QStringLiteral("videos[0].id"), {}});
}

// Copying a project copies no list contents. A list gets its own storage at the first mutate()
// while another copy still holds it.
TEST(EditProjectCopies, ShareListsUntilOneCopyChangesThem)
{
    EditProject original = EditProject::read(everyRecordDocument());
    EditProject copy = original;
    EXPECT_TRUE(copy.clips.sharesStorageWith(original.clips));
    EXPECT_TRUE(copy.transcripts.sharesStorageWith(original.transcripts));

    // Only clips separates here; texts, checked below, stays shared because each list is tracked
    // on its own.
    copy.clips.mutate()[0].volume = 0.1;
    EXPECT_FALSE(copy.clips.sharesStorageWith(original.clips));
    EXPECT_EQ(original.clips[0].volume, 0.8);
    EXPECT_TRUE(copy.texts.sharesStorageWith(original.texts));

    // Changing one source's words leaves the other source's list shared.
    const QUuid first(QStringLiteral("00000000-0000-4000-8000-00000000a001"));
    const QUuid second(QStringLiteral("00000000-0000-4000-8000-00000000a002"));
    // Sharing has two levels, the set of transcripts and each source's word list. mutableWords()
    // gives a null pointer for an unknown source, so this relies on the data file holding the
    // first id.
    copy.transcripts.mutableWords(first)->mutate()[0].text = QStringLiteral("Howdy");
    EXPECT_EQ(original.transcripts.find(first)->front().text, QStringLiteral("Hello"));
    EXPECT_TRUE(copy.transcripts.find(second)->sharesStorageWith(*original.transcripts.find(second)));
    EXPECT_NE(copy.transcripts, original.transcripts);

    // A list no other copy holds is changed in place.
    const EditClip* before = &copy.clips[0];
    // The copy's clips were separated above and have one holder by now, so the element must keep
    // its address.
    copy.clips.mutate()[0].volume = 0.2;
    EXPECT_EQ(before, &copy.clips[0]);
}

TEST(Transcripts, KeepOneListPerSourceInTextOrder)
{
    // Source 2 is given twice and out of order: the later list, "c", replaces "b", and source 1
    // comes first when iterating.
    Transcripts transcripts({{uuid(2), {EditWord(QStringLiteral("b"), 0, 1)}},
                             {uuid(1), {EditWord(QStringLiteral("a"), 0, 1)}},
                             {uuid(2), {EditWord(QStringLiteral("c"), 0, 1)}}});
    ASSERT_EQ(transcripts.size(), 2u);
    EXPECT_EQ(transcripts.begin()->first, uuid(1));
    EXPECT_EQ(transcripts.value(uuid(2))[0].text, QStringLiteral("c"));
    // A source with an empty word list still counts as present until it is erased; erase() then
    // tells whether there was anything to remove.
    transcripts.set(uuid(3), {});
    EXPECT_TRUE(transcripts.contains(uuid(3)));
    EXPECT_TRUE(transcripts.erase(uuid(3)));
    EXPECT_FALSE(transcripts.erase(uuid(3)));
    EXPECT_EQ(transcripts.mutableWords(uuid(9)), nullptr);
    transcripts.keepOnly([](const QUuid& source, const TranscriptWords&) { return source == uuid(1); });
    EXPECT_EQ(transcripts.size(), 1u);
}

} // namespace
} // namespace YDVideoEditModel::test
