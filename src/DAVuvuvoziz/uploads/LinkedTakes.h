#pragma once
// Takes whose path is not UTF-8, given a name the rest of the application can hold. Qt
// decodes such a name with replacement characters, and that string opens nothing; so a
// take named by the bytes "take-\xe9t\xe9.mov" gets a link named "take-�t�.mov" (the
// lossy name, which is also the title the user sees) in a folder of its own under
// `directory`: a hard link where the file system allows one, else a copy when the disk
// keeps `UploadFiles::diskReserve` free after it. The queue's record, the original's
// bookmark, the frames sampled after the upload and every media read then use the link.
// The upload center removes a link with its record (`release`: the take removed, or its
// finished upload cleared or dropped a day later) and, when it starts, every link no
// record names (`sweep`), so a process killed between the link and the queue leaves
// nothing behind.
//
//   const LinkedTakes links(support + "/LinkedTakes");
//   const QUrl usable = links.stage(droppedUrl);    // throws std::system_error
//   links.release(usable.toLocalFile());            // its record went
//
// Any thread; no state but the folder. `stage` blocks while it copies and checks its
// task's cancellation before each block (runtime::CancellationError).

#include <QSet>
#include <QString>
#include <QUrl>

namespace DAVuvuvoziz {

class LinkedTakes {
public:
    explicit LinkedTakes(QString directory);

    // The URL itself when a QString holds its path (or it is no local file); else the
    // link's URL. Opens only a regular file and never follows a link at the last
    // component. Throws std::system_error: EINVAL for anything but a regular file,
    // ENOSPC when a copy would not leave the reserve free, else the failing call's errno;
    // nothing is left behind then.
    QUrl stage(const QUrl& file) const;

    // Whether the path is that of a link made here.
    bool holds(const QString& path) const;
    // Removes a link made here with its folder; any other path is left alone.
    void release(const QString& path) const;
    // Removes every link made here but those at the `kept` paths.
    void sweep(const QSet<QString>& kept) const;

private:
    QString directory_;
};

} // namespace DAVuvuvoziz
