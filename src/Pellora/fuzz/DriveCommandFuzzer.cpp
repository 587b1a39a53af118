// The test driver's command lines as a client may send them: a command or a refusal,
// never a crash, and a command that holds only what its checks allow.
#include "Pellora/drive/DriveCommand.h"

#include <QDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const auto command = Pellora::drive::parseDriveCommand(
            QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
        if (command.paths.size() > Pellora::drive::maxDrivePaths || command.timeout > Pellora::drive::maxDriveWait)
            std::abort();
        for (const QString& path : command.paths)
            if (!QDir::isAbsolutePath(path))
                std::abort();
    } catch (const Pellora::drive::DriveCommandError&) {
    }
    return 0;
}
