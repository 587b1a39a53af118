#pragma once
// Where the original file of every take added from a file lies, per signed-in account:
// a bookmark of the file, the file's facts, and the size and modification date it had
// when it was kept. One JSON file per account ("<lower-case uuid>.json" in `directory`);
// a file this version cannot read is set aside as "<uuid>.unreadable.json", a file of a
// newer version is left alone and never written over. `reach` answers whether a take's
// original is here and still the same take, on a drive that is not connected, or not
// kept; files that are gone or changed are dropped.
//
// A change to a large store is appended to the account's journal ("<uuid>.journal",
// one JSON line per change after a line naming the store it continues) instead of
// rewriting the whole file; the store is rewritten, and the journal left behind, once
// the journal has grown as large as the store. A small store is rewritten on every
// change. Either way a process killed mid-write leaves the old or the new state whole:
// the store is replaced atomically, a cut last line of the journal is not read, and a
// journal whose store was rewritten since no longer counts.
//
// It is the application's KeptOriginalsProtocol too. Takes that never came in through
// `adopt` (retakes, clips queued elsewhere) go to `keeper`, the originals store's
// hard-link keeper: `keep` hands such clips to it, `keptFile` asks it when `reach` has
// nothing, and forgetting reaches both.
//
//   auto kept = std::make_shared<OriginalBookmarks>(OriginalBookmarks::Dependencies{...});
//   kept->adopt(url, facts, clipId);                 // throws
//   if (auto* here = std::get_if<OriginalReach::Here>(&kept->reach(clipId).value)) ...
//
// Main thread only: no lock, every operation synchronous (file reads, writes and the
// fingerprint of a touched file happen on the calling thread). Only `adopt` and `keep`
// throw; everything else is answered or logged (category "relink").

#include "DAVuvuvoziz/stores/OriginalFacts.h"
#include "DAVuvuvoziz/stores/OriginalFingerprint.h"
#include "Pellora/relink/bookmarks/MovieProbes.h"
#include "PelloraCore/session/SessionClient.h"
#include "PelloraCore/values/KeptOriginalsProtocol.h"
#include "platform/files/Volumes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

namespace Pellora {

struct OriginalReach {
    struct Here {
        QUrl file;
        friend bool operator==(const Here&, const Here&) = default;
    };
    struct DriveNotConnected {
        QString volumeName;
        friend bool operator==(const DriveNotConnected&, const DriveNotConnected&) = default;
    };
    struct NotKept {
        friend bool operator==(const NotKept&, const NotKept&) = default;
    };

    std::variant<Here, DriveNotConnected, NotKept> value = NotKept{};

    static OriginalReach here(QUrl file) { return {Here{std::move(file)}}; }
    static OriginalReach driveNotConnected(QString name) { return {DriveNotConnected{std::move(name)}}; }
    static OriginalReach notKept() { return {NotKept{}}; }

    friend bool operator==(const OriginalReach&, const OriginalReach&) = default;
};

class OriginalBookmarking {
public:
    virtual ~OriginalBookmarking() = default;
    virtual void adopt(const QUrl& file, const DAVuvuvoziz::OriginalFacts& facts, const QString& clipId) = 0;
    virtual OriginalReach reach(const QString& clipId) = 0;
};

class OriginalBookmarks final : public OriginalBookmarking, public PelloraCore::KeptOriginalsProtocol {
public:
    class NotAdopted : public std::runtime_error {
    public:
        NotAdopted() : std::runtime_error("The clip has no kept original") {}
    };
    class NotThisTake : public std::runtime_error {
    public:
        NotThisTake() : std::runtime_error("The file's size is not the take's") {}
    };
    class UnreadableStore : public std::runtime_error {
    public:
        UnreadableStore() : std::runtime_error("The account's store of originals may not be written") {}
    };
    class NoAccount : public std::runtime_error {
    public:
        NoAccount() : std::runtime_error("No account with a store of originals is signed in") {}
    };

