#pragma once
// The service origin: read once at launch from the build setting "PelloraAPIURL" and
// checked to be a bare https origin. A missing or malformed value never stops the
// application: it logs and uses an origin that cannot be reached, so every service call
// fails as offline.

#include <exception>
#include <functional>
#include <optional>

#include <QString>
#include <QUrl>
#include <QVariant>

namespace PelloraCore {

struct APIConfiguration {
    enum class Failure { missing, invalid };

    class Error : public std::exception {
    public:
        explicit Error(Failure failure) : failure(failure) {}
        const char* what() const noexcept override { return failure == Failure::missing ? "missing" : "invalid"; }
        Failure failure;
    };

    static constexpr const char* apiURLKey = "PelloraAPIURL";

    // Looks up a build setting; none when it has no value.
    using Lookup = std::function<std::optional<QVariant>(const QString& key)>;

    // The validated origin, or throws Error (missing: no value or not text; invalid: not
    // a bare https origin).
    static APIConfiguration load(const Lookup& value);

    // What the composition root uses: the origin, or after logging why, the placeholder.
    static QUrl originOrPlaceholder(const Lookup& value);
    // https, under the reserved top-level domain for invalid names.
    static QUrl placeholderOrigin();

    QUrl apiURL;

    bool operator==(const APIConfiguration&) const = default;
};

} // namespace PelloraCore
