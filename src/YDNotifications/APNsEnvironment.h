#pragma once
// Push-notification device tokens as the service wants them: the token bytes as text
// and the push environment (sandbox or production) that issued them. The environment
// is read at run time from the application bundle's embedded provisioning profile.

#include <exception>
#include <optional>
#include <string>

#include <QByteArray>
#include <QString>

namespace YDNotifications {

enum class APNsEnvironment { sandbox, production };

QString toRaw(APNsEnvironment environment); // "sandbox", "production"
// Exactly those two texts, case-sensitive.
std::optional<APNsEnvironment> apnsEnvironmentFromRaw(const QString& raw);

struct APNsDeviceToken {
    // Each byte as two lower-case hexadecimal digits; kept as given, not checked.
    QString hex;
    APNsEnvironment environment = APNsEnvironment::production;

    friend bool operator==(const APNsDeviceToken&, const APNsDeviceToken&) = default;
};

class NotificationError : public std::exception {
public:
    enum class Code { emptyDeviceToken, invalidSigningEnvironment };

    explicit NotificationError(Code code) : code_(code) {}
    Code code() const { return code_; }
    // "APNs returned an empty device token." or "The APNs signing environment could not be read."
    QString errorDescription() const;
    const char* what() const noexcept override;

    friend bool operator==(const NotificationError& a, const NotificationError& b) { return a.code_ == b.code_; }

private:
    Code code_;
};

// The push environment of the application bundle in the folder `bundleURL`, read
// afresh from "embedded.mobileprovision" or else "Contents/embedded.provisionprofile";
// `production` when neither exists. Throws NotificationError (invalidSigningEnvironment)
// when a profile exists but its "aps-environment" entitlement cannot be read, and
// std::system_error when the profile cannot be read at all.
APNsEnvironment currentAPNsEnvironment(const QString& bundleURL);

} // namespace YDNotifications
