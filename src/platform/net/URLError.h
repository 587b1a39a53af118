#pragma once
// URL-error families: the one vocabulary every network failure is mapped into, so
// callers can ask about a failure (for instance whether it was only a passing network
// problem) without knowing which transport produced it. Deliberately free of
// QtNetwork: the HTTP layer maps its replies into these errors in its own file.

#include <exception>
#include <memory>
#include <type_traits>

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QUrl>

namespace net {

// An error identified by a domain and a code. Code that needs to classify errors
// from different sources compares these two values instead of C++ types.
class DomainError : public std::exception {
public:
    // An empty description gives a generic message naming the domain and code.
    DomainError(QString domain, long code, QString description = {});

    QString domain() const { return domain_; }
    long code() const { return code_; }
    // The user-readable text; what() returns the same text in UTF-8.
    QString description() const { return description_; }
    const char* what() const noexcept override;

private:
    QString domain_;
    long code_;
    QString description_;
    // Implicitly shared, so copying the exception cannot throw.
    QByteArray what_;
};

class URLError : public DomainError {
public:
    // Other parts of the system compare domains with this exact string.
    static constexpr QStringView domainName{u"NSURLErrorDomain"};

    // The named URL-loading failures. Errors may carry codes outside this set; a
    // Code holds any raw value, so urlCode() is meaningful for those too.
    enum class Code : long {
        unknown = -1,
        cancelled = -999,
        badURL = -1000,
        timedOut = -1001,
        unsupportedURL = -1002,
        cannotFindHost = -1003,
        cannotConnectToHost = -1004,
        networkConnectionLost = -1005,
        dnsLookupFailed = -1006,
        httpTooManyRedirects = -1007,
        resourceUnavailable = -1008,
        notConnectedToInternet = -1009,
        redirectToNonExistentLocation = -1010,
        badServerResponse = -1011,
        userCancelledAuthentication = -1012,
        userAuthenticationRequired = -1013,
        zeroByteResource = -1014,
        cannotDecodeRawData = -1015,
        cannotDecodeContentData = -1016,
        cannotParseResponse = -1017,
        appTransportSecurityRequiresSecureConnection = -1022,
        fileDoesNotExist = -1100,
        fileIsDirectory = -1101,
        noPermissionsToReadFile = -1102,
        dataLengthExceedsMaximum = -1103,
        secureConnectionFailed = -1200,
        serverCertificateHasBadDate = -1201,
        serverCertificateUntrusted = -1202,
        serverCertificateHasUnknownRoot = -1203,
        serverCertificateNotYetValid = -1204,
        clientCertificateRejected = -1205,
        clientCertificateRequired = -1206,
        cannotLoadFromNetwork = -2000,
        cannotCreateFile = -3000,
        cannotOpenFile = -3001,
        cannotCloseFile = -3002,
        cannotWriteToFile = -3003,
        cannotRemoveFile = -3004,
        cannotMoveFile = -3005,
        backgroundSessionWasDisconnected = -997,
    };

    explicit URLError(Code code, QUrl failingURL = {}, QString description = {});
    // For codes reported by the transport that may not be in the named set.
    explicit URLError(long rawCode, QUrl failingURL = {}, QString description = {});

    Code urlCode() const { return static_cast<Code>(code()); }
    // The URL whose loading failed; empty when unknown.
    QUrl failingURL() const { return *failingURL_; }

private:
    // Shared because QUrl's copy constructor is not declared noexcept.
    std::shared_ptr<const QUrl> failingURL_;
};

// Exceptions are copied while they propagate (std::exception_ptr, rethrow).
static_assert(std::is_nothrow_copy_constructible_v<URLError>);

} // namespace net
