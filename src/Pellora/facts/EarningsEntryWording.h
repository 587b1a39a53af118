#pragma once
// The earnings area's words that screens of other families show: the title of the way
// into earnings (the settings list's row) and money as the area writes it (the unpaid
// earnings account deletion warns of), with the product's name they use. The rest of the
// area's words are earnings/EarningsWording.h, which includes these; both are looked up
// in Qt's translations under the context "EarningsWording".
//
//   row.title = EarningsWording::earnWithTitle();               // "Earn with Tovo AI"
//   EarningsWording::money(1250, QLocale("en_US"));             // "$12.50"
//
// Constants may be read from any thread; the functions are pure and reentrant.

#include <QLocale>
#include <QString>

#include <cstdint>

namespace Pellora::EarningsWording {

// The product's name, inserted as a value into four texts (never part of their keys).
inline const QString productName = QStringLiteral("Tovo AI");

// "Earn with Tovo AI".
const QString& earnWithTitle();

// US dollars for whole cents in `locale`: no fraction digits for whole dollars (0 and
// negative multiples of 100 included), exactly two otherwise; negative amounts take the
// locale's minus form. "$12", "$12.50", "$0.05" in US English.
QString money(std::int64_t cents, const QLocale& locale);

} // namespace Pellora::EarningsWording
