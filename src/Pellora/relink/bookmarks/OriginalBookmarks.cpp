/*
 * Keeps, for the signed-in account, bookmarks to the originals of takes with their facts, size and
 * date, and answers where an original is now. One account is held in memory, loaded on first use
 * from a store file and a journal of later changes. A lookup goes from the entry through its
 * bookmark to a file, and reads content only when size or date differ. Changes are made in memory
 * first, then written as a journal line or a whole new store. Adopting is undone when the write
 * fails; other changes stay in memory and mark the account as behind.
 */
#include "Pellora/relink/bookmarks/OriginalBookmarks.h"

#include "DAVuvuvoziz/stores/StoredFile.h"
#include "Pellora/services/plain/FolderListing.h"
#include "platform/files/Bookmark.h"
#include "platform/json/Json.h"
#include "platform/runtime/Logger.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUuid>

namespace Pellora {

namespace {

using DAVuvuvoziz::OriginalFacts;
using DAVuvuvoziz::OriginalFileError;
using DAVuvuvoziz::OriginalFingerprint;

const runtime::Logger& relinkLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("relink"));
    return log;
}

// Dates are kept as seconds since 2001-01-01 UTC with at most three decimals, and read
// back rounded to the millisecond, so an untouched file's date compares equal.
constexpr qint64 referenceMilliseconds = 978'307'200'000;
// Year 1 to year 9999, well inside what QDateTime and a double hold exactly.
constexpr double earliestSeconds = -63'082'281'600.0;
constexpr double latestSeconds = 252'455'615'999.0;

// A whole second is written as an integer and anything else as a decimal: 5,000 ms after the
// reference becomes 5, and 5,250 ms becomes 5.25.
json::Json encodeDate(const QDateTime& date)
{
    if (!date.isValid())
        throw json::EncodingError("invalid date");
    const qint64 milliseconds = date.toMSecsSinceEpoch() - referenceMilliseconds;
    if (milliseconds % 1000 == 0)
        return json::Json(milliseconds / 1000);
    return json::Json(double(milliseconds) / 1000.0);
}

QDateTime decodeDate(const json::Json& value)
{
    const double seconds = json::read<double>(value);
    if (!std::isfinite(seconds) || seconds < earliestSeconds || seconds > latestSeconds)
        throw json::DecodingError("date out of range");
    // Rounds instead of cutting, because a decimal such as 0.123 has no exact double and a product
    // just under 123 would lose a millisecond.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)) + referenceMilliseconds, Qt::UTC);
}

json::Json encodeFacts(const OriginalFacts& facts)
{
    json::Json object = facts.toJson();
    object["modifiedAt"] = encodeDate(facts.modifiedAt);
    return object;
}

OriginalFacts decodeFacts(const json::Json& value)
{
    if (!value.is_object())
        throw json::DecodingError("facts are not an object");
    json::Json object = value;
    const json::Json* date = json::member(object, "modifiedAt");
    if (!date)
        throw json::DecodingError("facts without a date");
    // The stored number is turned back into a date before the facts' own reader sees it. This is
    // done on the copy, so the caller's tree stays as it was.
    object["modifiedAt"] = decodeDate(*date);
    return OriginalFacts::fromJson(object);
}

// How far a store file could be read, which decides what happens to it: `newer` stays in place and
// refuses writes, while `undecodable` is moved aside so that a fresh store can start.
enum class StoreKind { current, newer, undecodable };

template <typename Entry>
json::Json encodeEntry(const Entry& entry)
{
    json::Json object = json::Json::object();
    object["bookmark"] = QString::fromLatin1(entry.bookmark.toBase64());
    object["facts"] = encodeFacts(entry.facts);
    object["size"] = entry.size;
    object["modifiedAt"] = encodeDate(entry.modifiedAt);
    return object;
}

// Throws on anything but an entry.
template <typename Entry>
Entry decodeEntry(const json::Json& value)
{
    if (!value.is_object())
        throw json::DecodingError("an entry is not an object");
    // Strict decoding: by default Qt skips characters outside the alphabet, which would turn a
    // damaged bookmark into different bytes without an error.
    const auto bookmark = QByteArray::fromBase64Encoding(json::require<QString>(value, "bookmark").toLatin1(),
                                                         QByteArray::AbortOnBase64DecodingErrors);
    if (!bookmark)
        throw json::DecodingError("a bookmark is not Base64");
    const json::Json* facts = json::member(value, "facts");
    const json::Json* modifiedAt = json::member(value, "modifiedAt");
    if (!facts || !modifiedAt)
        throw json::DecodingError("an entry without facts or a date");
    return Entry{.bookmark = *bookmark,
                 .facts = decodeFacts(*facts),
                 .size = json::require<std::int64_t>(value, "size"),
                 .modifiedAt = decodeDate(*modifiedAt)};
}