    struct Dependencies {
        QString directory;
        std::shared_ptr<PelloraCore::SessionClientProtocol> session;
        std::shared_ptr<const DAVuvuvoziz::OriginalFileReading> reader;
        std::shared_ptr<const MountedVolumes> volumes;
        // The mount table bookmarks record their volume from (a fixture in tests).
        files::Volumes volumeTable = {};
        // Keeps originals of clips that were never adopted; may be null.
        std::shared_ptr<PelloraCore::KeptOriginalsProtocol> keeper = nullptr;
    };

    explicit OriginalBookmarks(Dependencies dependencies);

    // Throws NoAccount, NotThisTake, UnreadableStore, OriginalFileError::noFacts, and
    // std::system_error from the file system; when it throws nothing changes.
    void adopt(const QUrl& file, const DAVuvuvoziz::OriginalFacts& facts, const QString& clipId) override;
    OriginalReach reach(const QString& clipId) override;

    std::optional<QUrl> keptFile(const QString& clipId) override;
    // An adopted clip keeps its original; any other goes to the keeper (NotAdopted
    // without one). Throws NoAccount with nobody signed in.
    void keep(const QUrl& file, const QString& clipId) override;
    void forget(const std::vector<QString>& clipIds) override;
    // Deletes the account's store file and its set-aside file.
    void forgetAccount(const QString& accountId) override;

    // The store's file reader, for the fuzzer: the entries of a store file's bytes, or
    // none when they are not a version-1 store. Never throws.
    static std::optional<std::size_t> decodedEntryCount(const QByteArray& bytes);
    // The clips a fresh load finds in a store file's bytes and its journal's bytes (empty
    // when there is no journal): none when the store is not a version-1 store or the
    // journal is of a newer version. Never throws.
    static std::optional<std::vector<QString>> storedClipIds(const QByteArray& store, const QByteArray& journal);

private:
    struct Entry {
        QByteArray bookmark;
        DAVuvuvoziz::OriginalFacts facts;
        std::int64_t size = 0;
        QDateTime modifiedAt;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    using Entries = std::map<QString, Entry>;
    struct Account {
        QString id;
        Entries entries;
        bool isWritable = false;
        // How the account's files stand, so that a change can go to the journal.
        std::int64_t storeBytes = 0;   // the store file's size as last read or written
        QString journalBase;           // the store's journal token; empty: none
        std::int64_t journalBytes = 0; // whole lines of the journal that continue the store
        bool isBehind = false;         // a change was not written: the next write is whole
    };
    struct Stat {
        std::int64_t size = 0;
        QDateTime modifiedAt;
    };
    struct BookmarkVolume {
        std::optional<QString> root;
        std::optional<QString> name;
        std::optional<QString> uuid;
        std::optional<QString> path;
    };
    struct Location {
        enum class Kind { found, driveNotConnected, unknown, gone };
        Kind kind = Kind::unknown;
        QUrl file;
        QString volumeName;
        // The found file's size and date, when finding it read them already.
        std::optional<Stat> fresh = std::nullopt;
    };
    struct Resolved {
        QUrl file;
        QByteArray path; // the file's path as the file system takes it
        bool accessing = false;
    };

    Account* currentAccount();
    std::optional<QString> storeFile(const QString& accountId) const;
    Account load(const QString& accountId) const;
    // Writes `account`'s entries, whose newest change `record` describes: appended to
    // the journal, or the whole store. Throws; the files then hold the state before.
    void write(Account& account, const QByteArray& record) const;
    void writeWhole(Account& account) const;
    // write() for changes memory keeps even when they cannot be written.
    void save(Account& account, const QByteArray& record);
    Location resolve(const Entry& entry, const QString& clipId);
    OriginalReach verify(const QUrl& file, const QString& clipId, std::optional<Stat> fresh);
    Location locate(const BookmarkVolume& volume) const;
    static BookmarkVolume volumeOf(const QByteArray& bookmark);
    std::optional<QString> volumeUUID(const QUrl& file) const;
    static Stat stat(const QUrl& file);
    void release(const QString& clipId);
    void drop(const QString& clipId);
    void refresh(const Entry& entry, const QUrl& file, const QString& clipId);

    Dependencies dependencies_;
    std::optional<Account> account_;
    std::map<QString, Resolved> resolved_;
};

} // namespace Pellora
