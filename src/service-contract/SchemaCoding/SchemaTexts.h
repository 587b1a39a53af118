#pragma once
// Every text a schema value holds, with the place it sits at, and every list with the
// number of its items: the walks that a reader of outside answers goes over to hold each
// text to a limit (PelloraCore/answers/AnswerTexts.h) and each list to a bound
// (RUZadedaDUR/pipeline/AnswerListLimits.h). They follow the same `coding()` as reading and
// writing, so a field added to a schema is walked without anyone listing it.
//
//   SchemaCoding::forEachText(set, [](const SchemaCoding::TextPlace& place, QStringView text) {
//       if (place.path == "scripts.parts.say" && text.size() > 240) ... refuse the set ...
//   });
//   SchemaCoding::forEachList(set, [](const SchemaCoding::ListPlace& list) {
//       if (list.path == "scripts.parts" && list.count > 200) ... refuse the set ...
//   });
//
// A place's path is the JSON keys from the top of the value joined by ".": an item of a
// list adds nothing, and a member of a map or of a free JSON value (AnyValue) adds "*"
// whatever its key, so a path never holds outside text. Each such member's key is a text
// too: it is visited first, at the member's place, with `isKey` set. Alternatives of a
// one-of, members of an any-of and parts of an all-of sit at their object's place.
// Numbers, booleans, enumerations and members with a coding of their own that are not
// QString (a UUID, a date) hold no text. A self-coded member (the sync engine's trees)
// does not compile here: walk its JSON instead.
//
// A list is an array (a std::vector, or an array in a free JSON value) or a map (a Map,
// or an object in a free JSON value), at the place of the value that holds it; its items
// are visited after it, so a walk that refuses a long list has not walked its items.
// A list visit may answer how many of the items to keep: walking a value that may change,
// a typed array (a std::vector outside any map) is cut to its first that many before its
// items are walked; maps, free JSON and the lists inside them are always kept whole.
//
// Visits in coding order, on the calling thread; `visit` may throw to stop the walk.

#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace SchemaCoding {

struct TextPlace {
    std::string_view path;
    bool isKey = false;
};

struct ListPlace {
    std::string_view path;
    std::size_t count = 0;
    // A map's or a free JSON object's members, rather than an array's items.
    bool isMembers = false;
};

namespace detail {

struct NoVisit {
    template <typename... A>
    void operator()(const A&...) const
    {
    }
};

template <typename Texts, typename Lists>
class ContentWalk {
public:
    ContentWalk(Texts& texts, Lists& lists)
        : texts_(texts)
        , lists_(lists)
    {
    }

    // `V` is const for a walk that only looks.
    template <typename V>
    void value(V& value)
    {
        using T = std::remove_const_t<V>;
        if constexpr (std::is_same_v<T, QString>) {
            texts_(TextPlace{path_, false}, QStringView(value));
        } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || IsConstant<T>::value) {
            // no text
        } else if constexpr (IsOptional<T>::value) {
            if (value)
                this->value(*value);
        } else if constexpr (IsVector<T>::value) {
            const std::size_t keep = list(ListPlace{path_, value.size()});
            if constexpr (!std::is_const_v<V>) {
                if (keep < value.size())
                    value.erase(value.begin() + static_cast<std::ptrdiff_t>(keep), value.end());
            }
            for (auto& item : value)
                this->value(item);
        } else if constexpr (IsMap<T>::value) {
            list(ListPlace{path_, static_cast<std::size_t>(value.size()), true});
            for (const auto& [key, member] : value) {
                const auto at = enter("*");
                texts_(TextPlace{path_, true}, QStringView(key));
                this->value(member);
                leave(at);
            }
        } else if constexpr (std::is_same_v<T, AnyValue>) {
            tree(value);
        } else if constexpr (SelfCoded<T>) {
            static_assert(dependentFalse<T>, "walk a self-coded value's JSON instead");
        } else if constexpr (Schema<T>) {
            shape(value, T::coding());
        }
        // Anything else is a member with a coding of its own that is not text.
    }

private:
    // The list visited; how many of its items to keep (all, unless the visit says).
    std::size_t list(const ListPlace& place)
    {
        if constexpr (std::is_convertible_v<std::invoke_result_t<Lists&, const ListPlace&>, std::size_t>) {
            return std::min<std::size_t>(lists_(place), place.count);
        } else {
            lists_(place);
            return place.count;
        }
    }

    void tree(const json::Value& node)
    {
        switch (node.kind()) {
        case json::Value::Kind::string:
            texts_(TextPlace{path_, false}, QStringView(node.stringValue()));
            break;
        case json::Value::Kind::array:
            lists_(ListPlace{path_, node.arrayValue().size()});
            for (const auto& item : node.arrayValue())
                tree(item);
            break;
        case json::Value::Kind::object:
            lists_(ListPlace{path_, node.objectValue().size(), true});
            for (const auto& [key, member] : node.objectValue()) {
                const auto at = enter("*");
                texts_(TextPlace{path_, true}, QStringView(key));
                tree(member);
                leave(at);
            }
            break;
        default:
            break;
        }
    }

    template <typename V, typename... F>
    void shape(V& value, const ObjectShape<F...>& shape)
    {
        applyList([&](const auto&... field) { (fieldValue(value, field), ...); }, shape.fields);
    }

    template <typename V, typename Field>
    void fieldValue(V& value, const Field& field)
    {
        const auto at = enter(field.key);
        this->value(value.*field.member);
        leave(at);
    }

    template <typename V, typename T, typename... M>
    void shape(V& value, const OneOfShape<T, M...>& shape)
    {
        std::visit([&](auto& member) { this->value(member); }, value.*shape.member);
    }

    template <typename V, typename T, typename... M>
    void shape(V& value, const AnyOfShape<T, M...>& shape)
    {
        applyList([&](const auto&... slot) { (this->value(value.*slot), ...); }, shape.slots);
    }

    template <typename V, typename T, typename... M>
    void shape(V& value, const AllOfShape<T, M...>& shape)
    {
        applyList([&](const auto&... part) { (this->value(value.*part), ...); }, shape.parts);
    }

    // Appends one key to the path; the length before it, for leave().
    std::size_t enter(std::string_view key)
    {
        const std::size_t before = path_.size();
        if (before > 0)
            path_ += '.';
        path_ += key;
        return before;
    }

    void leave(std::size_t before) { path_.resize(before); }

    Texts& texts_;
    Lists& lists_;
    std::string path_;
};

} // namespace detail

template <typename T, typename Visit>
void forEachText(const T& value, Visit&& visit)
{
    detail::NoVisit lists;
    detail::ContentWalk<std::remove_reference_t<Visit>, detail::NoVisit> walk(visit, lists);
    walk.value(value);
}

// On a value that may change, a visit answering a number cuts a typed array to it.
template <typename T, typename Visit>
void forEachList(T& value, Visit&& visit)
{
    detail::NoVisit texts;
    detail::ContentWalk<detail::NoVisit, std::remove_reference_t<Visit>> walk(texts, visit);
    walk.value(value);
}

} // namespace SchemaCoding
