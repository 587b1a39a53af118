/*
 * Stores source ids with their word lists in one sorted vector behind a shared pointer, where a
 * null pointer stands for an empty map. The constructors establish the order and the unique ids,
 * and set keeps both by inserting where the binary search points. Writers go through mutate, which
 * copies the vector if another map shares it, so iterators must be taken after that call.
 */
#include "edit-model/YDVideoEditModel/Transcripts.h"

#include <algorithm>
#include <atomic>

namespace YDVideoEditModel {

bool UuidTextOrder::operator()(const QUuid& a, const QUuid& b) const
{
    // Field by field, most significant first: the order of the hexadecimal text.
    if (a.data1 != b.data1)
        return a.data1 < b.data1;
    if (a.data2 != b.data2)
        return a.data2 < b.data2;
    if (a.data3 != b.data3)
        return a.data3 < b.data3;
    return std::lexicographical_compare(a.data4, a.data4 + 8, b.data4, b.data4 + 8);
}

namespace {

bool sameId(const Transcripts::Entry& a, const Transcripts::Entry& b)
{
    return a.first == b.first;
}

// Works for const and mutable vectors alike. For an absent id it gives the place to insert it,
// possibly end(), so callers compare the id before using the entry.
template <typename Entries>
auto position(Entries& entries, const QUuid& source)
{
    return std::lower_bound(entries.begin(), entries.end(), source,
                            [](const Transcripts::Entry& entry, const QUuid& id) { return UuidTextOrder()(entry.first, id); });
}

} // namespace

Transcripts::Transcripts(std::vector<Entry> entries)
{
    if (entries.empty())
        return;
    // The sort must be stable so that equal ids keep their input order: A1, B, A2 becomes A1, A2,
    // B, and the loop below leaves A2, B.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return UuidTextOrder()(a.first, b.first); });
    // Of equal ids the last one stays: move it onto the first of the run, then drop the rest.
    std::vector<Entry> unique;
    unique.reserve(entries.size());
    for (auto& entry : entries) {
        if (!unique.empty() && sameId(unique.back(), entry))
            unique.back() = std::move(entry);
        else
            unique.push_back(std::move(entry));
    }
    m_entries = std::make_shared<std::vector<Entry>>(std::move(unique));
}

Transcripts::Transcripts(std::initializer_list<Entry> entries)
    : Transcripts(std::vector<Entry>(entries))
{
}

const std::vector<Transcripts::Entry>& Transcripts::entries() const
{
    // Gives a map without storage something to refer to, so begin() and end() come from the same
    // vector.
    static const std::vector<Entry> none;
    return m_entries ? *m_entries : none;
}

std::vector<Transcripts::Entry>& Transcripts::mutate()
{
    // use_count alone orders nothing between threads; the fence in the last branch makes a former
    // sharer's accesses come before the writes made here.
    if (!m_entries) {
        m_entries = std::make_shared<std::vector<Entry>>();
    } else if (m_entries.use_count() != 1) {
        m_entries = std::make_shared<std::vector<Entry>>(*m_entries);
    } else {
        // See SharedList::mutate.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *m_entries;
}

const TranscriptWords* Transcripts::find(const QUuid& source) const
{
    const auto& all = entries();
    const auto it = position(all, source);
    return it != all.end() && it->first == source ? &it->second : nullptr;
}

TranscriptWords Transcripts::value(const QUuid& source) const
{
    const TranscriptWords* words = find(source);
    return words ? *words : TranscriptWords();
}

void Transcripts::set(const QUuid& source, TranscriptWords words)
{
    auto& all = mutate();
    const auto it = position(all, source);
    if (it != all.end() && it->first == source)
        it->second = std::move(words);
    else
        all.emplace(it, source, std::move(words));
}

bool Transcripts::erase(const QUuid& source)
{
    // Looking first means that a miss never copies shared storage.
    if (!contains(source))
        return false;
    auto& all = mutate();
    all.erase(position(all, source));
    return true;
}

TranscriptWords* Transcripts::mutableWords(const QUuid& source)
{
    if (!contains(source))
        return nullptr;
    auto& all = mutate();
    // The pointer leads into this map's storage: adding or removing entries can invalidate it, and
    // a copy of the map made while it is held would see changes made through it.
    return &position(all, source)->second;
}

bool operator==(const Transcripts& a, const Transcripts& b)
{
    if (a.m_entries == b.m_entries)
        return true;
    // Compares contents, so a map without storage equals one whose entries were all removed.
    return a.entries() == b.entries();
}

} // namespace YDVideoEditModel
