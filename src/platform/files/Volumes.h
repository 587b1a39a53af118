#pragma once
// Which mounted volume holds a path, read afresh from the kernel's mount table
// ("/proc/self/mountinfo") and the udev links that name file systems by UUID and label
// ("/dev/disk/by-uuid", "/dev/disk/by-label"). A path's volume is the mount of its
// device with the longest mount point above it; its uuid is the by-uuid name of the
// mount's source, else "<fstype>:<source>" (tmpfs, network shares); its name is the
// label, else the mount point's last component.
//
//   files::Volumes volumes;
//   if (auto volume = volumes.volumeOf(path)) use(volume->root, volume->uuid);
//
// Any thread; nothing is cached, each call reads the table again. Tests point the three
// places at fixture files.

#include <optional>

#include <QString>

namespace files {

struct Volume {
    QString root; // the mount point
    QString name;
    QString uuid;

    friend bool operator==(const Volume&, const Volume&) = default;
};

class Volumes {
public:
    struct Places {
        QString mountInfo = QStringLiteral("/proc/self/mountinfo");
        QString byUuid = QStringLiteral("/dev/disk/by-uuid");
        QString byLabel = QStringLiteral("/dev/disk/by-label");
    };

    Volumes() = default;
    explicit Volumes(Places places) : places_(std::move(places)) {}

    // None when nothing is at the path or no mount holds it.
    std::optional<Volume> volumeOf(const QString& path) const;

private:
    Places places_;
};

} // namespace files
