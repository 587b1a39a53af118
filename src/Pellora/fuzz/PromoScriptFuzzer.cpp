// A promo script as the service sends it, filled, cut and quoted as the screens do; the
// city line and the newness of its creation time: every mark stays inside its text and
// in order, never a crash. The first line of the input is the city, the rest the script.
#include "Pellora/earnings/model/EarningsScripts.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>

namespace {

void checkMarks(const Pellora::EarningsScripts::Filled& filled)
{
    const int bytes = int(filled.text.toUtf8().size());
    int previous = 0;
    for (const auto& mark : filled.marks) {
        if (mark.start < previous || mark.end < mark.start || mark.end > bytes)
            __builtin_trap();
        previous = mark.end;
    }
    for (const auto& range : filled.markRanges())
        if (range.start < 0 || range.length < 0 || range.start + range.length > filled.text.size())
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace S = Pellora::EarningsScripts;
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = input.indexOf(u'\n');
    const QString typed = split < 0 ? QString() : input.left(split);
    const QString script = split < 0 ? input : input.mid(split + 1);
    const auto city = S::cleanCity(typed);
    const auto filled = S::fill(script, city, QStringLiteral("SAM"), 20);
    checkMarks(filled);
    for (const int sentences : {1, 2})
        checkMarks(S::opening(filled, sentences).quoted());
    checkMarks(S::cityLine(script, city, QStringLiteral("SAM"), 0).quoted());
    (void)S::isNew(script.left(64), QDateTime::currentDateTimeUtc());
    return 0;
}
