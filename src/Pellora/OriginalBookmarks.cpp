#include "Pellora/OriginalBookmarks.h"

#include "DAVuvuvoziz/StoredFile.h"
#include "Pellora/FolderListing.h"
#include "platform/files/Bookmark.h"
#include "platform/json/Json.h"
#include "platform/runtime/Logger.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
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
    object["modifiedAt"] = decodeDate(*date);
    return OriginalFacts::fromJson(object);
}

enum class StoreKind { current, newer, undecodable };

template <typename Entry>
StoreKind decodeStore(const QByteArray& bytes, std::map<QString, Entry>& entries)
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
    if (*version > 1)
        return StoreKind::newer;
    if (*version != 1)
        return StoreKind::undecodable;
    try {
        const json::Json* list = json::member(tree, "entries");
        if (!list || !list->is_object())
            return StoreKind::undecodable;
        for (const auto& [clipId, value] : list->items()) {
            if (!value.is_object())
                return StoreKind::undecodable;
            const auto bookmark = QByteArray::fromBase64Encoding(
                json::require<QString>(value, "bookmark").toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!bookmark)
                return StoreKind::undecodable;
            const json::Json* facts = json::member(value, "facts");
            const json::Json* modifiedAt = json::member(value, "modifiedAt");
            if (!facts || !modifiedAt)
                return StoreKind::undecodable;
            entries[QString::fromStdString(clipId)] = Entry{.bookmark = *bookmark,
                                                            .facts = decodeFacts(*facts),
                                                            .size = json::require<std::int64_t>(value, "size"),
                                                            .modifiedAt = decodeDate(*modifiedAt)};
        }
    } catch (const std::exception&) {
        entries.clear();
        return StoreKind::undecodable;
    }
    return StoreKind::current;
}

bool existsAt(const QUrl& file)
{
    struct stat status {};
    return ::stat(QFile::encodeName(file.toLocalFile()).constData(), &status) == 0;
}

QString resolvedPath(const QUrl& file)
{
    const QString canonical = QFileInfo(file.toLocalFile()).canonicalFilePath();
    return canonical.isEmpty() ? file.toLocalFile() : canonical;
}

} // namespace

OriginalBookmarks::OriginalBookmarks(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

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
    return dependencies_.directory + QLatin1Char('/') + uuid.toString(QUuid::WithoutBraces) + QStringLiteral(".json");
}

namespace {

QString setAsideName(const QString& storePath)
{
    return storePath.chopped(int(sizeof(".json") - 1)) + QStringLiteral(".unreadable.json");
}

} // namespace

OriginalBookmarks::Account OriginalBookmarks::load(const QString& accountId) const
{
    const auto path = storeFile(accountId);
    if (!path)
        return Account{.id = accountId, .entries = {}, .isWritable = false};
    const auto stored = DAVuvuvoziz::readStoredFile(*path);
    if (!stored.bytes) {
        if (!stored.failure)
            return Account{.id = accountId, .entries = {}, .isWritable = true};
        relinkLog().error("relink_store_unreadable reason=read");
        return Account{.id = accountId, .entries = {}, .isWritable = false};
    }
    Entries entries;
    switch (decodeStore(*stored.bytes, entries)) {
    case StoreKind::current:
        return Account{.id = accountId, .entries = std::move(entries), .isWritable = true};
    case StoreKind::newer:
        relinkLog().error("relink_store_unreadable reason=newer");
        return Account{.id = accountId, .entries = {}, .isWritable = false};
    case StoreKind::undecodable:
        break;
    }
    const bool setAside =
        std::rename(QFile::encodeName(*path).constData(), QFile::encodeName(setAsideName(*path)).constData()) == 0;
    relinkLog().error("relink_store_unreadable reason=decode set_aside={}", setAside);
    return Account{.id = accountId, .entries = {}, .isWritable = setAside};
}

void OriginalBookmarks::write(const QString& accountId, const Entries& entries, bool isWritable) const
{
    const auto path = storeFile(accountId);
    if (!path)
        throw NoAccount();
    if (!isWritable)
        throw UnreadableStore();
    json::Json list = json::Json::object();
    // The map's ids are unique, so each entry is appended: the object's own insert looks
    // for the key first, which at thousands of takes turns every keep quadratic.
    auto& members = static_cast<json::Json::object_t::Container&>(list.get_ref<json::Json::object_t&>());
    members.reserve(entries.size());
    for (const auto& [clipId, entry] : entries) {
        json::Json object = json::Json::object();
        object["bookmark"] = QString::fromLatin1(entry.bookmark.toBase64());
        object["facts"] = encodeFacts(entry.facts);
        object["size"] = entry.size;
        object["modifiedAt"] = encodeDate(entry.modifiedAt);
        members.emplace_back(clipId.toStdString(), std::move(object));
    }
    json::Json store = json::Json::object();
    store["version"] = 1;
    store["entries"] = std::move(list);
    if (const auto failure = DAVuvuvoziz::writeStoredFile(*path, json::dumpBytes(store)))
        throw std::runtime_error(failure->message.toStdString());
}

void OriginalBookmarks::save(const QString& accountId, Entries entries, bool isWritable)
{
    account_ = Account{.id = accountId, .entries = std::move(entries), .isWritable = isWritable};
    try {
        write(accountId, account_->entries, isWritable);
    } catch (const std::exception&) {
        relinkLog().error("relink_store_unwritten");
    }
}

