// The edit job, emphasis, tag and sync operations over real HTTP on loopback, through
// the bearer middleware and the transport to the stand-in of the service: their paths
// and bodies, every documented status and the default, content-type rules, "Retry-After",
// and the request-body limits measured on the bytes that are sent.

#include "RUZadedaDUR/pipeline/BearerMiddleware.h"
#include "YDSync/SyncWire.h"
#include "RUZadedaDUR/pipeline/URLSessionTransport.h"
#include "platform/runtime/testing/RunTask.h"
#include "service-contract/PelloraAPIContract/client/Client.h"
#include "service-contract/PelloraAPIContract/ContractLimits.h"
#include "service-contract/PelloraAPIContract/OperationGroups.h"
#include "service-contract/PelloraAPIContract/tests/LoopbackClient.h"
#include "service-contract/testing/EditsAndSyncStandIn.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using namespace PelloraAPIContract;
namespace Schemas = Components::Schemas;
using Testing::CannedAnswer;
using Testing::EditsAndSyncStandIn;
using Testing::ServiceStandIn;


// An edit at version 3 with no document and no length. Tests below depend on that version for
// their first save, and one of them inserts a member before the closing brace.
const char* readyEdit =
    R"({"id":"e1","name":"Cut","state":"ready","clipIds":["c1"],"options":{"auto":true,"overlapAudio":true,"removeFillers":true,"reorder":false,"captions":false},"progress":{"clipsReady":1,"clipsTotal":1},"createdAt":"2025-01-01T00:00:00Z","updatedAt":"2025-01-01T00:00:00Z","version":3})";

// The argument is the length of the padding, not of the document. The letter a takes one byte in
// UTF-8 and needs no escape in JSON, so one more in the padding makes the encoded body exactly one
// byte longer. The limit tests rest on this.
Schemas::EditDocument documentOfSize(std::size_t padding)
{
    Schemas::EditDocument document;
    document.set("version", SchemaCoding::AnyValue(json::Json(1)));
    document.set("pad", SchemaCoding::AnyValue(json::Json(std::string(padding, 'a'))));
    return document;
}

// Members are built in the order declared: the service must exist before the library that is given
// it and before the client that asks for its origin. Destruction runs the other way, so the client
// and the library go before the service. Each test gets a fresh set.
class EditsAndSyncOverHTTP : public ::testing::Test {
protected:
    ServiceStandIn service;
    // Two rows to an answer, so that a feed of four rows takes more than one sync call and the
    // paging is exercised.
    EditsAndSyncStandIn library{service, EditsAndSyncStandIn::Options{.rowsPerAnswer = 2}};
    std::shared_ptr<Client> api = makeClient();

    std::shared_ptr<Client> makeClient() { return test::makeLoopbackClient(service.origin()); }

    // Runs one call to its end and returns its output, so the tests read as plain sequences. The
    // callers capture the client and the request by value, which gives the running call its own
    // copies.
    template <typename F>
    auto run(F call)
    {
        return runtime::test::runTask(std::move(call));
    }

    // Builds the change by decoding wire text, so the domain and operation in the text settle
    // which record inside the change is filled.
    Schemas::SyncChange change(const char* text) { return SchemaCoding::decode<Schemas::SyncChange>(json::parse(text)); }
};

// MARK: Edits

