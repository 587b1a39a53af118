#pragma once
// A list with value semantics whose elements live in shared, immutable storage: copying
// it copies one pointer, and the first change to a shared list copies the elements
// (copy on write). Projects are copied on every edit and a hundred of them are kept for
// undo, so the large lists of a project are SharedLists.
//
// A list changed by ranges (`replace`, and `insert`, `erase` and `set` once it is in
// chunks) keeps its elements in chunks of at most `chunkCapacity`: the change copies the
// chunks it touches and the chunk pointers, and shares every other chunk with the list it
// came from, so a change of one element in 500 copies about 16 elements and 32 pointers.
// Reading it element by element (`operator[]`, `chunk`) costs nothing extra; `vector()`,
// iteration and the span view join the chunks into one vector once per storage, on first
// use, from any thread. Lists never changed by ranges stay one vector, as before.
//
// An element type may name a key per element with a free function
// `std::uint64_t sharedListKey(const T&)` found by argument-dependent lookup (its low
// twelve bits count): each chunk then keeps a mask of its elements' keys, and
// `chunkMayHold` lets a search skip the chunks that cannot hold an element with a key.
//
//     SharedList<EditClip> clips = project.clips;  // shares
//     clips.replace(4, 1, {left, right});          // copies one chunk, shares the rest
//     for (const EditClip& clip : clips) ...       // joins once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

namespace YDVideoEditModel {

template <typename T>
class SharedList {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;
    using iterator = const_iterator;

    // The most elements one chunk holds: a change copies about this many elements and
    // the list's chunk pointers (size / chunkCapacity of them).
    static constexpr std::size_t chunkCapacity = 16;

    SharedList() = default;
    SharedList(std::vector<T> items)
        : m_storage(items.empty() ? nullptr : std::make_shared<Storage>(std::move(items)))
    {
    }
    SharedList(std::initializer_list<T> items)
        : SharedList(std::vector<T>(items))
    {
    }

