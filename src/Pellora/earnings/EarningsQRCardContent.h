#pragma once
// EarningsQRCardContent: the two values a QR card is made of, the creator's code and the
// first-month bonus friends get (0 or less: none), and the card's link.
//
//   const EarningsQRCardContent content{affiliate.code(), affiliate.referredFirstMonthBonusPercent()};
//   content.linkText(domain);   // "tovo.ai/r/MAYA"
//
// Values; any thread.

#include <QString>
#include <QUrl>

#include <cstdint>

namespace Pellora {

struct EarningsQRCardContent {
    QString code;
    std::int64_t bonusPercent = 0;

    // The link as shown: the domain, "/r/" and the code, without a scheme.
    QString linkText(const QString& webDomain) const { return webDomain + QStringLiteral("/r/") + code; }
    // The link as scanned, copied and shared: behind "https://".
    QString linkAddress(const QString& webDomain) const { return QStringLiteral("https://") + linkText(webDomain); }

    bool operator==(const EarningsQRCardContent&) const = default;
};

} // namespace Pellora
