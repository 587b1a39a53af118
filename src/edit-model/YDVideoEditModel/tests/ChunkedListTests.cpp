// Shared lists changed by ranges: the chunks a change touches are copied, the others are
// shared, and no copy of a list ever sees a later change of another.

#include <cmath>
#include <numeric>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "edit-model/YDVideoEditModel/EditClip.h"
#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"
#include "edit-model/YDVideoEditModel/values/SharedList.h"

namespace YDVideoEditModel::test {
namespace {

// Every way of reading the list gives the model's elements.
void expectElements(const SharedList<int>& list, const std::vector<int>& model, bool joined)
{
    ASSERT_EQ(list.size(), model.size());
    std::vector<int> byIndex, byChunk;
    for (std::size_t i = 0; i < list.size(); ++i)
        byIndex.push_back(list[i]);
    for (std::size_t chunk = 0; chunk < list.chunkCount(); ++chunk) {
        EXPECT_EQ(list.chunkStart(chunk), byChunk.size());
        const std::span<const int> items = list.chunk(chunk);
        EXPECT_FALSE(items.empty());
        if (list.chunkCount() > 1)
            EXPECT_LE(items.size(), SharedList<int>::chunkCapacity);
        byChunk.insert(byChunk.end(), items.begin(), items.end());
    }
    EXPECT_EQ(byIndex, model);
    EXPECT_EQ(byChunk, model);
    if (joined)
        EXPECT_EQ(list.vector(), model);
}

TEST(ChunkedList, ChangesMatchAPlainVectorAndSpareEveryCopy)
{
    std::vector<int> model(100);
    std::iota(model.begin(), model.end(), 0);
    SharedList<int> list(model);
    std::vector<std::pair<SharedList<int>, std::vector<int>>> kept;
    std::mt19937 random(27);
    const auto below = [&](std::size_t bound) { return static_cast<std::size_t>(random() % (bound + 1)); };
    int next = 1000;
    for (int step = 0; step < 600; ++step) {
        // Half the steps keep a copy (so the next change must copy), half change a list
        // no one else holds (so chunks may change in place).
        if (step % 2 == 0)
            kept.emplace_back(list, model);
        const std::size_t first = below(model.size() ? model.size() - 1 : 0);
        switch (random() % 6) {
        case 0: { // replace a range, growing or shrinking
            const std::size_t count = std::min(below(5), model.size() - std::min(first, model.size()));
            std::vector<int> items(below(6));
            for (int& item : items)
                item = next++;
            list.replace(first, count, items);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(first),
                        model.begin() + static_cast<std::ptrdiff_t>(first + count));
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(first), items.begin(), items.end());
            break;
        }
        case 1: // as many in place of as many
            if (!model.empty()) {
                const std::size_t count = std::min<std::size_t>(3, model.size() - first);
                std::vector<int> items(count, next++);
                list.replace(first, count, items);
                std::copy(items.begin(), items.end(), model.begin() + static_cast<std::ptrdiff_t>(first));
            }
            break;
        case 2:
            list.insert(first, next);
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(first), next++);
            break;
        case 3:
            if (!model.empty()) {
                list.erase(first);
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(first));
            }
            break;
        case 4:
            if (!model.empty()) {
                list.set(first, next);
                model[first] = next++;
            }
            break;
        case 5:
            list.push_back(next);
            model.push_back(next++);
            break;
        }
        // Joining now and then: a joined list must not be changed in place behind its copy.
        expectElements(list, model, step % 5 == 0);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    for (const auto& [copy, elements] : kept)
        expectElements(copy, elements, true);
}

TEST(ChunkedList, SharedChunksDivergeOnChange)
{
    std::vector<int> model(64);
    std::iota(model.begin(), model.end(), 0);
    SharedList<int> a(model);
    a.replace(10, 1, {-10}); // now in chunks
    SharedList<int> b = a;
    b.set(10, -11);          // a chunk of b's own
    b.set(10, -12);          // changed again, in place
    b.set(60, -60);          // a chunk b shares with a
    const std::vector<int> joined = b.vector();
    b.set(11, -13); // after the join: the joined copy must follow
    model[10] = -10;
    EXPECT_EQ(a.vector(), model);
    EXPECT_EQ(joined[10], -12);
    EXPECT_EQ(b[11], -13);
    EXPECT_EQ(b.vector()[11], -13);
    EXPECT_EQ(b.vector()[60], -60);

    // Equal elements in other chunks are equal lists; a changed element is not.
    SharedList<int> plain(a.vector());
    EXPECT_EQ(plain, a);
    plain.set(63, 0);
    EXPECT_NE(plain, a);

    // A changed-in-place list joined into one vector again, its source untouched.
    SharedList<int> c = a;
    c.mutate()[0] = -1;
    EXPECT_EQ(c[0], -1);
    EXPECT_EQ(a[0], 0);

    // Removing everything leaves an empty list.
    c.replace(0, c.size(), {});
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(c, SharedList<int>());
}

