// The edit job records: the edit and its parts as the service answers them, the closed
// request bodies, the list cursor, the save conflict and caption emphasis.

#include "platform/runtime/testing/RunTask.h"
#include "service-contract/PelloraAPIContract/EditSchemas.h"
#include "service-contract/PelloraAPIContract/client/EmphasisBatches.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraAPIContract::Components::Schemas;
using SchemaCoding::DataCorruptedError;
using SchemaCoding::decodeBody;

std::string written(const auto& value)
{
    return SchemaCoding::encodeBody(value).toStdString();
}

// The two dates are written differently, one with T and Z, the other with a space and an offset,
// so a reader that normalised dates would fail the byte comparison in the first test.
const std::string minimalEdit =
    R"({"id":"e1","name":"Cut","state":"ready","clipIds":[],"options":{"auto":true,"overlapAudio":true,"removeFillers":true,"reorder":false,"captions":false},"progress":{"clipsReady":1,"clipsTotal":1},"createdAt":"2025-01-02T03:04:05Z","updatedAt":"2025-01-02 03:04:05+02:00","version":3})";

// Cuts off the closing brace and puts the member in front of a new one: a member "a":1 gives a
// text ending in "version":3,"a":1}. The base text must therefore end in its brace, without
// trailing space.
std::string editWith(const std::string& member)
{
    return minimalEdit.substr(0, minimalEdit.size() - 1) + "," + member + "}";
}

TEST(EditRecord, AMinimalEditReadsAndWritesBackWithoutItsOptionalKeys)
{
    const auto edit = decodeBody<Edit>(QByteArray::fromStdString(minimalEdit));
    EXPECT_EQ(edit.state, EditState::ready);
    EXPECT_FALSE(edit.failure);
    EXPECT_FALSE(edit.referenceOverlays);
    EXPECT_FALSE(edit.project);
    EXPECT_EQ(edit.updatedAt, "2025-01-02 03:04:05+02:00"); // kept as text
    // The same bytes come back, so the optional keys checked above are left out when unset and the
    // keys keep their order.
    EXPECT_EQ(written(edit), minimalEdit);
}

