// Long shared lists: their chunks hang in a tree of several levels, which a change
// copies only along the way down to the chunks it touches. Checked against a plain
// vector through every way of reading the list.

#include <algorithm>
#include <numeric>
#include <random>
#include <stdexcept>

#include <gtest/gtest.h>

#include "edit-model/YDVideoEditModel/EditClip.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"
#include "edit-model/YDVideoEditModel/values/SharedList.h"

namespace YDVideoEditModel::test {
namespace {

using Ints = SharedList<int>;

std::vector<int> counted(int count, int from = 0)
{
    std::vector<int> items(static_cast<std::size_t>(count));
    std::iota(items.begin(), items.end(), from);
    return items;
}

// Index by index, chunk by chunk (by number and by visit) and joined, the list holds the
// model's elements, in chunks of a sane size.
void expectHolds(const Ints& list, const std::vector<int>& model)
{
    ASSERT_EQ(list.size(), model.size());
    ASSERT_EQ(list.empty(), model.empty());
    for (std::size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(list[i], model[i]) << "at " << i;
    std::vector<int> numbered;
    for (std::size_t chunk = 0; chunk < list.chunkCount(); ++chunk) {
        ASSERT_EQ(list.chunkStart(chunk), numbered.size());
        const std::span<const int> items = list.chunk(chunk);
        ASSERT_FALSE(items.empty());
        if (list.chunkCount() > 1) {
            ASSERT_LE(items.size(), Ints::chunkCapacity);
        }
        numbered.insert(numbered.end(), items.begin(), items.end());
    }
    std::vector<int> visited;
    std::size_t visits = 0;
    list.forEachChunk([&](std::size_t start, std::span<const int> items) {
        EXPECT_EQ(start, visited.size());
        EXPECT_EQ(items.data(), list.chunk(visits).data());
        visited.insert(visited.end(), items.begin(), items.end());
        ++visits;
    });
    EXPECT_EQ(visits, list.chunkCount());
    EXPECT_EQ(numbered, model);
    EXPECT_EQ(visited, model);
    EXPECT_EQ(list.vector(), model);
    if (!model.empty()) {
        EXPECT_EQ(list.front(), model.front());
        EXPECT_EQ(list.back(), model.back());
    }
}

TEST(ChunkTree, RandomChangesOfALongListMatchAPlainVectorAndSpareEveryCopy)
{
    // Long enough for three levels above the chunks; ranges up to a few hundred
    // elements, so changes span chunks and whole branches, split them and join them.
    std::vector<int> model = counted(2000);
    Ints list(model);
    std::vector<std::pair<Ints, std::vector<int>>> kept;
    std::mt19937 random(2027);
    const auto below = [&](std::size_t bound) { return static_cast<std::size_t>(random() % (bound + 1)); };
    int next = 100000;
    for (int step = 0; step < 400; ++step) {
        if (step % 3 == 0)
            kept.emplace_back(list, model);
        const std::size_t first = below(model.size());
        const std::size_t most = model.size() - first;
        std::size_t count = 0;
        std::size_t added = 0;
        switch (random() % 5) {
        case 0: // one element for one: the change of a tap
            count = std::min<std::size_t>(1, most);
            added = count;
            break;
        case 1: // a few for a few
            count = std::min(below(3), most);
            added = below(3);
            break;
        case 2: // a long run out
            count = std::min(below(400), most);
            break;
        case 3: // a long run in
            added = below(400);
            break;
        case 4: // a long run for another
            count = std::min(below(200), most);
            added = below(200);
            break;
        }
        std::vector<int> items(added);
        for (int& item : items)
            item = next++;
        list.replace(first, count, items);
        const auto at = model.begin() + static_cast<std::ptrdiff_t>(first);
        model.erase(at, at + static_cast<std::ptrdiff_t>(count));
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(first), items.begin(), items.end());
        // Keep the list long: a short one would be a single chunk again.
        if (model.size() < 500) {
            const std::vector<int> more = counted(1500, next);
            next += 1500;
            list.replace(model.size(), 0, more);
            model.insert(model.end(), more.begin(), more.end());
        }
        expectHolds(list, model);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    for (const auto& [copy, elements] : kept) {
        expectHolds(copy, elements);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST(ChunkTree, CopiesDivergeAfterChangesOfSharedNodes)
{
    std::vector<int> model = counted(1000);
    Ints original(model);
    original.replace(0, 1, {0}); // in chunks from here on
    Ints copy = original;

    // The copy's first change copies the nodes on the way to the chunk; later changes
    // of the same chunk happen in the copy's own nodes; the original sees none of them.
    copy.set(500, -1);
    copy.set(501, -2);
    copy.set(999, -3);
    copy.set(0, -4);
    const Ints second = copy;
    copy.set(500, -5); // shared again with `second`: copied again
    expectHolds(original, model);
    EXPECT_EQ(second[500], -1);
    EXPECT_EQ(copy[500], -5);
    EXPECT_EQ(copy[501], -2);
    EXPECT_EQ(copy[999], -3);
    EXPECT_EQ(copy[0], -4);

    // A joined list is never changed in place behind its joined copy.
    Ints joined = original;
    joined.set(10, 1); // now its own storage
    EXPECT_EQ(joined.vector()[10], 1);
    joined.set(10, 2);
    EXPECT_EQ(joined.vector()[10], 2);
    EXPECT_EQ(joined[10], 2);

    // Lists equal element by element are equal, shared chunks or not.
    Ints rebuilt(original.vector());
    EXPECT_EQ(rebuilt, original);
    Ints undone = copy;
    undone.set(500, 500);
    undone.set(501, 501);
    undone.set(999, 999);
    undone.set(0, 0);
    EXPECT_EQ(undone, original);
    undone.set(700, 0);
    EXPECT_NE(undone, original);
}

TEST(ChunkTree, EdgesOfChunksAndNodes)
{
    // Insertions and removals at every chunk start of a list with two levels of nodes.
    std::vector<int> model = counted(700);
    Ints list(model);
    list.replace(350, 0, {-1});
    model.insert(model.begin() + 350, -1);
    ASSERT_GT(list.chunkCount(), Ints::branching);
    std::vector<std::size_t> starts;
    for (std::size_t chunk = 0; chunk < list.chunkCount(); ++chunk)
        starts.push_back(list.chunkStart(chunk));
    starts.push_back(list.size());
    for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
        list.insert(*start, -2);
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(*start), -2);
    }
    expectHolds(list, model);
    for (std::size_t chunk = 0; chunk < list.chunkCount() && chunk < 20; ++chunk) {
        const std::size_t start = list.chunkStart(chunk);
        list.erase(start);
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(start));
    }
    expectHolds(list, model);
}

TEST(ChunkTree, EmptyAndSingleElementLists)
{
    Ints none;
    EXPECT_EQ(none.chunkCount(), 0u);
    int visits = 0;
    none.forEachChunk([&](std::size_t, std::span<const int>) { ++visits; });
    EXPECT_EQ(visits, 0);
    EXPECT_THROW((void)none.at(0), std::out_of_range);

    // A long list cut down to one element, then to none, then grown again.
    Ints list(counted(300));
    list.replace(0, 299, {});
    SCOPED_TRACE("one left");
    expectHolds(list, {299});
    EXPECT_THROW((void)list.at(1), std::out_of_range);
    list.replace(0, 1, {7});
    expectHolds(list, {7});
    list.erase(0);
    expectHolds(list, {});
    EXPECT_EQ(list, Ints());
    list.insert(0, 5);
    list.push_back(6);
    expectHolds(list, {5, 6});
}

TEST(ChunkTree, ASearchByKeySkipsWholeBranchesButNoChunkOfTheKey)
{
    // 480 clips of 80 sources, six clips a source in a row: a source lives in one or two
    // chunks of about thirty.
    std::vector<EditClip> clips;
    for (int i = 0; i < 480; ++i)
        clips.push_back(EditClip{.id = uuid(i), .source = uuid(1000 + i / 6), .inPoint = double(i),
                                 .outPoint = double(i + 1)});
    SharedList<EditClip> list(clips);
    list.replace(0, 1, {});
    ASSERT_GT(list.chunkCount(), 2 * SharedList<EditClip>::branching);
    for (int source : {1000, 1040, 1079}) {
        const std::uint64_t key = clipSourceKey(uuid(source));
        std::vector<std::size_t> visited;
        list.forEachChunkMayHold(std::span(&key, 1), [&](std::size_t start, std::span<const EditClip>) {
            visited.push_back(start);
        });
        for (std::size_t chunk = 0; chunk < list.chunkCount(); ++chunk) {
            const std::span<const EditClip> items = list.chunk(chunk);
            const bool holds = std::any_of(items.begin(), items.end(),
                                           [&](const EditClip& clip) { return clip.source == uuid(source); });
            if (holds) {
                EXPECT_NE(std::find(visited.begin(), visited.end(), list.chunkStart(chunk)), visited.end())
                    << "source " << source << " chunk " << chunk;
            }
        }
        EXPECT_LT(visited.size(), list.chunkCount() / 2) << "source " << source;
    }
    // Several keys at once: every chunk of each.
    const std::vector<std::uint64_t> keys{clipSourceKey(uuid(1000)), clipSourceKey(uuid(1079))};
    std::vector<QUuid> seen;
    list.forEachChunkMayHold(keys, [&](std::size_t, std::span<const EditClip> items) {
        for (const EditClip& clip : items)
            seen.push_back(clip.source);
    });
    EXPECT_EQ(std::count(seen.begin(), seen.end(), uuid(1000)), 5); // one was erased
    EXPECT_EQ(std::count(seen.begin(), seen.end(), uuid(1079)), 6);
}

} // namespace
} // namespace YDVideoEditModel::test
