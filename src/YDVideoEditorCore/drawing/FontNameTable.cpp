#include "YDVideoEditorCore/drawing/FontNameTable.h"

#include <cstdint>

namespace YDVideoEditorCore {

namespace {

constexpr int kMaximumRecords = 4096;
constexpr int kMaximumNameLength = 127;
constexpr int kPostScriptNameID = 6;

std::optional<int> read16(const QByteArray& data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size())
        return std::nullopt;
    return (std::uint8_t(data[at]) << 8) | std::uint8_t(data[at + 1]);
}

bool printable(char32_t c)
{
    return c >= 0x21 && c <= 0x7E;
}

std::optional<QString> decode(const QByteArray& data, qsizetype offset, int length, bool utf16)
{
    if (offset < 0 || length <= 0 || offset + length > data.size())
        return std::nullopt;
    QString name;
    if (utf16) {
        if (length % 2 != 0 || length / 2 > kMaximumNameLength)
            return std::nullopt;
        for (int i = 0; i < length; i += 2) {
            const char32_t c = char32_t((std::uint8_t(data[offset + i]) << 8) | std::uint8_t(data[offset + i + 1]));
            if (!printable(c))
                return std::nullopt;
            name.append(QChar(char16_t(c)));
        }
    } else {
        if (length > kMaximumNameLength)
            return std::nullopt;
        for (int i = 0; i < length; ++i) {
            const char32_t c = std::uint8_t(data[offset + i]);
            if (!printable(c))
                return std::nullopt;
            name.append(QChar(char16_t(c)));
        }
    }
    return name;
}

} // namespace

std::optional<QString> postScriptNameFromNameTable(const QByteArray& table)
{
    const auto count = read16(table, 2);
    const auto storage = read16(table, 4);
    if (!count || !storage || *count > kMaximumRecords)
        return std::nullopt;
    std::optional<QString> mac;
    for (int i = 0; i < *count; ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        const auto platform = read16(table, record);
        const auto encoding = read16(table, record + 2);
        const auto nameID = read16(table, record + 6);
        const auto length = read16(table, record + 8);
        const auto offset = read16(table, record + 10);
        if (!platform || !encoding || !nameID || !length || !offset)
            return std::nullopt;
        if (*nameID != kPostScriptNameID)
            continue;
        const qsizetype at = qsizetype(*storage) + *offset;
        if (*platform == 3 && (*encoding == 1 || *encoding == 0)) {
            if (auto name = decode(table, at, *length, true))
                return name;
        } else if (*platform == 0) {
            if (auto name = decode(table, at, *length, true))
                return name;
        } else if (*platform == 1 && *encoding == 0 && !mac) {
            mac = decode(table, at, *length, false);
        }
    }
    return mac;
}

} // namespace YDVideoEditorCore
