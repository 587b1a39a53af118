#include "platform/defaults/Defaults.h"

#include "platform/runtime/Logger.h"

#include <cmath>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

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

// Refuses what the file could not hold, before anything changes.
void checkStorable(const Value& value)
{
    if (const double* number = value.as<double>(); number && !std::isfinite(*number))
        throw std::invalid_argument("defaults: a double that is not finite cannot be stored");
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

bool isValidSuiteName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_\\-][A-Za-z0-9_.\\-]*$"));
    return pattern.match(name).hasMatch();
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
    if (encoded.size() != 1)
        return std::nullopt;
    const auto entry = encoded.begin();
    const std::string& tag = entry.key();
    const json::Json& payload = entry.value();
    try {
        if (tag == kDataTag && payload.is_string()) {
            auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(payload.get<std::string>()),
                                                          QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return std::nullopt;
            return Value(*decoded);
        }
        if (tag == kDateTag)
            return Value(payload.get<QDateTime>());
        if (tag == kJsonTag)
            return Value(payload);
    } catch (const json::DecodingError&) {
    }
    return std::nullopt;
}

// MARK: MapStore

namespace detail {

std::optional<Value> MapStore::object(const QString& key) const
{
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

void MapStore::set(const QString& key, Value value)
{
    checkStorable(value);
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(key, std::move(value));
    persist(values_);
}

void MapStore::remove(const QString& key)
{
    std::lock_guard lock(mutex_);
    if (values_.erase(key) > 0)
        persist(values_);
}

QStringList MapStore::keys() const
{
    std::lock_guard lock(mutex_);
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
    const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(suiteName + QStringLiteral(".json")));

    // One store per file, so that every user of a suite sees the others' changes.
    static std::mutex registryMutex;
    static std::map<QString, std::weak_ptr<FileStore>> registry;
    std::lock_guard lock(registryMutex);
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
    QFile file(path_);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        log().error("Could not read the defaults file {}: {}", path_, runtime::pub(file.errorString()));
        return;
    }
    json::Json document;
    try {
        document = json::parse(file.readAll());
    } catch (const json::DecodingError& error) {
        log().error("The defaults file {} is not JSON ({}); starting empty", path_, runtime::pub(error.what()));
        return;
    }
    if (!document.is_object()) {
        log().error("The defaults file {} does not hold an object; starting empty", path_);
        return;
    }
    for (const auto& [key, encoded] : document.items()) {
        if (auto value = decodeValue(encoded))
            values_.insert_or_assign(QString::fromStdString(key), std::move(*value));
        else
            log().error("Skipped an unreadable value in the defaults file {}", path_);
    }
}

void FileStore::persist(const std::map<QString, Value>& values) const
{
    json::Json document = json::Json::object();
    for (const auto& [key, value] : values)
        document[key.toStdString()] = encodeValue(value);

    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder)) {
        log().error("Could not create the defaults folder {}", folder);
        return;
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        log().error("Could not write the defaults file {}: {}", path_, runtime::pub(file.errorString()));
        return;
    }
    file.write(json::dumpBytes(document, 2));
    if (!file.commit()) {
        log().error("Could not save the defaults file {}: {}", path_, runtime::pub(file.errorString()));
        return;
    }
    // Later saves keep these permissions: QSaveFile copies them from the file it replaces.
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace defaults
