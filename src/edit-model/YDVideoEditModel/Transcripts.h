#pragma once
// The transcript words of every source, keyed by the source's id. The map and each word
// list live in shared storage: copying a project copies a pointer, and changing one
// source's words copies the map's entries (not the other sources' words).

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include <QUuid>

#include "edit-model/YDVideoEditModel/EditWord.h"
#include "edit-model/YDVideoEditModel/values/SharedList.h"

namespace YDVideoEditModel {

using TranscriptWords = SharedList<EditWord>;

// Orders ids as their lower-case texts are ordered, so transcripts are written in a
// stable order.
struct UuidTextOrder {
    bool operator()(const QUuid& a, const QUuid& b) const;
};

class Transcripts {
public:
    using Entry = std::pair<QUuid, TranscriptWords>;
    using const_iterator = std::vector<Entry>::const_iterator;

    Transcripts() = default;
    // A later entry for an id replaces an earlier one.
    Transcripts(std::vector<Entry> entries);
    Transcripts(std::initializer_list<Entry> entries);

    std::size_t size() const { return entries().size(); }
    bool empty() const { return size() == 0; }
    const_iterator begin() const { return entries().begin(); }
    const_iterator end() const { return entries().end(); }
    bool contains(const QUuid& source) const { return find(source) != nullptr; }
    // The words of a source, or nullptr when it has no transcript.
    const TranscriptWords* find(const QUuid& source) const;
    // The words of a source, or no words.
    TranscriptWords value(const QUuid& source) const;

    // Stores (or replaces) the words of a source.
    void set(const QUuid& source, TranscriptWords words);
    // Whether there was a transcript to remove.
    bool erase(const QUuid& source);
    // The words of a source for changing in place, or nullptr; the map is unshared first.
    TranscriptWords* mutableWords(const QUuid& source);
    // Keeps the entries for which `keep(source, words)` holds.
    template <typename Keep>
    void keepOnly(Keep&& keep)
    {
        if (!m_entries)
            return;
        auto& entries = mutate();
        std::erase_if(entries, [&](const Entry& entry) { return !keep(entry.first, entry.second); });
    }

    bool sharesStorageWith(const Transcripts& other) const { return m_entries == other.m_entries; }
    // A share of the map's storage (see SharedList::storageToken). It covers the map, not
    // the word lists: their own tokens cover them.
    std::shared_ptr<const void> storageToken() const { return m_entries; }
    // Whether `token` is a share of the map's storage (asked without taking a share).
    bool hasStorage(const std::shared_ptr<const void>& token) const { return token == m_entries; }
    // Ends at once when both share their storage.
    friend bool operator==(const Transcripts& a, const Transcripts& b);

private:
    const std::vector<Entry>& entries() const;
    std::vector<Entry>& mutate();

    std::shared_ptr<std::vector<Entry>> m_entries; // sorted by UuidTextOrder, ids unique
};

} // namespace YDVideoEditModel
