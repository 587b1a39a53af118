/*
 * Reads the service origin through a lookup and checks it in steps, from presence and type to
 * scheme, host, extras and path; a failed step throws Error. originOrPlaceholder() catches that
 * error, logs its reason and returns the placeholder instead.
 */
#include "PelloraCore/setup/APIConfiguration.h"

#include "platform/runtime/Logger.h"

namespace PelloraCore {

APIConfiguration APIConfiguration::load(const Lookup& value)
{
    const auto found = value(QString::fromLatin1(apiURLKey));
    if (!found || found->typeId() != QMetaType::QString)
        throw Error(Failure::missing);
    const QString text = found->toString().trimmed();

    const QUrl url(text, QUrl::StrictMode);
    // The scheme is compared as written: QUrl would lower-case it.
    if (!url.isValid() || !text.startsWith(QStringLiteral("https:")) || url.scheme() != u"https")
        throw Error(Failure::invalid);
    if (url.host().isEmpty())
        throw Error(Failure::invalid);
    if (!url.userName().isEmpty() || !url.password().isEmpty() || url.hasQuery() || url.hasFragment() ||
        text.contains(u'@'))
        throw Error(Failure::invalid);
    const QString path = url.path(QUrl::FullyEncoded);
    if (!path.isEmpty() && path != u"/")
        throw Error(Failure::invalid);
    return APIConfiguration{url};
}

QUrl APIConfiguration::placeholderOrigin()
{
    return QUrl(QStringLiteral("https://api.pellora.invalid"));
}

QUrl APIConfiguration::originOrPlaceholder(const Lookup& value)
{
    try {
        return load(value).apiURL;
    } catch (const Error& error) {
        static const runtime::Logger log("com.yarrowdune.vovuzu", "configuration");
        log.error("No API origin, so every call fails as offline: {}", runtime::pub(QString::fromLatin1(error.what())));
        return placeholderOrigin();
    }
}

} // namespace PelloraCore
