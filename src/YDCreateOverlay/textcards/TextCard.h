#pragma once
// The text mode's cards, laid over a video as small promotional pictures: a price tag, a
// discount code, a link-in-bio card and a star rating; and the look they are drawn with
// (handed in by the host that opens the sheet). `TextCardRenderer` draws them. Values;
// the names that read fonts or the locale run on the main thread.
//
//   TextCard card(TextCardKind::discountCode);  // "SAVE20"
//   card.second = QStringLiteral("20% off");
//   QString name = card.displayName();          // "Discount code SAVE20"

#include "platform/ui/Color.h"

#include <QFont>
#include <QString>

#include <array>
#include <vector>

namespace YDCreateOverlay {

// In the order of the panel's chips.
enum class TextCardKind { priceTag, discountCode, linkInBio, starRating };

inline constexpr std::array<TextCardKind, 4> allTextCardKinds()
{
    return {TextCardKind::priceTag, TextCardKind::discountCode, TextCardKind::linkInBio, TextCardKind::starRating};
}

struct TextCard {
    TextCardKind kind = TextCardKind::priceTag;
    // The main text: the price, the code, the link card's words; star cards ignore it.
    QString first;
    // The old price, the offer line, the line under the stars; link cards ignore it.
    QString second;
    // The rating of a star card, in half steps from 1 to 5.
    double stars = 5;

    TextCard(TextCardKind kind, QString first, QString second, double stars)
        : kind(kind), first(std::move(first)), second(std::move(second)), stars(stars)
    {
    }
    // The default card of a kind: "$24", "SAVE20", "Link in bio" or nothing as `first`,
    // no `second`, 5 stars.
    explicit TextCard(TextCardKind kind);

    // A card whose kind needs a first line that is blank once trimmed; never a star card.
    bool isBlank() const;
    // The card said in words: the name its overlay is saved under ("Price tag $24",
    // "Discount code SAVE20", "Link in bio", "4.5 star rating"); `second` is never part.
    QString displayName() const;

    bool operator==(const TextCard&) const = default;
};

struct TextCardLook {
    struct Color {
        QString name; // the swatch's accessibility label
        ui::Color fill; // the card's background
        ui::Color ink;  // text and stars

        bool operator==(const Color&) const = default;
    };

    std::vector<Color> colors; // the panel's choices, in display order
    QFont bigFont;             // the main text; its point size also sets the star size
    QFont smallFont;           // the secondary text
    double cornerRadius = 0;   // points of the unscaled card
    bool isCapsule = false;    // corners of half the card's height instead

    bool operator==(const TextCardLook&) const = default;
};

// The rating in the user's locale with 0 to 1 fraction digits ("5", "4.5").
QString formattedRating(double rating);

} // namespace YDCreateOverlay