TEST_F(EditsAndSyncOverHTTP, CreateListAndReadEditsPageByPage)
{
    Schemas::CreateEdits create;
    for (const char* id : {"e1", "e2", "e3"}) {
        Schemas::NewEdit edit;
        edit.id = id;
        edit.name = QStringLiteral("Cut %1").arg(id);
        edit.clipIds = {"c1", "c2"};
        // The member has an underscore because auto is a C++ keyword.
        edit.options._auto = true;
        create.edits.push_back(edit);
    }
    const auto created = run([api = api, create] { return api->createEdits(Operations::CreateEdits::Input::Body{create}); });
    ASSERT_EQ(created.ok().body.json().edits.size(), 3u);
    // A freshly created edit is still being worked on, so its state differs from the ready edits
    // that other tests put into the library directly.
    EXPECT_EQ(created.ok().body.json().edits[0].state, Schemas::EditState::transcribing);

    const auto sent = service.requests("createEdits");
    // One call makes one request. The header checks that follow show what the client and its
    // middleware add: the JSON types and the bearer token.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, "/v1/edits/create");
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].header("Accept"), "application/json");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer session-token");

    // Paging: the first page sends no cursor, each next one the previous "next" unchanged.
    Schemas::ListEdits list;
    list.limit = 2;
    std::vector<QString> seen;
    // Two pages are expected for three edits at two a page. The bound of three ends the loop even
    // if the service kept handing out a cursor, and the page count below would then show the extra
    // request.
    for (int page = 0; page < 3; ++page) {
        const auto output = run([api = api, list] { return api->listEdits(Operations::ListEdits::Input::Body{list}); });
        for (const auto& edit : output.ok().body.json().edits)
            seen.push_back(edit.id);
        const auto& next = output.ok().body.json().next;
        if (!next)
            break;
        list.cursor = Schemas::ListEdits::CursorPayload{};
        list.cursor->value1 = *next;
    }
    // Newest first: e3 and e2 on the first page, e1 on the second, with none repeated or skipped
    // at the page boundary.
    EXPECT_EQ(seen, (std::vector<QString>{"e3", "e2", "e1"}));
    const auto pages = service.requests("listEdits");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].body, R"({"limit":2,"group":"processing"})");
    // The cursor names e2, the last edit of the first page. The group was never set by the test,
    // so "processing" is the default the request carries.
    EXPECT_EQ(pages[1].body, R"({"limit":2,"cursor":{"updatedAt":"2025-01-02T03:04:05Z","id":"e2"},"group":"processing"})");

    const auto one = run([api = api] { return api->getEdit(Operations::GetEdit::Input::Body{{.id = "e2"}}); });
    EXPECT_EQ(one.ok().body.json().edit.name, "Cut e2");
    const auto missing = run([api = api] { return api->getEdit(Operations::GetEdit::Input::Body{{.id = "nope"}}); });
    // A 404 has no case of its own for this operation: it arrives as the default case with the
    // status beside the error body. Asking such an output for its ok value throws, as the last
    // check shows.
    EXPECT_EQ(missing.default_().statusCode, 404);
    EXPECT_EQ(missing.default_().payload.body.json().error.code, "not_found");
    EXPECT_THROW(missing.ok(), apiclient::UnexpectedStatusError);
}

// The service serves every edit its feed lists: a client that learns of an edit by sync
// and then reads it must not be told it is gone.
TEST_F(EditsAndSyncOverHTTP, AnEditRowInTheFeedIsTheEditTheEditOperationsAnswer)
{
    // The id is copied into the inner lambda, while the outer one borrows the fixture and is used
    // only within this test.
    const auto read = [&](const char* id) {
        return run([api = api, id] { return api->getEdit(Operations::GetEdit::Input::Body{{.id = id}}); });
    };
    library.putRow(R"({"domain":"edit","id":"e7","version":4,"deleted":false,"fields":{"name":"Feed cut","clipIds":["c1"],"cutState":"ready","options":{"auto":true,"overlapAudio":false,"removeFillers":true,"reorder":false,"captions":true},"cutNumber":1,"documentVersion":2,"createdAt":"2025-01-01T00:00:00Z","updatedAt":"2025-01-02T00:00:00Z"}})");
    const auto put = read("e7");
    ASSERT_EQ(put.ok().body.json().edit.name, "Feed cut");
    EXPECT_EQ(put.ok().body.json().edit.version, 4);
    // The row says "cutState" and the edit says "state"; the version comes from the row's header
    // and not from its fields.
    EXPECT_EQ(put.ok().body.json().edit.state, Schemas::EditState::ready);
    EXPECT_EQ(put.ok().body.json().edit.clipIds, std::vector<QString>{"c1"});

    ASSERT_TRUE(library.changeRow("edit", "e7", [](json::Json& fields) { fields["name"] = "Renamed cut"; }));
    const auto changed = read("e7");
    EXPECT_EQ(changed.ok().body.json().edit.name, "Renamed cut");
    // Changing the fields raises the row's version from 4 to 5, and the edit reports the new
    // number.
    EXPECT_EQ(changed.ok().body.json().edit.version, 5);

    // A deleted row has no fields, and the edit it stood for now answers 404 like one that never
    // existed.
    library.putRow(R"({"domain":"edit","id":"e7","version":6,"deleted":true})");
    EXPECT_EQ(read("e7").default_().statusCode, 404);

    // A row that does not read as an edit's still goes into the feed, for the client to refuse.
    library.putRow(R"({"domain":"edit","id":"e8","version":1,"deleted":false,"fields":{"name":7}})");
    EXPECT_TRUE(library.rowJSON("edit", "e8"));
    EXPECT_EQ(read("e8").default_().statusCode, 404);
}

