// The remembered export quality as the defaults file gives it back: settings or the
// default, never a crash; and the rows' texts for whatever it holds. Findings besides a
// crash: settings other than the default that the bytes do not name (their resolution and
// frame rate as the stored JSON has them), settings that do not come back the same once
// remembered again, and a frame rate with no text.
#include "Pellora/versions/ExportQualityRows.h"
#include "platform/json/Json.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Whether the stored bytes, read as JSON, name `settings`.
bool names(const QByteArray& stored, const YDVideoEditModel::ExportSettings& settings)
{
    try {
        const json::Json value = json::parse(stored);
        const json::Json wanted = settings.toJson();
        return value.is_object() && value.contains("resolution") && value.contains("frameRate")
               && value["resolution"] == wanted["resolution"] && value["frameRate"] == wanted["frameRate"];
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto store = std::make_shared<defaults::InMemoryStore>();
    const QByteArray stored(reinterpret_cast<const char*>(data), qsizetype(size));
    store->set(Pellora::kExportQualityKey, stored);
    const Pellora::ExportQuality quality{store};
    const auto settings = quality.load();
    if (!(settings == YDVideoEditModel::ExportSettings::standard) && !names(stored, settings))
        finding("settings the stored bytes do not name");
    quality.save(settings);
    if (!(quality.load() == settings))
        finding("remembered again, the settings come back otherwise");
    if (Pellora::ExportQualityRows::frameRateText(settings.snappedFrameRate()).isEmpty())
        finding("a frame rate with no text");
    (void)Pellora::ExportQualityRows::sizeText({{60, YDVideoEditModel::EditAspect::ratio9x16}}, settings);
    return 0;
}
