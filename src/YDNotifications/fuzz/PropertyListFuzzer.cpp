// Feeds arbitrary bytes to the property-list reader, cut from the signed envelope as the
// push environment reader cuts a provisioning profile. Whatever it gives must nest no
// deeper than its bound, containers only of the types it promises. Anything else (a
// crash, a stack overflow, a sanitizer report) is a finding.

#include "YDNotifications/PropertyList.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void check(const QVariant& value, int depth)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
        if (depth >= YDNotifications::maximumPropertyListDepth)
            finding("a property list nests deeper than its bound");
        if (value.typeId() == QMetaType::QVariantMap) {
            for (const QVariant& member : value.toMap())
                check(member, depth + 1);
        } else {
            for (const QVariant& member : value.toList())
                check(member, depth + 1);
        }
        return;
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
    case QMetaType::QByteArray:
    case QMetaType::QDateTime:
        return;
    default:
        finding("a property list gave a value of another type");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype start = bytes.indexOf("<plist");
    const qsizetype end = bytes.indexOf("</plist>");
    if (start < 0 || end < 0 || start >= end + 8)
        return 0;
    if (const auto value = YDNotifications::parsePropertyList(bytes.mid(start, end + 8 - start)))
        check(*value, 0);
    return 0;
}
