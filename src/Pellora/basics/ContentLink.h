#pragma once
// ContentLink: reads incoming links. A URL, a browsing activity or pasted text becomes
// either an edit destination ("https://<web domain>/e/<uuid>" or "vovuzu://edit/<uuid>")
// or a normalised referral code ("https://<web domain>/r/<code>"). Pure functions of
// their input and the product's web domain (lower case, no sub-domain); absence is an
// empty optional, never an error. Any thread.
//
//   ContentLink links(QStringLiteral("tovo.example"));
//   if (auto destination = links.firstDestination(activities, urls)) pendingLink->keep(*destination);
//   if (auto code = links.firstReferralCode(activities, urls)) pendingCode->offer(*code);

#include "Pellora/basics/PelloraPushDestination.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace Pellora {

// A user activity: only browsing activities carry a page URL; a window request carries
// what the new window shows in its user info.
struct UserActivity {
    static inline const QString browsingWeb = QStringLiteral("NSUserActivityTypeBrowsingWeb");
    QString type;
    std::optional<QUrl> webpageURL;
    QVariantMap userInfo;
};

class ContentLink {
public:
    explicit ContentLink(QString webDomain);

    std::optional<PelloraPushDestination> destination(const QUrl& url) const;
    std::optional<PelloraPushDestination> activityDestination(const UserActivity& activity) const;
    // Activities first, then URLs; the first one that reads wins.
    std::optional<PelloraPushDestination> firstDestination(const std::vector<UserActivity>& activities,
                                                           const std::vector<QUrl>& urls) const;

    std::optional<QString> linkReferralCode(const QUrl& url) const;
    std::optional<QString> activityReferralCode(const UserActivity& activity) const;
    std::optional<QString> firstReferralCode(const std::vector<UserActivity>& activities,
                                             const std::vector<QUrl>& urls) const;
    // The code of the referral link that typed or pasted text holds (a bare code gives none).
    std::optional<QString> referralCode(const QString& text) const;

    // Separators (white space, U+FEFF, eight dashes) dropped anywhere, upper-cased, then
    // 3 to 20 characters of A-Z and 0-9, or none.
    static std::optional<QString> normalizedReferralCode(const QString& raw);

    const QString& webDomain() const { return webDomain_; }

private:
    QString webDomain_;
};

} // namespace Pellora
