#pragma once
// A list with value semantics whose elements live in shared, immutable storage: copying
// it copies one pointer, and the first change to a shared list copies the elements
// (copy on write). Projects are copied on every edit and a hundred of them are kept for
// undo, so the large lists of a project are SharedLists.
//
// A list changed by ranges (`replace`, and `insert`, `erase` and `set` once it is in
// chunks) keeps its elements in chunks of at most `chunkCapacity`, the leaves of a
// balanced tree whose nodes hold at most `branching` children each. A change copies the
// chunks it touches and the nodes on the way down to them, and shares every other chunk
// and node with the list it came from, so a change of one element in 500 copies about 16
// elements and two nodes, and costs the same in a list of 50 as in one of 5,000.
// Reading it element by element (`operator[]`, `chunk`) walks down the tree (two or three
// nodes); `vector()`, iteration and the span view join the chunks into one vector once
// per storage, on first use, from any thread. Lists never changed by ranges stay one
// vector, as before.
//
// A list mapped lazily (`mappedLazily`) shares the chunks its map leaves alone and makes
// each of the others when it is first read, once, on whichever thread reads it.
//
// An element type may name a key per element with a free function
// `std::uint64_t sharedListKey(const T&)` found by argument-dependent lookup (its low
// twelve bits count): each chunk and each node then keeps a mask of the keys below it,
// and `forEachChunkMayHold` skips whole subtrees that cannot hold an element with a key.
// Likewise `double sharedListReach(const T&)` names how far an element reaches (a
// caption line's end): each chunk and node keeps the furthest reach below it, and
// `forEachChunkReaching` skips whole subtrees that reach no further than a point.
//
// Thread safety: as a std::vector of values. Distinct lists (copies included) may be read
// and changed on different threads at once; one list is read on many threads or changed
// on one.
//
//     SharedList<EditClip> clips = project.clips;  // shares
//     clips.replace(4, 1, {left, right});          // copies one chunk, shares the rest
//     for (const EditClip& clip : clips) ...       // joins once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ext/atomicity.h>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace YDVideoEditModel {

template <typename T>
class SharedList {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;
    using iterator = const_iterator;

    // The most elements one chunk holds: a change copies about this many elements.
    static constexpr std::size_t chunkCapacity = 16;
    // The most children one node of the chunk tree holds: a change copies this many
    // pointers per level of the tree. Small, so the copies stay few; a tree of 64
    // chunks (up to 1,024 elements) has two levels above its chunks.
    static constexpr std::size_t branching = 8;

    SharedList() = default;
    SharedList(std::vector<T> items)
        : m_storage(items.empty() ? nullptr : std::make_shared<Storage>(std::move(items)))
    {
    }
    SharedList(std::initializer_list<T> items)
        : SharedList(std::vector<T>(items))
    {
    }
    // A list in chunks from the start, as one changed by ranges is: for a list that each
    // of many changes copies again, so that every copy shares all but what it changes.
    static SharedList inChunks(std::vector<T> items)
    {
        SharedList list;
        if (!items.empty())
            list.m_storage = std::make_shared<Storage>(splitting({}, 0, 0, items));
        return list;
    }

