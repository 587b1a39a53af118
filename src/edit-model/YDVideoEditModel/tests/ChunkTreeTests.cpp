// Long shared lists: their chunks hang in a tree of several levels, which a change
// copies only along the way down to the chunks it touches. Checked against a plain
// vector through every way of reading the list.

#include <algorithm>
#include <atomic>
#include <functional>
#include <numeric>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>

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

// The elements alike from the front, and then of the rest from the back, read element by
// element from two plain vectors.
std::pair<std::size_t, std::size_t> alikeAtEndsOf(const std::vector<int>& a, const std::vector<int>& b,
                                                  bool (*same)(int, int))
{
    const std::size_t most = std::min(a.size(), b.size());
    std::size_t front = 0;
    while (front < most && same(a[front], b[front]))
        ++front;
    std::size_t back = 0;
    while (back < most - front && same(a[a.size() - 1 - back], b[b.size() - 1 - back]))
        ++back;
    return {front, back};
}

bool equalInts(int x, int y)
{
    return x == y;
}

TEST(ChunkTree, ListsComparedFromBothEndsReadOnlyWhatTheyDoNotShare)
{
    // A long list in chunks, and lists made from it by a few changes that move the chunks'
    // boundaries (or not), others holding the same elements apart, a flat one and an empty one.
    const std::vector<int> elements = counted(20000);
    const Ints base = Ints::inChunks(elements);
    struct Case {
        const char* name;
        std::function<Ints()> other;
        bool shares; // made from the base: reads only about what changed
    };
    struct Change {
        std::size_t first, count;
        std::vector<int> items;
    };
    const auto changed = [&](std::vector<Change> changes) {
        return [&base, changes] {
            Ints list = base;
            for (const Change& change : changes)
                list.replace(change.first, change.count, change.items);
            return list;
        };
    };
    const std::vector<Case> cases{
        {"the same list", [&] { return base; }, true},
        {"one added at the front", changed({{1, 0, {-1}}}), true},
        {"one taken at the front", changed({{0, 1, {}}}), true},
        {"one changed in the middle", changed({{10000, 1, {-1}}}), true},
        {"a run added in the middle", changed({{9000, 0, counted(300, 50000)}}), true},
        {"a run taken near the back", changed({{19500, 400, {}}}), true},
        {"the last changed", changed({{19999, 1, {-1}}}), true},
        {"changes near both ends", changed({{3, 2, {-1, -2, -3}}, {19000, 5, {-4}}}), true},
        {"as many apart", [&] { return Ints::inChunks(elements); }, false},
        {"apart, one changed", [&] { Ints list = Ints::inChunks(elements); list.replace(7000, 1, {-1}); return list; }, false},
        {"flat", [&] { return Ints(elements); }, false},
        {"empty", [] { return Ints(); }, false},
    };
    for (const Case& test : cases) {
        const Ints other = test.other();
        std::size_t read = 0;
        const auto same = [&](int x, int y) {
            ++read;
            return x == y;
        };
        const auto expected = alikeAtEndsOf(base.vector(), other.vector(), equalInts);
        EXPECT_EQ(base.alikeAtEnds(other, same), expected) << test.name;
        EXPECT_EQ(other.alikeAtEnds(base, same), expected) << test.name;
        if (test.shares)
            EXPECT_LT(read, 400u) << test.name;
        const bool equal = other.size() == base.size() && expected.first == base.size();
        EXPECT_EQ(base.equalBy(other, same), equal) << test.name;
        EXPECT_EQ(base == other, equal) << test.name;
    }
}