void OriginalBookmarks::adopt(const QUrl& file, const OriginalFacts& facts, const QString& clipId)
{
    Account* account = currentAccount();
    if (!account || !storeFile(account->id))
        throw NoAccount();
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
    Entries entries = account->entries;
    entries[clipId] = Entry{.bookmark = bookmark, .facts = facts, .size = fresh.size, .modifiedAt = fresh.modifiedAt};
    write(account->id, entries, account->isWritable);
    release(clipId);
    account->entries = std::move(entries);
    relinkLog().info("relink_adopted clip={} file={}", runtime::pub(clipId), runtime::priv(file.toLocalFile()));
}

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
        return verify(location.file, clipId);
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
    if (const auto cached = resolved_.find(clipId); cached != resolved_.end() && existsAt(cached->second.file))
        return Location{.kind = Location::Kind::found, .file = cached->second.file, .volumeName = {}};
    release(clipId);
    const BookmarkVolume volume = volumeOf(entry.bookmark);
    const auto resolvedFile = files::Bookmark::resolve(entry.bookmark);
    if (!resolvedFile)
        return locate(volume);
    const QUrl file = QUrl::fromLocalFile(resolvedFile->path);
    if (!existsAt(file))
        return locate(volume);
    if (volume.uuid) {
        const auto now = volumeUUID(file);
        if (now && *now != *volume.uuid)
            return locate(volume);
    }
    // Access to a file needs no grant on this desktop, so none is ever started.
    resolved_[clipId] = Resolved{.file = file, .accessing = false};
    if (resolvedFile->isStale)
        refresh(entry, file, clipId);
    return Location{.kind = Location::Kind::found, .file = file, .volumeName = {}};
}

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
    QString name = volume.name.value_or(QString());
    if (name.isEmpty())
        name = QFileInfo(*volume.root).fileName();
    return Location{.kind = Location::Kind::driveNotConnected, .file = {}, .volumeName = name};
}

OriginalReach OriginalBookmarks::verify(const QUrl& file, const QString& clipId)
{
    Account* account = currentAccount();
    if (!account)
        return OriginalReach::notKept();
    const auto existing = account->entries.find(clipId);
    if (existing == account->entries.end())
        return OriginalReach::notKept();
    Entry entry = existing->second;
    if (!hasLocalContent(file)) {
        relinkLog().info("relink_not_here clip={} reason=not_downloaded", runtime::pub(clipId));
        return OriginalReach::notKept();
    }
    Stat fresh;
    try {
        fresh = stat(file);
    } catch (const std::exception&) {
        relinkLog().error("relink_recheck_failed clip={}", runtime::pub(clipId));
        return OriginalReach::notKept();
    }
    if (fresh.size == entry.size && fresh.modifiedAt == entry.modifiedAt)
        return OriginalReach::here(file);
    std::optional<OriginalFingerprint> fingerprint;
    try {
        fingerprint = OriginalFingerprint::make(file, fresh.size, *dependencies_.reader);
    } catch (const std::exception&) {
        relinkLog().error("relink_recheck_failed clip={}", runtime::pub(clipId));
        return OriginalReach::notKept();
    }
    if (*fingerprint != entry.facts.fingerprint) {
        relinkLog().info("relink_dropped clip={} reason=changed", runtime::pub(clipId));
        drop(clipId);
        return OriginalReach::notKept();
    }
    entry.size = fresh.size;
    entry.modifiedAt = fresh.modifiedAt;
    Entries entries = account->entries;
    entries[clipId] = entry;
    save(account->id, std::move(entries), account->isWritable);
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
    const qint64 milliseconds = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000;
    return Stat{.size = status.st_size, .modifiedAt = QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC)};
}

void OriginalBookmarks::release(const QString& clipId)
{
    // Nothing to stop: access is never started on this desktop.
    resolved_.erase(clipId);
}

void OriginalBookmarks::drop(const QString& clipId)
{
    release(clipId);
    Account* account = currentAccount();
    if (!account)
        return;
    Entries entries = account->entries;
    entries.erase(clipId);
    save(account->id, std::move(entries), account->isWritable);
}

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
    Entries entries = account->entries;
    entries[clipId] = renewed;
    save(account->id, std::move(entries), account->isWritable);
}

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
    Entries entries = account->entries;
    long count = 0;
    for (const QString& clipId : clipIds) {
        release(clipId);
        count += long(entries.erase(clipId));
    }
    if (count == 0)
        return;
    save(account->id, std::move(entries), account->isWritable);
    relinkLog().info("relink_forgot count={}", count);
}

void OriginalBookmarks::forgetAccount(const QString& accountId)
{
    if (dependencies_.keeper)
        dependencies_.keeper->forgetAccount(accountId);
    const auto path = storeFile(accountId);
    if (!path)
        return;
    if (!account_ || account_->id != accountId)
        account_ = load(accountId);
    for (const auto& [clipId, entry] : account_->entries)
        release(clipId);
    for (const QString& file : {*path, setAsideName(*path)}) {
        if (::unlink(QFile::encodeName(file).constData()) != 0 && errno != ENOENT)
            relinkLog().error("relink_store_undeleted");
    }
    account_.reset();
}

std::optional<std::size_t> OriginalBookmarks::decodedEntryCount(const QByteArray& bytes)
{
    Entries entries;
    if (decodeStore(bytes, entries) != StoreKind::current)
        return std::nullopt;
    return entries.size();
}

} // namespace Pellora
