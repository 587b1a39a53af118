#pragma once
// A pre-order walk of a folder tree that is safe on any tree a user may hand us: entries
// are looked at with fstatat without following links (so a link to an ancestor never
// loops), folders are opened relative to their parent's descriptor without following a
// link, and a FIFO or device is never opened. Within a folder the names come in byte
// order; hidden names (a leading ".") are neither produced nor entered, and a package (a
// folder named like "Project.fcpbundle") is produced but never entered.
//
//   auto walk = files::DirectoryEnumerator::open(folder, {.maxEntries = 20000});
//   while (walk) { auto entry = walk->next(); if (!entry) break;
//                  if (entry->level > 10) walk->skipDescendants(); }
//
// One thread at a time. A folder that cannot be read, or whose names can be read but not
// looked up (it may be read but not searched), is produced as a folder entry, then
// counted in unreadableFolders() and skipped; as the walked folder itself it cannot be
// opened. Nothing here throws once opened.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

namespace files {

struct DirectoryEntry {
    enum class Kind { regularFile, folder, symbolicLink, other, unknown };

    QString path;        // the walked folder's path joined with the names below it
    QByteArray nativePath; // the same, byte for byte (`path` decodes a name that is not UTF-8 lossily)
    int level = 0;       // 1 for an entry directly in the walked folder
    Kind kind = Kind::unknown; // unknown: its status could not be read
    std::int64_t size = 0;
    bool isPackage = false;
};

class DirectoryEnumerator {
public:
    struct Options {
        // The walk will not look at more entries than this: a folder keeps only as many
        // of its smallest names as could still be produced, so a folder of a million
        // names costs no more memory than the walk can use.
        std::int64_t maxEntries = INT64_MAX;
        // Folders are entered no deeper than this many levels of open descriptors.
        int maxOpenLevels = 64;
    };

    // None when `folder` cannot be opened as a folder, or its entries cannot be looked at.
    static std::optional<DirectoryEnumerator> open(const QString& folder, Options options);
    // The same for a folder named by its path's bytes.
    static std::optional<DirectoryEnumerator> open(const QByteArray& nativeFolder, Options options);
    static std::optional<DirectoryEnumerator> open(const QString& folder) { return open(folder, Options{}); }

    DirectoryEnumerator(DirectoryEnumerator&&) noexcept;
    DirectoryEnumerator& operator=(DirectoryEnumerator&&) noexcept;
    ~DirectoryEnumerator();

    // The next entry in pre-order, or none at the end.
    std::optional<DirectoryEntry> next();
    // The last folder produced is not entered.
    void skipDescendants();
    // Folders that were to be entered but could not be opened or read.
    int unreadableFolders() const;

    // Whether a folder of this name is a package (its contents are one document).
    static bool isPackageName(const QString& name);

private:
    struct State;
    explicit DirectoryEnumerator(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace files
