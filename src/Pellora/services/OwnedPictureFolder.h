#pragma once
// The folder of a picture store and the rules for writing into it. A file is named only
// after a canonical lower-case UUID (service ids are outside data: "../x" or "a/b" names
// nothing); writes are atomic, so a process killed mid-write leaves no partial file under
// a final name; and each write carries the generation it began in: `wipe` moves to the
// next generation, so a read or write begun for the last account lands nowhere.
//
//   OwnedPictureFolder folder(caches + "/Posters");
//   const auto generation = folder.generation();
//   ... load ...
//   if (folder.isCurrent(generation)) folder.write(bytes, id, ".jpg");
//
// Main thread, except `readFile`, which any thread may call.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace Pellora {

class OwnedPictureFolder {
public:
    // The largest picture file read back.
    static constexpr qint64 maximumFileBytes = 32 * 1024 * 1024;

    explicit OwnedPictureFolder(QString directory) : directory_(std::move(directory)) {}

    static bool isFileName(const QString& id);
    std::optional<QString> fileOf(const QString& id, const QString& suffix) const;

    std::uint64_t generation() const { return generation_; }
    bool isCurrent(std::uint64_t generation) const { return generation == generation_; }

    // Makes the folder (0700) and writes the file atomically (0600); false when the id
    // names no file or the write failed.
    bool write(const QByteArray& bytes, const QString& id, const QString& suffix) const;
    // The bytes of a regular file of at most maximumFileBytes; none otherwise.
    static std::optional<QByteArray> readFile(const QString& path);
    // Deletes the folder and moves to the next generation.
    void wipe();

    const QString& directory() const { return directory_; }

private:
    QString directory_;
    std::uint64_t generation_ = 0;
};

} // namespace Pellora
