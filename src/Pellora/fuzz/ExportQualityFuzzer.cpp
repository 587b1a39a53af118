// The remembered export quality as the defaults file gives it back: settings or the
// default, never a crash; and the rows' texts for whatever it holds.
#include "Pellora/versions/ExportQualityRows.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto store = std::make_shared<defaults::InMemoryStore>();
    store->set(Pellora::kExportQualityKey, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const auto settings = Pellora::ExportQuality{store}.load();
    (void)Pellora::ExportQualityRows::frameRateText(settings.snappedFrameRate());
    (void)Pellora::ExportQualityRows::sizeText({{60, YDVideoEditModel::EditAspect::ratio9x16}}, settings);
    return 0;
}