TEST_F(EditsAndSyncOverHTTP, SaveUnderAStaleVersionAnswersTheCurrentEdit)
{
    library.putEdit(readyEdit);
    Schemas::SaveEdit save;
    save.id = "e1";
    // A save must name the version it was based on. 3 matches the stored edit, so the save is
    // taken and the edit moves to 4, while its document, the first it has had, gets version 1.
    save.version = 3;
    save.project = documentOfSize(10);
    const auto saved = run([api = api, save] { return api->saveEdit(Operations::SaveEdit::Input::Body{save}); });
    EXPECT_EQ(saved.ok().body.json().edit.version, 4);
    EXPECT_EQ(saved.ok().body.json().edit.documentVersion, 1);
    EXPECT_EQ(library.documentJSON("e1"), R"({"version":1,"pad":"aaaaaaaaaa"})");

    // The very same request again: it still says 3 while the edit is at 4. The conflict carries
    // the current edit, so the client can go on from version 4 without a second read.
    const auto stale = run([api = api, save] { return api->saveEdit(Operations::SaveEdit::Input::Body{save}); });
    const auto& conflict = stale.conflict().body.json();
    EXPECT_EQ(conflict.error.code, Schemas::EditConflict::_ErrorPayload::CodePayload::editChanged);
    ASSERT_TRUE(conflict.edit);
    EXPECT_EQ(conflict.edit->version, 4);

    // Renames, copies, deletions and a redo of an edit that has not failed.
    const auto renamed = run([api = api] { return api->renameEdit(Operations::RenameEdit::Input::Body{{.id = "e1", .name = ""}}); });
    // An empty name is accepted and stored as it is.
    EXPECT_EQ(renamed.ok().body.json().edit.name, "");
    Schemas::DuplicateEdit duplicate{.id = "e1", .newId = "e9", .name = "Copy", .project = documentOfSize(1)};
    const auto copied = run([api = api, duplicate] { return api->duplicateEdit(Operations::DuplicateEdit::Input::Body{duplicate}); });
    EXPECT_EQ(copied.ok().body.json().edit.id, "e9");
    Schemas::RedoEdit redo{.id = "e1", .version = 5};
    const auto busy = run([api = api, redo] { return api->redoEdit(Operations::RedoEdit::Input::Body{redo}); });
    // The edit is ready, not failed, so the redo is refused for its state with edit_busy, and not
    // for its version with edit_changed.
    EXPECT_EQ(busy.conflict().body.json().error.code, Schemas::EditConflict::_ErrorPayload::CodePayload::editBusy);
    const auto deleted = run([api = api] { return api->deleteEdits(Operations::DeleteEdits::Input::Body{{.ids = {"e9", "gone"}}}); });
    // An id that does not exist is no error for a deletion; it is simply missing from the list of
    // what was deleted.
    EXPECT_EQ(deleted.ok().body.json().deleted, std::vector<QString>{"e9"});
}

TEST_F(EditsAndSyncOverHTTP, EveryStatusReachesItsCaseOrFailsTheCall)
{
    using Redo = Operations::RedoEdit::Output;
    const Schemas::RedoEdit redo{.id = "e1", .version = 1};
    const auto redoWith = [&](CannedAnswer answer) {
        service.answer("redoEdit", std::move(answer));
        return run([api = api, redo] { return api->redoEdit(Operations::RedoEdit::Input::Body{redo}); });
    };
    const std::string error = ServiceStandIn::errorEnvelope("rate_limited", "2025-01-01T00:00:00Z");
    EXPECT_EQ(redoWith({.status = 429, .body = error, .headers = {{"Retry-After", "30"}}}).tooManyRequests().headers.retryAfter, 30);
    // Without the header the wait is unset and not zero, so a caller can tell the two apart.
    EXPECT_FALSE(redoWith({.status = 429, .body = error}).tooManyRequests().headers.retryAfter);
    // Only a number is read from this header: the date form makes the whole call fail instead of
    // giving a 429 without a wait.
    EXPECT_THROW(redoWith({.status = 429, .body = error, .headers = {{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}}}),
                 apiclient::ClientError);
    const Redo conflict = redoWith({.status = 409, .body = R"({"error":{"code":"edit_changed"}})"});
    EXPECT_FALSE(conflict.conflict().body.json().edit);
    // An unknown error code cannot be read as a conflict, so the call throws even though 409 is a
    // documented status.
    EXPECT_THROW(redoWith({.status = 409, .body = R"({"error":{"code":"edit_frozen"}})"}), apiclient::ClientError);
    // The default case needs a JSON error body. A gateway's HTML page cannot fill it, so the 502
    // comes out as an exception and not as a default output with a status.
    EXPECT_THROW(redoWith({.status = 502, .body = "<html></html>", .contentType = "text/html"}),
                 apiclient::ClientError);

    // duplicateEdit documents no 429: it is the default case.
    service.answer("duplicateEdit", {.status = 429, .body = error});
    const auto duplicate = run([api = api] {
        return api->duplicateEdit(Operations::DuplicateEdit::Input::Body{{.id = "a", .newId = "b", .name = "c"}});
    });
    EXPECT_EQ(duplicate.default_().statusCode, 429);

    // Emphasis: the stand-in marks long words and words ending in "!".
    Schemas::EmphasisRequest emphasis{.editId = "e1"};
    emphasis.words = {{.source = "s", .index = 0, .text = "amazing"}, {.source = "s", .index = 1, .text = "go!"},
                      {.source = "s", .index = 2, .text = "a"}};
    const auto marks = run([api = api, emphasis] {
        return api->getCaptionEmphasis(Operations::GetCaptionEmphasis::Input::Body{emphasis});
    });
    // "amazing" is marked for its length and "go!" for its ending; "a" gets no mark. The answer
    // lists marked words only, so a mark's place in it is not the word's place in the request.
    ASSERT_EQ(marks.ok().body.json().marks.size(), 2u);
    EXPECT_EQ(marks.ok().body.json().marks[0].emphasis, Schemas::EmphasisMark::EmphasisPayload::key);
    EXPECT_EQ(marks.ok().body.json().marks[1].emoji, QStringLiteral("🔥"));
}

