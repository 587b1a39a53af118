/*
 * Keeps two versions of the export quality apart: what the user last picked, stored as JSON in the
 * defaults, and what is shown and exported, which is held at 720p while takes are in the cloud.
 * setTakesInCloud() reads the stored choice and derives the shown one without writing. choose()
 * lets ExportCap::settle() split a pick into both, saves the first and publishes the second.
 */
#include "Pellora/versions/ExportQualityModel.h"

#include "platform/json/Json.h"
#include "platform/runtime/Logger.h"

namespace Pellora {

using YDVideoEditModel::ExportSettings;

namespace {

const runtime::Logger& exportQualityLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("exports"));
    return log;
}

} // namespace

ExportSettings ExportQuality::load() const
{
    const auto data = defaults->value<QByteArray>(kExportQualityKey);
    if (!data)
        return ExportSettings::standard;
    // A throw from parsing or from fromJson() falls back to the standard settings; the stored
    // bytes are left alone.
    try {
        return ExportSettings::fromJson(json::parse(*data));
    } catch (const std::exception&) {
        return ExportSettings::standard;
    }
}

void ExportQuality::save(const ExportSettings& settings) const
{
    try {
        QByteArray data;
        try {
            data = json::dumpBytes(settings.toJson());
        } catch (const json::EncodingError&) {
            // With the key gone the next load() returns the standard settings, not an older
            // choice.
            defaults->remove(kExportQualityKey);
            return;
        }
        defaults->set(kExportQualityKey, data);
    } catch (const defaults::SaveError& error) {
        // The choice still holds for this run; the store has logged the cause.
        exportQualityLog().error("Couldn't keep the export quality: {}", QString::fromUtf8(error.what()));
    }
}

ExportCap::Settled ExportCap::settle(ExportSettings::Resolution resolution, int frameRate, const ExportSettings& shown,
                                     const ExportSettings& remembered, qint64 takesInCloud)
{
    Settled settled;
    // A value equal to the shown one counts as not picked. With 720p at 30 shown and 4K at 30
    // remembered, picking 24 fps passes 720p and 24: 720p matches, so 4K stays remembered, 24 is
    // new, and 720p at 24 is shown.
    settled.remember.resolution = resolution != shown.resolution ? resolution : remembered.resolution;
    settled.remember.frameRate = frameRate != shown.frameRate ? frameRate : remembered.frameRate;
    settled.show.resolution = takesInCloud >= 1 ? ExportSettings::Resolution::p720 : resolution;
    settled.show.frameRate = frameRate;
    return settled;
}

QString ExportCap::exportNote(qint64 count)
{
    if (count == 1)
        return QStringLiteral("1 take is a 720p copy, so this exports at 720p.");
    return QStringLiteral("%1 takes are 720p copies, so this exports at 720p.").arg(count);
}

QString ExportCap::note(qint64 count)
{
    if (count == 1)
        return QStringLiteral("1 take plays from its 720p copy, so exports are 720p.");
    return QStringLiteral("%1 takes play from their 720p copies, so exports are 720p.").arg(count);
}

std::shared_ptr<ExportQualityModel> ExportQualityModel::create(ExportQuality quality)
{
    return std::shared_ptr<ExportQualityModel>(new ExportQualityModel(std::move(quality)));
}

ExportQualityModel::ExportQualityModel(ExportQuality quality)
    : quality_(std::move(quality))
    , state_(ExportQualityState{})
{
}

void ExportQualityModel::update(const std::function<void(ExportQualityState&)>& change)
{
    // The change works on a copy that is sent once, so subscribers see the cap and settings of one
    // call together.
    auto next = state_.value();
    change(next);
    state_.send(std::move(next));
}

void ExportQualityModel::setTakesInCloud(qint64 count)
{
    takesInCloud_ = count;
    const ExportSettings remembered = quality_.load();
    update([&](ExportQualityState& state) {
        state.cap = ExportCap{count};
        // The cap replaces only the resolution; once the count is 0 again, the remembered one
        // comes back.
        state.settings.resolution = count >= 1 ? ExportSettings::Resolution::p720 : remembered.resolution;
        state.settings.frameRate = remembered.frameRate;
    });
}

void ExportQualityModel::choose(ExportSettings::Resolution resolution, int frameRate)
{
    if (state_.value().cap.takesInCloud != takesInCloud_)
        update([&](ExportQualityState& state) { state.cap = ExportCap{takesInCloud_}; });
    const auto state = state_.value();
    const auto settled = ExportCap::settle(resolution, frameRate, state.settings, quality_.load(),
                                           state.cap.takesInCloud);
    quality_.save(settled.remember);
    update([&](ExportQualityState& next) { next.settings = settled.show; });
}

void ExportQualityModel::setVideos(ExportVideos videos)
{
    update([&](ExportQualityState& state) { state.videos = std::move(videos); });
}

} // namespace Pellora
