#pragma once
// Logging keyed by subsystem and category, over QLoggingCategory, so that message
// handlers and QT_LOGGING_RULES work as for any Qt category ("com.example.app.auth").
//
//   runtime::Logger log("com.example.app", "upload");
//   log.info("Uploaded {} to {}", runtime::pub(id), path);   // path shows as <private>
//
// Arguments are public or private. pub(x) is written as is; priv(x) is written as the
// redaction marker and never rendered. Unmarked arguments follow the usual default:
// numbers and bools are public, everything else (text, URLs, ids, bytes) is private.
//
// Levels map onto Qt's: debug → debug, info and notice → info, error → warning,
// fault → critical. A message is formatted only when its level is enabled.

#include <array>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <QByteArray>
#include <QLocale>
#include <QLoggingCategory>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <QUuid>

namespace runtime {

// What private arguments are written as.
inline constexpr std::string_view kPrivateMarker = "<private>";

template <typename T>
struct PublicArgument {
    T value; // a reference for lvalues, a value for temporaries
};

// Holds nothing: a private value is never rendered.
template <typename T>
struct PrivateArgument {};

namespace detail {

template <typename T>
concept HasToString = requires(const T& value) {
    { value.toString() } -> std::convertible_to<QString>;
};

template <typename T>
concept IsText = std::is_same_v<T, QString> || std::is_same_v<T, QStringView> || std::is_same_v<T, QLatin1String>
    || std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> || std::is_same_v<T, const char*>
    || std::is_same_v<T, char*> || std::is_same_v<T, QByteArray>;

// Arrays (string literals) are taken as pointers.
template <typename T>
using LogStored = std::decay_t<T>;

template <typename T>
concept Loggable = std::is_arithmetic_v<LogStored<T>> || IsText<LogStored<T>> || std::is_same_v<LogStored<T>, QUuid>
    || std::is_same_v<LogStored<T>, QUrl> || HasToString<LogStored<T>>;

template <typename T>
QString renderValue(const T& value)
{
    using U = LogStored<T>;
    if constexpr (std::is_same_v<U, bool>) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
        return QString::number(static_cast<long long>(value));
    } else if constexpr (std::is_integral_v<U>) {
        return QString::number(static_cast<unsigned long long>(value));
    } else if constexpr (std::is_floating_point_v<U>) {
        return QString::number(static_cast<double>(value), 'g', QLocale::FloatingPointShortest);
    } else if constexpr (std::is_same_v<U, QString>) {
        return value;
    } else if constexpr (std::is_same_v<U, QStringView> || std::is_same_v<U, QLatin1String>) {
        return value.toString();
    } else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) {
        return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
    } else if constexpr (std::is_array_v<T>) {
        return QString::fromUtf8(value); // a character array, never null
    } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
        return value ? QString::fromUtf8(value) : QStringLiteral("(null)");
    } else if constexpr (std::is_same_v<U, QByteArray>) {
        return QString::fromUtf8(value);
    } else if constexpr (std::is_same_v<U, QUuid>) {
        return value.toString(QUuid::WithoutBraces);
    } else {
        return value.toString();
    }
}

template <typename T>
struct IsPublic : std::false_type {};
template <typename T>
struct IsPublic<PublicArgument<T>> : std::true_type {};

template <typename T>
struct IsPrivate : std::false_type {};
template <typename T>
struct IsPrivate<PrivateArgument<T>> : std::true_type {};

template <typename T>
QString renderArgument(const T& argument)
{
    if constexpr (IsPublic<T>::value) {
        return renderValue(argument.value);
    } else if constexpr (IsPrivate<T>::value) {
        return QString::fromUtf8(kPrivateMarker.data(), static_cast<qsizetype>(kPrivateMarker.size()));
    } else {
        static_assert(Loggable<T>, "log arguments are numbers, bools, text, QUuid, QUrl, QByteArray or have toString()");
        if constexpr (std::is_arithmetic_v<LogStored<T>>)
            return renderValue(argument);
        else
            return QString::fromUtf8(kPrivateMarker.data(), static_cast<qsizetype>(kPrivateMarker.size()));
    }
}

// Replaces each "{}" of `format` (UTF-8) with the next argument; a "{}" left without an
// argument stays as written, and arguments left over are dropped.
QString substitute(std::string_view format, const QString* arguments, std::size_t count);

} // namespace detail

template <typename T>
    requires detail::Loggable<T>
PublicArgument<T> pub(T&& value)
{
    return {std::forward<T>(value)};
}

template <typename T>
    requires detail::Loggable<T>
PrivateArgument<detail::LogStored<T>> priv(T&&)
{
    return {};
}

// The text a Logger writes for these arguments, with private ones redacted.
template <typename... Args>
QString formatLogMessage(std::string_view format, const Args&... args)
{
    const std::array<QString, sizeof...(Args)> rendered{detail::renderArgument(args)...};
    return detail::substitute(format, rendered.data(), rendered.size());
}

class Logger {
public:
    // The Qt category is "subsystem.category". Categories are made once per pair and
    // live for the whole process, so a Logger is just a pointer and cheap to copy.
    // Safe to construct from any thread.
    Logger(const QString& subsystem, const QString& category);

    const QLoggingCategory& loggingCategory() const { return *category_; }

    template <typename... Args>
    void debug(std::string_view format, const Args&... args) const
    {
        log(QtDebugMsg, format, args...);
    }

    template <typename... Args>
    void info(std::string_view format, const Args&... args) const
    {
        log(QtInfoMsg, format, args...);
    }

    // Qt has no level between info and warning.
    template <typename... Args>
    void notice(std::string_view format, const Args&... args) const
    {
        log(QtInfoMsg, format, args...);
    }

    template <typename... Args>
    void error(std::string_view format, const Args&... args) const
    {
        log(QtWarningMsg, format, args...);
    }

    template <typename... Args>
    void fault(std::string_view format, const Args&... args) const
    {
        log(QtCriticalMsg, format, args...);
    }

private:
    template <typename... Args>
    void log(QtMsgType type, std::string_view format, const Args&... args) const
    {
        if (category_->isEnabled(type))
            write(type, formatLogMessage(format, args...));
    }

    void write(QtMsgType type, const QString& message) const;

    const QLoggingCategory* category_;
};

} // namespace runtime