TEST(ChunkTree, ListsMappedFromOneAnotherCompareUnreadOnlyInWhatTheMapsKeep)
{
    // Every element from 100 on moved by an even step: a comparison of parities may take
    // the lists mapped alike as alike unread, one of values may not.
    const Ints base = Ints::inChunks(counted(20000));
    const auto movedBy = [](const Ints& list, int step) {
        return list.mappedKeepingLineage(
            [step](int value) { return value >= 100 ? std::optional<int>(value + step) : std::nullopt; });
    };
    std::vector<int> model = counted(20000);
    for (int& value : model)
        value += value >= 100 ? 2 : 0;
    const Ints two = movedBy(base, 2);
    expectHolds(two, model);
    EXPECT_EQ(two.chunkCount(), base.chunkCount());
    EXPECT_EQ(two.chunk(0).data(), base.chunk(0).data()) << "a chunk it does not change is shared";
    EXPECT_EQ(movedBy(base, 0).vector(), base.vector());
    const Ints flat = movedBy(Ints(counted(300)), 2);
    EXPECT_EQ(flat.vector(), std::vector<int>(model.begin(), model.begin() + 300));

    const auto parity = [](int x, int y) { return (x - y) % 2 == 0; };
    Ints fourAdded = movedBy(base, 4);
    fourAdded.replace(1, 0, {1});
    const Ints four = movedBy(base, 4);
    Ints fourChanged = four;
    fourChanged.set(15000, 1); // the path down to it copied
    Ints fourOwn = movedBy(base, 4);
    fourOwn.set(15000, 1); // its only owner: changed in place
    fourOwn.set(15001, 2);
    const std::vector<std::pair<const char*, Ints>> cases{
        {"mapped alike", four},
        {"the base", base},
        {"mapped and one added at the front", fourAdded},
        {"mapped and one changed", fourChanged},
        {"mapped and changed in place", fourOwn},
    };
    for (const auto& [name, other] : cases) {
        std::size_t read = 0;
        const auto same = [&](int x, int y) {
            ++read;
            return parity(x, y);
        };
        const auto expected = alikeAtEndsOf(two.vector(), other.vector(), [](int x, int y) { return (x - y) % 2 == 0; });
        EXPECT_EQ(two.alikeAtEnds(other, same, true), expected) << name;
        EXPECT_LT(read, 400u) << name;
        // Without the lineage, every element the two do not share is read.
        read = 0;
        EXPECT_EQ(two.alikeAtEnds(other, same), expected) << name;
        EXPECT_GT(read, 10000u) << name;
    }
    EXPECT_EQ(alikeAtEndsOf(two.vector(), fourChanged.vector(), [](int x, int y) { return (x - y) % 2 == 0; }),
              std::make_pair(std::size_t(15000), std::size_t(4999)));
    EXPECT_EQ(alikeAtEndsOf(two.vector(), fourOwn.vector(), [](int x, int y) { return (x - y) % 2 == 0; }),
              std::make_pair(std::size_t(15000), std::size_t(4998)));
    // By value the maps differ: the lineage is not taken unasked.
    EXPECT_FALSE(two == movedBy(base, 4));
    EXPECT_EQ(two.alikeAtEnds(movedBy(base, 4), equalInts), std::make_pair(std::size_t(100), std::size_t(0)));
}


