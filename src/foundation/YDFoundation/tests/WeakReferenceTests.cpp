/*
 * Follows a WeakReference through its states: unset, set, cleared, and expired once the last
 * shared_ptr to the object is gone.
 */
#include "foundation/YDFoundation/WeakReference.h"

#include <gtest/gtest.h>

#include <memory>

using YDFoundation::WeakReference;

namespace {
struct Observer {
    int id = 0;
};
} // namespace

TEST(WeakReference, ReadsTheObjectOnlyWhileItIsAlive)
{
    auto observer = std::make_shared<Observer>(Observer{7});
    WeakReference<Observer> reference(observer);
    ASSERT_EQ(reference.value(), observer);
    // The shared_ptr returned by value() is a temporary that dies with this statement, so it does
    // not add to the use count read next.
    EXPECT_EQ(reference.value()->id, 7);

    // The reference itself must not keep the object alive.
    EXPECT_EQ(observer.use_count(), 1);
    // `observer` is the sole owner, so this destroys the object and value() has nothing left to
    // lock.
    observer.reset();
    EXPECT_EQ(reference.value(), nullptr);
}

TEST(WeakReference, StartsEmptyAndCanBeSetAndCleared)
{
    WeakReference<Observer> reference;
    EXPECT_EQ(reference.value(), nullptr);
    EXPECT_EQ(WeakReference<Observer>(nullptr).value(), nullptr);

    auto observer = std::make_shared<Observer>();
    reference.setValue(observer);
    EXPECT_EQ(reference.value(), observer);
    // `observer` still owns the object here, so the null that follows comes from clearing and not
    // from expiry.
    reference.setValue(nullptr);
    EXPECT_EQ(reference.value(), nullptr);
}
