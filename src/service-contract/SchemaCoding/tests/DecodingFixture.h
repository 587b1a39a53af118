#pragma once
// A schema of every kind of field, and row texts of each read or refused, for the tests
// of every reader that must read what reading its Json gives (a tree, a document): the
// same value, or the same error of the same kind.

#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <exception>
#include <optional>
#include <string>
#include <typeinfo>
#include <variant>
#include <vector>

namespace decodingfixture {

namespace S = SchemaCoding;
using S::Json;

enum class Mood { calm, loud, quiet };
constexpr auto schemaEnumeration(Mood)
{
    return S::enumeration("Mood", "calm", "loud", "quiet");
}

// Text read upper-cased; absent or null reads as "NONE".
struct UpperText {
    static QString decode(const Json& value) { return S::decode<QString>(value).toUpper(); }
    static Json encode(const QString& value) { return S::encode(value); }
    static void encodeTo(json::TextWriter& writer, const QString& value) { S::detail::writeText(writer, value); }
    static QString absent() { return QStringLiteral("NONE"); }
};

struct Inner : S::Value<Inner> {
    QString name;
    std::int64_t size = 0;

    static constexpr auto coding()
    {
        return S::closedObject(S::field("name", &Inner::name), S::field("size", &Inner::size));
    }
};

struct Red : S::Value<Red> {
    S::Constant<"red"> kind;
    std::int64_t shade = 0;

    static constexpr auto coding() { return S::openObject(S::field("kind", &Red::kind), S::field("shade", &Red::shade)); }
};

struct Blue : S::Value<Blue> {
    S::Constant<"blue"> kind;
    QString name;

    static constexpr auto coding() { return S::openObject(S::field("kind", &Blue::kind), S::field("name", &Blue::name)); }
};

struct Color : S::Value<Color> {
    std::variant<Red, Blue> value;

    static constexpr auto coding() { return S::oneOf(&Color::value, "kind", "red", "blue"); }
};

struct Row : S::Value<Row> {
    S::Constant<"row"> marker;
    QString name;
    std::optional<QString> projectId;
    std::int64_t size = 0;
    std::optional<std::int32_t> count;
    double seconds = 0;
    std::optional<double> rate;
    std::optional<float> ratio;
    bool ready = false;
    std::vector<QString> ids;
    std::optional<std::vector<std::int64_t>> parts;
    Mood mood = Mood::calm;
    Inner inner;
    std::optional<Inner> next;
    std::optional<S::AnyValue> extra;
    std::optional<S::Map<QString>> labels;
    std::optional<Color> color;
    QString code;
    std::optional<QString> cafe;

    static constexpr auto coding()
    {
        using T = Row;
        return S::openObject(
            S::field("marker", &T::marker), S::field("name", &T::name), S::field("projectId", &T::projectId),
            S::field("size", &T::size), S::field("count", &T::count), S::field("seconds", &T::seconds),
            S::field("rate", &T::rate), S::field("ratio", &T::ratio), S::field("ready", &T::ready),
            S::field("ids", &T::ids), S::field("parts", &T::parts), S::field("mood", &T::mood),
            S::field("inner", &T::inner), S::field("next", &T::next), S::field("extra", &T::extra),
            S::field("labels", &T::labels), S::field("color", &T::color),
            S::codedField<UpperText>("code", &T::code), S::field("caf\xc3\xa9", &T::cafe));
    }
};

// A closed top level, as the change fields are.
struct Closed : S::Value<Closed> {
    QString name;
    std::optional<bool> flag;

