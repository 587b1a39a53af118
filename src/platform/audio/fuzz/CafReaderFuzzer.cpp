// Feeds arbitrary bytes to the CAF reader as a file and reads every frame it claims. Each
// read hands out one list per channel, as many frames in each, no more than asked for, and
// moves the position on by as many, never past the length; anything else is a finding.
#include "platform/audio/AudioFileError.h"
#include "platform/audio/CafReader.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
        for (int reads = 0; reads < 64 && reader.framePosition() < reader.length(); ++reads) {
            const std::int64_t before = reader.framePosition();
            const auto chunk = reader.read(4096);
            if (std::int64_t(chunk.size()) != reader.channels())
                std::abort();
            for (const auto& channel : chunk)
                if (channel.size() != chunk.front().size() || channel.size() > 4096)
                    std::abort();
            if (reader.framePosition() != before + std::int64_t(chunk.front().size())
                || reader.framePosition() > reader.length())
                std::abort();
        }
    } catch (const audio::AudioFileError&) {
    }
    return 0;
}