// Letting a list go frees its storage only when no other list holds it: never while a
// copy does, again once the copy has changed (sharing chunks only) or gone.
TEST(ChunkedList, AListKnowsWhetherAnotherHoldsItsStorage)
{
    std::vector<int> model(64);
    std::iota(model.begin(), model.end(), 0);
    EXPECT_FALSE(SharedList<int>().storageHeldElsewhere());
    SharedList<int> a(model);
    a.replace(10, 1, {-10}); // in chunks
    EXPECT_FALSE(a.storageHeldElsewhere());
    {
        SharedList<int> b = a;
        EXPECT_TRUE(a.storageHeldElsewhere());
        EXPECT_TRUE(b.storageHeldElsewhere());
        b.set(3, -3);
        EXPECT_FALSE(a.storageHeldElsewhere());
        EXPECT_FALSE(b.storageHeldElsewhere());
        SharedList<int> c = a;
        EXPECT_TRUE(a.storageHeldElsewhere());
    }
    EXPECT_FALSE(a.storageHeldElsewhere());
}

// A list against those it was changed from: equal exactly when the elements are (however
// each is cut in chunks), and its chunks not shared with one of them, which are all its
// own ones (and at most a few more, where a change moved chunks between branches), found
// without reading the shared ones.
TEST(ChunkedList, ComparesWithAndFindsWhatChangedSinceAnEarlierList)
{
    std::vector<int> model(300);
    std::iota(model.begin(), model.end(), 0);
    SharedList<int> list = SharedList<int>::inChunks(model);
    std::vector<std::pair<SharedList<int>, std::vector<int>>> kept;
    std::mt19937 random(140);
    for (int step = 0; step < 300; ++step) {
        kept.emplace_back(list, model);
        const std::size_t at = random() % model.size();
        switch (random() % 4) {
        case 0: // the same element again: an equal list of another storage
            list.set(at, model[at]);
            break;
        case 1:
            list.set(at, model[at] = -step);
            break;
        case 2: // a grown chunk: the trees' shapes differ
            list.replace(at, 1, {model[at], -step});
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(at) + 1, -step);
            break;
        case 3:
            list.erase(at);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        }
        for (std::size_t back = 1; back <= std::min<std::size_t>(kept.size(), 3); ++back) {
            const auto& [earlier, elements] = kept[kept.size() - back];
            ASSERT_EQ(list == earlier, model == elements) << step << " against " << back << " back";
            ASSERT_EQ(list.equalBy(earlier, [](int a, int b) { return a % 2 == b % 2; }),
                      elements.size() == model.size() &&
                          std::equal(model.begin(), model.end(), elements.begin(),
                                     [](int a, int b) { return a % 2 == b % 2; }));
            std::set<const int*> theirs;
            earlier.forEachChunk([&](std::size_t, std::span<const int> chunk) { theirs.insert(chunk.data()); });
            std::set<const int*> visited;
            list.forEachChunkNotIn(earlier, [&](std::size_t start, std::span<const int> chunk) {
                EXPECT_EQ(list[start], chunk.front());
                visited.insert(chunk.data());
            });
            list.forEachChunk([&](std::size_t, std::span<const int> chunk) {
                ASSERT_TRUE(visited.count(chunk.data()) || theirs.count(chunk.data()))
                    << "a chunk of its own was left out, step " << step;
            });
            if (back == 1)
                EXPECT_LE(visited.size(), SharedList<int>::branching) << "one change reads the chunks about it, step " << step;
        }
    }
}

TEST(ChunkedList, ChunksOfClipsNameTheirSources)
{
    std::vector<EditClip> clips;
    for (int i = 0; i < 90; ++i)
        clips.push_back(EditClip{.id = uuid(i), .source = uuid(500 + i / 6), .inPoint = double(i),
                                 .outPoint = double(i + 1)});
    SharedList<EditClip> list(clips);
    list.replace(0, 1, {});
    ASSERT_GT(list.chunkCount(), 2u);
    bool skipped = false;
    for (std::size_t chunk = 0; chunk < list.chunkCount(); ++chunk) {
        for (const EditClip& clip : list.chunk(chunk))
            EXPECT_TRUE(list.chunkMayHold(chunk, clipSourceKey(clip.source)));
        skipped = skipped || !list.chunkMayHold(chunk, clipSourceKey(uuid(500)));
    }
    // Source 500 lives in the first chunk only; the others let a search skip them.
    EXPECT_TRUE(skipped);
}

