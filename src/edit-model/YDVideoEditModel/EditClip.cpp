#include "edit-model/YDVideoEditModel/EditClip.h"

#include <array>

#include "edit-model/YDVideoEditModel/Overlays.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

namespace {

constexpr std::array<std::string_view, 13> clipKeys{"id",        "source",    "in",   "out",  "speed",
                                                    "volume",    "audioLead", "audioTail", "fit", "zoom",
                                                    "denoise",   "removeBackground", "keyframes"};
constexpr std::array<std::string_view, 7> audioItemKeys{"id", "source", "start", "in", "out", "speed", "volume"};

} // namespace

namespace coding {

template <typename Item>
void readPlacedSpan(KeyedReader& reader, Item& item)
{
    item.id = decodeUUID(reader, "id");
    item.source = decodeUUID(reader, "source");
    item.start = EditLimits::timeRange.clamp(reader.requiredDouble("start"));
    item.inPoint = EditLimits::timeRange.clamp(reader.requiredDouble("in"));
    item.outPoint = EditLimits::timeRange.clamp(reader.requiredDouble("out"));
    item.speed = EditLimits::speedRange.clamp(reader.requiredDouble("speed"));
    item.volume = EditLimits::volumeRange.clamp(reader.requiredDouble("volume"));
}

template <typename Item>
void writePlacedSpan(ObjectWriter& writer, const Item& item)
{
    writer.put("id", item.id);
    writer.put("source", item.source);
    writer.put("start", item.start);
    writer.put("in", item.inPoint);
    writer.put("out", item.outPoint);
    writer.put("speed", item.speed);
    writer.put("volume", item.volume);
}

template void readPlacedSpan(KeyedReader&, EditAudioItem&);
template void readPlacedSpan(KeyedReader&, EditVideoLayer&);
template void writePlacedSpan(ObjectWriter&, const EditAudioItem&);
template void writePlacedSpan(ObjectWriter&, const EditVideoLayer&);

} // namespace coding

EditClip EditClip::fromJson(const Json& value)
{
    coding::KeyedReader reader(value);
    EditClip clip;
    // "denoise" comes first: its failure is the one reported when several keys fail.
    clip.denoise = EditLimits::denoiseRange.clamp(reader.optionalDouble("denoise").value_or(0));
    clip.id = decodeUUID(reader, "id");
    clip.source = decodeUUID(reader, "source");
    clip.inPoint = EditLimits::timeRange.clamp(reader.requiredDouble("in"));
    clip.outPoint = EditLimits::timeRange.clamp(reader.requiredDouble("out"));
    clip.speed = EditLimits::speedRange.clamp(reader.requiredDouble("speed"));
    clip.volume = EditLimits::volumeRange.clamp(reader.requiredDouble("volume"));
    clip.audioLead = EditLimits::audioLeadTailRange.clamp(reader.requiredDouble("audioLead"));
    clip.audioTail = EditLimits::audioLeadTailRange.clamp(reader.requiredDouble("audioTail"));
    clip.fit = reader.requiredEnum<EditFit>("fit");
    clip.zoom = EditLimits::zoomRange.clamp(reader.requiredDouble("zoom"));
    clip.removeBackground = reader.optionalBool("removeBackground").value_or(false);
    clip.keyframes = decodeKeyframes(reader, "keyframes", KeyframeKeySet::clip);
    clip.unknownFields = reader.unknownFields(clipKeys);
    return clip;
}

Json EditClip::toJson() const
{
    coding::ObjectWriter writer(clipKeys.size() + unknownFields.values().size());
    writer.put("id", id);
    writer.put("source", source);
    writer.put("in", inPoint);
    writer.put("out", outPoint);
    writer.put("speed", speed);
    writer.put("volume", volume);
    writer.put("audioLead", audioLead);
    writer.put("audioTail", audioTail);
    writer.putRaw("fit", fit);
    writer.put("zoom", zoom);
    writer.put("denoise", denoise);
    if (removeBackground)
        writer.put("removeBackground", true);
    encodeKeyframes(writer, "keyframes", KeyframeKeySet::clip, keyframes);
    writer.putUnknown(unknownFields);
    return writer.take();
}

EditAudioItem::EditAudioItem(QUuid id, QUuid source, double start, double inPoint, double outPoint, double speed,
                             double volume)
    : id(id)
    , source(source)
    , start(start)
    , inPoint(inPoint)
    , outPoint(outPoint)
    , speed(speed)
    , volume(volume)
{
}

EditAudioItem EditAudioItem::fromJson(const Json& value)
{
    coding::KeyedReader reader(value);
    EditAudioItem item;
    coding::readPlacedSpan(reader, item);
    item.unknownFields = reader.unknownFields(audioItemKeys);
    return item;
}

Json EditAudioItem::toJson() const
{
    coding::ObjectWriter writer;
    coding::writePlacedSpan(writer, *this);
    writer.putUnknown(unknownFields);
    return writer.take();
}

} // namespace YDVideoEditModel
