// The failure of edit operations and the kinds of limited item.

#include <unordered_set>

#include <QSet>

#include "edit-model/YDVideoEditModel/tests/Fixtures.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"

namespace YDVideoEditModel::test {
namespace {

// Equality covers the case and what it carries, which lets the tests of edits compare a thrown
// error with an expected one in a single step.
TEST(EditError, EqualOnlyWithTheSameCaseAndPayload)
{
    EXPECT_EQ(EditError::limitReached(EditItemKind::clip), EditError::limitReached(EditItemKind::clip));
    EXPECT_NE(EditError::limitReached(EditItemKind::clip), EditError::limitReached(EditItemKind::keyframe));
    EXPECT_EQ(EditError::unknownItem(uuid(1)), EditError::unknownItem(uuid(1)));
    EXPECT_NE(EditError::unknownItem(uuid(1)), EditError::unknownItem(uuid(2)));
    // The same id under another case must still differ, so comparing payloads alone would not be
    // enough.
    EXPECT_NE(EditError::unknownItem(uuid(1)), EditError::sourceHasNoDuration(uuid(1)));
    EXPECT_NE(EditError::noClipAtTime(), EditError::splitTooCloseToEdge());

    const auto error = EditError::unknownItem(uuid(3));
    EXPECT_EQ(error.code(), EditError::Code::unknownItem);
    EXPECT_EQ(error.id(), uuid(3));
    // An error that carries an id has no item kind, so callers must check the optional before
    // using it.
    EXPECT_FALSE(error.itemKind());
    EXPECT_EQ(EditError::limitReached(EditItemKind::image).itemKind(), EditItemKind::image);
}

TEST(EditItemKind, KeysHashedSetsAndNamesItsLimit)
{
    // The standard set and QSet look up their hash functions differently, so both are tried, each
    // with one duplicate that must collapse.
    std::unordered_set<EditItemKind> kinds{EditItemKind::clip, EditItemKind::video, EditItemKind::clip};
    QSet<EditItemKind> qtKinds{EditItemKind::text, EditItemKind::text, EditItemKind::keyframe};
    EXPECT_EQ(kinds.size(), 2u);
    // QSet reports a signed size, hence no unsigned suffix here.
    EXPECT_EQ(qtKinds.size(), 2);

    EXPECT_EQ(itemLimit(EditItemKind::clip), 500);
    EXPECT_EQ(itemLimit(EditItemKind::audioItem), 50);
    EXPECT_EQ(itemLimit(EditItemKind::text), 100);
    EXPECT_EQ(itemLimit(EditItemKind::image), 50);
    EXPECT_EQ(itemLimit(EditItemKind::video), 20);
    EXPECT_EQ(itemLimit(EditItemKind::keyframe), 50);
}

} // namespace
} // namespace YDVideoEditModel::test
