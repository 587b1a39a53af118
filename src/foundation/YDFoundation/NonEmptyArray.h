#pragma once
// An ordered list that always holds at least one element, so first() never fails.
//
// Indices are signed 64-bit, 0..count()-1, and reads outside them throw
// std::out_of_range as a checked array read would. A moved-from array keeps its
// first element, so not even that state is empty.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace YDFoundation {

template <typename Element>
class NonEmptyArray {
public:
    using Index = std::int64_t;
    using value_type = Element;
    using const_iterator = typename std::vector<Element>::const_iterator;
    using iterator = const_iterator;

    NonEmptyArray(Element first, std::vector<Element> rest)
    {
        elements.reserve(rest.size() + 1);
        elements.push_back(std::move(first));
        std::move(rest.begin(), rest.end(), std::back_inserter(elements));
    }

    // nullopt for an empty vector.
    static std::optional<NonEmptyArray> from(std::vector<Element> elements)
    {
        if (elements.empty())
            return std::nullopt;
        return NonEmptyArray(std::move(elements));
    }

    NonEmptyArray(const NonEmptyArray&) = default;
    NonEmptyArray& operator=(const NonEmptyArray&) = default;

    NonEmptyArray(NonEmptyArray&& other)
        : elements(std::move(other.elements))
    {
        other.elements.assign(1, elements.front());
    }

    NonEmptyArray& operator=(NonEmptyArray&& other) noexcept
    {
        elements.swap(other.elements);
        return *this;
    }

    const Element& first() const { return elements.front(); }

    Index startIndex() const { return 0; }
    Index endIndex() const { return count(); }
    Index count() const { return static_cast<Index>(elements.size()); }

    const Element& operator[](Index index) const
    {
        if (index < 0 || index >= count())
            throw std::out_of_range("NonEmptyArray index out of range");
        return elements[static_cast<std::size_t>(index)];
    }

    Index indexAfter(Index index) const
    {
        if (index == std::numeric_limits<Index>::max())
            throw std::overflow_error("NonEmptyArray index overflow");
        return index + 1;
    }

    Index indexBefore(Index index) const
    {
        if (index == std::numeric_limits<Index>::min())
            throw std::overflow_error("NonEmptyArray index overflow");
        return index - 1;
    }

    // The valid indices in increasing order. (A small range of our own: the
    // standard library's iota view does not compile with clang 14.)
    class Indices {
    public:
        class iterator {
        public:
            using value_type = Index;
            using difference_type = Index;

            iterator() = default;
            explicit iterator(Index index)
                : index(index)
            {
            }
            Index operator*() const { return index; }
            iterator& operator++()
            {
                ++index;
                return *this;
            }
            iterator operator++(int)
            {
                iterator before = *this;
                ++index;
                return before;
            }
            bool operator==(const iterator&) const = default;

        private:
            Index index = 0;
        };

        explicit Indices(Index count)
            : count_(count)
        {
        }
        iterator begin() const { return iterator(0); }
        iterator end() const { return iterator(count_); }

    private:
        Index count_;
    };

    Indices indices() const { return Indices(count()); }

    // The elements in [lowerBound, upperBound); valid while this array is neither
    // changed nor destroyed.
    std::span<const Element> slice(Index lowerBound, Index upperBound) const
    {
        if (lowerBound < 0 || lowerBound > upperBound || upperBound > count())
            throw std::out_of_range("NonEmptyArray slice out of range");
        return std::span<const Element>(elements).subspan(static_cast<std::size_t>(lowerBound),
                                                          static_cast<std::size_t>(upperBound - lowerBound));
    }

    const_iterator begin() const { return elements.begin(); }
    const_iterator end() const { return elements.end(); }

    friend bool operator==(const NonEmptyArray& lhs, const NonEmptyArray& rhs)
        requires std::equality_comparable<Element>
    {
        return lhs.elements == rhs.elements;
    }

    // The element count, then each element in order.
    std::size_t hashValue() const
        requires requires(const Element& element) {
            { std::hash<Element>{}(element) } -> std::convertible_to<std::size_t>;
        }
    {
        std::size_t seed = std::hash<std::size_t>{}(elements.size());
        for (const Element& element : elements)
            seed ^= std::hash<Element>{}(element) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        return seed;
    }

private:
    // Callers have checked that `elements` is not empty.
    explicit NonEmptyArray(std::vector<Element> elements)
        : elements(std::move(elements))
    {
    }

    std::vector<Element> elements;
};

} // namespace YDFoundation

template <typename Element>
    requires requires(const YDFoundation::NonEmptyArray<Element>& array) { array.hashValue(); }
struct std::hash<YDFoundation::NonEmptyArray<Element>> {
    std::size_t operator()(const YDFoundation::NonEmptyArray<Element>& array) const { return array.hashValue(); }
};
