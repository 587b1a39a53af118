// The edits client over the whole road to the stand-in: a service edit read field by
// field (its document by the editor's coding), the reference rules both ways, what each
// request sends and leaves out, conflicts as answers, and refusals as failures.

#include "PelloraCore/tests/LoopbackAPI.h" // beside this file
#include "PelloraCore/edits/LiveEditsAPI.h"

#include <gtest/gtest.h>

namespace {

using PelloraCore::Edit;
using PelloraCore::EditDocument;
using PelloraCore::EditOptions;
using PelloraCore::EditSaveResult;
using PelloraCore::EditsCursor;
using PelloraCore::EditsSection;
using PelloraCore::LiveEditsAPI;
using PelloraCore::NewEdit;
using PelloraCore::ReferenceOverlay;
using PelloraCore::ReferencePart;
using PelloraCore::testing::LoopbackAPI;
using PelloraAPIContract::Testing::CannedAnswer;
using RUZadedaDUR::APIFailure;
using YDVideoEditModel::EditProject;
namespace Schemas = PelloraAPIContract::Components::Schemas;

// Builds a new edit for each call, so a test may add or remove members freely. It has no project
// and no reference; tests that need them add them. The updatedAt that is no date is deliberate, as
// the conversion must hand it on as text.
json::Json serviceEdit(const std::string& id = "e1")
{
    return json::parse(R"({"id":")" + id + R"(","name":"Cut 1","state":"ready","failure":"cut_failed","clipIds":["c2","c1"],)"
                       R"("projectId":"g1","options":{"auto":true,"overlapAudio":false,"removeFillers":true,"reorder":false,)"
                       R"("captions":true,"spokenOverlayMaxSeconds":4.5},"durationSeconds":31.25,)"
                       R"("summary":{"keptSeconds":30,"removedSeconds":12.5,"pauses":3,"retakes":2,"fillers":7,"unclear":1,)"
                       R"("offScript":4,"judge":"workers-ai","judgeModel":"m-2","engine":{"version":3,"pacing":"snappy"}},)"
                       R"("progress":{"clipsReady":1,"clipsTotal":2},"createdAt":"2026-01-02T03:04:05Z",)"
                       R"("updatedAt":"not even a date","version":9,"alternateHookCount":2})");
}

// Wraps an edit in the object that the save, redo and rename answers share.
std::string resultBody(const json::Json& edit)
{
    json::Json body = json::Json::object();
    body["edit"] = edit;
    return json::dump(body);
}

// Uses the editor's own writer, so the expected document follows its coding and need not be
// spelled out here.
json::Json projectJSON()
{
    return json::parse(EditProject().write());
}

// The shared pointer is copied into each lambda, so the client lives as long as the task that uses
// it.
class LiveEdits : public LoopbackAPI {
protected:
    std::shared_ptr<LiveEditsAPI> edits = std::make_shared<LiveEditsAPI>(client());
};

// Converts without any service, so a failure here points to the conversion and not to the
// transport.
TEST(EditConversion, ReadsEveryFieldOfAServiceEdit)
{
    const auto edit = LiveEditsAPI::edit(SchemaCoding::decode<Schemas::Edit>(serviceEdit()));
    EXPECT_EQ(edit.id, "e1");
    EXPECT_EQ(edit.name, "Cut 1");
    EXPECT_EQ(edit.state, PelloraCore::EditState::ready);
    EXPECT_EQ(edit.failure, PelloraCore::EditFailure::cutFailed);
    // The ids come as c2, c1 and must stay in that order.
    EXPECT_EQ(edit.clipIds, (std::vector<QString>{"c2", "c1"}));
    // The wire calls it projectId, the edit calls it groupId.
    EXPECT_EQ(edit.groupId, QString("g1"));
    // The values go by position: five switches, then four optional ones. The service sent only the
    // last of those four, spokenOverlayMaxSeconds, so the three before it stay empty and do not
    // turn into false or zero.
    EXPECT_EQ(edit.options, (EditOptions{true, false, true, false, true, std::nullopt, std::nullopt, std::nullopt, 4.5}));
    EXPECT_EQ(edit.durationSeconds, 31.25);
    ASSERT_TRUE(edit.summary);
    // The judge's text workers-ai becomes an enum value. The engine object in the wire summary has
    // no counterpart among these values.
    EXPECT_EQ(*edit.summary, (PelloraCore::EditSummary{30, 12.5, 3, 2, 7, 1, 4, PelloraCore::EditJudge::workersAi, "m-2"}));
    EXPECT_EQ(edit.progress, (PelloraCore::EditProgress{1, 2}));
    EXPECT_EQ(edit.createdAt, "2026-01-02T03:04:05Z");
    // Times are not parsed here, so even this text comes through as it was sent.
    EXPECT_EQ(edit.updatedAt, "not even a date");
    EXPECT_EQ(edit.version, 9);
    EXPECT_EQ(edit.alternateHookCount, 2);
    EXPECT_FALSE(edit.referenceId);
    EXPECT_FALSE(edit.referenceOverlays);
    // Without a project in the answer there is no document, which is not the same as an empty one.
    EXPECT_FALSE(edit.document);

    // Removes four members that an edit may lack, then expects four empty optionals; a duration
    // read as zero would fail.
    auto bare = serviceEdit();
    bare.erase("summary");
    bare.erase("failure");
    bare.erase("durationSeconds");
    bare.erase("alternateHookCount");
    const auto plain = LiveEditsAPI::edit(SchemaCoding::decode<Schemas::Edit>(bare));
    EXPECT_FALSE(plain.summary);
    EXPECT_FALSE(plain.failure);
    EXPECT_FALSE(plain.durationSeconds);
    EXPECT_FALSE(plain.alternateHookCount);
}

// A list of parts counts only beside a reference id. Alone it is ignored, and a reference without
// a list gives no parts.
TEST(EditConversion, ReferencePartsNeedTheirReference)
{
    struct Case {
        const char* name;
        const char* referenceId;
        const char* parts; // JSON, or null for none
        // Holds the parts expected after reading, in their final order.
        std::vector<ReferencePart> read;
    };
    // The third row shows the whole reading rule: from overlays, zoom, pacing, pacing the unknown
    // zoom is dropped, the double pacing counts once, and the result is pacing, overlays, whatever
    // order the service used.
    const Case cases[] = {
        {"no reference, parts listed", nullptr, R"(["pacing","overlays"])", {}},
        {"reference, no list", "r1", nullptr, {}},
        {"reference, service order ignored", "r1", R"(["overlays","zoom","pacing","pacing"])",
         {ReferencePart::pacing, ReferencePart::overlays}},
        {"reference, one part", "r1", R"(["overlays"])", {ReferencePart::overlays}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto wire = serviceEdit();
        // A null pointer stands for a member that is absent from the answer, so it must not be
        // written into the JSON at all.
        if (c.referenceId)
            wire["referenceId"] = c.referenceId;
        if (c.parts)
            wire["referenceParts"] = json::parse(c.parts);
        const auto edit = LiveEditsAPI::edit(SchemaCoding::decode<Schemas::Edit>(wire));
        EXPECT_EQ(edit.referenceParts, c.read);
    }
}

// Goes through reading first and writing second, with separate tables because the two are not
// mirror images: several wire forms end up as the same Other.
TEST(EditConversion, ReferenceOverlaysBothWays)
{
    // In capitals here, so that the writing half can show that ids go out in lower case.
    const QString image = "ABCDEF01-2345-6789-ABCD-EF0123456789";
    struct Case {
        const char* outcome;
        std::optional<QString> imageId;
        ReferenceOverlay::Outcome read;
    };
    // An unmatched outcome needs an image id that reads as a UUID; with none, or with img-1, it
    // becomes Other. A missed one ignores the id it was given. The outcome word is matched
    // exactly, so Placed with a capital is as unknown as retired.
    const Case cases[] = {
        {"placed", std::nullopt, ReferenceOverlay::Placed{}},
        {"missed", image, ReferenceOverlay::Missed{}},
        {"unmatched", image, ReferenceOverlay::Unmatched{QUuid::fromString(image)}},
        {"unmatched", std::nullopt, ReferenceOverlay::Other{}},
        {"unmatched", QString("img-1"), ReferenceOverlay::Other{}},
        {"Placed", std::nullopt, ReferenceOverlay::Other{}},
        {"retired", std::nullopt, ReferenceOverlay::Other{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome);
        Schemas::ReferenceOverlayOutcome wire;
        wire.line = "Big sale";
        wire.outcome = c.outcome;
        wire.imageId = c.imageId;
        // The line is part of the comparison, so it has to survive even when the outcome is not
        // understood.
        EXPECT_EQ(LiveEditsAPI::referenceOverlay(wire), (ReferenceOverlay{"Big sale", c.read}));
    }

    struct Back {
        ReferenceOverlay::Outcome outcome;
        const char* json;
    };
    // The id goes out in lower case and without braces, and the other outcomes leave imageId out.
    // Other is written as the word other, so an outcome such as retired does not come back as
    // itself after reading and writing.
    for (const auto& b : {Back{ReferenceOverlay::Unmatched{QUuid::fromString(image)},
                               R"({"line":"L","outcome":"unmatched","imageId":"abcdef01-2345-6789-abcd-ef0123456789"})"},
                          Back{ReferenceOverlay::Placed{}, R"({"line":"L","outcome":"placed"})"},
                          Back{ReferenceOverlay::Missed{}, R"({"line":"L","outcome":"missed"})"},
                          Back{ReferenceOverlay::Other{}, R"({"line":"L","outcome":"other"})"}}) {
        SCOPED_TRACE(b.json);
        EXPECT_EQ(SchemaCoding::encode(LiveEditsAPI::referenceOverlaySchema({"L", b.outcome})), json::parse(b.json));
    }
}

// Makes each call and compares the whole recorded body, so a member too many fails just as one too
// few does.
TEST_F(LiveEdits, RequestsSendWhatTheirArgumentsHold)
{
    // An answer stays in place for later calls of its operation: both listEdits calls below are
    // served by this one.
    service.answer("listEdits", CannedAnswer{.body = R"({"edits":[]})"});
    service.answer("createEdits", CannedAnswer{.body = R"({"edits":[]})"});
    // Names an id that the call below does not send, which shows that the returned list is the
    // service's and not an echo of the argument.
    service.answer("deleteEdits", CannedAnswer{.body = R"({"deleted":["e2"]})"});
    service.answer("saveEdit", CannedAnswer{.body = resultBody(serviceEdit())});
    service.answer("redoEdit", CannedAnswer{.body = resultBody(serviceEdit())});
    service.answer("renameEdit", CannedAnswer{.body = resultBody(serviceEdit())});

    // No cursor and no group id are given, and neither may appear in the body, not even as null.
    auto page = run([e = edits] { return e->listEdits(EditsSection::processing, std::nullopt, 20, std::nullopt); });
    EXPECT_TRUE(page.edits.empty());
    EXPECT_FALSE(page.next);
    // The section travels as group, while the group id of the next call travels as projectId; the
    // two are easy to mix up.
    EXPECT_EQ(lastBody("listEdits"), json::parse(R"({"limit":20,"group":"processing"})"));
    // The cursor's time goes back exactly as it was, fraction included.
    run([e = edits] { return e->listEdits(EditsSection::projects, EditsCursor{"2026-01-01T00:00:00.5Z", "e7"}, 5, "g1"); });
    EXPECT_EQ(lastBody("listEdits"),
              json::parse(R"({"limit":5,"cursor":{"updatedAt":"2026-01-01T00:00:00.5Z","id":"e7"},"group":"projects","projectId":"g1"})"));

    // The sixth value, punchIn, is set to false and is sent; the seventh and ninth are empty and
    // are left out. An optional switch thus has three states, and false must not be treated as
    // unset.
    const EditOptions options{true, true, false, false, true, false, std::nullopt, 1.5, std::nullopt};
    // The first edit has a reference with no parts and sends the id alone. The second has parts
    // with no reference and sends neither. The third sends both, with overlays before pacing as
    // given; the fixed order applies to reading only.
    const std::vector<NewEdit> newEdits{
        {"n1", "A", {"c1"}, "g1", options, "r1", std::vector<ReferencePart>{}},
        {"n2", "B", {}, std::nullopt, options, std::nullopt, std::vector<ReferencePart>{ReferencePart::pacing}},
        {"n3", "C", {"c1", "c2"}, std::nullopt, options, "r1", std::vector<ReferencePart>{ReferencePart::overlays, ReferencePart::pacing}},
    };
    run([e = edits, newEdits] { return e->createEdits(newEdits); });
    // All three edits carry the same options, so their JSON is written once and joined in.
    const std::string sentOptions = R"({"auto":true,"overlapAudio":true,"removeFillers":false,"reorder":false,"captions":true,"punchIn":false,"spokenOverlayMinSeconds":1.5})";
    EXPECT_EQ(lastBody("createEdits"),
              json::parse(R"({"edits":[{"id":"n1","name":"A","clipIds":["c1"],"projectId":"g1","referenceId":"r1","options":)" + sentOptions +
                          R"(},{"id":"n2","name":"B","clipIds":[],"options":)" + sentOptions +
                          R"(},{"id":"n3","name":"C","clipIds":["c1","c2"],"referenceId":"r1","referenceParts":["overlays","pacing"],"options":)" +
                          sentOptions + "}]}"));
    // An empty list is still sent to the service as an empty list.
    run([e = edits] { return e->createEdits({}); });
    EXPECT_EQ(lastBody("createEdits"), json::parse(R"({"edits":[]})"));

    EXPECT_EQ(run([e = edits] { return e->deleteEdits({}); }), (std::vector<QString>{"e2"}));
    EXPECT_EQ(lastBody("deleteEdits"), json::parse(R"({"ids":[]})"));

    // A save never sends the base document version, nor a name it was not given.
    run([e = edits] { return e->saveEdit("e1", 9, std::nullopt, EditProject()); });
    // The project is added by the editor's own writer, and the full comparison then rules out any
    // further member.
    auto expected = json::parse(R"({"id":"e1","version":9})");
    expected["project"] = projectJSON();
    EXPECT_EQ(lastBody("saveEdit"), expected);
    EXPECT_EQ(service.requests("saveEdit").back().path, "/v1/edits/save");

    // An empty name is a value like any other and is sent; only a name that was not given is left
    // out.
    run([e = edits] { return e->renameEdit("e1", ""); });
    EXPECT_EQ(lastBody("renameEdit"), json::parse(R"({"id":"e1","name":""})"));

    // The reference goes with its parts or not at all.
    struct Redo {
        // These are the two arguments under test; the rest of the redo call stays the same in each
        // case.
        std::optional<QString> referenceId;
        std::vector<ReferencePart> parts;
        // The word OPTIONS marks the place where the options' JSON is put in before the text is
        // parsed.
        const char* sent;
    };
    // What default options look like when sent: five switches at false, and the optional ones
    // missing.
    const std::string redoOptions = R"({"auto":false,"overlapAudio":false,"removeFillers":false,"reorder":false,"captions":false})";
    // Differs from createEdits: there a reference with an empty list of parts still sends its id,
    // here it is left out.
    for (const auto& r : {Redo{"r1", {}, R"({"id":"e1","version":3,"options":OPTIONS})"},
                          Redo{std::nullopt, {ReferencePart::pacing}, R"({"id":"e1","version":3,"options":OPTIONS})"},
                          Redo{"r1", {ReferencePart::pacing}, R"({"id":"e1","version":3,"options":OPTIONS,"referenceId":"r1","referenceParts":["pacing"]})"}}) {
        SCOPED_TRACE(r.sent);
        run([e = edits, r] { return e->redoEdit("e1", 3, EditOptions(), r.referenceId, r.parts); });
        auto sent = std::string(r.sent);
        // Seven is the length of the word OPTIONS, which each of the texts above contains once.
        sent.replace(sent.find("OPTIONS"), 7, redoOptions);
        EXPECT_EQ(lastBody("redoEdit"), json::parse(sent));
    }
}

// One page holds three edits: a document this editor can read, one of a later version, and none at
// all.
TEST_F(LiveEdits, DocumentsReadByTheEditorsCoding)
{
    auto withProject = serviceEdit("e1");
    withProject["project"] = projectJSON();
    auto newer = serviceEdit("e2");
    newer["project"] = projectJSON();
    // Only the version is changed, so the number alone decides that the document counts as newer.
    newer["project"]["version"] = 99;
    json::Json page = json::Json::object();
    page["edits"] = json::Json::array({withProject, newer, serviceEdit("e3")});
    page["next"] = json::parse(R"({"updatedAt":"u","id":"e3"})");
    service.answer("listEdits", CannedAnswer{.body = json::dump(page)});

    const auto read = run([e = edits] { return e->listEdits(EditsSection::projects, std::nullopt, 3, std::nullopt); });
    // The entries are indexed below, so a wrong count has to stop the test.
    ASSERT_EQ(read.edits.size(), 3u);
    EXPECT_EQ(read.edits[0].id, "e1");
    ASSERT_TRUE(read.edits[0].document);
    EXPECT_EQ(read.edits[0].document->value, (std::variant<EditProject, EditDocument::Newer>(EditProject())));
    ASSERT_TRUE(read.edits[1].document);
    // A newer document is no error: its version number is kept in place of its content, and the
    // rest of the page stays readable.
    EXPECT_EQ(read.edits[1].document->value, (std::variant<EditProject, EditDocument::Newer>(EditDocument::Newer{99})));
    EXPECT_FALSE(read.edits[2].document);
    // The cursor is handed on as plain text, even when its time is no date.
    EXPECT_EQ(read.next, (EditsCursor{"u", "e3"}));

    // One document that does not read fails the whole page.
    page["edits"][1]["project"] = json::parse(R"({"version":1,"clips":"none"})");
    // The earlier answer was already turned into text, so the changed page has to be set again.
    service.answer("listEdits", CannedAnswer{.body = json::dump(page)});
    // Version 1 is not newer, so the document is read in full and its clips, a text, make it fail.
    // That is an invalid answer, unlike the document of version 99 above.
    EXPECT_EQ(failureOf([e = edits] { return e->listEdits(EditsSection::projects, std::nullopt, 3, std::nullopt); }).kind(),
              APIFailure::Kind::invalidResponse);
}

// A 409 has two outcomes here: with the latest edit in its body it is a result the caller can go
// on from, and without it a failure that is thrown.
TEST_F(LiveEdits, ConflictsOfSaveAndRedo)
{
    // The calls send version 9 and the service holds 10, so the version in the result tells whose
    // edit it is.
    auto latest = serviceEdit("e1");
    latest["version"] = 10;
    latest["project"] = projectJSON();
    json::Json changed = json::Json::object();
    changed["error"] = json::parse(R"({"code":"edit_changed","resetsAt":"2026-03-02T00:00:00Z"})");
    changed["edit"] = latest;
    // Both calls return the same result type, so one loop can test them side by side.
    const auto save = [e = edits] { return e->saveEdit("e1", 9, "New name", EditProject()); };
    const auto redo = [e = edits] { return e->redoEdit("e1", 9, EditOptions(), std::nullopt, {}); };

    for (const char* operation : {"saveEdit", "redoEdit"}) {
        SCOPED_TRACE(operation);
        const bool isSave = std::string(operation) == "saveEdit";
        // The edit beside the error is what makes this answer a conflict.
        service.answer(operation, CannedAnswer{.status = 409, .body = json::dump(changed)});
        const auto result = isSave ? run(save) : run(redo);
        EXPECT_EQ(result.kind, EditSaveResult::Kind::conflict);
        // The edit in a conflict is the service's latest, complete with its document.
        EXPECT_EQ(result.edit.version, 10);
        ASSERT_TRUE(result.edit.document);

        // The code does not decide it: even edit_changed is a failure when the body has no edit.
        for (const char* body : {R"({"error":{"code":"edit_changed","resetsAt":"2026-03-02T00:00:00Z"}})",
                                 R"({"error":{"code":"edit_busy","resetsAt":"2026-03-02T00:00:00Z"}})"}) {
            SCOPED_TRACE(body);
            service.answer(operation, CannedAnswer{.status = 409, .body = body});
            const auto failure = isSave ? failureOf(save) : failureOf(redo);
            EXPECT_EQ(failure.kind(), APIFailure::Kind::server);
            EXPECT_EQ(failure.status(), 409);
            EXPECT_EQ(failure.code(), QString::fromStdString(json::parse(body)["error"]["code"].get<std::string>()));
            // Both bodies state a reset time, and it is dropped for these two operations' 409.
            EXPECT_FALSE(failure.resetsAt());
        }
    }
    // A name given is sent.
    EXPECT_EQ(lastBody("saveEdit")["name"], "New name");

    // A duplicate has no conflict answer: its 409 is a refusal like any other.
    service.answerError("duplicateEdit", 409, "id_taken", "2026-03-02T00:00:00Z");
    const auto failure = failureOf([e = edits] { return e->duplicateEdit("e1", "e9", "Copy", EditProject()); });
    EXPECT_EQ(failure.status(), 409);
    EXPECT_EQ(failure.code(), QString("id_taken"));
    // The reset time stays this time, unlike in the 409 failures of save and redo above.
    EXPECT_TRUE(failure.resetsAt());
    // The source goes as id and the copy as newId.
    auto duplicated = json::parse(R"({"id":"e1","newId":"e9","name":"Copy"})");
    duplicated["project"] = projectJSON();
    EXPECT_EQ(lastBody("duplicateEdit"), duplicated);
}

// Runs over the operations with refusals that carry the same code, reset time and header, so the
// rows differ only in operation and status.
TEST_F(LiveEdits, RefusalsBecomeServerFailures)
{
    struct Case {
        const char* operation;
        int status;
        // Whether the failure still has the reset time that the service sent.
        bool keepsReset;
    };
    // A 403 drops the reset time for createEdits and redoEdit but keeps it for the other
    // operations listed with one, and the same two keep it on a 429. The rule therefore depends on
    // operation and status together.
    const Case cases[] = {
        {"listEdits", 403, true},   {"getEdit", 500, true},    {"renameEdit", 409, true}, {"deleteEdits", 403, true},
        {"saveEdit", 403, true},    {"duplicateEdit", 403, true}, {"createEdits", 403, false}, {"createEdits", 429, true},
        {"createEdits", 409, true}, {"redoEdit", 403, false},  {"redoEdit", 429, true},   {"redoEdit", 503, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + std::to_string(c.status));
        service.answerError(c.operation, c.status, "some_code", "2026-03-02T00:00:00Z", {{"Retry-After", "5"}});
        // The lambda is itself a coroutine, and its captures live in the lambda object and not in
        // the coroutine's frame, so that object has to outlast the task. The name is copied into a
        // std::string so that the comparisons below are by characters.
        const auto failure = failureOf([e = edits, operation = std::string(c.operation)]() -> runtime::Task<int> {
            if (operation == "listEdits")
                (void)co_await e->listEdits(EditsSection::projects, std::nullopt, 1, std::nullopt);
            else if (operation == "getEdit")
                (void)co_await e->getEdit("e1");
            else if (operation == "renameEdit")
                (void)co_await e->renameEdit("e1", "n");
            else if (operation == "deleteEdits")
                (void)co_await e->deleteEdits({"e1"});
            else if (operation == "saveEdit")
                (void)co_await e->saveEdit("e1", 1, std::nullopt, EditProject());
            else if (operation == "duplicateEdit")
                (void)co_await e->duplicateEdit("e1", "e2", "n", EditProject());
            else if (operation == "createEdits")
                (void)co_await e->createEdits({});
            else
                (void)co_await e->redoEdit("e1", 1, EditOptions(), std::nullopt, {});
            // The calls return different types; a common int lets one lambda stand for all of
            // them. It is reached only when no failure was thrown.
            co_return 0;
        });
        EXPECT_EQ(failure.kind(), APIFailure::Kind::server);
        EXPECT_EQ(failure.status(), c.status);
        EXPECT_EQ(failure.code(), QString("some_code"));
        // Compares presence only, as the time sent is the same in each row.
        EXPECT_EQ(failure.resetsAt().has_value(), c.keepsReset);
    }
}

} // namespace