// MARK: Tags

TEST_F(EditsAndSyncOverHTTP, TagsAreListedCreatedAndDeleted)
{
    const auto created = run([api = api] { return api->createTag(Operations::CreateTag::Input::Body{{.id = "t1", .name = "Hooks"}}); });
    EXPECT_EQ(created.ok().body.json().name, "Hooks");
    // The id is new and the name differs only in case, yet the tag is refused: names are compared
    // without regard to case.
    const auto taken = run([api = api] { return api->createTag(Operations::CreateTag::Input::Body{{.id = "t2", .name = "hooks"}}); });
    EXPECT_EQ(taken.conflict().body.json().error.code, "tag_exists");
    const auto listed = run([api = api] { return api->listTags(Operations::ListTags::Input::Body{}); });
    ASSERT_EQ(listed.ok().body.json().tags.size(), 1u);
    // An operation without parameters still sends a JSON object and not an empty body.
    EXPECT_EQ(service.requests("listTags")[0].body, "{}");
    const auto deleted = run([api = api] { return api->deleteTag(Operations::DeleteTag::Input::Body{{.id = "t1"}}); });
    EXPECT_TRUE(deleted.is<NoContent>());

    // A 204 is read without its body; a 200 is undocumented and must carry an error body.
    service.answer("deleteTag", {.status = 204, .body = "not json"});
    EXPECT_TRUE(run([api = api] { return api->deleteTag(Operations::DeleteTag::Input::Body{{.id = "t"}}); }).is<NoContent>());
    service.answer("deleteTag", {.status = 200, .body = R"({"ok":true})"});
    EXPECT_THROW(run([api = api] { return api->deleteTag(Operations::DeleteTag::Input::Body{{.id = "t"}}); }),
                 apiclient::ClientError);
    // Even an error status with a case of its own, or the default one, needs a readable body; HTML
    // under 403 fails the call.
    service.answer("listTags", {.status = 403, .body = "<p>no</p>", .contentType = "text/html"});
    EXPECT_THROW(run([api = api] { return api->listTags(Operations::ListTags::Input::Body{}); }), apiclient::ClientError);
}

// MARK: Sync

