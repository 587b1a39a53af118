/*
 * Pins the table of API operations and the groups and limits built on it, so that a change to
 * either has to be made here too. The lookup by id is compared with a few literal rows, then with
 * the static id, method and path of typed operations, so the table and the types cannot drift
 * apart for those checked. The groups refer to operations by id, and the last test checks those
 * ids against the full set.
 */
#include "service-contract/PelloraAPIContract/ContractLimits.h"
#include "service-contract/PelloraAPIContract/OperationGroups.h"
#include "service-contract/PelloraAPIContract/OperationList.h"
#include "service-contract/PelloraAPIContract/Operations.h"

#include <set>

#include <gtest/gtest.h>

namespace {

using namespace PelloraAPIContract;

TEST(OperationList, EightySixUniqueOperationsUnderV1)
{
    const auto list = operationList();
    ASSERT_EQ(list.size(), 86u);
    // A repeated id would leave the set smaller than the list, which the size check after the loop
    // catches.
    std::set<std::string_view> ids;
    for (const auto& operation : list) {
        ids.insert(operation.id);
        EXPECT_TRUE(operation.path.starts_with("/v1/")) << operation.id;
        // No path has a placeholder, so a path can be compared and sent as it stands.
        EXPECT_EQ(operation.path.find('{'), std::string_view::npos) << operation.id;
    }
    EXPECT_EQ(ids.size(), 86u);
    // Position matters too: the first two entries and the last are fixed.
    EXPECT_EQ(list.front().id, "getHealth");
    EXPECT_EQ(list[1].id, "getBootstrap");
    EXPECT_EQ(list.back().id, "deleteAccount");
    EXPECT_EQ(OperationGroups::all().size(), 86);
}

TEST(OperationList, MethodsAndPathsThatAreEasyToGetWrong)
{
    struct Case {
        std::string_view id, method, path;
    };
    const Case cases[] = {
        {"renameOverlay", "POST", "/v1/overlays/update"}, {"searchFootage", "POST", "/v1/search"},
        {"headClipFile", "HEAD", "/v1/footage/file"},     {"setPushDevice", "PUT", "/v1/push-device"},
        {"getAccount", "POST", "/v1/account"},            {"signOut", "POST", "/v1/auth/sign-out"},
        {"uploadClipFrames", "PUT", "/v1/footage/frames"}, {"sync", "POST", "/v1/sync"},
    };
    for (const auto& c : cases) {
        const auto* operation = operationDescriptor(c.id);
        // Must stop the test here, since the next two lines follow the pointer; an unknown id
        // gives null.
        ASSERT_NE(operation, nullptr) << c.id;
        EXPECT_EQ(operation->method, c.method) << c.id;
        EXPECT_EQ(operation->path, c.path) << c.id;
    }
    EXPECT_TRUE(operationDescriptor("getClipFile")->documents(206));
    EXPECT_FALSE(operationDescriptor("getAccount")->documents(403));
    // Compares addresses, not contents: two lookups of one id must give the same descriptor.
    EXPECT_EQ(operationDescriptor("renameEdit"), operationDescriptor("renameEdit"));
    EXPECT_EQ(operationDescriptor("misspelt"), nullptr);
}

TEST(OperationList, TypedOperationsAgreeWithTheList)
{
    // The argument only carries its type; the values come from the type's static members. An id
    // absent from the list gives false, because the null check comes first.
    const auto agrees = [](auto operation) {
        using Op = decltype(operation);
        const auto* descriptor = operationDescriptor(Op::id);
        return descriptor && descriptor->method == Op::method && descriptor->path == Op::path;
    };
    EXPECT_TRUE(agrees(Operations::GetHealth{}));
    EXPECT_TRUE(agrees(Operations::GetBootstrap{}));
    EXPECT_TRUE(agrees(Operations::SignInWithApple{}));
    EXPECT_TRUE(agrees(Operations::SignInWithAppleTicket{}));
    EXPECT_TRUE(agrees(Operations::SignOut{}));
    EXPECT_TRUE(agrees(Operations::Impersonate{}));
    EXPECT_TRUE(agrees(Operations::SetPushDevice{}));
    EXPECT_TRUE(agrees(Operations::DeleteAccount{}));
}

TEST(OperationGroups, MembersAndLimits)
{
    EXPECT_EQ(OperationGroups::unauthenticated().size(), 15);
    EXPECT_EQ(OperationGroups::partUploads().size(), 7);
    EXPECT_TRUE(OperationGroups::unauthenticated().contains("signInWithAppleTicket"));
    EXPECT_FALSE(OperationGroups::unauthenticated().contains("uploadClipFrames"));
    EXPECT_FALSE(OperationGroups::unauthenticated().contains("signOut"));
    EXPECT_TRUE(OperationGroups::partUploads().contains("uploadClipFrames"));
    EXPECT_EQ(OperationGroups::largeBodies().value("sync"), 5'000'000);
    EXPECT_EQ(OperationGroups::largeBodies().value("completeClip"), 3'200'000);
    EXPECT_EQ(OperationGroups::largeBodies().value("saveEdit"), 4'194'304);
    EXPECT_EQ(OperationGroups::largeBodies().value("duplicateEdit"), 4'194'304);
    // An operation has either the part limit or a larger JSON limit, not both.
    for (const auto& id : OperationGroups::partUploads())
        EXPECT_FALSE(OperationGroups::largeBodies().contains(id));
    // Catches a misspelt id in a group, which the counts above would not notice.
    for (const auto& group : {OperationGroups::unauthenticated(), OperationGroups::partUploads()})
        for (const auto& id : group)
            EXPECT_TRUE(OperationGroups::all().contains(id)) << id.toStdString();

    // Checked while compiling: 1,048,576 is 1 MiB, and the part limit is 64 times that.
    static_assert(ContractLimits::maxJSONBodyBytes == 1'048'576);
    static_assert(ContractLimits::maxPartBytes == 67'108'864);
    static_assert(ContractLimits::maxAudioBytes == 10'485'760);
    static_assert(ContractLimits::maxTrackSeconds == 1800);
    static_assert(ContractLimits::maxFramesPerRequest == 40);
}

} // namespace
