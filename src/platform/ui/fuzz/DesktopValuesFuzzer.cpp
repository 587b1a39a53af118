// Feeds a desktop portal's settings, written one a line as "<namespace> <key> <type>
// <value>", through what the follower does with each: the bus's variants taken off, the
// value read, the trait settings made. The type is D-Bus's letter of the value, after a
// "v" for each variant it is wrapped in ("vvu 1" is a number in two variants, as the old
// Read sends it).
#include "platform/ui/desktop/DesktopValues.h"

#include <QByteArray>
#include <QDBusVariant>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

QVariant valueOf(QByteArrayView type, const QString& text)
{
    if (type.isEmpty())
        return {};
    if (type.front() == 'v')
        return QVariant::fromValue(QDBusVariant(valueOf(type.sliced(1), text)));
    switch (type.front()) {
    case 'u':
        return text.toUInt();
    case 'i':
        return text.toInt();
    case 'x':
        return text.toLongLong();
    case 't':
        return text.toULongLong();
    case 'y':
        return QVariant::fromValue<uchar>(uchar(text.toUInt()));
    case 'd':
        return text.toDouble();
    case 'b':
        return text == u"true";
    case 's':
        return text;
    case 'a':
        return QStringList(text);
    default:
        return {};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    ui::DesktopValues values;
    for (const QByteArray& line : input.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() < 3)
            continue;
        const QString text = words.size() > 3 ? QString::fromUtf8(line.mid(words[0].size() + words[1].size() +
                                                                             words[2].size() + 3))
                                              : QString();
        // No value nests deeper than this on a real bus (D-Bus itself stops at 64).
        if (words[2].size() > 64)
            continue;
        const QVariant plain = ui::plainDesktopValue(valueOf(words[2], text));
        values.take(QString::fromUtf8(words[0]), QString::fromUtf8(words[1]), plain);
        ui::contentSizeCategory(text.toDouble());
    }
    const ui::SystemSettings settings = values.applied({});
    // Every setting made is one of the trait settings' own values.
    if (settings.textSize < ui::ContentSizeCategory::extraSmall ||
        settings.textSize > ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge)
        __builtin_trap();
    return 0;
}