TEST_F(EditsAndSyncOverHTTP, ChangesGoUpAndRowsComeBackAPageAtATime)
{
    library.putEdit(readyEdit);
    // This row and the edit above share the id e1, so the feed and the edit store both know it
    // when the document save arrives.
    library.putRow(R"({"domain":"edit","id":"e1","version":1,"deleted":false,"fields":{"name":"Cut","clipIds":["c1"],"cutState":"ready","options":{"auto":true,"overlapAudio":true,"removeFillers":true,"reorder":false,"captions":false},"cutNumber":1,"createdAt":"c","updatedAt":"u"}})");
    library.putRow(R"({"domain":"notes","id":"n1","version":1,"deleted":false,"fields":{"text":"a domain this client does not know"}})");

    Schemas::SyncRequest request;
    request.domains = std::vector<QString>{"project", "tag", "clip_tag", "edit", "edit_project"};
    request.sequence = 1;
    request.changes = {
        change(R"({"domain":"tag","id":"t1","mutationId":"11111111-1111-1111-1111-111111111111","op":"upsert","fields":{"name":"Hooks"}})"),
        change(R"({"domain":"clip_tag","id":"c1/t1","mutationId":"22222222-2222-2222-2222-222222222222","op":"upsert"})"),
        change(R"({"domain":"edit_project","id":"e1","mutationId":"33333333-3333-3333-3333-333333333333","op":"upsert","baseDocumentVersion":0,"cutNumber":1,"project":{"version":1}})"),
        change(R"({"domain":"clip","id":"missing","mutationId":"44444444-4444-4444-4444-444444444444","op":"upsert","fields":{"name":"x"}})"),
    };
    const auto first = run([api = api, request] { return api->sync(Operations::Sync::Input::Body{request}); });
    const auto& answer = first.ok().body.json();
    ASSERT_EQ(answer.accepted.size(), 3u);
    EXPECT_EQ(answer.accepted[2].domain, Schemas::SyncDomainWord::editProject);
    // One bad change does not undo the rest: three are accepted, and the one for an unknown clip
    // comes back with its reason and without a row, as there is none to show.
    ASSERT_EQ(answer.rejected.size(), 1u);
    EXPECT_EQ(answer.rejected[0].reason, "clip_not_found");
    EXPECT_FALSE(answer.rejected[0].row);
    // Two rows, the limit set in the fixture, with more to come. The accepted changes are in the
    // feed already, so the client meets its own writes again as rows.
    EXPECT_EQ(answer.rows.size(), 2u);
    EXPECT_TRUE(answer.hasMore);
    EXPECT_EQ(library.documentJSON("e1"), R"({"version":1})");
    // The body that arrived is byte for byte what the serializer writes for this request.
    EXPECT_EQ(service.requests("sync")[0].body, SchemaCoding::encodeBody(request).toStdString());

    // The rest of the feed; the unknown domain's row reads as its header alone.
    std::vector<std::vector<QString>> rows;
    // Names each row by the record that could read it. The header record is taken without a check,
    // since it reads for any domain, and a row that no other record fits is noted as a header
    // alone.
    const auto note = [&](const Schemas::SyncResponse& page) {
        for (const auto& row : page.rows)
            rows.push_back({row.value20->domain, row.value20->id,
                            row.value3 ? "tag row" : row.value5 ? "clip tag row" : row.value9 ? "edit row" : "header"});
    };
    note(answer);
    Schemas::SyncRequest next;
    // A cursor has meaning only within its feed, so both are sent on together. Only the cursor is
    // moved forward from page to page.
    next.cursor = answer.cursor;
    next.feed = answer.feed;
    // The bound stops the loop if the service kept saying there is more; two rows are left and fit
    // into one answer.
    for (int pass = 0; pass < 5; ++pass) {
        const auto output = run([api = api, next] { return api->sync(Operations::Sync::Input::Body{next}); });
        note(output.ok().body.json());
        next.cursor = output.ok().body.json().cursor;
        if (!output.ok().body.json().hasMore)
            break;
    }
    // The edit was put first and yet comes last, behind the tag and its link: taking its document
    // changed the row and moved it to the end of the feed. A client reading from an older cursor
    // therefore does not miss the change.
    EXPECT_EQ(rows, (std::vector<std::vector<QString>>{{"notes", "n1", "header"},
                                                       {"tag", "t1", "tag row"},
                                                       {"clip_tag", "c1/t1", "clip tag row"},
                                                       {"edit", "e1", "edit row"}}));
    EXPECT_EQ(library.rowJSON("edit", "e1")->find(R"("documentVersion":1)") != std::string::npos, true);

    // Another feed: the service answers 409 "sync_feed_changed".
    next.feed = QString("feed-0");
    const auto changed = run([api = api, next] { return api->sync(Operations::Sync::Input::Body{next}); });
    EXPECT_EQ(changed.conflict().body.json().error.code, "sync_feed_changed");
}

