#pragma once
// The longest text the library keeps in each synced column, in UTF-16 units. Names and
// the script have the contract's limits, the same ones the local writes check; ids,
// dates and states have bounds well past any real value; any other text column gets
// `otherText`, and a nested value kept as JSON text (a caption look, an edit's options,
// a list of ids) `jsonText`. A text that is only shown (a name) and comes longer from the
// service is cut to its bound, keeping whole characters, and the row is stored; a row that
// brings any other longer value is refused as unreadable, never stored, because cutting
// it would change what it means (an id, a date, a state, the script, a nested value).
// Either is logged once.
//
//   AppSync::cutShownColumns(record, limitOf);
//   if (const auto column = AppSync::overLongColumn(record, limitOf)) ...

#include "app-sync/JSONColumn.h"
#include "platform/json/Graphemes.h"
#include "platform/sql/Record.h"

#include <QString>

#include <functional>
#include <optional>
#include <string_view>
#include <tuple>

namespace AppSync {

namespace SyncedTextLimits {
inline constexpr qsizetype projectName = 200;
inline constexpr qsizetype folderName = 200;
inline constexpr qsizetype script = 20000;
inline constexpr qsizetype tagName = 60;
inline constexpr qsizetype clipName = 255;
inline constexpr qsizetype overlayName = 200;
inline constexpr qsizetype editName = 3200;
inline constexpr qsizetype identifier = 128;
inline constexpr qsizetype date = 64;
inline constexpr qsizetype state = 64;
inline constexpr qsizetype otherText = 20000;
inline constexpr qsizetype jsonText = 1 << 20;

// The bound of a column no domain states a limit for: ids ("id" and "…Id"), dates
// ("…At"), states ("…State" and "cutFailure"), else `otherText`.
qsizetype defaultFor(std::string_view column);

// Whether a column's text is only shown, so that it may be cut to its bound: a name. The
// column is the key of the service row's fields that fills it.
bool onlyShown(std::string_view column);
} // namespace SyncedTextLimits

struct OverLongColumn {
    const char* column;
    qsizetype length;
    qsizetype limit;
};

// The first text column of `record` longer than `limit(column)` allows; JSON text columns
// are held to `jsonText` as written. Columns of other kinds are not looked at.
template <sql::Record Row>
std::optional<OverLongColumn> overLongColumn(const Row& record, const std::function<qsizetype(std::string_view)>& limit)
{
    std::optional<OverLongColumn> found;
    const auto check = [&](const char* column, qsizetype length, qsizetype maximum) {
        if (!found && length > maximum)
            found = OverLongColumn{column, length, maximum};
    };
    const auto visit = [&](const auto& mapping) {
        using Member = std::remove_cvref_t<decltype(record.*(mapping.member))>;
        const Member& value = record.*(mapping.member);
        if constexpr (std::is_same_v<Member, QString>) {
            check(mapping.name, value.size(), limit(mapping.name));
        } else if constexpr (std::is_same_v<Member, std::optional<QString>>) {
            if (value)
                check(mapping.name, value->size(), limit(mapping.name));
        } else if constexpr (storedAsJSONText<Member>) {
            check(mapping.name, sql::Coding<Member>::encode(value).textValue().size(), SyncedTextLimits::jsonText);
        } else if constexpr (requires { typename Member::value_type; requires storedAsJSONText<typename Member::value_type>; }) {
            if (value)
                check(mapping.name, sql::Coding<typename Member::value_type>::encode(*value).textValue().size(),
                      SyncedTextLimits::jsonText);
        }
    };
    std::apply([&](const auto&... mapping) { (visit(mapping), ...); }, Row::databaseColumns());
    return found;
}

// Cuts each text column of `record` that is only shown and longer than `limit(column)`
// allows, keeping whole characters; the first column cut, with the length it had.
template <sql::Record Row>
std::optional<OverLongColumn> cutShownColumns(Row& record, const std::function<qsizetype(std::string_view)>& limit)
{
    std::optional<OverLongColumn> first;
    const auto visit = [&](const auto& mapping) {
        using Member = std::remove_cvref_t<decltype(record.*(mapping.member))>;
        if constexpr (std::is_same_v<Member, QString>) {
            if (!SyncedTextLimits::onlyShown(mapping.name))
                return;
            QString& text = record.*(mapping.member);
            const qsizetype maximum = limit(mapping.name);
            if (text.size() <= maximum)
                return;
            if (!first)
                first = OverLongColumn{mapping.name, text.size(), maximum};
            text.truncate(json::graphemePrefixWithin(text, maximum));
        }
    };
    std::apply([&](const auto&... mapping) { (visit(mapping), ...); }, Row::databaseColumns());
    return first;
}

// The one line a refused row leaves in the log ("sync"): its domain and id, the column
// and its length.
void logOverLongRow(const QString& domain, const QString& id, const OverLongColumn& column);
// The one line a row whose shown text was cut leaves in the log, in the same terms.
void logCutRow(const QString& domain, const QString& id, const OverLongColumn& column);

} // namespace AppSync
