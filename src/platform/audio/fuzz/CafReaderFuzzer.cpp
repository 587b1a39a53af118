// Feeds arbitrary bytes to the CAF reader as a file and reads every frame it claims.
#include "platform/audio/AudioFileError.h"
#include "platform/audio/CafReader.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path = runtime::test::scratchPath(QStringLiteral("caf-reader.caf"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    try {
        audio::CafReader reader(path);
        // A header may claim more frames than the file holds; reading must fail, not crash.
        for (int reads = 0; reads < 64 && reader.framePosition() < reader.length(); ++reads)
            reader.read(4096);
    } catch (const audio::AudioFileError&) {
    }
    return 0;
}