// A document the service takes, by either road, gives the edit its length: a version list
// would otherwise keep showing the length of the first cut after the user shortened it.
TEST_F(EditsAndSyncOverHTTP, ASavedDocumentGivesTheEditItsLength)
{
    // A clip lasts its out minus its in, divided by its speed: (2.5 - 0.5) / 1 is 2 and (4 - 1) /
    // 2 is 1.5, together 3.5 seconds.
    const char* shortened = R"({"version":1,"clips":[{"id":"a","in":0.5,"out":2.5,"speed":1},{"id":"b","in":1,"out":4,"speed":2}]})";
    // Reads the length from the feed row and gives -1 when the row has none, a value no real
    // length can be mistaken for. The row itself must exist, as the optional is dereferenced
    // unchecked.
    const auto durationOf = [&](const std::string& editId) {
        return json::parse(*library.rowJSON("edit", editId))["fields"].value("durationSeconds", -1.0);
    };
    std::string cut = readyEdit;
    // The member goes in before the closing brace and starts with its own comma. The edit begins
    // at 9 seconds, a length that none of the documents below produces.
    cut.insert(cut.size() - 1, R"(,"durationSeconds":9)");
    library.putEdit(cut);

    // Through sync, as the editor's saves travel.
    Schemas::SyncRequest request;
    request.domains = std::vector<QString>{"edit", "edit_project"};
    // The joined text is a temporary that lives to the end of this statement, long enough for
    // change to parse it through the pointer.
    request.changes = {change((std::string(R"({"domain":"edit_project","id":"e1","mutationId":"33333333-3333-3333-3333-333333333333","op":"upsert","baseDocumentVersion":0,"cutNumber":1,"project":)") + shortened + "}").c_str())};
    const auto synced = run([api = api, request] { return api->sync(Operations::Sync::Input::Body{request}); });
    ASSERT_EQ(synced.ok().body.json().accepted.size(), 1u);
    EXPECT_DOUBLE_EQ(durationOf("e1"), 2 + 1.5);
    const auto read = run([api = api] { return api->getEdit(Operations::GetEdit::Input::Body{{.id = "e1"}}); });
    EXPECT_EQ(read.ok().body.json().edit.durationSeconds, 3.5) << "the edit operations answer the same length";

    // Through the save operation; a document without clips leaves the length as it was.
    Schemas::SaveEdit save;
    save.id = "e1";
    // The version is taken from the read just made and not written as a number, because the save
    // through sync may have moved it; a stale one would end in a conflict.
    save.version = read.ok().body.json().edit.version;
    save.project = SchemaCoding::decode<Schemas::EditDocument>(json::parse(R"({"version":1,"clips":[{"id":"a","in":0,"out":1.25,"speed":1}]})"));
    const auto saved = run([api = api, save] { return api->saveEdit(Operations::SaveEdit::Input::Body{save}); });
    EXPECT_EQ(saved.ok().body.json().edit.durationSeconds, 1.25);
    EXPECT_DOUBLE_EQ(durationOf("e1"), 1.25);
    save.version = saved.ok().body.json().edit.version;
    // This document has padding but no clips, so there is nothing to add up, and 1.25 must stay
    // rather than fall to zero.
    save.project = documentOfSize(3);
    const auto unclipped = run([api = api, save] { return api->saveEdit(Operations::SaveEdit::Input::Body{save}); });
    EXPECT_EQ(unclipped.ok().body.json().edit.durationSeconds, 1.25);
}

TEST_F(EditsAndSyncOverHTTP, SyncStatusesAndContentTypes)
{
    const auto answerWith = [&](CannedAnswer answer) {
        service.answer("sync", std::move(answer));
        return run([api = api] { return api->sync(Operations::Sync::Input::Body{}); });
    };
    // The smallest complete answer: the lists are empty but present. With only "accepted", as
    // tried below, the read fails.
    const std::string empty = R"({"accepted":[],"rejected":[],"rows":[],"documents":[],"cursor":0,"hasMore":false,"feed":"f"})";
    // The media type is matched without regard to case and its charset parameter does no harm. A
    // missing type is accepted too, but a different one is refused even when the body is valid
    // JSON.
    EXPECT_NO_THROW(answerWith({.status = 200, .body = empty, .contentType = "Application/JSON; charset=utf-8"}).ok());
    EXPECT_NO_THROW(answerWith({.status = 200, .body = empty, .contentType = ""}).ok());
    EXPECT_THROW(answerWith({.status = 200, .body = empty, .contentType = "text/html"}), apiclient::ClientError);
    EXPECT_THROW(answerWith({.status = 200, .body = R"({"accepted":[]})"}), apiclient::ClientError);
    const std::string error = ServiceStandIn::errorEnvelope("x");
    EXPECT_TRUE(answerWith({.status = 403, .body = error}).is<Operations::Sync::Output::Forbidden>());
    EXPECT_EQ(answerWith({.status = 429, .body = error, .headers = {{"Retry-After", "120"}}}).tooManyRequests().headers.retryAfter, 120);
    EXPECT_EQ(answerWith({.status = 500, .body = error}).default_().statusCode, 500);
    // 201 is a success status that this operation does not document, so it lands in the default
    // case and is read as an error body. It is not treated as ok.
    EXPECT_EQ(answerWith({.status = 201, .body = error}).default_().statusCode, 201);
    EXPECT_THROW(answerWith({.status = 500, .body = "<html/>", .contentType = "text/html"}), apiclient::ClientError);
}

