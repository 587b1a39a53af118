/*
 * Turns URLs, browsing activities and pasted text into an edit destination or a referral code. The
 * activity, first-match and pasted-text methods all end in one of two readers, destination() or
 * linkReferralCode(), which check scheme and host and then the path's components. The path must
 * start with "e" for one and "r" for the other, so no web link answers both. Whatever does not fit
 * exactly gives an empty optional.
 */
#include "Pellora/basics/ContentLink.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUuid>

namespace Pellora {

namespace {

const QString kAppScheme = QStringLiteral("vovuzu");
const QString kAppHost = QStringLiteral("edit");

// The path's components; empty ones (from "/" separators and a trailing slash) do not count.
QStringList pathComponents(const QUrl& url)
{
    // Decoding comes before the split, so a component reaches its check without percent signs:
    // "/r/ab%2D12" gives "r" and "ab-12".
    return url.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Only the 8-4-4-4-12 text form, in either case; no braces, no other forms.
std::optional<QString> canonicalUUID(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    // The pattern has to run first, because QUuid also parses text in braces.
    const QUuid uuid = QUuid::fromString(text);
    // A null result usually means a failed parse, but the all-zero UUID is null too. Comparing
    // with its text form keeps that one valid.
    if (uuid.isNull() && text != QUuid().toString(QUuid::WithoutBraces))
        return std::nullopt;
    return uuid.toString(QUuid::WithoutBraces).toLower();
}

// QChar holds 16 bits, so the range test must come before the cast: U+10020 would be cut to U+0020
// and pass for a space.
bool isTrimmed(char32_t scalar)
{
    return scalar == 0xFEFF || (scalar <= 0xFFFF && QChar(char16_t(scalar)).isSpace());
}

// The dashes are listed here and not in isTrimmed(), since linkTrimmed() must leave them at the
// ends of a link.
bool isSkippedInCode(char32_t scalar)
{
    switch (scalar) {
    case 0x002D:
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212:
        return true;
    default:
        return isTrimmed(scalar);
    }
}

QString linkTrimmed(const QString& text)
{
    const auto scalars = text.toUcs4();
    qsizetype first = 0;
    qsizetype last = scalars.size();
    // With nothing but white space, first reaches last and the second loop does not run, so the
    // result is an empty string.
    while (first < last && isTrimmed(scalars[first]))
        ++first;
    while (last > first && isTrimmed(scalars[last - 1]))
        --last;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(scalars.constData()) + first, last - first);
}

} // namespace

// Kept in lower case because each host is lowered before it is compared. An empty domain turns web
// links off, while app links still work.
ContentLink::ContentLink(QString webDomain) : webDomain_(std::move(webDomain).toLower()) {}

std::optional<PelloraPushDestination> ContentLink::destination(const QUrl& url) const
{
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty())
        return std::nullopt;
    const QStringList components = pathComponents(url);
    std::optional<QString> editId;
    if (scheme == QLatin1String("https")) {
        // The whole host must be equal, so a sub-domain does not match. FullyEncoded gives an
        // international name in its ASCII form, the form webDomain_ has to be in as well.
        if (webDomain_.isEmpty() || url.host(QUrl::FullyEncoded).toLower() != webDomain_)
            return std::nullopt;
        if (components.size() != 2 || components[0] != QLatin1String("e"))
            return std::nullopt;
        editId = canonicalUUID(components[1]);
    } else if (scheme == kAppScheme) {
        if (url.host(QUrl::FullyEncoded).toLower() != kAppHost)
            return std::nullopt;
        // port() is -1 only when the URL names no port, so an app link with any port is refused.
        if (!url.userName().isEmpty() || !url.password().isEmpty() || url.port() != -1)
            return std::nullopt;
        if (components.size() != 1)
            return std::nullopt;
        editId = canonicalUUID(components[0]);
    }
    // Any other scheme also ends here, with editId never set.
    if (!editId)
        return std::nullopt;
    return PelloraPushDestination::edit(*editId);
}

std::optional<PelloraPushDestination> ContentLink::activityDestination(const UserActivity& activity) const
{
    if (activity.type != UserActivity::browsingWeb || !activity.webpageURL)
        return std::nullopt;
    return destination(*activity.webpageURL);
}

std::optional<PelloraPushDestination> ContentLink::firstDestination(const std::vector<UserActivity>& activities,
                                                                    const std::vector<QUrl>& urls) const
{
    // An activity that gives no destination does not stop the search; a referral link, for one, is
    // passed over.
    for (const auto& activity : activities)
        if (auto found = activityDestination(activity))
            return found;
    for (const auto& url : urls)
        if (auto found = destination(url))
            return found;
    return std::nullopt;
}

std::optional<QString> ContentLink::linkReferralCode(const QUrl& url) const
{
    if (url.scheme().toLower() != QLatin1String("https") || webDomain_.isEmpty()
        || url.host(QUrl::FullyEncoded).toLower() != webDomain_)
        return std::nullopt;
    const QStringList components = pathComponents(url);
    if (components.size() != 2 || components[0] != QLatin1String("r"))
        return std::nullopt;
    return normalizedReferralCode(components[1]);
}

std::optional<QString> ContentLink::activityReferralCode(const UserActivity& activity) const
{
    if (activity.type != UserActivity::browsingWeb || !activity.webpageURL)
        return std::nullopt;
    return linkReferralCode(*activity.webpageURL);
}

std::optional<QString> ContentLink::firstReferralCode(const std::vector<UserActivity>& activities,
                                                      const std::vector<QUrl>& urls) const
{
    for (const auto& activity : activities)
        if (auto found = activityReferralCode(activity))
            return found;
    for (const auto& url : urls)
        if (auto found = linkReferralCode(url))
            return found;
    return std::nullopt;
}

std::optional<QString> ContentLink::referralCode(const QString& text) const
{
    QString link = linkTrimmed(text);
    if (!webDomain_.isEmpty() && link.toLower().startsWith(webDomain_ + QLatin1Char('/')))
        link.prepend(QStringLiteral("https://"));
    // A bare code such as "ABC123" parses as a relative path without a scheme, so it gives none.
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return linkReferralCode(url);
}

std::optional<QString> ContentLink::normalizedReferralCode(const QString& raw)
{
    QList<char32_t> kept;
    for (char32_t scalar : raw.toUcs4())
        if (!isSkippedInCode(scalar))
            kept.push_back(scalar);
    // Upper-casing precedes the range check, so small letters pass: "ab-12 c" becomes "AB12C". The
    // length is also taken after the separators are dropped, so "a-b" is too short.
    const QString code = QString::fromUcs4(kept.constData(), kept.size()).toUpper();
    for (QChar character : code) {
        const char16_t unit = character.unicode();
        if (!((unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9')))
            return std::nullopt;
    }
    // Every character is ASCII by now, so the length counts what a person sees.
    if (code.size() < 3 || code.size() > 20)
        return std::nullopt;
    return code;
}

} // namespace Pellora