TEST(EditRecord, MembersReadOrFailTheWholeEdit)
{
    struct Case {
        const char* member;
        bool reads;
    };
    // Each member is added to an edit that is otherwise valid, so a refusal is down to that
    // member. The "version" row leaves two such keys in the text, 3 and then 3.5, and must still
    // fail. A null project reads, but an array does not, and the judge's name must match in case
    // and hyphen.
    const Case cases[] = {
        {R"("owner":"someone")", true},
        {R"("durationSeconds":12)", true},
        {R"("referenceOverlays":[])", true},
        {R"("referenceOverlays":[{"line":"logo","outcome":"skipped"},{"line":"x","outcome":"unmatched"}])", true},
        {R"("referenceParts":["overlays","pacing","sound"])", true},
        {R"("project":{"version":1,"future":{"a":[null]}})", true},
        {R"("project":null)", true},
        {R"("project":[])", false},
        {R"("version":3.5)", false},
        {R"("failure":"cut_failed")", true},
        {R"("failure":"Cut_Failed")", false},
        {R"("summary":{"keptSeconds":1,"removedSeconds":0,"pauses":0,"retakes":0,"fillers":0,"unclear":0,"offScript":0,"judge":"workers-ai","engine":{"version":1,"pacing":"p","extra":2}})", true},
        {R"("summary":{"keptSeconds":1,"removedSeconds":0,"pauses":0,"retakes":0,"fillers":0,"unclear":0,"offScript":0,"judge":"workers_ai"})", false},
        {R"("summary":{"keptSeconds":1,"removedSeconds":0,"pauses":0,"retakes":0,"fillers":0,"unclear":0,"offScript":0,"judge":"Workers-AI"})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        const auto text = QByteArray::fromStdString(editWith(c.member));
        if (c.reads)
            EXPECT_NO_THROW(decodeBody<Edit>(text));
        else
            EXPECT_THROW(decodeBody<Edit>(text), json::DecodingError);
    }
    std::string queued = minimalEdit;
    // Seven characters are the word ready with its two quotes. Searching with the quotes on finds
    // the value of "state" and not some longer text that contains the word.
    queued.replace(queued.find("\"ready\""), 7, "\"queued\"");
    EXPECT_THROW(decodeBody<Edit>(QByteArray::fromStdString(queued)), DataCorruptedError);

    const auto withDocument = decodeBody<Edit>(QByteArray::fromStdString(editWith(R"("project":{"version":1,"future":{"a":[null]}})")));
    // The document inside an edit record keeps what it was given, even a key such as "future" that
    // the typed project schema drops.
    EXPECT_EQ(written(*withDocument.project), R"({"version":1,"future":{"a":[null]}})");
    const auto empty = decodeBody<Edit>(QByteArray::fromStdString(editWith(R"("referenceOverlays":[])")));
    // An empty list of overlays is not the same as no list; the two edits compare as different.
    EXPECT_NE(empty, decodeBody<Edit>(QByteArray::fromStdString(minimalEdit)));
}

TEST(EditRequests, RequestsAreClosedAndLeaveAbsentKeysOut)
{
    NewEdit edit;
    edit.id = "e1";
    edit.name = "Cut";
    edit.clipIds = {"c1"};
    // A new edit writes its options with five false values even though none was set, while the
    // unset reference keys are left out.
    EXPECT_EQ(written(edit),
              R"({"id":"e1","name":"Cut","clipIds":["c1"],"options":{"auto":false,"overlapAudio":false,"removeFillers":false,"reorder":false,"captions":false}})");
    edit.referenceId = QString("r");
    // The parts are written in the order given, pacing first, and not sorted into the order of the
    // enumeration.
    edit.referenceParts = std::vector{ReferencePart::pacing, ReferencePart::overlays};
    EXPECT_NE(written(edit).find(R"("referenceParts":["pacing","overlays"])"), std::string::npos);

    const char* options = R"({"auto":true,"overlapAudio":true,"removeFillers":true,"reorder":false,"captions":false,"extra":1})";
    EXPECT_THROW(decodeBody<EditOptions>(options), DataCorruptedError);
    // The same text with its extra key is refused as request options and accepted as stored
    // options, so the two types must not be swapped: one is for what the client sends, the other
    // tolerates keys it does not know.
    EXPECT_NO_THROW(decodeBody<StoredEditOptions>(options));
    for (const char* body : {R"({"edits":[],"x":1})", R"({"id":"e","name":"n","x":1})", R"({"ids":[],"x":1})"}) {
        SCOPED_TRACE(body);
        // Each body is shaped for one of the three types apart from its "x" and is tried against
        // all three. Where type and body match, "x" is the reason for the failure; the other pairs
        // fail with or without it.
        EXPECT_ANY_THROW(decodeBody<CreateEdits>(body));
        EXPECT_ANY_THROW(decodeBody<RenameEdit>(body));
        EXPECT_ANY_THROW(decodeBody<DeleteEdits>(body));
    }
    EXPECT_EQ(written(DeleteEdits{}), R"({"ids":[]})");
    // This answer carries an unknown "more" and still reads, unlike the request bodies above,
    // which refuse an extra key.
    EXPECT_EQ(decodeBody<DeletedEdits>(R"({"deleted":["a"],"more":true})").deleted, std::vector<QString>{"a"});

    SaveEdit save;
    save.id = "e";
    save.version = 2;
    // A save whose project was never set still writes the key, as an empty object.
    EXPECT_EQ(written(save), R"({"id":"e","version":2,"project":{}})");
    EXPECT_THROW(decodeBody<SaveEdit>(R"({"id":"e","version":2,"project":{},"x":1})"), DataCorruptedError);

    RedoEdit redo;
    redo.id = "e";
    redo.version = 4;
    redo.referenceId = QString("r");
    EXPECT_EQ(written(redo),
              R"({"id":"e","version":4,"options":{"auto":false,"overlapAudio":false,"removeFillers":false,"reorder":false,"captions":false},"referenceId":"r"})");
    // The same body is read once without and once with "x", so the refusal on the next line is due
    // to the extra key alone.
    EXPECT_NO_THROW(decodeBody<DuplicateEdit>(R"({"id":"e","newId":"f","name":"n","project":{}})"));
    EXPECT_THROW(decodeBody<DuplicateEdit>(R"({"id":"e","newId":"f","name":"n","project":{},"x":1})"), DataCorruptedError);
}

TEST(EditListing, TheCursorTravelsAsReceivedAndRefusesAThirdMember)
{
    ListEdits first;
    first.limit = 20;
    first.group = ListEdits::GroupPayload::projects;
    // No cursor key appears at all for the first page; it is not written as null.
    EXPECT_EQ(written(first), R"({"limit":20,"group":"projects"})");

    const auto page = decodeBody<EditPage>(R"({"edits":[],"next":{"updatedAt":"2025-01-02T03:04:05.123456Z","id":"e9"},"x":1})");
    ASSERT_TRUE(page.next);
    ListEdits later = first;
    // The optional cursor must hold a value before its member can be assigned through the arrow;
    // dereferencing an empty optional is undefined.
    later.cursor = ListEdits::CursorPayload{};
    later.cursor->value1 = *page.next;
    // The time keeps its six decimal places because it travels as text. A cursor rounded to
    // milliseconds would no longer name the same position.
    EXPECT_EQ(written(later), R"({"limit":20,"cursor":{"updatedAt":"2025-01-02T03:04:05.123456Z","id":"e9"},"group":"projects"})");

    EXPECT_FALSE(decodeBody<EditPage>(R"({"edits":[],"next":null})").next);
    // The page tolerates an unknown key, as the "x" above shows, but the cursor inside it does
    // not: with "page" added, the whole answer is refused.
    EXPECT_THROW(decodeBody<EditPage>(R"({"edits":[],"next":{"updatedAt":"u","id":"e","page":2}})"), DataCorruptedError);
    EXPECT_THROW(decodeBody<ListEdits>(R"({"limit":1,"group":"projects","cursor":{"updatedAt":"u","id":"e","x":1}})"),
                 DataCorruptedError);
    EXPECT_THROW(decodeBody<ListEdits>(R"({"limit":1,"group":"all"})"), DataCorruptedError);
}

TEST(EditConflictBody, CodesAreClosedTheEditOptional)
{
    // The edit inside the conflict is a complete edit record, and the unknown "hint" and "more"
    // around it are ignored.
    const auto changed = decodeBody<EditConflict>(QByteArray::fromStdString(
        R"({"error":{"code":"edit_changed","hint":"x"},"edit":)" + minimalEdit + R"(,"more":1})"));
    EXPECT_EQ(changed.error.code, EditConflict::_ErrorPayload::CodePayload::editChanged);
    EXPECT_TRUE(changed.edit);
    // Both a null edit and a missing one leave the conflict readable, so a caller must check for
    // the edit before using it.
    EXPECT_FALSE(decodeBody<EditConflict>(R"({"error":{"code":"edit_changed"},"edit":null})").edit);
    EXPECT_EQ(decodeBody<EditConflict>(R"({"error":{"code":"edit_busy"}})").error.code,
              EditConflict::_ErrorPayload::CodePayload::editBusy);
    EXPECT_THROW(decodeBody<EditConflict>(R"({"error":{"code":"edit_locked"}})"), DataCorruptedError);
    // Here the edit is required: an answer without it is an error and not an empty result.
    EXPECT_THROW(decodeBody<EditResult>(R"({"ok":true})"), json::DecodingError);
}

TEST(CaptionEmphasis, MarksReadLenientlyButOnlyKnownEmphasis)
{
    const auto answer = decodeBody<Emphasis>(R"({"marks":[{"source":"s","index":3},{"source":"s","index":4,"emphasis":"key","emoji":"🔥","x":1}]})");
    ASSERT_EQ(answer.marks.size(), 2u);
    EXPECT_FALSE(answer.marks[0].emphasis);
    EXPECT_FALSE(answer.marks[0].emoji);
    EXPECT_EQ(answer.marks[1].emphasis, EmphasisMark::EmphasisPayload::key);
    EXPECT_THROW(decodeBody<Emphasis>(R"({"marks":[{"source":"s","index":4,"emphasis":"super"}]})"), DataCorruptedError);
    // The request is closed down to its nested words, so the extra key inside one word refuses the
    // whole body.
    EXPECT_THROW(decodeBody<EmphasisRequest>(R"({"editId":"e","words":[{"source":"s","index":1,"text":"t","x":1}]})"),
                 DataCorruptedError);
}

TEST(CaptionEmphasisBatches, WordsAreTrimmedCutToGraphemesAndSplitByFourThousand)
{
    using PelloraAPIContract::EmphasisBatches;
    const QUuid source = QUuid::fromString(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
    // Words that are blank after trimming are dropped, and with no word left there is no request
    // at all rather than one with an empty list.
    EXPECT_TRUE(EmphasisBatches::requests("e", {{source, 0, "  "}, {source, 1, "\n\t"}}).empty());

    // 150 letters keep their first 100; a family emoji (one cluster, eleven code units)
    // counts once, so 99 letters and it stay whole and the next letter goes.
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    const auto one = EmphasisBatches::requests(
        "e", {{source, 7, "  Hello\n"}, {source, 8, QString(150, 'a')}, {source, 9, QString(99, 'b') + family + "c"}});
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(one[0].words.size(), 3u);
    EXPECT_EQ(one[0].words[0].text, "Hello");
    // The source is written in lower case without braces, although the QUuid was made from an
    // upper-case text with braces.
    EXPECT_EQ(one[0].words[0].source, "6f9619ff-8b86-d011-b42d-00c04fc964ff");
    // The index is the caller's own number, 7, and not the word's place in the batch, so an answer
    // can be matched to the right word.
    EXPECT_EQ(one[0].words[0].index, 7);
    EXPECT_EQ(one[0].words[1].text, QString(100, 'a'));
    EXPECT_EQ(one[0].words[2].text, QString(99, 'b') + family);

    // Both sides of the limit: 4000 words fill one batch exactly, without an empty second one, and
    // 4001 give batches of 4000 and 1.
    for (const std::size_t count : {std::size_t(4000), std::size_t(4001)}) {
        std::vector<EmphasisBatches::Word> words(count, {source, 0, "w"});
        const auto batches = EmphasisBatches::requests("e", words);
        ASSERT_EQ(batches.size(), count == 4000 ? 1u : 2u);
        EXPECT_EQ(batches[0].words.size(), 4000u);
        if (count == 4001)
            EXPECT_EQ(batches[1].words.size(), 1u);
    }
}

TEST(CaptionEmphasisBatches, AFailedBatchEndsTheRunAndKeepsEarlierMarks)
{
    using PelloraAPIContract::EmphasisBatches;
    // 9000 words make three batches of 4000, 4000 and 1000, so a failure in the second leaves one
    // before it and one after it.
    std::vector<EmphasisBatches::Word> words(9000, {QUuid::createUuid(), 0, "word"});
    // The counter is shared because the lambdas hold copies of the pointer while the test still
    // reads the number after the run has ended.
    auto sent = std::make_shared<int>(0);
    const auto result = runtime::test::runTask([words, sent] {
        return EmphasisBatches::collect(EmphasisBatches::requests("e", words),
                                        [sent](EmphasisRequest request) -> runtime::Task<std::vector<EmphasisMark>> {
                                            // The first call returns a mark and the second throws
                                            // inside the coroutine, so the exception comes out
                                            // where the task is awaited, not where it is created.
                                            // The request is taken by value and so lives in the
                                            // coroutine's own frame.
                                            if (++*sent == 2)
                                                throw std::runtime_error("429");
                                            co_return std::vector<EmphasisMark>{{.source = request.words[0].source, .index = *sent}};
                                        });
    });
    EXPECT_EQ(*sent, 2); // the third batch is never sent
    ASSERT_EQ(result.marks.size(), 1u);
    EXPECT_EQ(result.marks[0].index, 1);
    // The exception does not leave collect; it is handed back beside the marks, so a caller has to
    // look at the failure to know that the marks are incomplete.
    EXPECT_TRUE(result.failure);
}

} // namespace