// The bytes the limits measure are the bytes the serializer writes and the server reads.
TEST_F(EditsAndSyncOverHTTP, BodiesUpToTheirOperationsLimitAreSentAndOneByteMoreIsNot)
{
    // Builds a request of an exact encoded size: it measures the body with no padding and then
    // pads by the difference. If the bare body took 200 bytes, a size of 1000 would need 800
    // letters. The size asked for must not be below the bare one, since the subtraction is
    // unsigned.
    const auto syncOfSize = [&](std::size_t size) {
        Schemas::SyncRequest request;
        Schemas::EditProjectSyncSave save;
        save.id = "e1";
        save.mutationId = "M";
        save.project = documentOfSize(0);
        request.changes.push_back(Schemas::SyncChange{});
        request.changes[0].value11 = save;
        const auto base = static_cast<std::size_t>(SchemaCoding::encodeBody(request).size());
        request.changes[0].value11->project = documentOfSize(size - base);
        // Checks the built size itself, so a change in the encoding shows up here and not as a
        // puzzling failure at the limit.
        EXPECT_EQ(static_cast<std::size_t>(SchemaCoding::encodeBody(request).size()), size);
        return request;
    };
    const std::string empty = R"({"accepted":[],"rejected":[],"rows":[],"documents":[],"cursor":0,"hasMore":false,"feed":"f"})";
    service.answer("sync", {.status = 200, .body = empty});
    const auto atLimit = syncOfSize(5'000'000);
    EXPECT_NO_THROW(run([api = api, atLimit] { return api->sync(Operations::Sync::Input::Body{atLimit}); }).ok());
    ASSERT_EQ(service.requests("sync").size(), 1u);
    // The limit is inclusive: exactly 5,000,000 bytes go out, and all of them arrive.
    EXPECT_EQ(service.requests("sync")[0].body.size(), 5'000'000u);
    const auto over = syncOfSize(5'000'001);
    // A try block and not EXPECT_THROW, because the error has to be looked into: it has no
    // response, and underneath lies the error for too many bytes.
    try {
        run([api = api, over] { return api->sync(Operations::Sync::Input::Body{over}); });
        ADD_FAILURE() << "sent";
    } catch (const apiclient::ClientError& error) {
        EXPECT_FALSE(error.response());
        EXPECT_THROW(std::rethrow_exception(error.underlyingError()), apiclient::TooManyBytesError);
    }
    // Still the one request from before, which shows that the oversized body was stopped on the
    // client's side.
    EXPECT_EQ(service.requests("sync").size(), 1u);

    // Saving an edit: 4,194,304 bytes; redo keeps the default 1,048,576.
    library.putEdit(readyEdit);
    const auto saveOfSize = [&](std::size_t size) {
        Schemas::SaveEdit save{.id = "e1", .version = 3, .project = documentOfSize(0)};
        save.project = documentOfSize(size - static_cast<std::size_t>(SchemaCoding::encodeBody(save).size()));
        return save;
    };
    // The limit differs by operation, so a body of this size would be refused as a redo. Version 3
    // matches the stored edit, and the save is therefore taken as well as sent.
    const auto save = saveOfSize(4'194'304);
    EXPECT_NO_THROW(run([api = api, save] { return api->saveEdit(Operations::SaveEdit::Input::Body{save}); }).ok());
    const auto tooBig = saveOfSize(4'194'305);
    EXPECT_THROW(run([api = api, tooBig] { return api->saveEdit(Operations::SaveEdit::Input::Body{tooBig}); }),
                 apiclient::ClientError);
    // The id alone is one byte over the limit, before the rest of the JSON is added.
    Schemas::RedoEdit redo{.id = std::string(1'048'577, 'x').c_str(), .version = 1};
    EXPECT_THROW(run([api = api, redo] { return api->redoEdit(Operations::RedoEdit::Input::Body{redo}); }),
                 apiclient::ClientError);
    // Nothing reached the service, so the exception came from the size check and not from an
    // answer.
    EXPECT_TRUE(service.requests("redoEdit").empty());
}

// MARK: The engine's records and the wire's

