#pragma once
// ui::CollectionSnapshot: what a collection view shows, as sections of item
// identifiers. A screen builds a fresh snapshot from its state and applies it; the view
// compares it with the one it shows by identifier: cells of identifiers in both are
// kept (and moved), new ones are made, gone ones removed. Identifiers are unique across
// the whole snapshot. Items whose content changed under the same identifier are named
// with reconfigureItems() (their kept cell is configured again).
//
//     ui::CollectionSnapshot snapshot;
//     snapshot.appendSection(QStringLiteral("folders"), ui::CollectionLayout::list(0));
//     snapshot.appendItems(folderIDs);
//     view->apply(snapshot);

#include "platform/ui/CollectionLayout.h"

#include <QHash>
#include <QString>
#include <QSet>
#include <optional>
#include <vector>

namespace ui {

struct IndexPath {
    int section = 0;
    int item = 0;
    bool operator==(const IndexPath&) const = default;
    auto operator<=>(const IndexPath&) const = default;
};

struct CollectionSection {
    QString identifier;
    CollectionLayout layout;
    std::vector<QString> items;
};

class CollectionSnapshot {
public:
    // Adds a section at the end; appending a section identifier twice does nothing.
    void appendSection(const QString& identifier, const CollectionLayout& layout);
    // Adds items to the last section (or to the named one); identifiers already in the
    // snapshot are skipped, so the snapshot never holds one twice.
    void appendItems(const std::vector<QString>& items);
    void appendItems(const std::vector<QString>& items, const QString& section);
    void reconfigureItems(const std::vector<QString>& items);

    const std::vector<CollectionSection>& sections() const { return sections_; }
    int numberOfSections() const { return int(sections_.size()); }
    int numberOfItems() const { return int(index_.size()); }
    std::optional<IndexPath> indexPath(const QString& item) const;
    std::optional<int> sectionIndex(const QString& section) const;
    bool contains(const QString& item) const { return index_.contains(item); }
    const QSet<QString>& reconfigured() const { return reconfigured_; }

private:
    friend class CollectionView; // lets go of the reconfigured items once it has used them

    std::vector<CollectionSection> sections_;
    QHash<QString, IndexPath> index_;
    QSet<QString> reconfigured_;
};

} // namespace ui
