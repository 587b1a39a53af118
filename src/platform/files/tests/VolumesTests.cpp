#include "platform/files/Volumes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using files::Volume;
using files::Volumes;

// A fixture machine: the mount table names mounts on the scratch folder's real device,
// and the udev folders hold links to stand-in device nodes (plain files).
struct Machine {
    QTemporaryDir dir;
    QString devices = dir.filePath("devices");
    Volumes::Places places{.mountInfo = dir.filePath("mountinfo"),
                           .byUuid = dir.filePath("by-uuid"),
                           .byLabel = dir.filePath("by-label")};
    QString device;

    Machine()
    {
        QDir().mkpath(devices);
        QDir().mkpath(places.byUuid);
        QDir().mkpath(places.byLabel);
        struct stat status {};
        ::stat(QFile::encodeName(dir.path()).constData(), &status);
        device = QStringLiteral("%1:%2").arg(major(status.st_dev)).arg(minor(status.st_dev));
    }

    QString node(const QString& name)
    {
        const QString path = devices + "/" + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return path;
    }

    void mountTable(const QStringList& lines)
    {
        QFile file(places.mountInfo);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(lines.join('\n').toUtf8() + "\n");
    }

    QString mountLine(int id, const QString& point, const QString& fsType, const QString& source,
                      QString deviceNumbers = {})
    {
        if (deviceNumbers.isEmpty())
            deviceNumbers = device;
        QString escaped = point;
        escaped.replace(" ", "\\040");
        return QStringLiteral("%1 1 %2 / %3 rw,relatime shared:1 - %4 %5 rw")
            .arg(id)
            .arg(deviceNumbers, escaped, fsType, source);
    }
};

TEST(Volumes, namesTheMountOfThePathsDeviceWithTheLongestMountPoint)
{
    Machine machine;
    const QString drive = machine.dir.filePath("media/My Drive");
    QDir().mkpath(drive + "/clips");
    const QString sdb1 = machine.node("sdb1");
    QFile::link(sdb1, machine.places.byUuid + "/1234-ABCD");
    QFile::link(sdb1, machine.places.byLabel + "/My\\x20Drive");
    machine.mountTable({machine.mountLine(20, "/", "ext4", "/dev/root"),
                        machine.mountLine(21, machine.dir.path(), "ext4", machine.node("sda1")),
                        machine.mountLine(22, drive, "exfat", sdb1),
                        machine.mountLine(23, drive + "/clips", "tmpfs", "tmpfs", "0:999")});

    const Volumes volumes(machine.places);
    const Volume expected{.root = drive, .name = "My Drive", .uuid = "1234-ABCD"};
    // The tmpfs mount is longer but on another device: it does not hold the folder.
    EXPECT_EQ(volumes.volumeOf(drive + "/clips"), expected);
    EXPECT_EQ(volumes.volumeOf(drive), expected);
    // Without udev names: the file system and source, and the mount point's last name.
    const auto outer = volumes.volumeOf(machine.devices);
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->root, machine.dir.path());
    EXPECT_EQ(outer->uuid, "ext4:" + machine.devices + "/sda1");
    EXPECT_EQ(outer->name, QFileInfo(machine.dir.path()).fileName());
}

TEST(Volumes, followsTheTableAsDrivesComeAndGo)
{
    Machine machine;
    const QString drive = machine.dir.filePath("drive");
    QDir().mkpath(drive);
    const QString first = machine.node("sdb1");
    const QString second = machine.node("sdc1");
    QFile::link(first, machine.places.byUuid + "/AAAA");
    QFile::link(second, machine.places.byUuid + "/BBBB");
    const Volumes volumes(machine.places);

    machine.mountTable({machine.mountLine(30, drive, "exfat", first)});
    EXPECT_EQ(volumes.volumeOf(drive)->uuid, "AAAA");
    // Another drive at the same place.
    machine.mountTable({machine.mountLine(30, drive, "exfat", second)});
    EXPECT_EQ(volumes.volumeOf(drive)->uuid, "BBBB");
    // Unplugged: no mount holds the path any more.
    machine.mountTable({});
    EXPECT_EQ(volumes.volumeOf(drive), std::nullopt);
    EXPECT_EQ(volumes.volumeOf(machine.dir.filePath("missing")), std::nullopt);
}

TEST(Volumes, ignoresLinesThatAreNotMounts)
{
    Machine machine;
    machine.mountTable({"garbage", "1 2 x:y / / rw - ext4 /dev/a rw", "1 2 8:1 / relative rw - ext4 /dev/a rw",
                        machine.mountLine(9, machine.dir.path(), "ext4", "/dev/nowhere")});
    const auto volume = Volumes(machine.places).volumeOf(machine.dir.path());
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->uuid, "ext4:/dev/nowhere");
}

TEST(Volumes, readsTheRealMountTable)
{
    const auto volume = Volumes().volumeOf(QDir::tempPath());
    ASSERT_TRUE(volume);
    EXPECT_TRUE(QDir::tempPath().startsWith(volume->root) || volume->root == "/");
    EXPECT_FALSE(volume->uuid.isEmpty());
}

} // namespace
