// A store file of original bookmarks and its journal as the disk gives them: read or
// refused, never a crash. An input holding the line "--journal--" is the store's bytes,
// that line, then the journal's bytes; any other input is a store alone. Findings besides
// a crash: a store whose clips, read without a journal, are not the entries it decodes to
// (or are read where it decodes to none); clips read where the store is refused; and a
// journal whose clips change when a cut line is added at its end (a line cut short by a
// killed process is never read).
#include "Pellora/relink/bookmarks/OriginalBookmarks.h"

#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

QSet<QString> asSet(const std::vector<QString>& ids) { return QSet<QString>(ids.begin(), ids.end()); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Pellora::OriginalBookmarks;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QByteArray separator("\n--journal--\n");
    const qsizetype at = input.indexOf(separator);
    const QByteArray store = at < 0 ? input : input.left(at);
    const QByteArray journal = at < 0 ? QByteArray() : input.mid(at + separator.size());

    const auto decoded = OriginalBookmarks::decodedEntryCount(store);
    const auto alone = OriginalBookmarks::storedClipIds(store, {});
    if (decoded.has_value() != alone.has_value())
        finding("a store read alone is refused, or read, against what it decodes to");
    if (alone && (alone->size() != *decoded || std::size_t(asSet(*alone).size()) != alone->size()))
        finding("a store read alone gives other clips than the entries it decodes to");

    const auto withJournal = OriginalBookmarks::storedClipIds(store, journal);
    if (!decoded && withJournal)
        finding("clips read from a store that decodes to none");
    if (withJournal && std::size_t(asSet(*withJournal).size()) != withJournal->size())
        finding("a clip read twice");
    const auto withCutLine = OriginalBookmarks::storedClipIds(store, journal + "{\"clip\":\"");
    if (withJournal.has_value() != withCutLine.has_value()
        || (withJournal && asSet(*withJournal) != asSet(*withCutLine)))
        finding("a cut last line of the journal was read");
    return 0;
}