// The engine's request, as the transport turns it into the wire's: the same writer and
// the same key order, so what the engine's request builder measured is what is sent
// (a document save or copy sheds its "fields" wrapper, 11 bytes, on the way).
TEST(EngineAndWireRecords, TheEnginesRequestIsTheWiresBytes)
{
    using YDSync::SyncJSON;
    // The mutation id is random, so no literal text can be expected; the checks below compare one
    // encoding with the other.
    const auto change = [](QString domain, QString id, YDSync::SyncOperation operation, std::optional<SyncJSON> fields,
                           std::optional<std::int64_t> baseVersion = std::nullopt) {
        return YDSync::SyncChange{.domain = std::move(domain), .id = std::move(id), .mutationId = QUuid::createUuid(),
                                  .operation = operation, .baseVersion = baseVersion, .fields = std::move(fields)};
    };
    const auto object = [](const char* text) { return SyncJSON::fromJson(json::parse(text)); };
    YDSync::SyncRequest engine;
    engine.cursor = 41;
    engine.domains = {"project", "tag", "clip_tag", "edit_project"};
    engine.feed = QString("F");
    // The values probe places where two writers might differ: a slash inside a string, missing
    // fields, an empty string and a base version that just one change has.
    engine.changes = {change("tag", "t1", YDSync::SyncOperation::upsert, object(R"({"name":"Hooks/Tips"})")),
                      change("clip_tag", "c1/t1", YDSync::SyncOperation::upsert, std::nullopt),
                      change("project", "p1", YDSync::SyncOperation::upsert, object(R"({"folderId":""})"), 3),
                      change("clip", "c1", YDSync::SyncOperation::delete_, std::nullopt)};
    const QByteArray measured = YDSync::encodeJSON(engine);
    const auto wire = SchemaCoding::decodeBody<Schemas::SyncRequest>(measured);
    // The engine's bytes are read as the wire's request and written again. Equality means that a
    // size measured on the engine's side holds for what goes out.
    EXPECT_EQ(SchemaCoding::encodeBody(wire), measured);

    // A document save: the transport lifts its fields to the top level.
    engine.changes.push_back(change("edit_project", "e1", YDSync::SyncOperation::upsert,
                                    object(R"({"baseDocumentVersion":2,"cutNumber":1,"project":{"version":1}})")));
    const QByteArray withSave = YDSync::encodeJSON(engine);
    json::Json tree = json::parse(withSave);
    auto& save = tree["changes"].back();
    // A copy, and it must be taken before the erase, which destroys the original that the loop
    // would otherwise walk over.
    const json::Json fields = save["fields"];
    save.erase("fields");
    for (auto it = fields.begin(); it != fields.end(); ++it)
        save[it.key()] = it.value();
    const auto sent = SchemaCoding::encodeBody(SchemaCoding::decode<Schemas::SyncRequest>(tree));
    // The 11 bytes are "fields" with its quotes, 8, then the colon and the two braces. The members
    // inside and the commas between them are kept, so the sent body is smaller than the measured
    // one and cannot pass a limit that the engine has checked.
    EXPECT_EQ(sent.size() + 11, withSave.size());
    EXPECT_TRUE(SchemaCoding::decode<Schemas::SyncRequest>(tree).changes.back().value11);
}

// The answer, as the transport hands it to the engine: every row with its four header
// values, and "fields" only where the domain's row record read them.
TEST(EngineAndWireRecords, RowsReachTheEngineWithTheFieldsTheirRecordKnows)
{
    const auto wire = SchemaCoding::decodeBody<Schemas::SyncResponse>(R"({
        "accepted":[{"domain":"tag","id":"t","mutationId":"6f9619ff-8b86-d011-b42d-00c04fc964ff","replacedNewer":true}],
        "rejected":[],"documents":[],"cursor":3,"hasMore":false,"feed":"f",
        "rows":[{"domain":"tag","id":"t","version":3,"deleted":false,"fields":{"name":"Hooks","createdAt":"c","color":"red"}},
                {"domain":"tag","id":"u","version":4,"deleted":false,"fields":{"name":"No date"}},
                {"domain":"notes","id":"n","version":1,"deleted":true,"fields":{"x":1}}]})");
    const auto engine = YDSync::decodeJSON<YDSync::SyncResponse>(SchemaCoding::encodeBody(wire));
    ASSERT_EQ(engine.rows.size(), 3u);
    // The unknown "color" is gone: the fields are rebuilt from what the tag record holds, not
    // copied from the answer.
    EXPECT_EQ(engine.rows[0].fields->toJson(), json::parse(R"({"name":"Hooks","createdAt":"c"})"));
    // This tag has a name but no creation date, so its record does not read. The row still arrives
    // with its header and without fields, and the rest of the answer is unaffected.
    EXPECT_FALSE(engine.rows[1].fields);
    EXPECT_FALSE(engine.rows[2].fields);
    // A row of an unknown domain still tells the engine that it was deleted, because that flag is
    // part of the header.
    EXPECT_TRUE(engine.rows[2].deleted);
    EXPECT_EQ(engine.accepted[0].mutationId, QUuid::fromString(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff")));
}

} // namespace