// The store file's top level; `journal` is the token its journal must name to count
// (none in stores written before there was a journal).
template <typename Entry>
StoreKind decodeStore(const QByteArray& bytes, std::map<QString, Entry>& entries, QString& journal)
{
    json::Json tree;
    try {
        tree = json::parse(bytes);
    } catch (const json::DecodingError&) {
        return StoreKind::undecodable;
    }
    if (!tree.is_object())
        return StoreKind::undecodable;
    std::optional<std::int64_t> version;
    try {
        version = json::require<std::int64_t>(tree, "version");
    } catch (const json::DecodingError&) {
        return StoreKind::undecodable;
    }
    // Tested before the entries are looked at, so version 2 gives `newer` even if its entries have
    // another shape. Versions such as 0 or -3 give `undecodable`.
    if (*version > 1)
        return StoreKind::newer;
    if (*version != 1)
        return StoreKind::undecodable;
    try {
        const json::Json* list = json::member(tree, "entries");
        if (!list || !list->is_object())
            return StoreKind::undecodable;
        for (const auto& [clipId, value] : list->items())
            entries[QString::fromStdString(clipId)] = decodeEntry<Entry>(value);
        journal = json::optional<QString>(tree, "journal").value_or(QString());
    } catch (const std::exception&) {
        // One bad entry refuses the whole store, so the entries decoded before it are taken out
        // again.
        entries.clear();
        return StoreKind::undecodable;
    }
    return StoreKind::current;
}

// The journal: a first line {"version":1,"base":"<token>"} naming the store it continues,
// then one line per change, {"clip":"<id>","entry":{…}} or {"forget":["<id>",…]}. Only
// lines ended by a newline count: a line cut short by a killed process is not read.
struct JournalRead {
    enum class Kind { applies, stale, newer };
    Kind kind = Kind::stale;
    // The length of the lines read whole; a change is appended after them.
    std::int64_t length = 0;
    // A whole line that is not a change: it and everything after it are not read.
    bool damaged = false;
};

template <typename Entry>
JournalRead replayJournal(const QByteArray& bytes, const QString& base, std::map<QString, Entry>& entries)
{
    JournalRead read;
    qsizetype start = 0;
    for (qsizetype end = bytes.indexOf('\n'); end >= 0; start = end + 1, end = bytes.indexOf('\n', start)) {
        const QByteArrayView line(bytes.constData() + start, end - start);
        try {
            const json::Json record = json::parse(std::string_view(line.data(), std::size_t(line.size())));
            if (!record.is_object())
                throw json::DecodingError("a journal line is not an object");
            if (start == 0) {
                const auto version = json::require<std::int64_t>(record, "version");
                if (version > 1)
                    return JournalRead{.kind = JournalRead::Kind::newer, .length = 0, .damaged = false};
                // A journal for another store stays `stale` with length 0: nothing of it is
                // applied, and the next append cuts it away and writes a new header. An empty
                // base, from a store without a token, matches no journal.
                if (version != 1 || base.isEmpty() || json::require<QString>(record, "base") != base)
                    return read;
                read.kind = JournalRead::Kind::applies;
            } else if (const json::Json* forgotten = json::member(record, "forget")) {
                for (const QString& clipId : json::read<std::vector<QString>>(*forgotten))
                    entries.erase(clipId);
            } else {
                const QString clipId = json::require<QString>(record, "clip");
                const json::Json* entry = json::member(record, "entry");
                if (!entry)
                    throw json::DecodingError("a journal line without an entry");
                // The right side of an assignment is evaluated first (since C++17), so an entry
                // that fails to decode throws before `entries[clipId]` could add an empty one.
                entries[clipId] = decodeEntry<Entry>(*entry);
            }
        } catch (const std::exception&) {
            read.damaged = true;
            return read;
        }
        // Moves on only after the line was accepted. With a 25-byte header the newline is at 25
        // and the length becomes 26; a 60-byte change after it makes it 87. If that change is
        // damaged, the length stays 26 and the next append replaces it.
        read.length = end + 1;
    }
    return read;
}

