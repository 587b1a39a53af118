/*
 * Exercises NonEmptyArray as a value type: construction from a vector or from a first element and
 * the rest, checked reads, index stepping, slices, equality, hashing, copies and moves. Most
 * checks compare the whole content in order, through contents() for strings. The move tests look
 * at the source as well as the target, since the source must still hold an element.
 */
#include "foundation/YDFoundation/NonEmptyArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

using YDFoundation::NonEmptyArray;

namespace {

std::vector<std::string> contents(const NonEmptyArray<std::string>& array)
{
    // The braces pick the vector's iterator-range constructor, because an iterator does not
    // convert to a string element.
    return {array.begin(), array.end()};
}

} // namespace

TEST(NonEmptyArray, FromAVectorRefusesOnlyAnEmptyOne)
{
    EXPECT_FALSE(NonEmptyArray<int>::from({}).has_value());

    // `{5}` becomes a vector holding the single value 5, not one of five elements.
    const auto single = NonEmptyArray<int>::from({5});
    ASSERT_TRUE(single.has_value());
    EXPECT_EQ(single->first(), 5);
    EXPECT_EQ(single->count(), 1);

    const auto several = NonEmptyArray<std::string>::from({"a", "b", "c"});
    ASSERT_TRUE(several.has_value());
    EXPECT_EQ(contents(*several), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(NonEmptyArray, FirstAndRestKeepTheirOrder)
{
    const NonEmptyArray<std::string> alone("a", {});
    EXPECT_EQ(alone.count(), 1);
    EXPECT_EQ(alone.first(), "a");

    const NonEmptyArray<std::string> three("a", {"b", "c"});
    EXPECT_EQ(three.count(), 3);
    EXPECT_EQ(three.first(), "a");
    EXPECT_EQ(contents(three), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(NonEmptyArray, IndexesLikeAnArrayAndChecksBounds)
{
    const NonEmptyArray<std::string> array("a", {"b", "c"});
    EXPECT_EQ(array.startIndex(), 0);
    EXPECT_EQ(array.endIndex(), 3);
    std::vector<std::string> byIndex;
    // indices() runs from 0 up to but not including count(), here 0, 1, 2, so no checked read in
    // this loop throws.
    for (auto index : array.indices())
        byIndex.push_back(array[index]);
    EXPECT_EQ(byIndex, contents(array));

    EXPECT_THROW(array[3], std::out_of_range);
    // Negative indices have to be refused while still signed: cast to std::size_t, -1 would become
    // a huge position.
    EXPECT_THROW(array[-1], std::out_of_range);
    EXPECT_THROW(array[std::numeric_limits<std::int64_t>::min()], std::out_of_range);
}

TEST(NonEmptyArray, StepsBetweenIndicesAndFailsOnOverflow)
{
    const NonEmptyArray<int> array(1, {2});
    EXPECT_EQ(array.indexAfter(0), 1);
    EXPECT_EQ(array.indexBefore(1), 0);
    // Stepping does not look at the array's bounds. -1 is a legitimate result here, and only
    // reading through it would throw.
    EXPECT_EQ(array.indexBefore(0), -1);
    // At the ends of the 64-bit range the step itself cannot be represented, and signed overflow
    // is undefined, so the check comes before the arithmetic.
    EXPECT_THROW(array.indexAfter(std::numeric_limits<std::int64_t>::max()), std::overflow_error);
    EXPECT_THROW(array.indexBefore(std::numeric_limits<std::int64_t>::min()), std::overflow_error);
}

TEST(NonEmptyArray, SlicesViewARangeOfIndices)
{
    const NonEmptyArray<int> array(10, {20, 30, 40});
    // The upper bound is exclusive: 1..3 covers indices 1 and 2, the values 20 and 30.
    const auto middle = array.slice(1, 3);
    EXPECT_EQ(std::vector<int>(middle.begin(), middle.end()), (std::vector<int>{20, 30}));
    // Both bounds may equal count(), 4 here, which gives an empty view rather than an error.
    EXPECT_TRUE(array.slice(4, 4).empty());

    struct Bounds {
        std::int64_t lower, upper;
    };
    // With four elements, the cases are a negative lower bound, reversed bounds, an upper bound
    // past the end, and an empty range that starts past the end. The last would pass a check on
    // length alone.
    for (const auto& [lower, upper] : {Bounds{-1, 2}, Bounds{2, 1}, Bounds{0, 5}, Bounds{5, 5}}) {
        SCOPED_TRACE(testing::Message() << lower << ".." << upper);
        EXPECT_THROW(array.slice(lower, upper), std::out_of_range);
    }
}

TEST(NonEmptyArray, EqualityAndHashFollowTheElementsInOrder)
{
    const NonEmptyArray<int> a(1, {2, 3});
    const NonEmptyArray<int> same(1, {2, 3});
    const NonEmptyArray<int> reordered(3, {2, 1});
    const NonEmptyArray<int> shorter(1, {2});

    EXPECT_EQ(a, same);
    EXPECT_NE(a, reordered);
    EXPECT_NE(a, shorter);

    const std::hash<NonEmptyArray<int>> hash;
    EXPECT_EQ(hash(a), hash(same));
    // Both arrays hold 1, 2 and 3. The hash mixes each element into a seed that depends on the
    // ones before it, so position matters; unequal hashes are expected of this pair, not promised
    // for every unequal pair.
    EXPECT_NE(hash(a), hash(reordered)) << "the hash ignores the order of the elements";

    // `same` equals `a` and is dropped as a duplicate, leaving two entries.
    std::unordered_set<NonEmptyArray<int>> set{a, same, reordered};
    EXPECT_EQ(set.size(), 2u);
}

TEST(NonEmptyArray, NeverEmptyAfterBeingMovedFrom)
{
    NonEmptyArray<std::string> source("a", {"b"});
    const NonEmptyArray<std::string> target(std::move(source));
    EXPECT_EQ(contents(target), (std::vector<std::string>{"a", "b"}));
    // The move constructor takes the whole vector and then puts a copy of its first element back,
    // so `source` is left as {"a"}.
    EXPECT_GE(source.count(), 1); // NOLINT(bugprone-use-after-move): the state under test
    EXPECT_EQ(source.first(), source[0]);

    NonEmptyArray<std::string> assigned("x", {});
    NonEmptyArray<std::string> other("y", {"z"});
    // Move assignment swaps the two vectors instead: `assigned` gets {"y", "z"} and `other` is
    // left with {"x"}.
    assigned = std::move(other);
    EXPECT_EQ(contents(assigned), (std::vector<std::string>{"y", "z"}));
    EXPECT_GE(other.count(), 1); // NOLINT(bugprone-use-after-move)
}

TEST(NonEmptyArray, CopiesAreIndependentValues)
{
    NonEmptyArray<std::string> original("a", {"b"});
    const NonEmptyArray<std::string> copy = original;
    // Replacing the original's content must not reach `copy`, which owns a vector of its own.
    original = NonEmptyArray<std::string>("z", {});
    EXPECT_EQ(contents(copy), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(contents(original), (std::vector<std::string>{"z"}));
}
