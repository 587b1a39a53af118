#pragma once
// PosterMemory: the decoded posters the poster store keeps, by clip id, most recently used
// first. A poster that something else still holds (the card on screen that shows it) costs
// the store nothing, since its pixels stay while that card holds them: it is kept for as
// long as it is held, so a card configured again finds its poster at once however many
// others came in meanwhile. Of the posters only the store holds (cards scrolled away,
// screens closed, posters kept for takes nobody looks at), the most recently used are
// kept up to `budget` bytes of pixels; the older ones go, to be read back from their files.
//
//   PosterMemory memory(8 << 20);
//   memory.insert(id, image);
//   if (auto image = memory.find(id)) show(*image);
//
// Main thread only. Whether a picture is held elsewhere is read from its pixels' share
// count when memory changes or is looked into, so what a card let go of leaves at the
// next insert or look-up.

#include <QHash>
#include <QImage>
#include <QString>

#include <list>
#include <optional>
#include <utility>

namespace Pellora {

class PosterMemory {
public:
    explicit PosterMemory(qsizetype budget) : budget_(budget) {}

    // The poster of the id, made the most recently used; none when it is not kept.
    std::optional<QImage> find(const QString& clipId);
    // Keeps the poster as the most recently used, in place of any earlier one of the id.
    // One larger than the whole budget stays while it is the newest or held elsewhere.
    void insert(const QString& clipId, const QImage& image);
    void clear();

    bool contains(const QString& clipId) const { return index_.contains(clipId); }
    qsizetype count() const { return qsizetype(order_.size()); }
    // The pixel bytes of the posters that only this memory holds.
    qsizetype aloneBytes() const;

private:
    using Order = std::list<std::pair<QString, QImage>>;

    // Lets go of the least recently used posters held nowhere else beyond the budget.
    void trim();

    qsizetype budget_;
    Order order_; // most recently used first
    QHash<QString, Order::iterator> index_;
};

} // namespace Pellora
