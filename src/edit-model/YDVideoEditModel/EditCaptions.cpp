#include "edit-model/YDVideoEditModel/EditCaptions.h"

#include <array>

#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

namespace {

// "style" is read (to choose a preset when "preset" is missing) but never kept.
constexpr std::array<std::string_view, 9> captionsKeys{"enabled", "preset", "presetId", "look", "position",
                                                       "x",       "width",  "size",     "style"};
constexpr std::array<std::string_view, 3> cleanupKeys{"lowCut", "level", "levelTarget"};

} // namespace

EditCaptions::EditCaptions(bool enabled, CaptionPreset preset, std::optional<QUuid> presetId, CaptionLook look,
                           double position, double x, double width, double size)
    : enabled(enabled)
    , preset(preset)
    , presetId(presetId)
    , look(std::move(look))
    , position(position)
    , x(x)
    , width(width)
    , size(size)
{
}

const EditCaptions& EditCaptions::defaults()
{
    static const EditCaptions value(true, CaptionPreset::pop, std::nullopt, CaptionLook::standard(), 0.72, 0.5, 0.86,
                                    1.0);
    return value;
}

EditCaptions EditCaptions::normalized() const
{
    EditCaptions copy = *this;
    copy.look = look.normalized();
    copy.position = EditLimits::unitRange.clamp(position);
    copy.x = EditLimits::unitRange.clamp(x);
    copy.width = EditLimits::captionWidthRange.clamp(width);
    copy.size = EditLimits::captionSizeRange.clamp(size);
    return copy;
}

EditCaptionStyle EditCaptions::captionStyle() const
{
    switch (preset) {
    case CaptionPreset::karaoke:
        return EditCaptionStyle::karaoke;
    case CaptionPreset::subtitle:
    case CaptionPreset::bubble:
    case CaptionPreset::typewriter:
        return EditCaptionStyle::box;
    default:
        return EditCaptionStyle::pop;
    }
}

EditCaptions EditCaptions::fromJson(const Json& value)
{
    coding::KeyedReader reader(value);
    EditCaptions captions = defaults();
    captions.enabled = reader.optionalBool("enabled").value_or(captions.enabled);
    // An unknown style fails the read even when a preset is given.
    const auto style = reader.optionalEnum<EditCaptionStyle>("style");
    if (const auto named = reader.optionalEnum<CaptionPreset>("preset"))
        captions.preset = *named;
    else if (style)
        captions.preset = YDVideoEditModel::preset(*style);
    captions.presetId = decodeOptionalUUID(reader, "presetId");
    if (const Json* lookValue = reader.optional("look"))
        captions.look = coding::at("look", [&] { return CaptionLook::fromJson(*lookValue); });
    else
        captions.look = YDVideoEditModel::look(captions.preset);
    captions.position = EditLimits::unitRange.clamp(reader.optionalDouble("position").value_or(captions.position));
    captions.x = EditLimits::unitRange.clamp(reader.optionalDouble("x").value_or(captions.x));
    captions.width = EditLimits::captionWidthRange.clamp(reader.optionalDouble("width").value_or(captions.width));
    captions.size = EditLimits::captionSizeRange.clamp(reader.optionalDouble("size").value_or(captions.size));
    captions.unknownFields = reader.unknownFields(captionsKeys);
    return captions;
}

Json EditCaptions::toJson() const
{
    const EditCaptions captions = normalized();
    coding::ObjectWriter writer;
    writer.put("enabled", captions.enabled);
    writer.putRaw("preset", captions.preset);
    writer.put("presetId", captions.presetId ? Json(uuidText(*captions.presetId)) : Json(nullptr));
    // The look is already normalized; writing it normalizes again, which changes nothing.
    writer.put("look", captions.look.toJson());
    writer.put("position", captions.position);
    writer.put("x", captions.x);
    writer.put("width", captions.width);
    writer.put("size", captions.size);
    writer.putRaw("style", captions.captionStyle());
    writer.putUnknown(captions.unknownFields);
    return writer.take();
}

const AudioCleanup& AudioCleanup::defaults()
{
    static const AudioCleanup value(false, false, LevelTarget::natural);
    return value;
}

AudioCleanup AudioCleanup::fromJson(const Json& value)
{
    coding::KeyedReader reader(value);
    AudioCleanup cleanup;
    cleanup.lowCut = reader.optionalBool("lowCut").value_or(false);
    cleanup.level = reader.optionalBool("level").value_or(false);
    cleanup.levelTarget = reader.optionalEnum<LevelTarget>("levelTarget").value_or(LevelTarget::natural);
    cleanup.unknownFields = reader.unknownFields(cleanupKeys);
    return cleanup;
}

Json AudioCleanup::toJson() const
{
    coding::ObjectWriter writer;
    writer.put("lowCut", lowCut);
    writer.put("level", level);
    if (levelTarget == LevelTarget::social)
        writer.putRaw("levelTarget", levelTarget);
    writer.putUnknown(unknownFields);
    return writer.take();
}

} // namespace YDVideoEditModel