QByteArray journalHeader(const QString& base)
{
    json::Json header = json::Json::object();
    header["version"] = 1;
    header["base"] = base;
    return json::dumpBytes(header);
}

// Swaps the ending, so `x.json` has its journal in `x.journal`. The path must end in `.json`,
// since five characters are cut unseen.
QString journalName(const QString& storePath)
{
    return storePath.chopped(int(sizeof(".json") - 1)) + QStringLiteral(".journal");
}

// Appends `bytes` to the file at `path` after its first `length` bytes (anything past
// them is a cut line of a killed process and goes), and flushes them to the disk.
// Throws std::system_error; the file then holds its first `length` bytes alone.
void appendWhole(const QString& path, std::int64_t length, const QByteArray& bytes)
{
    // Non-blocking so that a FIFO put at the path cannot hold the open.
    const int descriptor = ::open(QFile::encodeName(path).constData(),
                                  O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, S_IRUSR | S_IWUSR);
    if (descriptor < 0)
        throw std::system_error(errno, std::generic_category(), "open the journal");
    // `errno` is saved first because the cut and the close may overwrite it. Cutting back to
    // `length` removes a half-written record, so a later append starts on a new line.
    const auto fail = [&](const char* what) {
        const int error = errno;
        (void)::ftruncate(descriptor, off_t(length));
        ::close(descriptor);
        throw std::system_error(error, std::generic_category(), what);
    };
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        fail("inspect the journal");
    // Does not go through `fail`, which would try to cut something that is not a journal.
    if (!S_ISREG(status.st_mode)) {
        ::close(descriptor);
        throw std::system_error(EINVAL, std::generic_category(), "the journal is not a regular file");
    }
    if (status.st_size != off_t(length) && ::ftruncate(descriptor, off_t(length)) != 0)
        fail("cut the journal");
    // One write may take only part of the bytes, so the loop goes on from `written` at an explicit
    // offset. With length 26 and 61 bytes, a first step of 40 leaves 21 bytes to write at offset
    // 66.
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::pwrite(descriptor, bytes.constData() + written, std::size_t(bytes.size() - written),
                                      off_t(length + written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0) {
            if (step == 0)
                errno = EIO;
            fail("append to the journal");
        }
        written += step;
    }
    if (::fdatasync(descriptor) != 0)
        fail("flush the journal");
    ::close(descriptor);
}

// 64 random bits as hexadecimal digits. The text is not empty even for 0, which matters because an
// empty token means that no journal counts.
QString newJournalToken()
{
    return QString::number(QRandomGenerator::system()->generate64(), 16);
}

// A file's content date, to the millisecond the store keeps.
QDateTime modifiedAtOf(const struct stat& status)
{
    // Nanoseconds are cut, not rounded: 1,999,999 ns becomes 1 ms. Each look at a file makes the
    // same cut, so an untouched file gives the same date.
    const qint64 milliseconds = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000;
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

bool existsAt(const QUrl& file)
{
    struct stat status {};
    return ::stat(QFile::encodeName(file.toLocalFile()).constData(), &status) == 0;
}

// Follows links, so two paths to one file compare equal. The canonical path of an absent file is
// empty, and the plain path stands in for it; otherwise two absent files would look the same.
QString resolvedPath(const QUrl& file)
{
    const QString canonical = QFileInfo(file.toLocalFile()).canonicalFilePath();
    return canonical.isEmpty() ? file.toLocalFile() : canonical;
}

} // namespace

