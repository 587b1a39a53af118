#include "platform/runtime/Logger.h"

#include <memory>
#include "platform/runtime/ThreadSafety.h"
#include <unordered_map>

namespace runtime {

namespace {

// QLoggingCategory keeps the name pointer it is given, so the name lives beside it in
// a node that never moves.
struct CategoryEntry {
    explicit CategoryEntry(std::string fullName) : name(std::move(fullName)), category(name.c_str()) {}

    const std::string name;
    QLoggingCategory category;
};

struct CategoryRegistry {
    Mutex mutex;
    std::unordered_map<std::string, std::unique_ptr<CategoryEntry>> entries TOVO_GUARDED_BY(mutex);
};

// Never destroyed: loggers held by other statics may still write during exit.
CategoryRegistry& registry()
{
    static auto* instance = new CategoryRegistry;
    return *instance;
}

const QLoggingCategory* categoryFor(const QString& subsystem, const QString& category)
{
    std::string name = (subsystem + QLatin1Char('.') + category).toStdString();
    auto& shared = registry();
    MutexLock lock(shared.mutex);
    auto& entry = shared.entries[name];
    if (!entry)
        entry = std::make_unique<CategoryEntry>(std::move(name));
    return &entry->category;
}

} // namespace

namespace detail {

QString substitute(std::string_view format, const QString* arguments, std::size_t count)
{
    QString message;
    message.reserve(static_cast<qsizetype>(format.size()));
    std::size_t next = 0;
    std::size_t position = 0;
    while (position < format.size()) {
        const std::size_t placeholder = format.find("{}", position);
        const std::size_t end = placeholder == std::string_view::npos ? format.size() : placeholder;
        message += QString::fromUtf8(format.data() + position, static_cast<qsizetype>(end - position));
        if (placeholder == std::string_view::npos)
            break;
        if (next < count)
            message += arguments[next++];
        else
            message += QLatin1String("{}");
        position = placeholder + 2;
    }
    return message;
}

} // namespace detail

Logger::Logger(const QString& subsystem, const QString& category) : category_(categoryFor(subsystem, category)) {}

void Logger::write(QtMsgType type, const QString& message) const
{
    const QMessageLogger logger(nullptr, 0, nullptr, category_->categoryName());
    const QByteArray text = message.toUtf8();
    switch (type) {
    case QtDebugMsg:
        logger.debug(*category_, "%s", text.constData());
        break;
    case QtInfoMsg:
        logger.info(*category_, "%s", text.constData());
        break;
    case QtWarningMsg:
        logger.warning(*category_, "%s", text.constData());
        break;
    case QtCriticalMsg:
    case QtFatalMsg:
        logger.critical(*category_, "%s", text.constData());
        break;
    }
}

} // namespace runtime