    std::size_t size() const
    {
        if (!m_storage)
            return 0;
        return m_storage->root ? m_storage->root->size : m_storage->items.size();
    }
    bool empty() const { return size() == 0; }
    const std::vector<T>& vector() const { return m_storage ? m_storage->joined() : emptyVector(); }
    operator std::span<const T>() const { return vector(); }
    const_iterator begin() const { return vector().begin(); }
    const_iterator end() const { return vector().end(); }
    const T& operator[](std::size_t index) const
    {
        if (!m_storage->root)
            return m_storage->items[index];
        const Found found = leafHolding(*m_storage->root, index);
        return found.leaf->items()[index - found.start];
    }
    const T& at(std::size_t index) const
    {
        if (index >= size())
            return vector().at(index); // throws out_of_range as a vector does
        return (*this)[index];
    }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[size() - 1]; }

    // The elements chunk by chunk, in order: one chunk for a list never changed by
    // ranges, none for an empty one (an emptied one included). Reaching a chunk by its
    // number walks down the tree; forEachChunk visits them all at once.
    std::size_t chunkCount() const
    {
        if (!m_storage)
            return 0;
        return m_storage->root ? m_storage->root->leaves : m_storage->items.empty() ? 0 : 1;
    }
    std::span<const T> chunk(std::size_t chunk) const
    {
        if (!m_storage->root)
            return m_storage->items;
        return leafNumbered(*m_storage->root, chunk).leaf->items();
    }
    // The chunk holding element `index` (< size), with the index of its first element.
    std::pair<std::size_t, std::span<const T>> chunkHolding(std::size_t index) const
    {
        if (!m_storage->root)
            return {0, m_storage->items};
        const Found found = leafHolding(*m_storage->root, index);
        return {found.start, found.leaf->items()};
    }
    // The index of the chunk's first element in the list.
    std::size_t chunkStart(std::size_t chunk) const
    {
        return m_storage->root ? leafNumbered(*m_storage->root, chunk).start : 0;
    }
    // False only when no element of the chunk has `key` (see sharedListKey above).
    bool chunkMayHold(std::size_t chunk, std::uint64_t key) const
    {
        const std::uint64_t bits = keyBit(key);
        return !m_storage->root || (leafNumbered(*m_storage->root, chunk).leaf->keys & bits) == bits;
    }

    // Calls visit(start, elements) for every chunk in order, with the index of its first
    // element in the list.
    template <typename Visit>
    void forEachChunk(Visit&& visit) const
    {
        if (!m_storage)
            return;
        if (m_storage->root)
            visitLeaves(*m_storage->root, 0, 0, nullptr, visit);
        else if (!m_storage->items.empty())
            visit(std::size_t{0}, std::span<const T>(m_storage->items));
    }
    // forEachChunk, skipping the chunks (and whole subtrees of them) that `other` shares:
    // what a list changed from `other` holds anew, found by reading the path to it. A
    // chunk the other holds somewhere else may still be visited.
    template <typename Visit>
    void forEachChunkNotIn(const SharedList& other, Visit&& visit) const
    {
        if (!m_storage || m_storage == other.m_storage)
            return;
        if (m_storage->root && other.m_storage && other.m_storage->root)
            visitUnshared(*m_storage->root, 0, other.m_storage->root.get(), 0, visit);
        else
            forEachChunk(visit);
    }
    // Whether both lists hold elements equal by `same`, element for element; the chunks
    // both share are equal unread.
    template <typename Same>
    bool equalBy(const SharedList& other, Same&& same) const
    {
        if (m_storage == other.m_storage)
            return true;
        if (size() != other.size())
            return false;
        // Trees split otherwise (a change that moved chunk boundaries) are read from the
        // front, past what both share, without listing every chunk.
        if (size() == 0)
            return true;
        if (!m_storage->root || !other.m_storage->root || !sameShape(*m_storage->root, *other.m_storage->root))
            return alikeFrom<false>(other, size(), same, false) == size();
        bool equal = true;
        forEachRunAgainst(other, [&](std::span<const T> mine, std::span<const T> theirs) {
            for (std::size_t k = 0; k < mine.size() && equal; ++k)
                equal = same(mine[k], theirs[k]);
            return equal;
        });
        return equal;
    }
    // How many elements from the front, and then how many of the rest from the back, both
    // lists hold alike by `same`. The subtrees and chunks both share at the same place
    // count unread, so two lists made from one another by a few changes cost the paths
    // down to the changes and what differs, however long they are and however the changes
    // moved the chunks' boundaries.
    // With `lineageAlike`, subtrees of one lineage (one mapped from the other, or both
    // from a third, by mappedKeepingLineage) count as alike unread too: for a `same` that
    // reads only what every such map keeps. Then a chunk mapped lazily is read as the
    // elements it is made from, and none is made: a list renumbered after a word near the
    // start compared with one laid out apart would otherwise make every chunk.
    template <typename Same>
    std::pair<std::size_t, std::size_t> alikeAtEnds(const SharedList& other, Same&& same,
                                                    bool lineageAlike = false) const
    {
        const std::size_t most = std::min(size(), other.size());
        if (m_storage == other.m_storage)
            return {most, 0};
        const std::size_t front = alikeFrom<false>(other, most, same, lineageAlike);
        return {front, alikeFrom<true>(other, most - front, same, lineageAlike)};
    }
    // The list with each element for which `map` gives a value (a std::optional) replaced
    // by it, in chunks and nodes of the same shape, each of the lineage of the one it
    // stands for; the subtrees with no element replaced are shared. For maps that change
    // elements in a way some comparisons do not read (alikeAtEnds' `lineageAlike`).
    template <typename Map>
    SharedList mappedKeepingLineage(Map&& map) const
    {
        if (!m_storage)
            return *this;
        SharedList result;
        if (!m_storage->root) {
            std::vector<T> items;
            bool changed = false;
            for (std::size_t k = 0; k < m_storage->items.size(); ++k) {
                std::optional<T> value = map(m_storage->items[k]);
                if (value && !changed) {
                    items.reserve(m_storage->items.size());
                    items.assign(m_storage->items.begin(), m_storage->items.begin() + static_cast<std::ptrdiff_t>(k));
                    changed = true;
                }
                if (changed)
                    items.push_back(value ? std::move(*value) : m_storage->items[k]);
            }
            if (!changed)
                return *this;
            result.m_storage = std::make_shared<Storage>(std::move(items));
            return result;
        }
        NodePtr root = mappedNode(*m_storage->root, map);
        if (!root)
            return *this;
        result.m_storage = std::make_shared<Storage>(std::move(root));
        return result;
    }
    // A map for mappedLazily: which elements it changes, and what it makes of each.
    struct LazyMap {
        std::function<bool(const T&)> changes;
        std::function<T(const T&)> map;
    };
    // mappedKeepingLineage with the map applied to a chunk when the chunk is first read,
    // on whichever thread reads it: a map over every chunk of a long list costs, until
    // read, a node for each chunk it changes. Only for maps that keep each element's key
    // and reach.
    SharedList mappedLazily(std::shared_ptr<const LazyMap> map) const
    {
        if (!m_storage)
            return *this;
        if (!m_storage->root)
            return mappedKeepingLineage([&](const T& item) -> std::optional<T> {
                if (!map->changes(item))
                    return std::nullopt;
                return map->map(item);
            });
        NodePtr root = lazilyMappedNode(m_storage->root, map);
        if (!root)
            return *this;
        SharedList result;
        result.m_storage = std::make_shared<Storage>(std::move(root));
        return result;
    }
    // chunkHolding, giving a chunk mapped lazily and not yet read as forEachChunkOfLineage
    // does.
    std::pair<std::size_t, std::span<const T>> chunkOfLineageHolding(std::size_t index) const
    {
        if (!m_storage->root)
            return {0, m_storage->items};
        const Found found = leafHolding(*m_storage->root, index);
        return {found.start, found.leaf->itemsOfLineage()};
    }
    // forEachChunk, giving a chunk mapped lazily and not yet read as the elements it is
    // made from: for a visit that reads only what every such map keeps (a caption line's
    // times under a renumbering), which then makes no chunk.
    template <typename Visit>
    void forEachChunkOfLineage(Visit&& visit) const
    {
        if (!m_storage)
            return;
        if (m_storage->root)
            visitLineage(*m_storage->root, 0, visit);
        else if (!m_storage->items.empty())
            visit(std::size_t{0}, std::span<const T>(m_storage->items));
    }
    // Whether comparing with `other` (equalBy, ==) reads only the paths to what differs:
    // both are one storage, or trees that split their elements alike. Reads the trees
    // down to where they share nodes.
    bool splitsLike(const SharedList& other) const
    {
        if (m_storage == other.m_storage)
            return true;
        return m_storage && other.m_storage && m_storage->root && other.m_storage->root &&
               sameShape(*m_storage->root, *other.m_storage->root);
    }
    // forEachChunk, skipping the chunks (and whole subtrees of them) that hold no element
    // with one of `keys`. A chunk it visits may still hold none.
    template <typename Visit>
    void forEachChunkMayHold(std::span<const std::uint64_t> keys, Visit&& visit) const
    {
        if (!m_storage || keys.empty())
            return;
        if (!m_storage->root) {
            if (!m_storage->items.empty())
                visit(std::size_t{0}, std::span<const T>(m_storage->items));
            return;
        }
        if (keys.size() == 1)
            return visitLeaves(*m_storage->root, 0, keyBit(keys.front()), nullptr, visit);
        KeyBits bits;
        bits.reserve(keys.size());
        for (const std::uint64_t key : keys)
            bits.push_back(keyBit(key));
        visitLeaves(*m_storage->root, 0, 0, &bits, visit);
    }
    // forEachChunk, skipping the chunks (and whole subtrees of them) whose elements all
    // reach no further than `point`, and stopping after a visit that gives false (a
    // visit may give nothing instead). A list never changed by ranges is one chunk,
    // visited whole; a chunk visited may hold elements that do not reach past `point`.
    template <typename Visit>
    void forEachChunkReaching(double point, Visit&& visit) const
    {
        if (!m_storage)
            return;
        if (!m_storage->root) {
            if (!m_storage->items.empty())
                visitGoesOn(visit, std::size_t{0}, std::span<const T>(m_storage->items));
            return;
        }
        visitReaching(*m_storage->root, 0, point, visit);
    }

    // The elements for changing in place; copies them first when another list shares
    // them, so no other list sees the change. A list in chunks becomes one vector again.
    std::vector<T>& mutate()
    {
        if (!m_storage) {
            m_storage = std::make_shared<Storage>(std::vector<T>());
        } else if (m_storage.use_count() != 1) {
            m_storage = std::make_shared<Storage>(std::vector<T>(m_storage->joined()));
        } else {
            // Pairs with the release of the last other owner's decrement, so its reads
            // of the elements happen before our writes.
            std::atomic_thread_fence(std::memory_order_acquire);
            if (m_storage->root) {
                std::vector<T> items = std::move(m_storage->joined());
                m_storage = std::make_shared<Storage>(std::move(items));
            }
        }
        return m_storage->items;
    }

    // Replaces `count` elements from `first` with `items` (first + count ≤ size).
    void replace(std::size_t first, std::size_t count, std::vector<T> items)
    {
        const std::size_t total = size() - count + items.size();
        if (total == 0) {
            m_storage.reset();
            return;
        }
        if (replacesInPlace(first, count, items))
            return;
        if (!m_storage || (!m_storage->root && total <= chunkCapacity)) {
            auto& all = mutate();
            const auto at = all.begin() + static_cast<std::ptrdiff_t>(first);
            all.erase(at, at + static_cast<std::ptrdiff_t>(count));
            all.insert(all.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(items.begin()),
                       std::make_move_iterator(items.end()));
            return;
        }
        m_storage = std::make_shared<Storage>(m_storage->root ? replacing(*m_storage->root, first, count, items)
                                                              : splitting(m_storage->items, first, count, items));
    }

    void push_back(T value)
    {
        if (m_storage && m_storage->root)
            replace(size(), 0, {std::move(value)});
        else
            mutate().push_back(std::move(value));
    }
    void insert(std::size_t index, T value)
    {
        if (m_storage && m_storage->root)
            return replace(index, 0, {std::move(value)});
        auto& items = mutate();
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
    }
    void erase(std::size_t index)
    {
        if (m_storage && m_storage->root)
            return replace(index, 1, {});
        auto& items = mutate();
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void set(std::size_t index, T value)
    {
        if (m_storage && m_storage->root)
            return replace(index, 1, {std::move(value)});
        mutate()[index] = std::move(value);
    }
    void clear() { m_storage.reset(); }

    // Whether both lists hold the very same storage (then they are equal without a look
    // at the elements).
    bool sharesStorageWith(const SharedList& other) const { return m_storage == other.m_storage; }
    // Whether another list holds this one's storage too: then letting this one go frees
    // nothing. Lists on other threads may let theirs go meanwhile: it can read true when
    // this one has just become the last.
    bool storageHeldElsewhere() const { return m_storage && m_storage.use_count() > 1; }

    // A share of the storage, for caches of what is derived from the elements: while a
    // token lives the storage is shared, so any change to a list holding it copies first
    // and the list's token changes. An equal token therefore means equal elements.
    std::shared_ptr<const void> storageToken() const { return m_storage; }
    // Whether `token` is a share of this list's storage (asked without taking a share).
    bool hasStorage(const std::shared_ptr<const void>& token) const { return token == m_storage; }

    // Element by element; runs of elements that both lists share are equal unread.
    friend bool operator==(const SharedList& a, const SharedList& b)
    {
        return a.equalBy(b, [](const T& x, const T& y) { return x == y; });
    }

private:
    // Two bits of the mask per key (its low and next six bits): a chunk of a few
    // distinct keys then rarely seems to hold another.
    static constexpr std::uint64_t keyBit(std::uint64_t key)
    {
        return (std::uint64_t{1} << (key % 64)) | (std::uint64_t{1} << (key / 64 % 64));
    }

    static std::uint64_t keyBitOf(const T& item)
    {
        if constexpr (requires { sharedListKey(item); })
            return keyBit(static_cast<std::uint64_t>(sharedListKey(item)));
        else
            return ~std::uint64_t{0};
    }

    // Without a reach of its own, an element reaches everywhere. A reach that is not a
    // number (NaN) reaches everywhere too, so no search skips it.
    static double reachOf(const T& item)
    {
        if constexpr (requires { sharedListReach(item); }) {
            const double reach = static_cast<double>(sharedListReach(item));
            return reach == reach ? reach : std::numeric_limits<double>::infinity();
        } else {
            return std::numeric_limits<double>::infinity();
        }
    }

    // The tree. Nodes are shared between lists and never change while shared. Every
    // chunk is at the same depth; below the root a chunk holds at least half of
    // chunkCapacity elements and a branch at least half of `branching` children.
    struct Node {
        // Owners: storages and branches. Counted in the node, so sharing one costs an
        // increment and no control block; counted as std::shared_ptr counts (without a
        // locked instruction while the process has one thread).
        _Atomic_word owners = 1;
        std::size_t size = 0;   // elements below
        std::size_t leaves = 0; // chunks below
        std::uint64_t keys = 0; // the key bits of every element below
        double reach = -std::numeric_limits<double>::infinity(); // the furthest below
        int height = 0;         // 0 for a chunk
        // Where its elements came from: its own, never reused, unless made by
        // mappedKeepingLineage from a node of that lineage. Made again on every change.
        std::uint64_t lineage = newLineage();

        Node() = default;
        // The counts, not the owners.
        Node(const Node& other)
            : size(other.size)
            , leaves(other.leaves)
            , keys(other.keys)
            , reach(other.reach)
            , height(other.height)
        {
        }
        Node& operator=(const Node&) = delete;
    };

    static std::uint64_t newLineage()
    {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }

    struct Leaf;
    struct Branch;

    // One owner of a node; the last one deletes it.
    class NodePtr {
    public:
        NodePtr() = default;
        NodePtr(std::nullptr_t) {}
        // Takes the one owner a new node starts with.
        static NodePtr adopt(Node* made)
        {
            NodePtr owner;
            owner.m_node = made;
            return owner;
        }
        NodePtr(const NodePtr& other)
            : m_node(other.m_node)
        {
            if (m_node)
                __gnu_cxx::__atomic_add_dispatch(&m_node->owners, 1);
        }
        NodePtr(NodePtr&& other) noexcept
            : m_node(std::exchange(other.m_node, nullptr))
        {
        }
        NodePtr& operator=(NodePtr other) noexcept
        {
            std::swap(m_node, other.m_node);
            return *this;
        }
        ~NodePtr()
        {
            // Releases this owner's reads of the node before the last owner deletes it.
            if (m_node && __gnu_cxx::__exchange_and_add_dispatch(&m_node->owners, -1) == 1) {
                if (m_node->height == 0)
                    delete static_cast<Leaf*>(m_node);
                else
                    delete static_cast<Branch*>(m_node);
            }
        }
        Node* get() const { return m_node; }
        Node& operator*() const { return *m_node; }
        Node* operator->() const { return m_node; }
        explicit operator bool() const { return m_node != nullptr; }
        // Whether this is the node's only owner: then no other list reads it, and the
        // acquire orders the other owners' last reads before our writes.
        bool unique() const { return __atomic_load_n(&m_node->owners, __ATOMIC_ACQUIRE) == 1; }

    private:
        Node* m_node = nullptr;
    };

    struct Leaf : Node {
        explicit Leaf(std::vector<T> elements)
            : m_items(std::move(elements))
        {
            this->size = m_items.size();
            this->leaves = 1;
            rekey();
        }
        // `source` (held by `owner`) as `map` gives it, made when first read; of its
        // lineage, its keys and reach, which the map keeps.
        Leaf(const Leaf& source, NodePtr owner, std::shared_ptr<const LazyMap> map)
            : Node(source)
            , m_source(std::move(owner))
            , m_map(std::move(map))
            , m_lazy(true)
        {
            this->lineage = source.lineage;
        }
        // Never empty.
        const std::vector<T>& items() const
        {
            if (m_lazy)
                std::call_once(m_made, [this] { make(); });
            return m_items;
        }
        std::vector<T>& items()
        {
            std::as_const(*this).items();
            return m_items;
        }
        // The elements as they are, or for a chunk not yet made, those it is made from.
        const std::vector<T>& itemsOfLineage() const
        {
            if (m_lazy && !m_isMade.load(std::memory_order_acquire))
                return asLeaf(*m_source).itemsOfLineage();
            return items();
        }
        void rekey()
        {
            this->lineage = newLineage();
            std::uint64_t keys = 0;
            double reach = -std::numeric_limits<double>::infinity();
            for (const T& item : m_items) {
                keys |= keyBitOf(item);
                reach = std::max(reach, reachOf(item));
            }
            this->keys = keys;
            this->reach = reach;
        }

    private:
        void make() const
        {
            const std::vector<T>& from = asLeaf(*m_source).items();
            m_items.reserve(from.size());
            for (const T& item : from)
                m_items.push_back(m_map->changes(item) ? m_map->map(item) : item);
            // The source stays held: a reader of its lineage may still be reading it.
            m_isMade.store(true, std::memory_order_release);
        }

        mutable std::vector<T> m_items;
        NodePtr m_source;
        std::shared_ptr<const LazyMap> m_map;
        bool m_lazy = false;
        mutable std::once_flag m_made;
        mutable std::atomic<bool> m_isMade{false};
    };

    struct Branch : Node {
        std::size_t count = 0;
        std::array<NodePtr, branching> children;
        // Per child, at hand without reading it: the elements and chunks up to its end,
        // and its key bits.
        std::array<std::size_t, branching> ends{};
        std::array<std::size_t, branching> leafEnds{};
        std::array<std::uint64_t, branching> childKeys{};
        std::array<double, branching> childReach{};

        // Over `nodes` (1 ... branching of them, all of one height), moved from.
        explicit Branch(std::span<NodePtr> nodes)
        {
            this->height = nodes.front()->height + 1;
            count = nodes.size();
            std::size_t end = 0, leafEnd = 0;
            std::uint64_t keys = 0;
            double reach = -std::numeric_limits<double>::infinity();
            for (std::size_t i = 0; i < count; ++i) {
                const Node& child = *nodes[i];
                ends[i] = end += child.size;
                leafEnds[i] = leafEnd += child.leaves;
                childKeys[i] = child.keys;
                keys |= child.keys;
                childReach[i] = child.reach;
                reach = std::max(reach, child.reach);
                children[i] = std::move(nodes[i]);
            }
            this->size = end;
            this->leaves = leafEnd;
            this->keys = keys;
            this->reach = reach;
        }
        std::size_t start(std::size_t child) const { return child == 0 ? 0 : ends[child - 1]; }
        // The child holding element `index` (< size).
        std::size_t childHolding(std::size_t index) const
        {
            std::size_t child = 0;
            while (child + 1 < count && ends[child] <= index)
                ++child;
            return child;
        }
        // `old` with child `changed` in place of its child of that number.
        Branch(const Branch& old, std::size_t child, NodePtr changed)
            : Node(old)
            , count(old.count)
            , ends(old.ends)
            , leafEnds(old.leafEnds)
            , childKeys(old.childKeys)
            , childReach(old.childReach)
        {
            for (std::size_t i = 0; i < count; ++i) {
                if (i != child)
                    children[i] = old.children[i];
            }
            const Node& now = *changed;
            const Node& was = *old.children[child];
            const std::size_t grown = now.size - was.size; // wraps when it shrank, as wanted
            for (std::size_t i = child; i < count; ++i)
                ends[i] += grown;
            this->size += grown;
            childKeys[child] = now.keys;
            childReach[child] = now.reach;
            std::uint64_t keys = 0;
            double reach = -std::numeric_limits<double>::infinity();
            for (std::size_t i = 0; i < count; ++i) {
                keys |= childKeys[i];
                reach = std::max(reach, childReach[i]);
            }
            this->keys = keys;
            this->reach = reach;
            children[child] = std::move(changed);
        }
        void rekey()
        {
            this->lineage = newLineage();
            std::uint64_t keys = 0;
            double reach = -std::numeric_limits<double>::infinity();
            for (std::size_t i = 0; i < count; ++i) {
                keys |= childKeys[i] = children[i]->keys;
                reach = std::max(reach, childReach[i] = children[i]->reach);
            }
            this->keys = keys;
            this->reach = reach;
        }
    };

    static const Leaf& asLeaf(const Node& node) { return static_cast<const Leaf&>(node); }
    static const Branch& asBranch(const Node& node) { return static_cast<const Branch&>(node); }

    struct Found {
        const Leaf* leaf;
        std::size_t start; // the index of its first element in the list
    };

    static Found leafHolding(const Node& root, std::size_t index)
    {
        const Node* node = &root;
        std::size_t start = 0;
        while (node->height > 0) {
            const Branch& branch = asBranch(*node);
            const std::size_t child = branch.childHolding(index - start);
            start += branch.start(child);
            node = branch.children[child].get();
        }
        return {&asLeaf(*node), start};
    }

    static Found leafNumbered(const Node& root, std::size_t number)
    {
        const Node* node = &root;
        std::size_t start = 0;
        while (node->height > 0) {
            const Branch& branch = asBranch(*node);
            std::size_t child = 0;
            while (child + 1 < branch.count && branch.leafEnds[child] <= number)
                ++child;
            if (child > 0)
                number -= branch.leafEnds[child - 1];
            start += branch.start(child);
            node = branch.children[child].get();
        }
        return {&asLeaf(*node), start};
    }

    using KeyBits = std::vector<std::uint64_t>;

    // Whether a node with key bits `keys` may hold one of the keys asked about: `bits`
    // for one key (0 for every node), else any of `many`.
    static bool mayHold(std::uint64_t keys, std::uint64_t bits, const KeyBits* many)
    {
        if (!many)
            return (keys & bits) == bits;
        return std::any_of(many->begin(), many->end(), [&](std::uint64_t key) { return (keys & key) == key; });
    }

    template <typename Visit>
    static void visitLeaves(const Node& node, std::size_t start, std::uint64_t bits, const KeyBits* many, Visit& visit)
    {
        if (node.height == 0) {
            if (mayHold(node.keys, bits, many))
                visit(start, std::span<const T>(asLeaf(node).items()));
            return;
        }
        const Branch& branch = asBranch(node);
        for (std::size_t child = 0; child < branch.count; ++child) {
            if (mayHold(branch.childKeys[child], bits, many))
                visitLeaves(*branch.children[child], start + branch.start(child), bits, many, visit);
        }
    }

    // Visits as forEachChunkReaching does; false once a visit has asked to stop.
    template <typename Visit>
    static bool visitReaching(const Node& node, std::size_t start, double point, Visit& visit)
    {
        if (node.height == 0)
            return !(node.reach > point) || visitGoesOn(visit, start, std::span<const T>(asLeaf(node).items()));
        const Branch& branch = asBranch(node);
        for (std::size_t child = 0; child < branch.count; ++child) {
            if (branch.childReach[child] > point &&
                !visitReaching(*branch.children[child], start + branch.start(child), point, visit))
                return false;
        }
        return true;
    }
    // A visit that gives a bool asks to go on with true; one that gives nothing goes on.
    template <typename Visit>
    static bool visitGoesOn(Visit& visit, std::size_t start, std::span<const T> items)
    {
        if constexpr (std::is_same_v<decltype(visit(start, items)), bool>)
            return visit(start, items);
        else {
            visit(start, items);
            return true;
        }
    }

    // Calls compare(mine, theirs) with equally long runs of both lists (of one size) that
    // do not share their elements, in order, until it gives false. Where the trees have
    // one shape only the paths to what differs are read; elsewhere the chunks are walked
    // side by side.
    template <typename Compare>
    void forEachRunAgainst(const SharedList& other, Compare&& compare) const
    {
        if (m_storage->root && other.m_storage->root && sameShape(*m_storage->root, *other.m_storage->root)) {
            runsOfTrees(*m_storage->root, *other.m_storage->root, compare);
            return;
        }
        const std::vector<std::span<const T>> chunksA = chunkSpans();
        const std::vector<std::span<const T>> chunksB = other.chunkSpans();
        std::size_t chunkA = 0, chunkB = 0, atA = 0, atB = 0;
        std::size_t left = size();
        while (left > 0) {
            const std::span<const T> runA = chunksA[chunkA].subspan(atA);
            const std::span<const T> runB = chunksB[chunkB].subspan(atB);
            const std::size_t length = std::min(runA.size(), runB.size());
            if (runA.data() != runB.data() && !compare(runA.first(length), runB.first(length)))
                return;
            left -= length;
            atA += length;
            atB += length;
            if (atA == chunksA[chunkA].size()) {
                ++chunkA;
                atA = 0;
            }
            if (atB == chunksB[chunkB].size()) {
                ++chunkB;
                atB = 0;
            }
        }
    }

    // forEachRunAgainst over two trees of one shape (sameShape): whether it stopped.
    template <typename Compare>
    static bool runsOfTrees(const Node& a, const Node& b, Compare& compare)
    {
        if (&a == &b)
            return false;
        if (a.height == 0)
            return !compare(std::span<const T>(asLeaf(a).items()), std::span<const T>(asLeaf(b).items()));
        const Branch& branchA = asBranch(a);
        const Branch& branchB = asBranch(b);
        for (std::size_t child = 0; child < branchA.count; ++child)
            if (runsOfTrees(*branchA.children[child], *branchB.children[child], compare))
                return true;
        return false;
    }

    // Whether two trees split their elements alike, read down to where they share nodes.
    static bool sameShape(const Node& a, const Node& b)
    {
        if (&a == &b)
            return true;
        if (a.height != b.height || a.size != b.size)
            return false;
        if (a.height == 0)
            return true;
        const Branch& branchA = asBranch(a);
        const Branch& branchB = asBranch(b);
        if (branchA.count != branchB.count ||
            !std::equal(branchA.ends.begin(), branchA.ends.begin() + branchA.count, branchB.ends.begin()))
            return false;
        for (std::size_t child = 0; child < branchA.count; ++child)
            if (!sameShape(*branchA.children[child], *branchB.children[child]))
                return false;
        return true;
    }

    // The leaves below `node` (from element `start`) that `other` (the node of another
    // tree about the same elements, from `otherStart`, or none) does not share. Each
    // child is matched with the other's child that holds its first element's place.
    template <typename Visit>
    static void visitUnshared(const Node& node, std::size_t start, const Node* other, std::size_t otherStart,
                              Visit& visit)
    {
        // A taller tree about the same place: down to the node as high as this one.
        while (other && other->height > node.height) {
            const Branch& above = asBranch(*other);
            const Node* below = nullptr;
            for (std::size_t child = 0; child < above.count && !below; ++child)
                if (start < otherStart + above.ends[child]) {
                    below = above.children[child].get();
                    otherStart += above.start(child);
                }
            other = below;
        }
        if (&node == other)
            return;
        if (node.height == 0) {
            visit(start, std::span<const T>(asLeaf(node).items()));
            return;
        }
        const Branch& branch = asBranch(node);
        const Branch* counterpart = other && other->height == node.height ? &asBranch(*other) : nullptr;
        for (std::size_t child = 0; child < branch.count; ++child) {
            const Node* mine = branch.children[child].get();
            const std::size_t childStart = start + branch.start(child);
            const Node* theirs = other && !counterpart ? other : nullptr; // a lower tree may lie below
            std::size_t theirStart = otherStart;
            bool shared = false;
            for (std::size_t at = 0; counterpart && at < counterpart->count && !shared; ++at) {
                const Node* candidate = counterpart->children[at].get();
                shared = candidate == mine;
                const std::size_t from = otherStart + counterpart->start(at);
                if (!theirs && from <= childStart && childStart < otherStart + counterpart->ends[at]) {
                    theirs = candidate;
                    theirStart = from;
                }
            }
            if (!shared)
                visitUnshared(*mine, childStart, theirs, theirStart, visit);
        }
    }

    // mappedKeepingLineage below `node`: null when no element below it is replaced.
    template <typename Map>
    static NodePtr mappedNode(const Node& node, Map& map)
    {
        if (node.height == 0) {
            const std::vector<T>& old = asLeaf(node).items();
            std::vector<T> items;
            bool changed = false;
            for (std::size_t k = 0; k < old.size(); ++k) {
                std::optional<T> value = map(old[k]);
                if (value && !changed) {
                    items.reserve(old.size());
                    items.assign(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(k));
                    changed = true;
                }
                if (changed)
                    items.push_back(value ? std::move(*value) : old[k]);
            }
            if (!changed)
                return nullptr;
            auto* leaf = new Leaf(std::move(items));
            leaf->lineage = node.lineage;
            return NodePtr::adopt(leaf);
        }
        return withChildrenMapped(asBranch(node), [&](const NodePtr& child) { return mappedNode(*child, map); });
    }

    // `branch` with each child for which `mapChild` gives a node replaced by it, of the
    // branch's lineage: null when it gives none.
    template <typename MapChild>
    static NodePtr withChildrenMapped(const Branch& branch, MapChild&& mapChild)
    {
        std::array<NodePtr, branching> children;
        bool changed = false;
        for (std::size_t child = 0; child < branch.count; ++child)
            changed |= bool(children[child] = mapChild(branch.children[child]));
        if (!changed)
            return nullptr;
        for (std::size_t child = 0; child < branch.count; ++child)
            if (!children[child])
                children[child] = branch.children[child];
        auto* made = new Branch(std::span<NodePtr>(children.data(), branch.count));
        made->lineage = branch.lineage;
        return NodePtr::adopt(made);
    }

    // mappedLazily below the node `owner` holds: null when no element below it changes.
    static NodePtr lazilyMappedNode(const NodePtr& owner, const std::shared_ptr<const LazyMap>& map)
    {
        const Node& node = *owner;
        if (node.height == 0) {
            const Leaf& leaf = asLeaf(node);
            const std::vector<T>& items = leaf.items();
            if (std::none_of(items.begin(), items.end(), [&](const T& item) { return map->changes(item); }))
                return nullptr;
            return NodePtr::adopt(new Leaf(leaf, owner, map));
        }
        return withChildrenMapped(asBranch(node),
                                  [&](const NodePtr& child) { return lazilyMappedNode(child, map); });
    }

    template <typename Visit>
    static void visitLineage(const Node& node, std::size_t start, Visit& visit)
    {
        if (node.height == 0) {
            visit(start, std::span<const T>(asLeaf(node).itemsOfLineage()));
            return;
        }
        const Branch& branch = asBranch(node);
        for (std::size_t child = 0; child < branch.count; ++child)
            visitLineage(*branch.children[child], start + branch.start(child), visit);
    }

    // The elements of a list not yet read from one end: whole subtrees, and the part of a
    // chunk still unread, the one nearest the end on top. Of their lineage, a chunk mapped
    // lazily and not yet made is read as the elements it is made from (see
    // forEachChunkOfLineage), so a walk for what every such map keeps makes no chunk.
    template <bool fromBack>
    class EndWalk {
    public:
        EndWalk(const SharedList& list, bool ofLineage)
            : ofLineage_(ofLineage)
        {
            if (!list.m_storage)
                return;
            if (list.m_storage->root) {
                // Opening a branch leaves its other children waiting: at most this many
                // pieces at once, so the walk never grows its list (held in place up
                // to a height of 12: over 268 million elements).
                pieces_.reserve(1 + std::size_t(list.m_storage->root->height) * (branching - 1));
                pieces_.push_back({list.m_storage->root.get(), {}});
            }
            else if (!list.m_storage->items.empty())
                pieces_.push_back({nullptr, std::span<const T>(list.m_storage->items)});
        }
        struct Piece {
            const Node* node; // a whole subtree, or null for `items`
            std::span<const T> items;
        };
        Piece& top() { return pieces_.back(); }
        // The top subtree's children (a chunk's elements) in its place.
        void open()
        {
            const Node* node = pieces_.back().node;
            pieces_.pop_back();
            if (node->height == 0) {
                const Leaf& leaf = asLeaf(*node);
                pieces_.push_back({nullptr, std::span<const T>(ofLineage_ ? leaf.itemsOfLineage() : leaf.items())});
                return;
            }
            const Branch& branch = asBranch(*node);
            for (std::size_t k = 0; k < branch.count; ++k)
                pieces_.push_back({branch.children[fromBack ? k : branch.count - 1 - k].get(), {}});
        }
        // Takes `count` elements of the top piece (all of a subtree's).
        void take(std::size_t count)
        {
            Piece& piece = pieces_.back();
            if (piece.node || count == piece.items.size())
                pieces_.pop_back();
            else
                piece.items = fromBack ? piece.items.first(piece.items.size() - count) : piece.items.subspan(count);
        }
        // The element `k` from the top piece's end nearest the walk's end.
        static const T& near(const Piece& piece, std::size_t k)
        {
            return fromBack ? piece.items[piece.items.size() - 1 - k] : piece.items[k];
        }
        // Whether the two pieces' elements nearest the end are the same ones in memory.
        static bool sameMemory(const Piece& a, const Piece& b)
        {
            return fromBack ? a.items.data() + a.items.size() == b.items.data() + b.items.size()
                            : a.items.data() == b.items.data();
        }

    private:
        static constexpr int inPlaceHeight = 12;
        bool ofLineage_;
        alignas(Piece) std::array<std::byte, (1 + inPlaceHeight * (branching - 1)) * sizeof(Piece)> inPlace_;
        std::pmr::monotonic_buffer_resource arena_{inPlace_.data(), inPlace_.size()};
        std::pmr::vector<Piece> pieces_{&arena_};
    };

    // alikeAtEnds from one end, at most `most` elements.
    template <bool fromBack, typename Same>
    std::size_t alikeFrom(const SharedList& other, std::size_t most, Same& same, bool lineageAlike) const
    {
        using Walk = EndWalk<fromBack>;
        Walk mine(*this, lineageAlike), theirs(other, lineageAlike);
        std::size_t alike = 0;
        while (alike < most) {
            typename Walk::Piece& a = mine.top();
            typename Walk::Piece& b = theirs.top();
            if (a.node && b.node && (a.node == b.node || (lineageAlike && a.node->lineage == b.node->lineage)) &&
                a.node->size <= most - alike) {
                alike += a.node->size;
                mine.take(a.node->size);
                theirs.take(b.node->size);
                continue;
            }
            // Down the taller subtree (both, when alike), so that shared ones meet.
            if (a.node || b.node) {
                const int heightA = a.node ? a.node->height : -1, heightB = b.node ? b.node->height : -1;
                if (heightA >= heightB)
                    mine.open();
                if (heightB >= heightA)
                    theirs.open();
                continue;
            }
            const std::size_t count = std::min({a.items.size(), b.items.size(), most - alike});
            if (!Walk::sameMemory(a, b)) {
                for (std::size_t k = 0; k < count; ++k)
                    if (!same(Walk::near(a, k), Walk::near(b, k)))
                        return alike + k;
            }
            alike += count;
            mine.take(count);
            theirs.take(count);
        }
        return alike;
    }

    std::vector<std::span<const T>> chunkSpans() const
    {
        std::vector<std::span<const T>> spans;
        spans.reserve(chunkCount());
        forEachChunk([&](std::size_t, std::span<const T> items) { spans.push_back(items); });
        return spans;
    }

    // As many elements in place of as many within one chunk that no other list holds,
    // reached through nodes no other list holds (nor a joined copy of them): the list's
    // own edit of a chunk it just made.
    bool replacesInPlace(std::size_t first, std::size_t count, std::vector<T>& items)
    {
        if (!m_storage || !m_storage->root || count == 0 || count != items.size() || m_storage.use_count() != 1 ||
            !m_storage->items.empty() || !m_storage->root.unique())
            return false;
        // The branches on the way down, root first; a deeper tree than this takes the
        // copying way (a tree of 2^40 elements is not).
        std::array<Branch*, 40> path;
        std::size_t depth = 0;
        Node* node = m_storage->root.get();
        std::size_t start = 0;
        while (node->height > 0) {
            auto& branch = static_cast<Branch&>(*node);
            const std::size_t child = branch.childHolding(first - start);
            if (depth == path.size() || !branch.children[child].unique())
                return false;
            path[depth++] = &branch;
            start += branch.start(child);
            node = branch.children[child].get();
        }
        auto& leaf = static_cast<Leaf&>(*node);
        if (first + count > start + leaf.items().size())
            return false;
        // See mutate.
        std::atomic_thread_fence(std::memory_order_acquire);
        std::move(items.begin(), items.end(), leaf.items().begin() + static_cast<std::ptrdiff_t>(first - start));
        leaf.rekey();
        while (depth > 0)
            path[--depth]->rekey();
        return true;
    }

    // The tree with the replacement when it stays within one chunk and leaves that chunk
    // neither too small nor too large: the chunk and the branches above it are copied,
    // nothing else is made. Null otherwise (the elements are then untouched).
    static NodePtr replacingWithin(const Node& node, std::size_t first, std::size_t count, std::vector<T>& items,
                                   bool root)
    {
        if (node.height == 0) {
            const std::vector<T>& old = asLeaf(node).items();
            const std::size_t size = old.size() - count + items.size();
            if (size > chunkCapacity || size < (root ? 1 : chunkCapacity / 2))
                return nullptr;
            std::vector<T> run;
            run.reserve(size);
            run.insert(run.end(), old.begin(), old.begin() + static_cast<std::ptrdiff_t>(first));
            run.insert(run.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
            run.insert(run.end(), old.begin() + static_cast<std::ptrdiff_t>(first + count), old.end());
            return NodePtr::adopt(new Leaf(std::move(run)));
        }
        const Branch& branch = asBranch(node);
        const std::size_t child = count > 0 ? branch.childHolding(first) : first == 0 ? 0 : branch.childHolding(first - 1);
        if (first + count > branch.ends[child])
            return nullptr;
        const std::size_t start = branch.start(child);
        NodePtr changed = replacingWithin(*branch.children[child], first - start, count, items, false);
        if (!changed)
            return nullptr;
        return NodePtr::adopt(new Branch(branch, child, std::move(changed)));
    }

    // The nodes made while replacing, before they are grouped under their parent: a
    // change of one chunk makes a few, kept on the stack.
    using Nodes = std::pmr::vector<NodePtr>;

    static bool undersized(const Node& node)
    {
        return node.height == 0 ? node.size < chunkCapacity / 2 : asBranch(node).count < branching / 2;
    }

    // `run` cut into chunks of about equal size, appended to `out`.
    static void appendLeaves(Nodes& out, std::vector<T>& run)
    {
        const std::size_t pieces = (run.size() + chunkCapacity - 1) / chunkCapacity;
        if (pieces <= 1) {
            if (!run.empty())
                out.push_back(NodePtr::adopt(new Leaf(std::move(run))));
            return;
        }
        for (std::size_t piece = 0; piece < pieces; ++piece) {
            const auto from = static_cast<std::ptrdiff_t>(run.size() * piece / pieces);
            const auto to = static_cast<std::ptrdiff_t>(run.size() * (piece + 1) / pieces);
            out.push_back(NodePtr::adopt(new Leaf(
                std::vector<T>(std::make_move_iterator(run.begin() + from), std::make_move_iterator(run.begin() + to)))));
        }
    }

    // Branches over `nodes` (all of one height, moved from) in groups of about equal
    // size, appended to `out`.
    static void appendBranches(Nodes& out, std::span<NodePtr> nodes)
    {
        const std::size_t groups = (nodes.size() + branching - 1) / branching;
        for (std::size_t group = 0; group < groups; ++group) {
            const std::size_t from = nodes.size() * group / groups;
            const std::size_t to = nodes.size() * (group + 1) / groups;
            out.push_back(NodePtr::adopt(new Branch(nodes.subspan(from, to - from))));
        }
    }

    // Two neighbours of one height as one node, or two of about equal size.
    static void appendJoined(Nodes& out, const Node& left, const Node& right)
    {
        if (left.height == 0) {
            std::vector<T> run;
            run.reserve(left.size + right.size);
            run.insert(run.end(), asLeaf(left).items().begin(), asLeaf(left).items().end());
            run.insert(run.end(), asLeaf(right).items().begin(), asLeaf(right).items().end());
            appendLeaves(out, run);
            return;
        }
        std::array<NodePtr, 2 * branching> nodes;
        const Branch& a = asBranch(left);
        const Branch& b = asBranch(right);
        std::copy(a.children.begin(), a.children.begin() + static_cast<std::ptrdiff_t>(a.count), nodes.begin());
        std::copy(b.children.begin(), b.children.begin() + static_cast<std::ptrdiff_t>(b.count),
                  nodes.begin() + static_cast<std::ptrdiff_t>(a.count));
        appendBranches(out, std::span(nodes).first(a.count + b.count));
    }

    // Joins each undersized node of `nodes` with a neighbour, while it has one.
    static void joinUndersized(Nodes& nodes)
    {
        for (std::size_t i = 0; i < nodes.size() && nodes.size() > 1;) {
            if (!undersized(*nodes[i])) {
                ++i;
                continue;
            }
            const std::size_t left = i + 1 < nodes.size() ? i : i - 1;
            Nodes joined(nodes.get_allocator());
            appendJoined(joined, *nodes[left], *nodes[left + 1]);
            const auto at = nodes.begin() + static_cast<std::ptrdiff_t>(left);
            nodes.erase(at, at + 2);
            nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(left), std::make_move_iterator(joined.begin()),
                         std::make_move_iterator(joined.end()));
            i = left; // one joined node may still be undersized
        }
    }

    // The nodes of `node`'s height that hold its elements with `count` from `first`
    // replaced by `items` (moved from), appended to `out`: none when nothing is left,
    // more than one when it grew, undersized ones when it shrank (the caller joins them
    // with their neighbours).
    static void replaceIn(const Node& node, std::size_t first, std::size_t count, std::vector<T>& items, Nodes& out)
    {
        if (node.height == 0) {
            const std::vector<T>& old = asLeaf(node).items();
            std::vector<T> run;
            run.reserve(old.size() - count + items.size());
            run.insert(run.end(), old.begin(), old.begin() + static_cast<std::ptrdiff_t>(first));
            run.insert(run.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
            run.insert(run.end(), old.begin() + static_cast<std::ptrdiff_t>(first + count), old.end());
            appendLeaves(out, run);
            return;
        }
        const Branch& branch = asBranch(node);
        // The children [from, to] that the replaced elements touch; an insertion at a
        // boundary goes at the end of the child before it.
        const std::size_t from = count > 0 ? branch.childHolding(first) : first == 0 ? 0 : branch.childHolding(first - 1);
        const std::size_t to = count > 0 ? branch.childHolding(first + count - 1) : from;
        Nodes children(out.get_allocator());
        children.reserve(branch.count + 2 * branching);
        children.insert(children.end(), branch.children.begin(), branch.children.begin() + static_cast<std::ptrdiff_t>(from));
        const std::size_t fromStart = branch.start(from);
        const std::size_t fromCount = std::min(first + count, branch.ends[from]) - first;
        replaceIn(*branch.children[from], first - fromStart, fromCount, items, children);
        if (to != from) {
            std::vector<T> none;
            const std::size_t toStart = branch.start(to);
            replaceIn(*branch.children[to], 0, first + count - toStart, none, children);
        }
        children.insert(children.end(), branch.children.begin() + static_cast<std::ptrdiff_t>(to + 1),
                        branch.children.begin() + static_cast<std::ptrdiff_t>(branch.count));
        joinUndersized(children);
        appendBranches(out, children);
    }

    // Nodes of one height under new roots until one is left; a root of one child gives
    // way to it.
    static NodePtr rootOver(Nodes& nodes)
    {
        while (nodes.size() > 1) {
            Nodes parents(nodes.get_allocator());
            appendBranches(parents, nodes);
            nodes.swap(parents);
        }
        NodePtr root = std::move(nodes.front());
        while (root->height > 0 && asBranch(*root).count == 1)
            root = asBranch(*root).children[0];
        return root;
    }

    // The tree's elements with the replacement: the chunks and nodes it touches are made
    // again, the others are shared.
    static NodePtr replacing(const Node& root, std::size_t first, std::size_t count, std::vector<T>& items)
    {
        if (NodePtr within = replacingWithin(root, first, count, items, true))
            return within;
        std::array<std::byte, 128 * sizeof(NodePtr)> buffer;
        std::pmr::monotonic_buffer_resource memory(buffer.data(), buffer.size());
        Nodes nodes(&memory);
        nodes.reserve(2 * branching);
        replaceIn(root, first, count, items, nodes);
        joinUndersized(nodes);
        return rootOver(nodes);
    }

    // A flat list's elements with the replacement, in a tree.
    static NodePtr splitting(const std::vector<T>& all, std::size_t first, std::size_t count, std::vector<T>& items)
    {
        std::vector<T> run;
        run.reserve(all.size() - count + items.size());
        run.insert(run.end(), all.begin(), all.begin() + static_cast<std::ptrdiff_t>(first));
        run.insert(run.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        run.insert(run.end(), all.begin() + static_cast<std::ptrdiff_t>(first + count), all.end());
        Nodes nodes(std::pmr::new_delete_resource());
        appendLeaves(nodes, run);
        return rootOver(nodes);
    }

    struct Storage {
        // The elements when `root` is null; otherwise their joined copy, made on first need.
        std::vector<T> items;
        NodePtr root;
        std::once_flag joinedOnce;

        explicit Storage(std::vector<T> elements)
            : items(std::move(elements))
        {
        }
        explicit Storage(NodePtr tree)
            : root(std::move(tree))
        {
        }

        std::vector<T>& joined()
        {
            if (root) {
                std::call_once(joinedOnce, [this] {
                    items.reserve(root->size);
                    auto append = [this](std::size_t, std::span<const T> chunk) {
                        items.insert(items.end(), chunk.begin(), chunk.end());
                    };
                    visitLeaves(*root, 0, 0, nullptr, append);
                });
            }
            return items;
        }
    };

    static const std::vector<T>& emptyVector()
    {
        static const std::vector<T> none;
        return none;
    }

    std::shared_ptr<Storage> m_storage;
};

} // namespace YDVideoEditModel
