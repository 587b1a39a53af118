#pragma once
// What the drop target shows while files are dragged over the window: where they would
// go, the dragged folders' names and how many other things are dragged, and, once the
// drag has been planned, how many takes and videos it would make; `title`, `line` and
// `foot` are its three lines.
//
//   const DropPreview preview{.into = DropPreview::Into::library(std::nullopt), .folders = {"Trip"}, .files = 2};
//   title->setText(preview.title());
//
// A plain value, any thread; the texts use the current locale.

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include <QString>

namespace Pellora {

struct DropPreview {
    struct Into {
        struct Library {
            std::optional<QString> folderName;
            friend bool operator==(const Library&, const Library&) = default;
        };
        struct Video {
            QString name;
            friend bool operator==(const Video&, const Video&) = default;
        };
        std::variant<Library, Video> value = Library{};

        static Into library(std::optional<QString> folderName) { return {Library{std::move(folderName)}}; }
        static Into video(QString name) { return {Video{std::move(name)}}; }
        friend bool operator==(const Into&, const Into&) = default;
    };
    struct Planned {
        std::int64_t takes = 0;
        std::int64_t videos = 0;
        friend bool operator==(const Planned&, const Planned&) = default;
    };

    Into into;
    std::vector<QString> folders;
    std::int64_t files = 0;
    std::optional<Planned> planned;

    QString title() const;
    QString line() const;
    QString foot() const;

    friend bool operator==(const DropPreview&, const DropPreview&) = default;
};

} // namespace Pellora
