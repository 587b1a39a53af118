#pragma once
// How reading an edit document fails: the four kinds of keyed-reader failure with the
// path of keys that led to them, and the error that says a newer version of the program
// wrote the document.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "platform/json/Json.h"

namespace YDVideoEditModel {

// A key that can name any key of a JSON object, or a position in an array.
struct AnyCodingKey {
    QString stringValue;
    std::optional<int> intValue;

    explicit AnyCodingKey(QString key)
        : stringValue(std::move(key))
    {
    }
    explicit AnyCodingKey(int index)
        : stringValue(QString::number(index))
        , intValue(index)
    {
    }
    bool operator==(const AnyCodingKey&) const = default;
};

using CodingPath = std::vector<AnyCodingKey>;

// A document that could not be read. It is a json::DecodingError, so a caller that only
// needs to know that reading failed can catch that.
class EditDecodingError : public json::DecodingError {
public:
    enum class Kind {
        keyNotFound,   // a required key is missing (the path ends with that key)
        valueNotFound, // a required key holds null
        typeMismatch,  // a value of the wrong JSON type
        dataCorrupted, // a value of the right type that the document does not allow
    };

    EditDecodingError(Kind kind, QString description, CodingPath path = {});

    Kind kind() const { return m_kind; }
    // From the document's top level down to the failing key.
    const CodingPath& codingPath() const { return m_path; }
    const QString& description() const { return m_description; }
    // The path as text, such as clips[2].in; empty at the top level.
    QString pathText() const;

    // Readers of enclosing objects and arrays put their key in front as the error passes.
    void prependPath(std::string_view key);
    void prependPath(int index);

    const char* what() const noexcept override;

private:
    Kind m_kind;
    QString m_description;
    CodingPath m_path;
    mutable std::string m_what;
};

// What was read comes from a newer version of the program: a document version above
// ours, or (with version 1) an enumeration string that this version does not know.
// Callers tell it apart from damage: the document is fine, this program is too old.
class NewerEditProject : public std::exception {
public:
    explicit NewerEditProject(std::int64_t version)
        : version(version)
    {
    }
    const char* what() const noexcept override;
    bool operator==(const NewerEditProject& other) const { return version == other.version; }

    std::int64_t version;
};

} // namespace YDVideoEditModel
