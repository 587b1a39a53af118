/*
 * Checks that loading an edit for the editor gives either its project or an error that tells why
 * not. The loader reads through a fake edits store whose answer or failure is set beforehand, and
 * each load runs to its end inside runTask. The last test covers sourceIdStrings, which collects
 * the ids of the sources a project's clips use.
 */
#include "YDAutoEdits/models/EditProjectLoader.h"
#include "YDAutoEdits/tests/AutoEditFakes.h"

#include "edit-model/YDVideoEditModel/DecodingErrors.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

using namespace YDAutoEdits;
using RUZadedaDUR::APIFailure;
using YDVideoEditModel::EditProject;

TEST(EditProjectLoader, GivesTheReadableProjectAndTellsEveryOtherOutcomeApart)
{
    EditProject square;
    square.aspect = YDVideoEditModel::EditAspect::ratio1x1;
    Edit withProject;
    withProject.document = EditDocument{square};
    Edit withoutDocument;
    Edit newer;
    // Stands for a document in format 2 that this build cannot read; only its version number is
    // known.
    newer.document = EditDocument{EditDocument::Newer{2}};

    struct Case {
        const char* name;
        std::optional<Edit> answer; // none: the read fails offline
        std::function<void(std::exception_ptr)> check;
    };
    const Case cases[] = {
        {"no document yet", withoutDocument,
         [](std::exception_ptr error) {
             // An edit without a document looks to callers like a 404 from the service, although
             // the read itself worked.
             const APIFailure failure = APIFailure::from(error);
             EXPECT_EQ(failure.status(), 404);
             EXPECT_EQ(failure.code(), QStringLiteral("not_found"));
         }},
        {"a newer document", newer,
         [](std::exception_ptr error) {
             // Rethrowing is the way to get at the type behind an exception_ptr. The catch-all
             // turns a wrong type into a test failure instead of letting it escape.
             try {
                 std::rethrow_exception(error);
             } catch (const YDVideoEditModel::NewerEditProject& newer) {
                 EXPECT_EQ(newer.version, 2);
             } catch (...) {
                 ADD_FAILURE() << "not NewerEditProject";
             }
         }},
        {"offline", std::nullopt,
         [](std::exception_ptr error) { EXPECT_EQ(APIFailure::from(error), APIFailure::offline()); }},
    };
    for (const Case& c : cases) {
        auto store = test::editsHoldingCreates();
        store->documentAnswer = c.answer;
        if (!c.answer)
            store->documentFailure = APIFailure::offline();
        EditProjectLoader loader(store);
        std::exception_ptr error;
        try {
            // The coroutine uses the lambda's captures by reference. That holds because runTask
            // finishes the task before the lambda, a temporary of this statement, goes away.
            runtime::test::runTask([&]() -> runtime::Task<EditProject> { co_return co_await loader.load("e1"); });
        } catch (...) {
            error = std::current_exception();
        }
        // Must come before the check: rethrowing a null exception_ptr is undefined behaviour.
        ASSERT_TRUE(error) << c.name;
        c.check(error);
    }

    auto store = test::editsHoldingCreates();
    store->documentAnswer = withProject;
    EditProjectLoader loader(store);
    EXPECT_EQ(runtime::test::runTask([&]() -> runtime::Task<EditProject> { co_return co_await loader.load("e1"); }),
              square);
}

TEST(EditProjectLoader, SourceIdTextIsLowerCaseAndOncePerSource)
{
    const QUuid first = QUuid::fromString(QStringLiteral("ABCDEF01-2345-4678-89AB-CDEF01234567"));
    const QUuid second = QUuid::createUuid();
    EditProject project;
    // Three clips over two sources: `first` is used twice and counts once, and the clips' own ids
    // must not show up in the result.
    project.clips = std::vector<YDVideoEditModel::EditClip>{
        {.id = QUuid::createUuid(), .source = first, .inPoint = 0, .outPoint = 1},
        {.id = QUuid::createUuid(), .source = second, .inPoint = 0, .outPoint = 1},
        {.id = QUuid::createUuid(), .source = first, .inPoint = 2, .outPoint = 3},
    };
    EXPECT_EQ(sourceIdStrings(project), (QSet<QString>{QStringLiteral("abcdef01-2345-4678-89ab-cdef01234567"),
                                                        second.toString(QUuid::WithoutBraces)}));
    EXPECT_TRUE(sourceIdStrings(EditProject()).isEmpty());
}