// Lines that end at `end`: only their ends matter to a search by reach.
std::vector<CaptionLine> linesEnding(std::vector<double> ends)
{
    std::vector<CaptionLine> lines;
    for (const double end : ends)
        lines.push_back(CaptionLine{{}, end - 1, end});
    return lines;
}

// The indices of the elements in the chunks forEachChunkReaching visits.
std::set<std::size_t> reachingIndices(const SharedList<CaptionLine>& list, double point)
{
    std::set<std::size_t> visited;
    list.forEachChunkReaching(point, [&](std::size_t first, std::span<const CaptionLine> chunk) {
        for (std::size_t k = 0; k < chunk.size(); ++k)
            visited.insert(first + k);
    });
    return visited;
}

TEST(ChunkedList, ASearchByReachSkipsOnlyChunksThatEndBeforeThePointThroughEveryChange)
{
    // Mostly in order, as caption lines are, with a few that reach far past the lines after
    // them (a long word): those must never be skipped.
    std::mt19937 random(41);
    std::vector<double> ends;
    for (int i = 0; i < 300; ++i)
        ends.push_back(i % 37 == 5 ? i + 150.0 : double(i));
    SharedList<CaptionLine> list = SharedList<CaptionLine>::inChunks(linesEnding(ends));
    std::vector<SharedList<CaptionLine>> kept;
    double next = 0;
    for (int step = 0; step < 300; ++step) {
        if (step % 2 == 0)
            kept.push_back(list);
        const std::size_t first = random() % ends.size();
        next += 7.5;
        const double end = std::fmod(next, 400);
        switch (random() % 4) {
        case 0: { // a run replaced by a longer or shorter one
            const std::size_t count = std::min<std::size_t>(random() % 4, ends.size() - first);
            std::vector<double> added(random() % 4, end);
            list.replace(first, count, linesEnding(added));
            ends.erase(ends.begin() + std::ptrdiff_t(first), ends.begin() + std::ptrdiff_t(first + count));
            ends.insert(ends.begin() + std::ptrdiff_t(first), added.begin(), added.end());
            break;
        }
        case 1: // one line in place of one, which may change the chunk in place
            list.replace(first, 1, linesEnding({end}));
            ends[first] = end;
            break;
        case 2:
            list.set(first, linesEnding({end}).front());
            ends[first] = end;
            break;
        case 3:
            list.insert(first, linesEnding({end}).front());
            ends.insert(ends.begin() + std::ptrdiff_t(first), end);
            break;
        }
        ASSERT_FALSE(ends.empty());
        for (const double point : {-1.0, 40.0, 199.5, 260.0, 1000.0}) {
            const std::set<std::size_t> visited = reachingIndices(list, point);
            for (std::size_t i = 0; i < ends.size(); ++i)
                if (ends[i] > point)
                    ASSERT_TRUE(visited.count(i)) << "step " << step << ": line " << i << " ends at " << ends[i]
                                                  << ", after " << point;
        }
    }
    // The first copy, taken before any change, still answers for its own lines: the last
    // and the long ones from 150 on reach past 298.5, and the first chunk is skipped.
    const std::set<std::size_t> late = reachingIndices(kept.front(), 298.5);
    for (const std::size_t line : {153u, 190u, 227u, 264u, 299u})
        EXPECT_TRUE(late.count(line)) << line;
    EXPECT_FALSE(late.count(0));
}

TEST(ChunkedList, ASearchByReachStopsWhenAskedAndReadsAListNeverChangedWhole)
{
    std::vector<double> ends(100);
    std::iota(ends.begin(), ends.end(), 0.0);
    const auto chunked = SharedList<CaptionLine>::inChunks(linesEnding(ends));
    std::vector<std::size_t> firsts;
    chunked.forEachChunkReaching(49.5, [&](std::size_t first, std::span<const CaptionLine>) {
        firsts.push_back(first);
        return firsts.size() < 2;
    });
    // The chunks before the one holding line 50 ends by then; the second visit stops.
    ASSERT_EQ(firsts.size(), 2u);
    EXPECT_LE(firsts[0], 50u);
    EXPECT_GT(firsts[0] + SharedList<CaptionLine>::chunkCapacity, 50u);

    const SharedList<CaptionLine> whole(linesEnding(ends));
    EXPECT_EQ(reachingIndices(whole, 1000).size(), 100u);
}

} // namespace
} // namespace YDVideoEditModel::test
