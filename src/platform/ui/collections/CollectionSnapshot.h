#pragma once
// ui::CollectionSnapshot: what a collection view shows, as sections of item
// identifiers. A screen builds a fresh snapshot from its state and applies it; the view
// compares it with the one it shows by identifier: cells of identifiers in both are
// kept (and moved), new ones are made, gone ones removed. Identifiers are unique across
// the whole snapshot. Items whose content changed under the same identifier are named
// with reconfigureItems() (their kept cell is configured again); a whole indexed list
// is named as it is, without a look-up for each of its identifiers.
//
// A long list can be indexed once, on any thread, as CollectionItems: a snapshot it is
// appended to shares its list and index instead of indexing each identifier again, so
// the main thread only hands it over.
//
//     ui::CollectionSnapshot snapshot;
//     snapshot.appendSection(QStringLiteral("folders"), ui::CollectionLayout::list(0));
//     snapshot.appendItems(folderIDs);
//     snapshot.appendSection(QStringLiteral("videos"), grid);
//     snapshot.appendItems(videos); // a ui::CollectionItems built with the state
//     view->apply(snapshot);

#include "platform/ui/collections/CollectionLayout.h"

#include <QHash>
#include <QString>
#include <QSet>
#include <memory>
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

// An immutable list of item identifiers with the place of each, shared by its copies
// (any thread may build, copy and read one). An identifier listed twice is kept once,
// at its first place.
class CollectionItems {
public:
    CollectionItems() = default;
    explicit CollectionItems(std::vector<QString> items);

    const std::vector<QString>& items() const;
    std::size_t size() const { return items().size(); }
    bool empty() const { return items().empty(); }
    std::optional<int> place(const QString& item) const;

private:
    struct Data {
        std::vector<QString> items;
        QHash<QString, int> places;
    };
    std::shared_ptr<const Data> data_;
};

class CollectionSnapshot {
public:
    // Adds a section at the end; appending a section identifier twice does nothing.
    void appendSection(const QString& identifier, const CollectionLayout& layout);
    // Adds items to the last section (or to the named one); identifiers already in the
    // snapshot are skipped, so the snapshot never holds one twice.
    void appendItems(const std::vector<QString>& items);
    void appendItems(const std::vector<QString>& items, const QString& section);
    // The same with a list indexed already: an empty section that holds none of the
    // snapshot's identifiers takes it as it is, without a look-up for each.
    void appendItems(const CollectionItems& items);
    void appendItems(const CollectionItems& items, const QString& section);
    void reconfigureItems(const std::vector<QString>& items);
    void reconfigureItems(const CollectionItems& items);

    const std::vector<CollectionSection>& sections() const { return sections_; }
    int numberOfSections() const { return int(sections_.size()); }
    int numberOfItems() const;
    std::optional<IndexPath> indexPath(const QString& item) const;
    std::optional<int> sectionIndex(const QString& section) const;
    bool contains(const QString& item) const { return indexPath(item).has_value(); }
    // The items reconfigured one by one; isReconfigured() also answers for the lists.
    const QSet<QString>& reconfigured() const { return reconfigured_; }
    bool isReconfigured(const QString& item) const;

private:
    friend class CollectionView; // lets go of the reconfigured items once it has used them

    // A section that took a CollectionItems: its first items, indexed there.
    struct SharedItems {
        int section = 0;
        CollectionItems items;
    };

    std::vector<CollectionSection> sections_;
    QHash<QString, IndexPath> index_; // the items appended one by one
    std::vector<SharedItems> shared_;
    QSet<QString> reconfigured_;
    std::vector<CollectionItems> reconfiguredLists_;
};

} // namespace ui