// A map over every chunk of a long list (a word added near a transcript's start
// renumbers every later line) makes a chunk only when it is first read, once, on
// whichever thread reads it; until then the chunks of its lineage serve what it keeps.
TEST(ChunkTree, ALazilyMappedListMakesEachChunkOnceWhenFirstRead)
{
    const Ints base = Ints::inChunks(counted(20000));
    std::vector<int> model = counted(20000);
    for (int& value : model)
        value += value >= 100 ? 2 : 0;
    auto made = std::make_shared<std::atomic<int>>(0);
    const auto movedByTwo = [&](const Ints& list) {
        auto map = std::make_shared<Ints::LazyMap>();
        map->changes = [](int value) { return value >= 100; };
        map->map = [made](int value) {
            made->fetch_add(1);
            return value + 2;
        };
        return list.mappedLazily(std::move(map));
    };
    const auto parity = [](int x, int y) { return (x - y) % 2 == 0; };

    const Ints lazy = movedByTwo(base);
    EXPECT_EQ(made->load(), 0) << "nothing is made before a read";
    EXPECT_EQ(lazy.size(), base.size());
    EXPECT_EQ(lazy.chunk(0).data(), base.chunk(0).data()) << "a chunk it does not change is shared";
    EXPECT_EQ(lazy[15000], 15002);
    EXPECT_GT(made->load(), 0);
    EXPECT_LE(made->load(), int(Ints::chunkCapacity)) << "only the chunk read is made";
    // What the map keeps (parity) is read from the chunks of its lineage, making none.
    const int before = made->load();
    std::size_t visited = 0;
    lazy.forEachChunkOfLineage([&](std::size_t start, std::span<const int> chunk) {
        for (std::size_t k = 0; k < chunk.size(); ++k)
            EXPECT_TRUE(parity(chunk[k], model[start + k])) << start + k;
        visited += chunk.size();
    });
    EXPECT_EQ(visited, model.size());
    for (const std::size_t index : {std::size_t(0), std::size_t(99), std::size_t(100), std::size_t(15000),
                                    std::size_t(19999)}) {
        const auto [start, chunk] = lazy.chunkOfLineageHolding(index);
        ASSERT_LE(start, index);
        ASSERT_LT(index - start, chunk.size());
        EXPECT_TRUE(parity(chunk[index - start], model[index])) << index;
    }
    EXPECT_EQ(made->load(), before);
    EXPECT_EQ(lazy.alikeAtEnds(base.mappedKeepingLineage([](int value) {
                  return value >= 100 ? std::optional<int>(value + 4) : std::nullopt;
              }),
                               parity, true),
              std::make_pair(model.size(), std::size_t(0)));
    EXPECT_EQ(made->load(), before) << "lists of one lineage compare unread";
    // Against lists of another lineage (laid out apart) what the map keeps is read from
    // the chunks it makes from, from either end, making none.
    std::vector<int> apartModel = model;
    apartModel[15000] += 1;
    const std::vector<std::pair<const char*, Ints>> apart{{"alike", Ints::inChunks(model)},
                                                          {"one apart", Ints::inChunks(apartModel)},
                                                          {"flat", Ints(model)},
                                                          {"shorter", Ints::inChunks(counted(19000))}};
    for (const auto& [name, other] : apart) {
        const auto expected = alikeAtEndsOf(model, other.vector(), [](int x, int y) { return (x - y) % 2 == 0; });
        EXPECT_EQ(lazy.alikeAtEnds(other, parity, true), expected) << name;
        EXPECT_EQ(other.alikeAtEnds(lazy, parity, true), expected) << name;
    }
    EXPECT_EQ(made->load(), before) << "a comparison of what the map keeps makes no chunk";

    expectHolds(lazy, model);
    EXPECT_EQ(made->load(), 20000 - 100) << "each element is made once";
    const Ints copy = lazy;
    expectHolds(copy, model);
    EXPECT_EQ(made->load(), 20000 - 100) << "a copy shares what was made";

    // Changed before it is read: by a range, and in place by its only owner.
    Ints added = movedByTwo(base);
    added.replace(1, 0, {1});
    std::vector<int> addedModel = model;
    addedModel.insert(addedModel.begin() + 1, 1);
    expectHolds(added, addedModel);
    Ints own = movedByTwo(base);
    own.set(15000, 1);
    own.set(15001, 2);
    std::vector<int> ownModel = model;
    ownModel[15000] = 1;
    ownModel[15001] = 2;
    expectHolds(own, ownModel);
    EXPECT_EQ(movedByTwo(Ints(counted(300))).vector(), std::vector<int>(model.begin(), model.begin() + 300));

    // Read on several threads at once, each chunk is made once and alike for all.
    made->store(0);
    const Ints shared = movedByTwo(base);
    std::vector<std::thread> readers;
    std::vector<long long> sums(4, 0);
    for (std::size_t t = 0; t < sums.size(); ++t)
        readers.emplace_back([&, t] {
            for (std::size_t chunk = 0; chunk < shared.chunkCount(); ++chunk)
                for (const int value : shared.chunk((chunk + t * 97) % shared.chunkCount()))
                    sums[t] += value;
        });
    for (std::thread& reader : readers)
        reader.join();
    const long long expected = std::accumulate(model.begin(), model.end(), 0LL);
    for (const long long sum : sums)
        EXPECT_EQ(sum, expected);
    EXPECT_EQ(made->load(), 20000 - 100);
}

} // namespace
} // namespace YDVideoEditModel::test
