/*
 * Fills a new card with the default words of its kind and turns a card back into the name its
 * overlay is saved under. The star card's name goes through formattedRating, so it follows the
 * user's locale.
 */
#include "YDCreateOverlay/textcards/TextCard.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace YDCreateOverlay {

namespace {

QString tr(const char* english) { return QCoreApplication::translate("YDCreateOverlay", english); }

} // namespace

TextCard::TextCard(TextCardKind kind) : kind(kind)
{
    switch (kind) {
    case TextCardKind::priceTag:
        first = QStringLiteral("$24");
        break;
    case TextCardKind::discountCode:
        first = QStringLiteral("SAVE20");
        break;
    case TextCardKind::linkInBio:
        first = tr("Link in bio");
        break;
    case TextCardKind::starRating:
        break;
    }
}

// Star cards have no main text to miss, so an empty `first` does not make them blank.
bool TextCard::isBlank() const { return kind != TextCardKind::starRating && first.trimmed().isEmpty(); }

QString TextCard::displayName() const
{
    const QString words = first.trimmed();
    switch (kind) {
    case TextCardKind::priceTag:
        return words.isEmpty() ? tr("Price tag") : tr("Price tag %1").arg(words);
    case TextCardKind::discountCode:
        return words.isEmpty() ? tr("Discount code") : tr("Discount code %1").arg(words);
    case TextCardKind::linkInBio:
        return tr("Link in bio");
    case TextCardKind::starRating:
        return tr("%1 star rating").arg(formattedRating(stars));
    }
    return {};
}

QString formattedRating(double rating)
{
    const QLocale locale;
    // Rounding comes before the whole-number test, so the test sees the value that will be shown:
    // 4.96 becomes 5 and prints "5", not "5.0".
    const double tenths = std::round(rating * 10) / 10;
    const bool whole = tenths == std::floor(tenths);
    return locale.toString(tenths, 'f', whole ? 0 : 1);
}

} // namespace YDCreateOverlay
