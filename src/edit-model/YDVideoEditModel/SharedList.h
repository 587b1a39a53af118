#pragma once
// A list with value semantics whose elements live in shared, immutable storage: copying
// it copies one pointer, and the first change to a shared list copies the elements
// (copy on write). Projects are copied on every edit and a hundred of them are kept for
// undo, so the large lists of a project are SharedLists.

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <memory>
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

    SharedList() = default;
    SharedList(std::vector<T> items)
        : m_items(items.empty() ? nullptr : std::make_shared<std::vector<T>>(std::move(items)))
    {
    }
    SharedList(std::initializer_list<T> items)
        : SharedList(std::vector<T>(items))
    {
    }

    std::size_t size() const { return m_items ? m_items->size() : 0; }
    bool empty() const { return size() == 0; }
    const std::vector<T>& vector() const { return m_items ? *m_items : emptyVector(); }
    operator std::span<const T>() const { return vector(); }
    const_iterator begin() const { return vector().begin(); }
    const_iterator end() const { return vector().end(); }
    const T& operator[](std::size_t index) const { return (*m_items)[index]; }
    const T& at(std::size_t index) const { return vector().at(index); }
    const T& front() const { return m_items->front(); }
    const T& back() const { return m_items->back(); }

    // The elements for changing in place; copies them first when another list shares
    // them, so no other list sees the change.
    std::vector<T>& mutate()
    {
        if (!m_items) {
            m_items = std::make_shared<std::vector<T>>();
        } else if (m_items.use_count() != 1) {
            m_items = std::make_shared<std::vector<T>>(*m_items);
        } else {
            // Pairs with the release of the last other owner's decrement, so its reads
            // of the elements happen before our writes.
            std::atomic_thread_fence(std::memory_order_acquire);
        }
        return *m_items;
    }

    void push_back(T value) { mutate().push_back(std::move(value)); }
    void insert(std::size_t index, T value)
    {
        auto& items = mutate();
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
    }
    void erase(std::size_t index)
    {
        auto& items = mutate();
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void set(std::size_t index, T value) { mutate()[index] = std::move(value); }
    void clear() { m_items.reset(); }

    // Whether both lists hold the very same storage (then they are equal without a look
    // at the elements).
    bool sharesStorageWith(const SharedList& other) const { return m_items == other.m_items; }

    // A share of the storage, for caches of what is derived from the elements: while a
    // token lives the storage is shared, so any change to a list holding it copies first
    // and the list's token changes. An equal token therefore means equal elements.
    std::shared_ptr<const void> storageToken() const { return m_items; }

    friend bool operator==(const SharedList& a, const SharedList& b)
    {
        if (a.m_items == b.m_items)
            return true;
        return a.vector() == b.vector();
    }

private:
    static const std::vector<T>& emptyVector()
    {
        static const std::vector<T> none;
        return none;
    }

    std::shared_ptr<std::vector<T>> m_items;
};

} // namespace YDVideoEditModel
