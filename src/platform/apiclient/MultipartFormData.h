#pragma once
// multipart/form-data request bodies (RFC 7578), for every upload that sends parts:
// sampled frames today, overlay and reference files next.
//
// Each part is written as
//
//   --<boundary>CRLF
//   <its header fields, in the order given>CRLF ...
//   Content-Disposition: form-data; filename="<filename>"; name="<name>"CRLF
//   CRLF
//   <its bytes>
//
// parts are separated by CRLF, and the body ends with CRLF "--<boundary>--" CRLF. The
// filename parameter comes only when the part has one, and always before the name; the
// values are written between double quotes without escaping, so a name, filename or
// header value that holds CR, LF (or, in a quoted parameter, a double quote) is refused
// before anything is sent (InvalidFieldValueError).
//
// The body is written piece by piece while it is sent: a part whose bytes arrive in
// pieces is passed on without being held whole, so the body's length is never known in
// advance and the request carries no "Content-Length" of its own.
//
//   auto form = MultipartFormData::write(parts, &Configuration::randomBoundary);
//   request.headerFields.set("Content-Type", form.contentType());
//   body = form.body;
//
// Writing is a pure function; the body it returns is read once, on any one task.

#include "platform/apiclient/HTTPTypes.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QByteArray>
#include <QString>

namespace apiclient {

struct MultipartPart {
    QString name;
    std::optional<QString> filename;
    // Written in this order, before "Content-Disposition", which always comes last.
    std::vector<HTTPFields::Field> headerFields;
    HTTPBody body;
};

// Which part names an operation expects, and how often.
struct MultipartNameRule {
    enum class Occurrence { exactlyOnce, atLeastOnce, atMostOnce, anyNumber };
    QString name;
    Occurrence occurrence = Occurrence::anyNumber;
};

struct MultipartRules {
    std::vector<MultipartNameRule> names;
    // Whether a part may carry a name that `names` does not list.
    bool allowsOtherNames = true;
};

// Parts that break the operation's rules, a boundary that is not a valid one, or a
// boundary found inside a part's bytes. Nothing of such a body is sent.
class MultipartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MultipartFormData {
public:
    // Checks the parts against the rules and the field rules above, picks a boundary
    // that occurs in no part known in full (asking `makeBoundary` again, a few times,
    // when one does) and returns the body. A boundary found later inside a part that
    // arrives in pieces fails the body while it is read.
    static MultipartFormData write(std::vector<MultipartPart> parts, const std::function<QByteArray()>& makeBoundary,
                                   const MultipartRules& rules = {});

    // "multipart/form-data; boundary=<boundary>"
    QString contentType() const;

    QByteArray boundary;
    HTTPBody body;
};

} // namespace apiclient
