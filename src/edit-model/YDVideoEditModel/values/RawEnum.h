#pragma once
// Enumerations whose cases travel as fixed strings. Each one specialises RawValues with
// its strings in case order; the functions below convert both ways and list the cases.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include <QLatin1String>
#include <QString>
#include <QStringView>

namespace YDVideoEditModel {

template <typename E>
struct RawValues;

template <typename E>
constexpr std::size_t caseCount = RawValues<E>::values.size();

template <typename E>
constexpr std::string_view rawValue(E value)
{
    return RawValues<E>::values[static_cast<std::size_t>(value)];
}

template <typename E>
QString toRaw(E value)
{
    const std::string_view raw = rawValue(value);
    return QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size()));
}

// None for a string that is no raw value (letter case counts).
template <typename E>
constexpr std::optional<E> fromRaw(std::string_view raw)
{
    const auto& values = RawValues<E>::values;
    for (std::size_t index = 0; index < values.size(); ++index)
        if (values[index] == raw)
            return static_cast<E>(index);
    return std::nullopt;
}

template <typename E>
std::optional<E> fromRaw(QStringView raw)
{
    const auto& values = RawValues<E>::values;
    for (std::size_t index = 0; index < values.size(); ++index)
        if (raw == QLatin1String(values[index].data(), static_cast<qsizetype>(values[index].size())))
            return static_cast<E>(index);
    return std::nullopt;
}

template <typename E>
constexpr std::array<E, caseCount<E>> allCases()
{
    std::array<E, caseCount<E>> cases{};
    for (std::size_t index = 0; index < cases.size(); ++index)
        cases[index] = static_cast<E>(index);
    return cases;
}

} // namespace YDVideoEditModel
