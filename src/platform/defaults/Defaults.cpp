/*
 * Keeps typed settings in memory and carries changes over to a JSON file. A change is checked,
 * applied to the map under the mutex and handed to persist, which for a FileStore encodes the
 * whole map and replaces the file atomically. Opening runs the other way: the registry returns the
 * living store for a path or builds one, whose constructor loads the file before anyone else can
 * hold it. The damaged flag and the remembered bytes, guarded by the same mutex, decide whether a
 * save first keeps the old file aside or writes nothing at all.
 */
#include "platform/defaults/Defaults.h"

#include "platform/defaults/SuiteFile.h"
#include "platform/runtime/KeepAside.h"
#include "platform/runtime/Logger.h"
#include "platform/runtime/RegularFile.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace defaults {

namespace {

const runtime::Logger& log()
{
    static const runtime::Logger logger("com.yarrowdune.vovuzu", "defaults");
    return logger;
}

constexpr const char* kDataTag = "$data";
constexpr const char* kDateTag = "$date";
constexpr const char* kJsonTag = "$json";

// Text the file keeps as UTF-8: a lone surrogate would come back as U+FFFD, another key.
void checkStorableText(const QString& text, const char* what)
{
    if (!text.isValidUtf16())
        throw std::invalid_argument(std::string("defaults: ") + what + " holds a lone UTF-16 surrogate and cannot be stored");
}

// Refuses what the file could not hold, before anything changes.
void checkStorable(const QString& key, const Value& value)
{
    checkStorableText(key, "the key");
    if (const QString* text = value.as<QString>())
        checkStorableText(*text, "the text");
    if (const double* number = value.as<double>(); number && !std::isfinite(*number))
        throw std::invalid_argument("defaults: a double that is not finite cannot be stored");
    // Building the JSON form is itself the test, so its result is dropped: a date it cannot
    // express raises EncodingError, which becomes the invalid_argument that set promises.
    if (const QDateTime* date = value.as<QDateTime>()) {
        try {
            (void)json::Json(*date);
        } catch (const json::EncodingError& error) {
            throw std::invalid_argument(std::string("defaults: ") + error.what());
        }
    }
    if (const json::Json* document = value.as<json::Json>()) {
        try {
            (void)json::dump(*document);
        } catch (const json::EncodingError& error) {
            throw std::invalid_argument(std::string("defaults: ") + error.what());
        }
    }
}

// Short enough that the file, its temporary twin and a kept-aside copy all have names
// the file system takes (255 bytes).
constexpr qsizetype kMaxSuiteNameLength = 128;

bool isValidSuiteName(const QString& name)
{
    // The first character class leaves out the dot, so ".." and ".hidden" fail, and neither class
    // has a slash, so a name cannot lead to another folder. An empty name fails for want of a
    // first character.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_\\-][A-Za-z0-9_.\\-]*$"));
    return name.size() <= kMaxSuiteNameLength && pattern.match(name).hasMatch();
}

[[noreturn]] void failSave(const QString& path, const QString& why)
{
    log().error("Could not save the defaults file {}: {}", path, runtime::pub(why));
    throw SaveError("defaults: could not save the file: " + why.toStdString());
}

} // namespace

// MARK: File form

json::Json encodeValue(const Value& value)
{
    if (const bool* b = value.as<bool>())
        return *b;
    if (const qint64* i = value.as<qint64>())
        return static_cast<std::int64_t>(*i);
    if (const double* d = value.as<double>())
        return *d;
    if (const QString* s = value.as<QString>())
        return *s;
    // The remaining types have no plain JSON form, so a single member names the type. A document
    // that is just the text "x" becomes {"$json": "x"} and stays apart from plain text. The last
    // branch can dereference unchecked, as the other six types are ruled out by then.
    json::Json tagged = json::Json::object();
    if (const QByteArray* bytes = value.as<QByteArray>())
        tagged[kDataTag] = bytes->toBase64().toStdString();
    else if (const QDateTime* date = value.as<QDateTime>())
        tagged[kDateTag] = *date;
    else
        tagged[kJsonTag] = *value.as<json::Json>();
    return tagged;
}

