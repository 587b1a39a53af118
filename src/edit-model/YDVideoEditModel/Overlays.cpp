/*
 * Turns text overlays, image overlays, video layers and picture crops into JSON and back, and
 * builds them from plain values. Reading clamps each plain number into its EditLimits range, fills
 * absent optional members with defaults and keeps members outside the type's key list in
 * unknownFields; writing leaves out most optional members at their default and appends the unknown
 * ones, so they survive a load and save. The crop is nested inside the video layer and brings its
 * own limits through its constructor. The overlay constructors check nothing, unlike the reading
 * path.
 */
#include "edit-model/YDVideoEditModel/Overlays.h"

#include <array>
#include <cmath>

#include "edit-model/YDVideoEditModel/EditClip.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

namespace {

// Names the members fromJson understands; the rest go to unknownFields. A key that toJson writes
// but this list lacks would be collected as unknown too and then put into the object a second
// time, so the list, fromJson and toJson must change together.
constexpr std::array<std::string_view, 13> textKeys{"id",    "text",  "start", "end",   "x",
                                                    "y",     "size",  "font",  "style", "color",
                                                    "keepsLinesWhenResized", "track", "keyframes"};
constexpr std::array<std::string_view, 10> imageKeys{"id", "overlay", "start", "end",        "x",
                                                     "y",  "width",   "track", "fillsFrame", "keyframes"};
// The keys from "id" to "volume" are not read by name in EditVideoLayer::fromJson, which hands the
// placed span to coding::readPlacedSpan, but they must be listed so they are not taken for unknown
// members.
constexpr std::array<std::string_view, 16> videoKeys{
    "id", "source", "start", "in",   "out",        "speed",   "volume",           "track",
    "x",  "y",      "width", "crop", "fillsFrame", "opacity", "removeBackground", "keyframes"};
constexpr std::array<std::string_view, 4> cropKeys{"left", "top", "right", "bottom"};

const ClosedRange<int> trackRange{-EditLimits::maxTrack, EditLimits::maxTrack};

// A track read from the document: clamped, and 0 (the main video) replaced by none.
std::optional<int> overlayTrack(coding::KeyedReader& reader)
{
    const auto track = reader.optionalInt("track");
    if (!track)
        return std::nullopt;
    // Clamping at 64 bits before the cast matters: a stored 4294967296 becomes maxTrack here,
    // while a direct cast to a 32-bit int would give 0 and lose the track.
    const auto clamped = ClosedRange<std::int64_t>{trackRange.lowerBound, trackRange.upperBound}.clamp(*track);
    if (clamped == 0)
        return std::nullopt;
    return static_cast<int>(clamped);
}

} // namespace

// Stores the values as given, without clamping; normalized() is what brings them into range.
// Track, keyframes, unknownFields and keepsLinesWhenResized keep their defaults.
EditText::EditText(QUuid id, QString text, double start, double end, double x, double y, double size,
                   EditTextFont font, EditTextStyle style, QString color)
    : id(id)
    , text(std::move(text))
    , start(start)
    , end(end)
    , x(x)
    , y(y)
    , size(size)
    , font(font)
    , style(style)
    , color(std::move(color))
{
}

EditText EditText::fromJson(const Json& value)
{
    coding::KeyedReader reader(value);
    EditText text;
    text.id = decodeUUID(reader, "id");
    text.text = reader.requiredString("text");
    // Start and end are clamped separately and not compared, so the minimum length that
    // normalized() promises is not established by reading.
    text.start = EditLimits::timeRange.clamp(reader.requiredDouble("start"));
    text.end = EditLimits::timeRange.clamp(reader.requiredDouble("end"));
    text.x = EditLimits::unitRange.clamp(reader.requiredDouble("x"));
    text.y = EditLimits::unitRange.clamp(reader.requiredDouble("y"));
    text.size = EditLimits::textSizeRange.clamp(reader.requiredDouble("size"));
    text.font = reader.requiredEnum<EditTextFont>("font");
    text.style = reader.requiredEnum<EditTextStyle>("style");
    text.color = decodeColor(reader, "color");
    text.keepsLinesWhenResized = reader.optionalBool("keepsLinesWhenResized").value_or(false);
    text.track = overlayTrack(reader);
    // The key set must match the one toJson passes to encodeKeyframes: text for a text overlay,
    // picture for images and video layers.
    text.keyframes = decodeKeyframes(reader, "keyframes", KeyframeKeySet::text);
    text.unknownFields = reader.unknownFields(textKeys);
    return text;
}