OriginalBookmarks::OriginalBookmarks(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

// Loads the account on first use and again when another one signs in. The pointer leads into
// `account_`, so it holds only until a later call loads another account or `forgetAccount` clears
// it. Null means nobody is signed in.
OriginalBookmarks::Account* OriginalBookmarks::currentAccount()
{
    const PelloraCore::SessionState state = dependencies_.session->state();
    if (state.kind != PelloraCore::SessionState::Kind::signedIn)
        return nullptr;
    if (!account_ || account_->id != state.accountId)
        account_ = load(state.accountId);
    return &*account_;
}

std::optional<QString> OriginalBookmarks::storeFile(const QString& accountId) const
{
    const QUuid uuid = QUuid::fromString(accountId);
    // Only the hyphenated form names a file (QUuid also reads braces).
    if (uuid.isNull() || accountId.size() != 36) {
        relinkLog().error("relink_account_id_refused");
        return std::nullopt;
    }
    // Writing the parsed value back gives one spelling, so an id in capitals and the same id in
    // small letters share a file. The 36 characters are 32 digits and 4 hyphens; braces would make
    // 38.
    return dependencies_.directory + QLatin1Char('/') + uuid.toString(QUuid::WithoutBraces) + QStringLiteral(".json");
}

namespace {

QString setAsideName(const QString& storePath)
{
    return storePath.chopped(int(sizeof(".json") - 1)) + QStringLiteral(".unreadable.json");
}

} // namespace

// Reads the store, then replays the journal over it. An absent store gives an empty, writable
// account. A file that could not be read, or has a newer version, gives an empty account that
// refuses writes, so what is on disk stays as it is.
OriginalBookmarks::Account OriginalBookmarks::load(const QString& accountId) const
{
    const auto path = storeFile(accountId);
    if (!path)
        return Account{.id = accountId, .entries = {}, .isWritable = false};
    const auto refused = [&] { return Account{.id = accountId, .entries = {}, .isWritable = false}; };
    const auto stored = DAVuvuvoziz::readStoredFile(*path);
    Account account{.id = accountId, .entries = {}, .isWritable = true};
    if (stored.bytes) {
        switch (decodeStore(*stored.bytes, account.entries, account.journalBase)) {
        case StoreKind::current:
            account.storeBytes = stored.bytes->size();
            break;
        case StoreKind::newer:
            relinkLog().error("relink_store_unreadable reason=newer");
            return refused();
        case StoreKind::undecodable: {
            // Writing is allowed only if the move worked; otherwise the next write would replace
            // the unreadable data still at the path.
            const bool setAside = std::rename(QFile::encodeName(*path).constData(),
                                              QFile::encodeName(setAsideName(*path)).constData()) == 0;
            relinkLog().error("relink_store_unreadable reason=decode set_aside={}", setAside);
            // The journal's changes were made to the store set aside.
            if (setAside)
                ::unlink(QFile::encodeName(journalName(*path)).constData());
            return Account{.id = accountId, .entries = {}, .isWritable = setAside};
        }
        }
    } else if (stored.failure) {
        relinkLog().error("relink_store_unreadable reason=read");
        return refused();
    }
    const auto journal = DAVuvuvoziz::readStoredFile(journalName(*path));
    if (journal.failure) {
        relinkLog().error("relink_store_unreadable reason=read");
        return refused();
    }
    if (!journal.bytes)
        return account;
    const JournalRead read = replayJournal(*journal.bytes, account.journalBase, account.entries);
    if (read.kind == JournalRead::Kind::newer) {
        relinkLog().error("relink_store_unreadable reason=newer");
        return refused();
    }
    // A stale journal leaves `journalBytes` at 0, so the first append starts it over. A damaged
    // one still counts up to its last good line.
    if (read.kind == JournalRead::Kind::applies) {
        account.journalBytes = read.length;
        if (read.damaged)
            relinkLog().error("relink_journal_damaged read_bytes={}", read.length);
    }
    return account;
}

// Records one change on disk, as a journal line where that is cheaper and otherwise as the whole
// store. The change must already be in `account.entries`, because a whole store is built from
// there and `record` is then not used.
void OriginalBookmarks::write(Account& account, const QByteArray& record) const
{
    const auto path = storeFile(account.id);
    if (!path)
        throw NoAccount();
    if (!account.isWritable)
        throw UnreadableStore();
    // A small store is rewritten whole; a large one only once its journal has grown as
    // large as it is, so that each change costs its own line and reading stays bounded.
    constexpr std::int64_t wholeStoreBytes = 256 * 1024;
    const std::int64_t line = record.size() + 1;
    // An account that is behind is written whole, since one line would not carry the changes
    // missed earlier. With a 300,000-byte store and an empty journal, a 500-byte line is appended,
    // as 300,500 is over 262,144. With 299,800 journal bytes it is not, as 300,300 is more than
    // the store.
    const bool appends = !account.isBehind && !account.journalBase.isEmpty() &&
                         account.storeBytes + account.journalBytes + line > wholeStoreBytes &&
                         account.journalBytes + line <= account.storeBytes;
    if (appends) {
        QByteArray bytes;
        if (account.journalBytes == 0)
            bytes = journalHeader(account.journalBase) + '\n';
        bytes += record;
        bytes += '\n';
        try {
            appendWhole(journalName(*path), account.journalBytes, bytes);
            account.journalBytes += bytes.size();
            return;
        } catch (const std::system_error&) {
            // The whole store may still be written (another file, or a folder made again).
        }
    }
    writeWhole(account);
}

// The order matters: the new store is written first and the old journal removed last. Removing the
// journal first would lose its changes if the store could not be written. The counters change only
// after the write, so on failure they still describe the files in use.
void OriginalBookmarks::writeWhole(Account& account) const
{
    const auto path = storeFile(account.id);
    if (!path)
        throw NoAccount();
    if (!account.isWritable)
        throw UnreadableStore();
    json::Json list = json::Json::object();
    // The map's ids are unique, so each entry is appended: the object's own insert looks
    // for the key first, which at thousands of takes turns every keep quadratic.
    auto& members = static_cast<json::Json::object_t::Container&>(list.get_ref<json::Json::object_t&>());
    members.reserve(account.entries.size());
    for (const auto& [clipId, entry] : account.entries)
        members.emplace_back(clipId.toStdString(), encodeEntry(entry));
    // A new token: a journal of the store before, still there after a kill, is not read.
    const QString token = newJournalToken();
    json::Json store = json::Json::object();
    store["version"] = 1;
    store["entries"] = std::move(list);
    store["journal"] = token;
    const QByteArray bytes = json::dumpBytes(store);
    if (const auto failure = DAVuvuvoziz::writeStoredFile(*path, bytes))
        throw std::runtime_error(failure->message.toStdString());
    account.storeBytes = bytes.size();
    account.journalBase = token;
    account.journalBytes = 0;
    account.isBehind = false;
    ::unlink(QFile::encodeName(journalName(*path)).constData());
}

// For changes that hold in memory whether or not they reach the disk: a failure is logged, not
// thrown. The mark makes the next `write` store everything, which also covers the change missed
// here.
void OriginalBookmarks::save(Account& account, const QByteArray& record)
{
    try {
        write(account, record);
    } catch (const std::exception&) {
        relinkLog().error("relink_store_unwritten");
        account.isBehind = true;
    }
}

namespace {

// Builds the line that `replayJournal` reads as an entry replacing any older one for the clip. It
// must hold no newline of its own, as that would end the line early; `write` adds the closing one.
template <typename Entry>
QByteArray keptRecord(const QString& clipId, const Entry& entry)
{
    json::Json record = json::Json::object();
    record["clip"] = clipId;
    record["entry"] = encodeEntry(entry);
    return json::dumpBytes(record);
}

QByteArray forgotRecord(const std::vector<QString>& clipIds)
{
    json::Json record = json::Json::object();
    record["forget"] = clipIds;
    return json::dumpBytes(record);
}

} // namespace

// Ties a take to a file that the caller must already have matched to these facts. Only the size is
// compared here; the fingerprint is taken over as given.
void OriginalBookmarks::adopt(const QUrl& file, const OriginalFacts& facts, const QString& clipId)
{
    Account* account = currentAccount();
    if (!account || !storeFile(account->id))
        throw NoAccount();
    // The same facts and the same file need no new entry. The entry is copied because `resolve`
    // may put a renewed one in the map while still using this one.
    if (const auto existing = account->entries.find(clipId);
        existing != account->entries.end() && existing->second.facts == facts) {
        const Entry entry = existing->second;
        const Location location = resolve(entry, clipId);
        if (location.kind == Location::Kind::found && resolvedPath(location.file) == resolvedPath(file))
            return;
        account = currentAccount();
    }
    const Stat fresh = stat(file);
    if (fresh.size != facts.byteSize)
        throw NotThisTake();
    const QByteArray bookmark = files::Bookmark::make(file.toLocalFile(), dependencies_.volumeTable).data();
    const Entry entry{.bookmark = bookmark, .facts = facts, .size = fresh.size, .modifiedAt = fresh.modifiedAt};
    // Changed in place and put back when the write fails: copying thousands of entries
    // would cost more than the write.
    std::optional<Entry> before;
    if (const auto existing = account->entries.find(clipId); existing != account->entries.end())
        before = existing->second;
    const QByteArray record = keptRecord(clipId, entry);
    account->entries[clipId] = entry;
    try {
        write(*account, record);
    } catch (...) {
        if (before)
            account->entries[clipId] = *before;
        else
            account->entries.erase(clipId);
        throw;
    }
    // The cached location may belong to the entry just replaced, and the next `reach` has to go by
    // the new bookmark.
    release(clipId);
    relinkLog().info("relink_adopted clip={} file={}", runtime::pub(clipId), runtime::priv(file.toLocalFile()));
}

// Tells whether the take's original can be used now, through `resolve` and then `verify`. Of the
// places `resolve` can report, only `gone` costs the entry. A drive that is not connected or an
// unclear answer keeps it, so the original can be found again later.
OriginalReach OriginalBookmarks::reach(const QString& clipId)
{
    Account* account = currentAccount();
    if (!account)
        return OriginalReach::notKept();
    const auto existing = account->entries.find(clipId);
    if (existing == account->entries.end())
        return OriginalReach::notKept();
    const Entry entry = existing->second;
    const Location location = resolve(entry, clipId);
    switch (location.kind) {
    case Location::Kind::found:
        return verify(location.file, clipId, location.fresh);
    case Location::Kind::driveNotConnected:
        return OriginalReach::driveNotConnected(location.volumeName);
    case Location::Kind::unknown:
        return OriginalReach::notKept();
    case Location::Kind::gone:
        relinkLog().info("relink_dropped clip={} reason=gone", runtime::pub(clipId));
        drop(clipId);
        return OriginalReach::notKept();
    }
    return OriginalReach::notKept();
}

OriginalBookmarks::Location OriginalBookmarks::resolve(const Entry& entry, const QString& clipId)
{
    if (const auto cached = resolved_.find(clipId); cached != resolved_.end()) {
        // The look that tells the file is still there also gives its size and date, so
        // an untouched file costs one look.
        struct stat status {};
        if (::stat(cached->second.path.constData(), &status) == 0) {
            Location found{.kind = Location::Kind::found, .file = cached->second.file, .volumeName = {}};
            // Something other than a regular file is still reported as found, but without size and
            // date. `verify` then looks for itself, and its `stat` refuses what is not a file.
            if (S_ISREG(status.st_mode))
                found.fresh = Stat{.size = status.st_size, .modifiedAt = modifiedAtOf(status)};
            return found;
        }
    }
    release(clipId);
    const BookmarkVolume volume = volumeOf(entry.bookmark);
    const auto resolvedFile = files::Bookmark::resolve(entry.bookmark);
    if (!resolvedFile)
        return locate(volume);
    const QUrl file = QUrl::fromLocalFile(resolvedFile->path);
    if (!existsAt(file))
        return locate(volume);
    // Another disk may be mounted at the same path and hold a file of the same name, and the
    // recorded uuid tells them apart. When no uuid can be read now, the file is accepted.
    if (volume.uuid) {
        const auto now = volumeUUID(file);
        if (now && *now != *volume.uuid)
            return locate(volume);
    }
    // Access to a file needs no grant on this desktop, so none is ever started.
    resolved_[clipId] = Resolved{.file = file, .path = QFile::encodeName(resolvedFile->path), .accessing = false};
    if (resolvedFile->isStale)
        refresh(entry, file, clipId);
    return Location{.kind = Location::Kind::found, .file = file, .volumeName = {}};
}

// Empty texts become absent values, so `locate` and the uuid test in `resolve` can tell "not
// recorded" from a value. An unreadable bookmark gives an empty volume, which `locate` answers
// with `unknown`.
OriginalBookmarks::BookmarkVolume OriginalBookmarks::volumeOf(const QByteArray& bookmark)
{
    BookmarkVolume volume;
    const auto read = files::Bookmark::fromData(bookmark);
    if (!read)
        return volume;
    volume.path = read->path;
    if (read->volume) {
        if (!read->volume->root.isEmpty())
            volume.root = read->volume->root;
        if (!read->volume->name.isEmpty())
            volume.name = read->volume->name;
        if (!read->volume->uuid.isEmpty())
            volume.uuid = read->volume->uuid;
    }
    return volume;
}

std::optional<QString> OriginalBookmarks::volumeUUID(const QUrl& file) const
{
    const auto volume = dependencies_.volumeTable.volumeOf(file.toLocalFile());
    if (!volume || volume->uuid.isEmpty())
        return std::nullopt;
    return volume->uuid;
}

// Tells why a bookmark led to no usable file. `gone` makes `reach` drop the entry, so it needs
// both a connected volume and a path that is certainly missing.
OriginalBookmarks::Location OriginalBookmarks::locate(const BookmarkVolume& volume) const
{
    if (!volume.root) {
        relinkLog().error("relink_bookmark_without_volume");
        return Location{.kind = Location::Kind::unknown, .file = {}, .volumeName = {}};
    }
    if (dependencies_.volumes->isMounted(QUrl::fromLocalFile(*volume.root), volume.uuid)) {
        const bool missing = dependencies_.volumes->isMissing(volume.path);
        return Location{.kind = missing ? Location::Kind::gone : Location::Kind::unknown, .file = {}, .volumeName = {}};
    }
    // Without a recorded name the last part of the root serves: `/media/usb/Film` gives `Film`.
    QString name = volume.name.value_or(QString());
    if (name.isEmpty())
        name = QFileInfo(*volume.root).fileName();
    return Location{.kind = Location::Kind::driveNotConnected, .file = {}, .volumeName = name};
}

// Confirms that the file still has the take's content, cheapest test first. A failure to look or
// read keeps the entry and only answers not kept; a different fingerprint drops it.
OriginalReach OriginalBookmarks::verify(const QUrl& file, const QString& clipId, std::optional<Stat> fresh)
{
    Account* account = currentAccount();
    if (!account)
        return OriginalReach::notKept();
    const auto existing = account->entries.find(clipId);
    if (existing == account->entries.end())
        return OriginalReach::notKept();
    const Entry& kept = existing->second;
    if (!hasLocalContent(file)) {
        relinkLog().info("relink_not_here clip={} reason=not_downloaded", runtime::pub(clipId));
        return OriginalReach::notKept();
    }
    try {
        if (!fresh)
            fresh = stat(file);
    } catch (const std::exception&) {
        relinkLog().error("relink_recheck_failed clip={}", runtime::pub(clipId));
        return OriginalReach::notKept();
    }
    // Equal size and date are taken as unchanged content, so the usual case reads nothing of the
    // file.
    if (fresh->size == kept.size && fresh->modifiedAt == kept.modifiedAt)
        return OriginalReach::here(file);
    std::optional<OriginalFingerprint> fingerprint;
    try {
        fingerprint = OriginalFingerprint::make(file, fresh->size, *dependencies_.reader);
    } catch (const std::exception&) {
        relinkLog().error("relink_recheck_failed clip={}", runtime::pub(clipId));
        return OriginalReach::notKept();
    }
    if (*fingerprint != kept.facts.fingerprint) {
        relinkLog().info("relink_dropped clip={} reason=changed", runtime::pub(clipId));
        drop(clipId);
        return OriginalReach::notKept();
    }
    // The same content under a new date, as after copying the file back, keeps its entry. The new
    // size and date are stored so that the next call stops at the cheap comparison.
    Entry entry = kept;
    entry.size = fresh->size;
    entry.modifiedAt = fresh->modifiedAt;
    account->entries[clipId] = entry;
    save(*account, keptRecord(clipId, entry));
    return OriginalReach::here(file);
}

OriginalBookmarks::Stat OriginalBookmarks::stat(const QUrl& file)
{
    struct stat status {};
    if (::stat(QFile::encodeName(file.toLocalFile()).constData(), &status) != 0)
        throw std::system_error(errno, std::generic_category(), "stat");
    // Only a file has a size and a content date to compare.
    if (!S_ISREG(status.st_mode))
        throw OriginalFileError::noFacts();
    return Stat{.size = status.st_size, .modifiedAt = modifiedAtOf(status)};
}

void OriginalBookmarks::release(const QString& clipId)
{
    // Nothing to stop: access is never started on this desktop.
    resolved_.erase(clipId);
}

// Removes the take from the cache, from memory and from disk. `save` does not throw, so the entry
// leaves memory even when the disk refuses.
void OriginalBookmarks::drop(const QString& clipId)
{
    release(clipId);
    Account* account = currentAccount();
    if (!account)
        return;
    account->entries.erase(clipId);
    save(*account, forgotRecord({clipId}));
}

// Only the bookmark is renewed. Size and date must stay as recorded, since `verify` compares them
// next and new ones would hide a change of content. If no bookmark can be made, the old one stays.
void OriginalBookmarks::refresh(const Entry& entry, const QUrl& file, const QString& clipId)
{
    QByteArray bookmark;
    try {
        bookmark = files::Bookmark::make(file.toLocalFile(), dependencies_.volumeTable).data();
    } catch (const std::exception&) {
        relinkLog().error("relink_refresh_failed clip={}", runtime::pub(clipId));
        return;
    }
    Account* account = currentAccount();
    if (!account)
        return;
    Entry renewed = entry;
    renewed.bookmark = bookmark;
    account->entries[clipId] = renewed;
    save(*account, keptRecord(clipId, renewed));
}

// The account's own entry is asked first. The keeper is asked whenever that gives no file here
// now, which includes a drive that is not connected.
std::optional<QUrl> OriginalBookmarks::keptFile(const QString& clipId)
{
    const OriginalReach answer = reach(clipId);
    if (const auto* here = std::get_if<OriginalReach::Here>(&answer.value))
        return here->file;
    return dependencies_.keeper ? dependencies_.keeper->keptFile(clipId) : std::nullopt;
}

void OriginalBookmarks::keep(const QUrl& file, const QString& clipId)
{
    Account* account = currentAccount();
    if (!account)
        throw NoAccount();
    // An entry already there wins, even if `file` is a different one; replacing it takes `adopt`.
    if (account->entries.contains(clipId))
        return;
    // A take that never came in from a file of its own (a retake) is kept by the keeper.
    if (!dependencies_.keeper)
        throw NotAdopted();
    dependencies_.keeper->keep(file, clipId);
}

void OriginalBookmarks::forget(const std::vector<QString>& clipIds)
{
    if (dependencies_.keeper)
        dependencies_.keeper->forget(clipIds);
    Account* account = currentAccount();
    if (!account)
        return;
    std::vector<QString> removed;
    for (const QString& clipId : clipIds) {
        release(clipId);
        // Only ids that had an entry go into the record. A duplicate erases 1 the first time and 0
        // the second, so it is written once.
        if (account->entries.erase(clipId) > 0)
            removed.push_back(clipId);
    }
    if (removed.empty())
        return;
    save(*account, forgotRecord(removed));
    relinkLog().info("relink_forgot count={}", long(removed.size()));
}

void OriginalBookmarks::forgetAccount(const QString& accountId)
{
    if (dependencies_.keeper)
        dependencies_.keeper->forgetAccount(accountId);
    const auto path = storeFile(accountId);
    if (!path)
        return;
    // Loaded to learn which cached locations to release. Loading may itself move an unreadable
    // store aside, so the files are deleted after it and the set-aside name is among them.
    if (!account_ || account_->id != accountId)
        account_ = load(accountId);
    for (const auto& [clipId, entry] : account_->entries)
        release(clipId);
    for (const QString& file : {*path, setAsideName(*path), journalName(*path)}) {
        if (::unlink(QFile::encodeName(file).constData()) != 0 && errno != ENOENT)
            relinkLog().error("relink_store_undeleted");
    }
    // Otherwise the deleted entries would still be answered from memory, and the next whole write
    // would bring them back.
    account_.reset();
}

// Counts the store file alone, without changes from a journal. An empty store gives 0; bytes that
// are not a version 1 store give no number.
std::optional<std::size_t> OriginalBookmarks::decodedEntryCount(const QByteArray& bytes)
{
    Entries entries;
    QString journal;
    if (decodeStore(bytes, entries, journal) != StoreKind::current)
        return std::nullopt;
    return entries.size();
}

// Works on bytes alone, so unlike `load` it moves and deletes nothing. A journal naming another
// store changes nothing, and a damaged one counts up to the damage. The ids come in the map's
// order, without repeats.
std::optional<std::vector<QString>> OriginalBookmarks::storedClipIds(const QByteArray& store, const QByteArray& journal)
{
    Entries entries;
    QString base;
    if (decodeStore(store, entries, base) != StoreKind::current)
        return std::nullopt;
    if (replayJournal(journal, base, entries).kind == JournalRead::Kind::newer)
        return std::nullopt;
    std::vector<QString> clipIds;
    clipIds.reserve(entries.size());
    for (const auto& [clipId, entry] : entries)
        clipIds.push_back(clipId);
    return clipIds;
}

} // namespace Pellora
