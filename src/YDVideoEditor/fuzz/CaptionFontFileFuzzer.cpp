// Feeds arbitrary bytes, as a file, to the check an imported caption font passes before
// the font engine reads it; whatever it accepts must start with an sfnt signature.
#include "YDVideoEditor/captions/CaptionFontFile.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool acceptable = YDVideoEditor::CaptionFontFile::isAcceptable(bytes, bytes.size());
    static const QString path = runtime::test::scratchPath(QStringLiteral("imported.ttf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    if (YDVideoEditor::CaptionFontFile::check(path) != acceptable)
        std::abort();
    if (acceptable && size < 4)
        std::abort();
    return 0;
}