Json EditText::toJson() const
{
    // The known keys plus the unknown members are the most that can be written; the count is an
    // upper bound because optional members may be skipped.
    coding::ObjectWriter writer(textKeys.size() + unknownFields.values().size());
    writer.put("id", id);
    writer.put("text", text);
    writer.put("start", start);
    writer.put("end", end);
    writer.put("x", x);
    writer.put("y", y);
    writer.put("size", size);
    writer.putRaw("font", font);
    writer.putRaw("style", style);
    writer.put("color", color);
    // Written only when true, since fromJson reads a missing member as false. The same pairing
    // holds for fillsFrame and removeBackground below.
    if (keepsLinesWhenResized)
        writer.put("keepsLinesWhenResized", true);
    if (track)
        writer.put("track", *track);
    encodeKeyframes(writer, "keyframes", KeyframeKeySet::text, keyframes);
    writer.putUnknown(unknownFields);
    return writer.take();
}

EditImage::EditImage(QUuid id, QUuid overlay, double start, double end, double x, double y, double width)
    : id(id)
    , overlay(overlay)
    , start(start)
    , end(end)
    , x(x)
    , y(y)
    , width(width)
{
}

EditImage EditImage::fromJson(const Json& value)
{
    coding::KeyedReader reader(value);
    EditImage image;
    image.id = decodeUUID(reader, "id");
    image.overlay = decodeUUID(reader, "overlay");
    image.start = EditLimits::timeRange.clamp(reader.requiredDouble("start"));
    image.end = EditLimits::timeRange.clamp(reader.requiredDouble("end"));
    image.x = EditLimits::unitRange.clamp(reader.requiredDouble("x"));
    image.y = EditLimits::unitRange.clamp(reader.requiredDouble("y"));
    image.width = EditLimits::pictureWidthRange.clamp(reader.requiredDouble("width"));
    image.track = overlayTrack(reader);
    image.fillsFrame = reader.optionalBool("fillsFrame").value_or(false);
    image.keyframes = decodeKeyframes(reader, "keyframes", KeyframeKeySet::picture);
    image.unknownFields = reader.unknownFields(imageKeys);
    return image;
}

Json EditImage::toJson() const
{
    coding::ObjectWriter writer;
    writer.put("id", id);
    writer.put("overlay", overlay);
    writer.put("start", start);
    writer.put("end", end);
    writer.put("x", x);
    writer.put("y", y);
    writer.put("width", width);
    if (track)
        writer.put("track", *track);
    if (fillsFrame)
        writer.put("fillsFrame", true);
    encodeKeyframes(writer, "keyframes", KeyframeKeySet::picture, keyframes);
    writer.putUnknown(unknownFields);
    return writer.take();
}

namespace {

// Scales a pair of opposite sides down to a sum of at most `most`. The product can land
// an ulp above `most`; the larger side then gives up that ulp, so the sum is within the
// limit and reading a written crop gives the same crop back.
void fitPair(double& first, double& second, double most)
{
    // The negated comparison also returns when the sum is NaN, leaving the pair untouched. Past
    // this point the sum exceeds `most`, so with a positive `most` the division is never by zero.
    if (!(first + second > most))
        return;
    // Scaling both sides by one factor keeps their ratio: 0.6 and 0.9 with a limit of 0.9 give a
    // factor of 0.6, so about 0.36 and 0.54.
    const double factor = most / (first + second);
    first *= factor;
    second *= factor;
    while (first + second > most) {
        // The reference makes the step change the caller's value. Stepping the larger side is what
        // lowers the sum, because one step on a much smaller side could vanish in rounding.
        double& larger = first >= second ? first : second;
        larger = std::nextafter(larger, 0.0);
    }
}

} // namespace