    static constexpr auto coding()
    {
        return S::closedObject(S::field("name", &Closed::name), S::field("flag", &Closed::flag));
    }
};

inline std::string kindOf(const std::exception& error)
{
    if (dynamic_cast<const S::ValueNotFoundError*>(&error))
        return "not found";
    if (dynamic_cast<const S::DataCorruptedError*>(&error))
        return "corrupted";
    if (dynamic_cast<const json::DecodingError*>(&error))
        return "decoding";
    if (dynamic_cast<const json::EncodingError*>(&error))
        return "encoding";
    return typeid(error).name();
}

template <typename T>
struct Reading {
    std::optional<T> value;
    std::string error; // kind and message
};

template <typename T, typename Read>
Reading<T> attempt(Read&& read)
{
    Reading<T> reading;
    try {
        reading.value = read();
    } catch (const std::exception& error) {
        reading.error = kindOf(error) + ": " + error.what();
    }
    return reading;
}

inline constexpr const char* base = R"("marker":"row","name":"Take 1","size":5,"seconds":1.5,"ready":true,"ids":["a","B"],)"
                                    R"("mood":"calm","inner":{"name":"x","size":1})";

inline std::string rowText(const std::string& more)
{
    return "{" + std::string(base) + (more.empty() ? "" : "," + more) + "}";
}

// Row texts of every kind of field, read or refused, as a reader of text would meet them.
struct TextCase {
    const char* name;
    std::string text;
    bool reads;
};

inline std::vector<TextCase> rowTextCases()
{
    return {
        {"the required fields", rowText(""), true},
        {"every optional field",
         rowText(R"("projectId":"P1","count":7,"rate":2,"ratio":0.5,"parts":[1,2],"next":{"name":"n","size":2},)"
                 R"("extra":{"a":[1,2.5,null,"x"]},"labels":{"a":"x","b":"y"},"color":{"kind":"blue","name":"b"},)"
                 R"("code":"abc","café":"latte")"),
         true},
        {"optional fields null", rowText(R"("projectId":null,"count":null,"next":null,"extra":null,"code":null)"), true},
        {"unknown keys ignored", rowText(R"("later":{"deep":[1,{"x":2}]},"other":1e300)"), true},
        {"a whole floating number as an integer", rowText(R"("count":7.0,"parts":[2.0])"), true},
        {"an integer as a double", rowText(R"("rate":3)"), true},
        {"a key spelled decomposed", rowText(R"("cafe\u0301":"au lait")"), true},
        {"byte order mark and noncharacters in text", rowText(R"("projectId":"\ufeffp\uffff\ufffe")"), true},
        {"a one-of member", rowText(R"("color":{"kind":"red","shade":3})"), true},
        {"a fractional integer", rowText(R"("count":1.5)"), false},
        {"an integer beyond its type", rowText(R"("count":3000000000)"), false},
        {"an integer beyond 64 bits", rowText(R"("parts":[1,18446744073709551615])"), false},
        {"a float beyond its type", rowText(R"("ratio":1e300)"), false},
        {"text where a number stands", rowText(R"("rate":"2")"), false},
        {"a number where text stands", rowText(R"("projectId":12.5)"), false},
        {"an object where text stands", rowText(R"("projectId":{"a":1})"), false},
        {"a bad array element", rowText(R"("parts":[1,"two"])"), false},
        {"an array that is not one", rowText(R"("parts":{"0":1})"), false},
        {"an unknown enumeration word", rowText(R"("mood":"angry")"), false},
        {"an enumeration word in another case", rowText(R"("mood":"Calm")"), false},
        {"a boolean as a number", rowText(R"("ready":1)"), false},
        {"an unknown key in a closed object", rowText(R"("next":{"name":"n","size":2,"z":1,"y":2})"), false},
        {"a missing key in a nested object", rowText(R"("next":{"size":2})"), false},
        {"a nested object that is not one", rowText(R"("next":[1])"), false},
        {"an unknown one-of word", rowText(R"("color":{"kind":"green"})"), false},
        {"a bad map value", rowText(R"("labels":{"a":"x","b":2})"), false},
        {"a custom-coded field of the wrong kind", rowText(R"("code":5)"), false},
        {"the marker of another record", R"({"marker":"other","name":"n","size":1,"seconds":1,"ready":true,"ids":[],"mood":"calm","inner":{"name":"x","size":1}})", false},
        {"a required key missing", R"({"marker":"row","size":1,"seconds":1,"ready":true,"ids":[],"mood":"calm","inner":{"name":"x","size":1}})", false},
        {"an array", "[1,2]", false},
        {"text", R"("row")", false},
        {"null", "null", false},
    };
}

} // namespace decodingfixture
