#pragma once
// Writing values taken from an operation's input into a request: header field values
// and form-style query items, percent-escaped, and the check that keeps a value from
// outside the program from adding lines of its own to a request.
//
//   request.headerFields.append("X-Upload-Token", escapedFieldValue(token));  // "a%2Bb"
//   request.path = appendingQueryItem("/v1/footage/file", "t", token);          // "...?t=a%2Bb"
//
// Pure functions; any thread.

#include <stdexcept>

#include <QString>
#include <QStringView>

namespace apiclient {

// A header field value or multipart parameter that would break the request's framing
// (a line break, a NUL, or a double quote inside a quoted parameter). Thrown before
// anything is sent.
class InvalidFieldValueError : public std::runtime_error {
public:
    InvalidFieldValueError(const QString& field, const char* reason);
};

// Letters and digits of ASCII and "-", ".", "_", "~" stay; every other character is
// written as its UTF-8 bytes, each "%" and two upper-case hexadecimal digits.
QString percentEscaped(QStringView value);

// The value as it goes into a header field taken from an input: refused when it holds
// CR, LF, NUL or any other control character (InvalidFieldValueError naming `field`),
// else percent-escaped.
QString escapedFieldValue(const QString& field, QStringView value);

// Throws InvalidFieldValueError when the value holds CR, LF or NUL: a header value
// written unescaped must stay on its one line.
void checkFieldValue(const QString& field, QStringView value);

// Whether `name` is a header field name: one or more token characters of RFC 9110.
bool isFieldName(QStringView name);

// `path` with the form-style item "name=value" after "?" (after "&" when the path
// already holds a query); the value percent-escaped, the name written as it is.
QString appendingQueryItem(QString path, QStringView name, QStringView value);

} // namespace apiclient
