#pragma once
// The transcript words of a source, with the user's caption choices for single words.

#include <optional>

#include <QString>

#include "edit-model/YDVideoEditModel/Coding.h"
#include "edit-model/YDVideoEditModel/JSONValue.h"
#include "edit-model/YDVideoEditModel/values/RawEnum.h"

namespace YDVideoEditModel {

// `key`: a key word of the caption; `super`: a word the caption layout gives a line of
// its own.
enum class WordEmphasis { key, super };
template <>
struct RawValues<WordEmphasis> {
    static constexpr std::array<std::string_view, 2> values{"key", "super"};
};

// Who chose the word's emphasis.
enum class WordMarker { ai, person };
template <>
struct RawValues<WordMarker> {
    static constexpr std::array<std::string_view, 2> values{"ai", "person"};
};

// The word's say in where caption lines break. `automatic` is the case "auto" (a C++
// keyword): the layout's own rules decide. `force` starts a line at the word; `never`
// keeps the layout's rules from breaking before it.
enum class WordLineBreak { automatic, force, never };
template <>
struct RawValues<WordLineBreak> {
    static constexpr std::array<std::string_view, 3> values{"auto", "force", "never"};
};

// A caption position of a word's own, as fractions of the frame (centre).
struct CaptionPlace {
    double x = 0.5;
    double y = 0.72;
    UnknownFields unknownFields;

    CaptionPlace() = default;
    CaptionPlace(double x, double y)
        : x(x)
        , y(y)
    {
    }

    // x and y clamped to 0 ... 1; kept keys unchanged.
    CaptionPlace normalized() const;

    static CaptionPlace fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const CaptionPlace&) const = default;
};

struct EditWord {
    QString text;
    double start = 0; // source seconds
    double end = 0;
    std::optional<WordEmphasis> emphasis;
    std::optional<QString> color; // "#RRGGBB"
    std::optional<QString> emoji; // one grapheme
    bool hidden = false;
    WordLineBreak lineBreak = WordLineBreak::automatic;
    std::optional<CaptionPlace> place;
    std::optional<WordMarker> markedBy;
    UnknownFields unknownFields;

    EditWord() = default;
    EditWord(QString text, double start, double end)
        : text(std::move(text))
        , start(start)
        , end(end)
    {
    }
    EditWord(QString text, double start, double end, std::optional<WordEmphasis> emphasis,
             std::optional<QString> color, std::optional<QString> emoji, bool hidden, WordLineBreak lineBreak,
             std::optional<CaptionPlace> place, std::optional<WordMarker> markedBy);

    static EditWord fromJson(const Json& value);
    // Leaves out what it cannot write faithfully: a colour that does not parse, an
    // emoji that is not exactly one grapheme.
    Json toJson() const;
    // The same text as toJson() written out, written straight to `writer`.
    void write(json::TextWriter& writer) const;

    bool operator==(const EditWord&) const = default;
};

} // namespace YDVideoEditModel