VideoCrop::VideoCrop(double left, double top, double right, double bottom)
    : left(EditLimits::cropRange.clamp(left))
    , top(EditLimits::cropRange.clamp(top))
    , right(EditLimits::cropRange.clamp(right))
    , bottom(EditLimits::cropRange.clamp(bottom))
{
    // The parameters hide the members of the same name, so `this->` is needed for the fitted
    // values to reach the object. Sides are clamped first: a left of 5 and a right of 0.9 enter as
    // 0.9 each and leave as about 0.45 each.
    fitPair(this->left, this->right, EditLimits::cropRange.upperBound);
    fitPair(this->top, this->bottom, EditLimits::cropRange.upperBound);
}

const VideoCrop& VideoCrop::none()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const VideoCrop value;
    return value;
}

VideoCrop VideoCrop::fromJson(const Json& value)
{
    coding::KeyedReader reader(value);
    // Separate statements fix the reading order; as constructor arguments the four calls could run
    // in any order.
    const double left = reader.requiredDouble("left");
    const double top = reader.requiredDouble("top");
    const double right = reader.requiredDouble("right");
    const double bottom = reader.requiredDouble("bottom");
    // Going through the constructor applies the side and pair limits to stored values as well.
    VideoCrop crop(left, top, right, bottom);
    crop.unknownFields = reader.unknownFields(cropKeys);
    return crop;
}

Json VideoCrop::toJson() const
{
    coding::ObjectWriter writer;
    writer.put("left", left);
    writer.put("top", top);
    writer.put("right", right);
    writer.put("bottom", bottom);
    writer.putUnknown(unknownFields);
    return writer.take();
}

// Nothing is checked here; speed must not be 0, because duration() divides by it. Crop, opacity,
// fillsFrame and removeBackground keep their defaults.
EditVideoLayer::EditVideoLayer(QUuid id, QUuid source, double start, double inPoint, double outPoint, double speed,
                               double volume, int track, double x, double y, double width)
    : id(id)
    , source(source)
    , start(start)
    , inPoint(inPoint)
    , outPoint(outPoint)
    , speed(speed)
    , volume(volume)
    , track(track)
    , x(x)
    , y(y)
    , width(width)
{
}

EditVideoLayer EditVideoLayer::fromJson(const Json& value)
{
    coding::KeyedReader reader(value);
    EditVideoLayer layer;
    coding::readPlacedSpan(reader, layer);
    // A video layer always has a track: missing, null or 0 gives 1.
    layer.track = overlayTrack(reader).value_or(1);
    layer.x = EditLimits::unitRange.clamp(reader.requiredDouble("x"));
    layer.y = EditLimits::unitRange.clamp(reader.requiredDouble("y"));
    layer.width = EditLimits::pictureWidthRange.clamp(reader.requiredDouble("width"));
    // A missing crop becomes the one that cuts nothing, which toJson in turn leaves out.
    layer.crop = decodeOptionalRecord<VideoCrop>(reader, "crop", VideoCrop::none()).value_or(VideoCrop::none());
    layer.fillsFrame = reader.optionalBool("fillsFrame").value_or(false);
    layer.opacity = EditLimits::unitRange.clamp(reader.optionalDouble("opacity").value_or(1));
    layer.removeBackground = reader.optionalBool("removeBackground").value_or(false);
    layer.keyframes = decodeKeyframes(reader, "keyframes", KeyframeKeySet::picture);
    layer.unknownFields = reader.unknownFields(videoKeys);
    return layer;
}

Json EditVideoLayer::toJson() const
{
    coding::ObjectWriter writer;
    coding::writePlacedSpan(writer, *this);
    // Always written, unlike the optional track of texts and images. A 0 stored here would be read
    // back as 1.
    writer.put("track", track);
    writer.put("x", x);
    writer.put("y", y);
    writer.put("width", width);
    // The comparison includes unknownFields, so a crop with four zero sides that carries unknown
    // members is still written.
    if (crop != VideoCrop::none())
        writer.put("crop", crop.toJson());
    if (fillsFrame)
        writer.put("fillsFrame", true);
    // Opacity 1 is left out and read back as 1, while 0.4 is written.
    if (opacity < 1)
        writer.put("opacity", opacity);
    if (removeBackground)
        writer.put("removeBackground", true);
    encodeKeyframes(writer, "keyframes", KeyframeKeySet::picture, keyframes);
    writer.putUnknown(unknownFields);
    return writer.take();
}

} // namespace YDVideoEditModel
