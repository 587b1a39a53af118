#pragma once
// What a move into a folder takes and what it did: the subject (some videos, or one
// folder with everything in it) and the record of a finished move, which names where
// each item came from so the move can be undone.
//
//   const auto subject = FolderMoveSubject::videos({first.id, second.id});
//   undo(moved.items);   // each item back to `from`
//
// Plain values.

#include <QString>

#include <optional>
#include <vector>

namespace Pellora {

struct FolderMoveSubject {
    enum class Kind { videos, folder };
    Kind kind = Kind::videos;
    std::vector<QString> ids; // the videos in the caller's order, or the one folder

    static FolderMoveSubject videos(std::vector<QString> ids) { return {Kind::videos, std::move(ids)}; }
    static FolderMoveSubject folder(QString id) { return {Kind::folder, {std::move(id)}}; }
    bool operator==(const FolderMoveSubject&) const = default;
};

struct MovedToFolder {
    struct Item {
        enum class Kind { video, folder };
        Kind kind = Kind::video;
        QString id;
        std::optional<QString> from; // where it sat before; none for the top level

        static Item video(QString id, std::optional<QString> from) { return {Kind::video, std::move(id), std::move(from)}; }
        static Item folder(QString id, std::optional<QString> from) { return {Kind::folder, std::move(id), std::move(from)}; }
        bool operator==(const Item&) const = default;
    };

    std::optional<QString> folderId; // the destination; none for the top level
    QString name;                    // the destination's name as the user saw it
    std::vector<Item> items;         // in the subject's order

    bool operator==(const MovedToFolder&) const = default;
};

} // namespace Pellora
