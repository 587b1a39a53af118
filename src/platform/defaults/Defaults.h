#pragma once
// The typed defaults store: small settings and markers kept between launches, by key.
//
//   auto store = defaults::FileStore::standard();
//   store->set("upgrade.softUpgradeShownVersion", QStringLiteral("2.1"));
//   std::optional<QString> shown = store->value<QString>("upgrade.softUpgradeShownVersion");
//   store->remove("upgrade.softUpgradeShownVersion");
//
// A value keeps its type across a save and a load: a Boolean stays a Boolean, 1 stays an
// integer and 1.0 a double, bytes stay bytes and a date stays a date. A typed read of a
// key that holds another type gives nothing, just as an absent key does, so callers
// treat "wrong type" as "not set".
//
// `FileStore` keeps one JSON file per suite name; `InMemoryStore` is the double for
// tests. Both may be used from any thread.
//
// A change that cannot be written to the file throws `SaveError` (and is logged); the
// value still reads back until the process ends, and the next save that succeeds keeps
// it. A damaged file loses only what is damaged: the readable keys are kept, and the
// file itself is kept aside ("<suite>.json.damaged-<UTC time>") before a new one
// replaces it.

#include "platform/json/Json.h"
#include "platform/runtime/ThreadSafety.h"

#include <concepts>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace defaults {

// One stored value: a Boolean, a signed 64-bit integer, a double, text, bytes, a date,
// or a JSON document for structured values (lists, records).
class Value {
public:
    Value(bool value) : data_(value) {}
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    Value(I value) : data_(checkedInteger(value))
    {
    }
    Value(double value) : data_(value) {}
    Value(QString value) : data_(std::move(value)) {}
    Value(const char* utf8) : data_(QString::fromUtf8(utf8)) {}
    Value(QByteArray value) : data_(std::move(value)) {}
    Value(QDateTime value) : data_(std::move(value)) {}
    explicit Value(json::Json value) : data_(std::move(value)) {}

    // The value when it is of type T (bool, qint64, double, QString, QByteArray,
    // QDateTime or json::Json), otherwise null.
    template <class T>
    const T* as() const
    {
        return std::get_if<T>(&data_);
    }

    friend bool operator==(const Value&, const Value&) = default;

private:
    template <class I>
    static qint64 checkedInteger(I value)
    {
        if (!std::in_range<qint64>(value))
            throw std::out_of_range("defaults: integer does not fit a signed 64-bit value");
        return static_cast<qint64>(value);
    }

    std::variant<bool, qint64, double, QString, QByteArray, QDateTime, json::Json> data_;
};

// A change that holds in memory but could not be written to the suite's file (the path
// is a folder, the disk is full, the folder cannot be made, ...).
class SaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Store {
public:
    virtual ~Store() = default;

    // The value stored under `key`, whatever its type.
    virtual std::optional<Value> object(const QString& key) const = 0;
    // Stores `value` under `key`, replacing what was there. Throws std::invalid_argument
    // for a key or value that cannot be kept (text with a lone UTF-16 surrogate, a double
    // that is not finite, an invalid date), leaving the store unchanged. Throws
    // SaveError when the change holds but could not be saved.
    virtual void set(const QString& key, Value value) = 0;
    // Removes `key`; nothing happens when it is absent. Throws SaveError as set does.
    virtual void remove(const QString& key) = 0;
    // Every key that holds a value, in ascending order.
    virtual QStringList keys() const = 0;

    // The value under `key` when it is of type T; nothing when absent or of another type.
    template <class T>
    std::optional<T> value(const QString& key) const
    {
        if (auto stored = object(key)) {
            if (const T* typed = stored->as<T>())
                return *typed;
        }
        return std::nullopt;
    }
};

namespace detail {

// The values of a store, in memory and guarded by a lock; `persist` runs after each
// change, with the lock held.
class MapStore : public Store {
public:
    std::optional<Value> object(const QString& key) const final;
    void set(const QString& key, Value value) final;
    void remove(const QString& key) final;
    QStringList keys() const final;

protected:
    virtual void persist(const std::map<QString, Value>&) const TOVO_REQUIRES(mutex_) {}

    mutable runtime::Mutex mutex_;
    std::map<QString, Value> values_ TOVO_GUARDED_BY(mutex_);
};

} // namespace detail

// The test double: values live in memory only.
class InMemoryStore final : public detail::MapStore {};

// One suite's values in "<directory>/<suite name>.json", written atomically after every
// change (folder 0700, file 0600). A change that leaves the file's bytes as they are, on a
// file this store wrote or read whole and that is still there unchanged, writes nothing:
// each save waits for the disk, and callers repeat markers that are already set. Every open of the same file in one process shares
// one store, so all of them see each other's changes.
class FileStore final : public detail::MapStore {
public:
    // The application's own suite, "standard", in the default folder.
    static std::shared_ptr<FileStore> standard();
    // The store of `suiteName` in `directory` (the default folder when empty). Suite
    // names are 1 to 128 letters, digits, ".", "-" and "_", not beginning with "."; any
    // other name throws std::invalid_argument. Only a regular file is read at the path;
    // anything else there (a FIFO, a device) reads as a damaged file.
    static std::shared_ptr<FileStore> open(const QString& suiteName, const QString& directory = {});
    // "<application configuration folder>/defaults".
    static QString defaultDirectory();

    QString path() const { return path_; }

    struct Private {};
    FileStore(Private, QString path);

private:
    void load();
    void persist(const std::map<QString, Value>& values) const override TOVO_REQUIRES(mutex_);
    // Keeps what is at the path under a new name, so that the next save loses nothing.
    void keepDamagedFileAside() const;

    // Which file is at the path and when it last changed: a replace or a removal tells.
    struct FileStamp {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };
    std::optional<FileStamp> stamp() const;
    // What the file held when this store last wrote or read it whole.
    struct Saved {
        QByteArray bytes;
        FileStamp stamp;
    };
    void remember(QByteArray bytes) const TOVO_REQUIRES(mutex_);

    const QString path_;
    // What is at the path could not be read whole.
    mutable bool damaged_ TOVO_GUARDED_BY(mutex_) = false;
    mutable std::optional<Saved> saved_ TOVO_GUARDED_BY(mutex_);
};

// One value in the file form of a suite (SuiteFile.h): Booleans, integers, doubles and
// text are plain JSON, the other types are tagged objects ({"$data": base64},
// {"$date": ISO 8601}, {"$json": document}).
json::Json encodeValue(const Value& value);
// Nothing when `encoded` is not a form encodeValue writes.
std::optional<Value> decodeValue(const json::Json& encoded);

} // namespace defaults