    std::size_t size() const
    {
        if (!m_storage)
            return 0;
        return m_storage->chunks.empty() ? m_storage->items.size() : m_storage->chunks.back().end;
    }
    bool empty() const { return size() == 0; }
    const std::vector<T>& vector() const { return m_storage ? m_storage->joined() : emptyVector(); }
    operator std::span<const T>() const { return vector(); }
    const_iterator begin() const { return vector().begin(); }
    const_iterator end() const { return vector().end(); }
    const T& operator[](std::size_t index) const
    {
        if (m_storage->chunks.empty())
            return m_storage->items[index];
        const std::size_t chunk = m_storage->chunkHolding(index);
        return m_storage->chunks[chunk].chunk->items[index - m_storage->start(chunk)];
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
    // ranges, none for an empty one.
    std::size_t chunkCount() const
    {
        if (!m_storage)
            return 0;
        return m_storage->chunks.empty() ? 1 : m_storage->chunks.size();
    }
    std::span<const T> chunk(std::size_t chunk) const
    {
        return m_storage->chunks.empty() ? std::span<const T>(m_storage->items)
                                         : std::span<const T>(m_storage->chunks[chunk].chunk->items);
    }
    // The index of the chunk's first element in the list.
    std::size_t chunkStart(std::size_t chunk) const { return m_storage->chunks.empty() ? 0 : m_storage->start(chunk); }
    // False only when no element of the chunk has `key` (see sharedListKey above).
    bool chunkMayHold(std::size_t chunk, std::uint64_t key) const
    {
        const std::uint64_t bits = keyBit(key);
        return m_storage->chunks.empty() || (m_storage->chunks[chunk].keys & bits) == bits;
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
            if (!m_storage->chunks.empty()) {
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
        if (!m_storage || (m_storage->chunks.empty() && total <= chunkCapacity)) {
            auto& all = mutate();
            const auto at = all.begin() + static_cast<std::ptrdiff_t>(first);
            all.erase(at, at + static_cast<std::ptrdiff_t>(count));
            all.insert(all.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(items.begin()),
                       std::make_move_iterator(items.end()));
            return;
        }
        m_storage = m_storage->chunks.empty() ? Storage::splitting(m_storage->items, first, count, std::move(items))
                                              : m_storage->replacing(first, count, std::move(items));
    }

    void push_back(T value)
    {
        if (m_storage && !m_storage->chunks.empty())
            replace(size(), 0, {std::move(value)});
        else
            mutate().push_back(std::move(value));
    }
    void insert(std::size_t index, T value)
    {
        if (m_storage && !m_storage->chunks.empty())
            return replace(index, 0, {std::move(value)});
        auto& items = mutate();
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
    }
    void erase(std::size_t index)
    {
        if (m_storage && !m_storage->chunks.empty())
            return replace(index, 1, {});
        auto& items = mutate();
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void set(std::size_t index, T value)
    {
        if (m_storage && !m_storage->chunks.empty())
            return replace(index, 1, {std::move(value)});
        mutate()[index] = std::move(value);
    }
    void clear() { m_storage.reset(); }

    // Whether both lists hold the very same storage (then they are equal without a look
    // at the elements).
    bool sharesStorageWith(const SharedList& other) const { return m_storage == other.m_storage; }

    // A share of the storage, for caches of what is derived from the elements: while a
    // token lives the storage is shared, so any change to a list holding it copies first
    // and the list's token changes. An equal token therefore means equal elements.
    std::shared_ptr<const void> storageToken() const { return m_storage; }
    // Whether `token` is a share of this list's storage (asked without taking a share).
    bool hasStorage(const std::shared_ptr<const void>& token) const { return token == m_storage; }

    // Element by element; runs of elements that both lists share are equal unread.
    friend bool operator==(const SharedList& a, const SharedList& b)
    {
        if (a.m_storage == b.m_storage)
            return true;
        if (a.size() != b.size())
            return false;
        std::size_t chunkA = 0, chunkB = 0, atA = 0, atB = 0;
        std::size_t left = a.size();
        while (left > 0) {
            const std::span<const T> runA = a.chunk(chunkA).subspan(atA);
            const std::span<const T> runB = b.chunk(chunkB).subspan(atB);
            const std::size_t length = std::min(runA.size(), runB.size());
            if (runA.data() != runB.data() && !std::equal(runA.begin(), runA.begin() + static_cast<std::ptrdiff_t>(length),
                                                          runB.begin()))
                return false;
            left -= length;
            atA += length;
            atB += length;
            if (atA == a.chunk(chunkA).size()) {
                ++chunkA;
                atA = 0;
            }
            if (atB == b.chunk(chunkB).size()) {
                ++chunkB;
                atB = 0;
            }
        }
        return true;
    }

private:
    // Two bits of the chunk's mask per key (its low and next six bits): a chunk of a
    // few distinct keys then rarely seems to hold another.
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

    // Chunks are shared between lists and never change while shared.
    struct Chunk {
        std::vector<T> items; // never empty
        std::uint64_t keys = 0;

        explicit Chunk(std::vector<T> elements)
            : items(std::move(elements))
        {
            rekey();
        }
        void rekey()
        {
            keys = 0;
            for (const T& item : items)
                keys |= keyBitOf(item);
        }
    };

    // As many elements in place of as many within one chunk that no other list holds
    // (nor a joined copy of): the list's own edit of a chunk it just made.
    bool replacesInPlace(std::size_t first, std::size_t count, std::vector<T>& items)
    {
        if (!m_storage || m_storage->chunks.empty() || count == 0 || count != items.size() ||
            m_storage.use_count() != 1 || !m_storage->items.empty())
            return false;
        const std::size_t chunk = m_storage->chunkHolding(first);
        const std::shared_ptr<Chunk>& held = m_storage->chunks[chunk].chunk;
        if (first + count > m_storage->chunks[chunk].end || held.use_count() != 1)
            return false;
        // See mutate.
        std::atomic_thread_fence(std::memory_order_acquire);
        std::move(items.begin(), items.end(),
                  held->items.begin() + static_cast<std::ptrdiff_t>(first - m_storage->start(chunk)));
        held->rekey();
        m_storage->chunks[chunk].keys = held->keys;
        return true;
    }

    struct Part {
        std::shared_ptr<Chunk> chunk;
        std::size_t end = 0;     // elements up to the end of the chunk
        std::uint64_t keys = 0;  // the chunk's, at hand for a search
    };

    struct Storage {
        // The elements when `chunks` is empty; otherwise their joined copy, made on first need.
        std::vector<T> items;
        std::vector<Part> chunks;
        std::once_flag joinedOnce;

        explicit Storage(std::vector<T> elements)
            : items(std::move(elements))
        {
        }
        // `parts` with their ends counted.
        explicit Storage(std::vector<Part>&& parts)
            : chunks(std::move(parts))
        {
            std::size_t end = 0;
            for (Part& part : chunks) {
                part.end = end += part.chunk->items.size();
                part.keys = part.chunk->keys;
            }
        }

        std::size_t start(std::size_t chunk) const { return chunk == 0 ? 0 : chunks[chunk - 1].end; }
        std::size_t chunkHolding(std::size_t index) const
        {
            return static_cast<std::size_t>(
                std::upper_bound(chunks.begin(), chunks.end(), index,
                                 [](std::size_t at, const Part& part) { return at < part.end; }) -
                chunks.begin());
        }

        std::vector<T>& joined()
        {
            if (!chunks.empty()) {
                std::call_once(joinedOnce, [this] {
                    items.reserve(chunks.back().end);
                    for (const Part& part : chunks)
                        items.insert(items.end(), part.chunk->items.begin(), part.chunk->items.end());
                });
            }
            return items;
        }

        // `run` cut into chunks of about equal size, appended to `parts`.
        static void appendChunks(std::vector<Part>& parts, std::vector<T> run)
        {
            const std::size_t pieces = (run.size() + chunkCapacity - 1) / chunkCapacity;
            if (pieces <= 1) {
                if (!run.empty())
                    parts.push_back({std::make_shared<Chunk>(std::move(run))});
                return;
            }
            for (std::size_t piece = 0; piece < pieces; ++piece) {
                const auto from = static_cast<std::ptrdiff_t>(run.size() * piece / pieces);
                const auto to = static_cast<std::ptrdiff_t>(run.size() * (piece + 1) / pieces);
                parts.push_back({std::make_shared<Chunk>(
                    std::vector<T>(std::make_move_iterator(run.begin() + from), std::make_move_iterator(run.begin() + to)))});
            }
        }

        // A flat list's elements with the replacement, in chunks.
        static std::shared_ptr<Storage> splitting(const std::vector<T>& all, std::size_t first, std::size_t count,
                                                  std::vector<T> replacement)
        {
            std::vector<T> run;
            run.reserve(all.size() - count + replacement.size());
            run.insert(run.end(), all.begin(), all.begin() + static_cast<std::ptrdiff_t>(first));
            run.insert(run.end(), std::make_move_iterator(replacement.begin()),
                       std::make_move_iterator(replacement.end()));
            run.insert(run.end(), all.begin() + static_cast<std::ptrdiff_t>(first + count), all.end());
            std::vector<Part> parts;
            appendChunks(parts, std::move(run));
            return std::make_shared<Storage>(std::move(parts));
        }

        // This storage's chunks with the replacement: the chunks it touches are made
        // again (with a neighbour when they come out small), the others are shared.
        std::shared_ptr<Storage> replacing(std::size_t first, std::size_t count, std::vector<T> replacement) const
        {
            // The chunks [from, to) that the replaced elements touch; an insertion at a
            // chunk boundary goes at the end of the chunk before it.
            std::size_t from = count > 0 ? chunkHolding(first) : first == 0 ? 0 : chunkHolding(first - 1);
            std::size_t to = (count > 0 ? chunkHolding(first + count - 1) : from) + 1;
            std::size_t runSize = chunks[to - 1].end - start(from) - count + replacement.size();
            // Keep chunks from thinning out under many removals.
            if (runSize < chunkCapacity / 2) {
                if (to < chunks.size())
                    runSize += chunks[to++].chunk->items.size();
                else if (from > 0)
                    runSize += chunks[--from].chunk->items.size();
            }
            std::vector<T> run;
            run.reserve(runSize);
            // Appends the elements at list positions [low, high) of chunks [from, to).
            const auto copy = [&](std::size_t low, std::size_t high) {
                for (std::size_t chunk = from; chunk < to && low < high; ++chunk) {
                    const std::size_t begin = start(chunk);
                    const std::size_t end = std::min(chunks[chunk].end, high);
                    if (low >= end)
                        continue;
                    const auto& items = chunks[chunk].chunk->items;
                    run.insert(run.end(), items.begin() + static_cast<std::ptrdiff_t>(low - begin),
                               items.begin() + static_cast<std::ptrdiff_t>(end - begin));
                    low = end;
                }
            };
            copy(start(from), first);
            run.insert(run.end(), std::make_move_iterator(replacement.begin()), std::make_move_iterator(replacement.end()));
            copy(first + count, chunks[to - 1].end);

            std::vector<Part> parts;
            parts.reserve(chunks.size() + run.size() / chunkCapacity + 1);
            parts.insert(parts.end(), chunks.begin(), chunks.begin() + static_cast<std::ptrdiff_t>(from));
            appendChunks(parts, std::move(run));
            parts.insert(parts.end(), chunks.begin() + static_cast<std::ptrdiff_t>(to), chunks.end());
            if (parts.empty())
                return nullptr;
            return std::make_shared<Storage>(std::move(parts));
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
