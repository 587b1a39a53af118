/*
 * Reads a media type into its type, subtype and parameters, writes it back as text, and decides
 * whether a received type satisfies an offered one. The comparison is exact for type, subtype and
 * parameter names, so it relies on the lower-casing done while parsing; only parameter values are
 * compared without regard to case.
 */
#include "platform/apiclient/MediaType.h"

#include <QList>

namespace apiclient {

namespace {

// RFC 9110 token characters.
bool isToken(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                        QStringView(u"!#$%&'*+-.^_`|~").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

std::optional<MediaType> MediaType::parse(QStringView text)
{
    const auto parts = text.split(u';');
    // Splitting yields at least one part even for empty text, so front() is valid; empty text then
    // fails for want of a slash.
    const auto essence = parts.front().trimmed();
    const auto slash = essence.indexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    MediaType type;
    const auto main = essence.left(slash).trimmed();
    const auto sub = essence.mid(slash + 1).trimmed();
    if (!isToken(main) || !isToken(sub))
        return std::nullopt;
    type.type = main.toString().toLower();
    type.subtype = sub.toString().toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const auto parameter = parts[i].trimmed();
        if (parameter.isEmpty())
            continue;
        const auto equals = parameter.indexOf(u'=');
        // A parameter needs something before its equals sign: "charset" (index -1) and "=utf-8"
        // (index 0) both refuse the whole media type, while the empty piece after a trailing
        // semicolon was skipped above.
        if (equals <= 0)
            return std::nullopt;
        auto value = parameter.mid(equals + 1).trimmed();
        // The size check keeps a lone double quote, which both starts and ends the value, from
        // being cut as a pair.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        type.parameters.emplace_back(parameter.left(equals).trimmed().toString().toLower(), value.toString());
    }
    return type;
}

QString MediaType::text() const
{
    QString result = type + u'/' + subtype;
    for (const auto& [name, value] : parameters)
        result += QStringLiteral("; ") + name + u'=' + value;
    return result;
}

bool MediaType::matches(const MediaType& offered) const
{
    const auto agrees = [](const QString& a, const QString& b) { return a == u"*" || b == u"*" || a == b; };
    if (!agrees(type, offered.type) || !agrees(subtype, offered.subtype))
        return false;
    for (const auto& [name, value] : offered.parameters) {
        bool found = false;
        for (const auto& [receivedName, receivedValue] : parameters)
            if (receivedName == name && receivedValue.compare(value, Qt::CaseInsensitive) == 0)
                found = true;
        if (!found)
            return false;
    }
    return true;
}

} // namespace apiclient