std::optional<Value> decodeValue(const json::Json& encoded)
{
    switch (encoded.type()) {
    case json::Json::value_t::boolean:
        return Value(encoded.get<bool>());
    case json::Json::value_t::number_integer:
        return Value(encoded.get<std::int64_t>());
    case json::Json::value_t::number_unsigned:
        // The range is checked first because Value's constructor throws std::out_of_range, which
        // readValue does not catch. 9223372036854775807 passes; one more reads as damage to this
        // member alone.
        if (!std::in_range<qint64>(encoded.get<std::uint64_t>()))
            return std::nullopt;
        return Value(encoded.get<std::uint64_t>());
    case json::Json::value_t::number_float:
        return Value(encoded.get<double>());
    case json::Json::value_t::string:
        return Value(encoded.get<QString>());
    case json::Json::value_t::object:
        break;
    default:
        return std::nullopt;
    }
    // Tagged objects have exactly one member. The check also rules out {}, for which begin() below
    // would have no entry to point at.
    if (encoded.size() != 1)
        return std::nullopt;
    const auto entry = encoded.begin();
    const std::string& tag = entry.key();
    const json::Json& payload = entry.value();
    try {
        if (tag == kDataTag && payload.is_string()) {
            // With the abort option "!!" is an error; by default Qt would skip the bad characters
            // and return other bytes than were stored.
            auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(payload.get<std::string>()),
                                                          QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return std::nullopt;
            return Value(*decoded);
        }
        if (tag == kDateTag) {
            // A date whose offset carries it past the years a file can hold would fail
            // every later save of the whole suite: it reads as damaged instead.
            const auto date = payload.get<QDateTime>();
            (void)json::Json(date);
            return Value(date);
        }
        // The payload is not decoded again, so {"$json": {"$data": "AAAA"}} comes back as a
        // document and not as bytes.
        if (tag == kJsonTag)
            return Value(payload);
    } catch (const json::DecodingError&) {
    } catch (const json::EncodingError&) {
    }
    // Reached by an unknown tag, by a $data payload that is not text, and by a payload that threw
    // above.
    return std::nullopt;
}

// MARK: MapStore

namespace detail {

std::optional<Value> MapStore::object(const QString& key) const
{
    runtime::MutexLock lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

void MapStore::set(const QString& key, Value value)
{
    // Looks only at the arguments, so it needs no lock, and a throw here comes before the map is
    // touched.
    checkStorable(key, value);
    runtime::MutexLock lock(mutex_);
    // The map changes before the write: if persist throws, the value still reads back, and a later
    // save carries it because the whole map is written each time.
    values_.insert_or_assign(key, std::move(value));
    persist(values_);
}

void MapStore::remove(const QString& key)
{
    runtime::MutexLock lock(mutex_);
    // An absent key leaves the map as it was, so no save is tried and none can fail.
    if (values_.erase(key) > 0)
        persist(values_);
}

QStringList MapStore::keys() const
{
    runtime::MutexLock lock(mutex_);
    QStringList keys;
    keys.reserve(static_cast<qsizetype>(values_.size()));
    for (const auto& entry : values_)
        keys.push_back(entry.first);
    return keys;
}

} // namespace detail

// MARK: FileStore

std::shared_ptr<FileStore> FileStore::standard()
{
    return open(QStringLiteral("standard"));
}

QString FileStore::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/defaults");
}

std::shared_ptr<FileStore> FileStore::open(const QString& suiteName, const QString& directory)
{
    if (!isValidSuiteName(suiteName))
        throw std::invalid_argument("defaults: not a valid suite name");
    const QString folder = directory.isEmpty() ? defaultDirectory() : directory;
    // The cleaned path is the registry key, so "dir" and "dir/." lead to the same entry.
    const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(suiteName + QStringLiteral(".json")));

    // One store per file, so that every user of a suite sees the others' changes.
    static runtime::Mutex registryMutex;
    // Weak pointers let a store end with its last user; the next open then finds an expired entry
    // and reads the file afresh.
    static std::map<QString, std::weak_ptr<FileStore>> registry;
    // Held until the new store is registered, or two threads opening one path could each build
    // their own.
    runtime::MutexLock lock(registryMutex);
    if (auto existing = registry[path].lock())
        return existing;
    auto store = std::make_shared<FileStore>(Private{}, path);
    registry[path] = store;
    return store;
}

FileStore::FileStore(Private, QString path) : path_(std::move(path))
{
    load();
}

void FileStore::load()
{
    runtime::MutexLock lock(mutex_);
    QByteArray bytes;
    try {
        auto file = runtime::RegularFile::open(path_);
        // The extra byte tells a file of exactly 16777216 bytes, which is whole, from a longer
        // one, which is cut back below and marked damaged.
        bytes = file.read(kMaxSuiteFileBytes + 1);
    } catch (const std::system_error& error) {
        // No file yet is a normal start: empty but not damaged, so the first save has nothing to
        // keep aside. Other errors set the flag, because something unread may be at the path.
        if (error.code().value() == ENOENT)
            return;
        log().error("Could not read the defaults file {} ({}); starting empty", path_, runtime::pub(error.what()));
        damaged_ = true;
        return;
    }
    const bool oversized = bytes.size() > kMaxSuiteFileBytes;
    if (oversized)
        bytes.truncate(kMaxSuiteFileBytes);
    auto contents = readSuiteFile(bytes);
    values_ = std::move(contents.values);
    damaged_ = contents.damaged || oversized;
    if (damaged_) {
        log().error("The defaults file {} is damaged; kept its {} readable values", path_,
                    static_cast<qint64>(values_.size()));
        return;
    }
    // A file written by hand reads the same but is rewritten in this store's form at the
    // next change.
    try {
        if (writeSuiteFile(values_) == bytes)
            remember(std::move(bytes));
    } catch (const json::EncodingError&) {
    }
}

std::optional<FileStore::FileStamp> FileStore::stamp() const
{
    struct stat status {};
    // Without a regular file there is no stamp, and an empty optional never equals a saved stamp,
    // so persist goes on to write.
    if (::stat(QFile::encodeName(path_).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    // The seconds are widened before they are multiplied; 2 s and 5 ns give 2000000005.
    return FileStamp{static_cast<quint64>(status.st_dev), static_cast<quint64>(status.st_ino),
                     static_cast<qint64>(status.st_size),
                     static_cast<qint64>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

void FileStore::remember(QByteArray bytes) const
{
    if (const auto now = stamp())
        saved_ = Saved{std::move(bytes), *now};
    else
        saved_.reset();
}

void FileStore::keepDamagedFileAside() const
{
    // The damaged file stays at the path until the new one replaces it atomically; a
    // folder there is left where it is, and the save that follows fails on it.
    try {
        if (const auto aside = runtime::keepAside(path_, runtime::KeepAside::link))
            log().notice("Kept the damaged defaults file {} as {}", path_, *aside);
    } catch (const std::system_error& error) {
        // Throwing here ends the save before the file is replaced, and damaged_ stays set, so the
        // next save tries to keep the file again.
        failSave(path_, QString::fromLocal8Bit(error.what()));
    }
}

void FileStore::persist(const std::map<QString, Value>& values) const
{
    QByteArray bytes;
    try {
        bytes = writeSuiteFile(values);
    } catch (const json::EncodingError& error) {
        failSave(path_, QString::fromUtf8(error.what()));
    }
    // The stamp catches a file removed or replaced behind the store's back, which equal bytes in
    // memory would not show. It comes last, so the file is looked up only when the bytes match.
    if (!damaged_ && saved_ && saved_->bytes == bytes && stamp() == saved_->stamp)
        return; // the file already holds these bytes
    saved_.reset(); // until this save is known to have landed

    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder))
        failSave(path_, QStringLiteral("cannot create the folder"));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (damaged_) {
        // Has to come before the commit, which puts the new file in the old one's place. The flag
        // is cleared only once this has returned.
        keepDamagedFileAside();
        damaged_ = false;
    }
    // Writes go to a temporary file until commit; if a step below throws, the destructor discards
    // it and the old file stays.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        failSave(path_, file.errorString());
    if (file.write(bytes) != bytes.size())
        failSave(path_, file.errorString());
    if (!file.commit())
        failSave(path_, file.errorString());
    // Later saves keep these permissions: QSaveFile copies them from the file it replaces.
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Done after the commit, since the new file has its own inode and modification time.
    remember(std::move(bytes));
}

} // namespace defaults
