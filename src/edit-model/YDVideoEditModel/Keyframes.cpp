/*
 * Turns keyframes into poses for any time and moves them to and from JSON. Decoding clamps each
 * keyframe by its key set and then normalises the list to rising, distinct times, which
 * interpolate relies on to find the two neighbours of a time. The key set chooses the key names,
 * the scale's key and its range, so reading and writing must use the same one. The picture helpers
 * are pure arithmetic on poses and sizes and keep no state.
 */
#include "edit-model/YDVideoEditModel/Keyframes.h"

#include <algorithm>
#include <array>

#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

namespace {

// The order matters: scaleKey takes the entry at index 3 as the name of the scale. The lists also
// decide which keys count as known, so a key missing here is kept among the unknown fields.
constexpr std::array<std::string_view, 5> keyframeKeys{"time", "x", "y", "zoom", "ease"};
constexpr std::array<std::string_view, 6> textKeyframeKeys{"time", "x", "y", "size", "opacity", "ease"};
constexpr std::array<std::string_view, 6> pictureKeys{"time", "x", "y", "width", "opacity", "ease"};

// The span views a constant with static storage, so it stays valid after the call.
std::span<const std::string_view> ownKeys(KeyframeKeySet keySet)
{
    switch (keySet) {
    case KeyframeKeySet::clip:
        return keyframeKeys;
    case KeyframeKeySet::text:
        return textKeyframeKeys;
    case KeyframeKeySet::picture:
        break;
    }
    return pictureKeys;
}

std::string_view scaleKey(KeyframeKeySet keySet)
{
    return ownKeys(keySet)[3];
}

// These are the same ranges that the items' held() functions apply, so loaded and edited keyframes
// obey the same limits.
ClosedRange<double> scaleRange(KeyframeKeySet keySet)
{
    switch (keySet) {
    case KeyframeKeySet::clip:
        return EditLimits::zoomRange;
    case KeyframeKeySet::text:
        return EditLimits::textSizeRange;
    case KeyframeKeySet::picture:
        break;
    }
    return EditLimits::pictureWidthRange;
}

double easeWeight(EditEase ease, double u)
{
    switch (ease) {
    case EditEase::smooth:
        // Starts and ends with zero speed: u = 0.25 gives 0.0625 * 2.5 = 0.15625, and u = 0.5
        // gives 0.5.
        return u * u * (3 - 2 * u);
    case EditEase::linear:
        return u;
    case EditEase::hold:
        break;
    }
    // Hold gives weight 0, so the earlier pose stays until the next keyframe's time is reached.
    return 0;
}

} // namespace

EditKeyframe EditKeyframe::withPose(const KeyframePose& pose) const
{
    EditKeyframe copy = *this;
    copy.x = pose.x;
    copy.y = pose.y;
    copy.scale = pose.scale;
    copy.opacity = pose.opacity;
    return copy;
}

EditKeyframe EditKeyframe::fromJson(const Json& value, KeyframeKeySet keySet)
{
    coding::KeyedReader reader(value);
    EditKeyframe keyframe;
    keyframe.time = EditLimits::timeRange.clamp(reader.requiredDouble("time"));
    keyframe.x = EditLimits::unitRange.clamp(reader.requiredDouble("x"));
    keyframe.y = EditLimits::unitRange.clamp(reader.requiredDouble("y"));
    keyframe.scale = scaleRange(keySet).clamp(reader.requiredDouble(scaleKey(keySet)));
    // A clip's keyframes have no opacity: an "opacity" key on one is a kept key.
    if (keySet != KeyframeKeySet::clip)
        keyframe.opacity = EditLimits::unitRange.clamp(reader.optionalDouble("opacity").value_or(1));
    // A missing ease reads as smooth, which matches toJson leaving smooth out.
    keyframe.ease = reader.optionalEnum<EditEase>("ease").value_or(EditEase::smooth);
    keyframe.unknownFields = reader.unknownFields(ownKeys(keySet));
    return keyframe;
}

Json EditKeyframe::toJson(KeyframeKeySet keySet) const
{
    // Room for every own and unknown key; fewer are written when opacity or ease is at its
    // default.
    coding::ObjectWriter writer(ownKeys(keySet).size() + unknownFields.values().size());
    writer.put("time", time);
    writer.put("x", x);
    writer.put("y", y);
    writer.put(scaleKey(keySet), scale);
    // Full opacity is left out because fromJson reads a missing value as 1.
    if (keySet != KeyframeKeySet::clip && opacity < 1)
        writer.put("opacity", opacity);
    if (ease != EditEase::smooth)
        writer.putRaw("ease", ease);
    // Puts back the keys that fromJson did not recognise, so they survive a load and save.
    writer.putUnknown(unknownFields);
    return writer.take();
}

std::vector<EditKeyframe> EditKeyframe::normalizedList(std::vector<EditKeyframe> keyframes)
{
    std::stable_sort(keyframes.begin(), keyframes.end(),
                     [](const EditKeyframe& a, const EditKeyframe& b) { return a.time < b.time; });
    std::vector<EditKeyframe> result;
    result.reserve(std::min<std::size_t>(keyframes.size(), EditLimits::maxKeyframes));
    for (auto& keyframe : keyframes) {
        // The list is sorted by now, so stopping here drops the latest keyframes, not the
        // earliest.
        if (result.size() == static_cast<std::size_t>(EditLimits::maxKeyframes))
            break;
        // Keeps only strictly later times: 1, 1, 2 becomes 1, 2 with the first of the equal pair.
        if (result.empty() || keyframe.time > result.back().time)
            result.push_back(std::move(keyframe));
    }
    return result;
}

KeyframePose KeyframePose::interpolate(std::span<const EditKeyframe> keyframes, double time, const KeyframePose& base)
{
    if (keyframes.empty())
        return base;
    // This test and the next leave only times strictly between the first and last keyframes, which
    // the search below needs.
    if (time <= keyframes.front().time)
        return keyframes.front().pose();
    if (time >= keyframes.back().time)
        return keyframes.back().pose();
    // Walks back to the last keyframe at or before `time`. As `time` is before the final keyframe,
    // index + 1 exists and b.time is greater than a.time, so the division is never by zero. With
    // times 0, 2 and 4 and time 3, index is 1 and u is 0.5.
    std::size_t index = keyframes.size() - 1;
    while (index > 0 && keyframes[index].time > time)
        --index;
    const EditKeyframe& a = keyframes[index];
    const EditKeyframe& b = keyframes[index + 1];
    const double u = (time - a.time) / (b.time - a.time);
    const double w = easeWeight(a.ease, u);
    return {a.x + (b.x - a.x) * w, a.y + (b.y - a.y) * w, a.scale + (b.scale - a.scale) * w,
            a.opacity + (b.opacity - a.opacity) * w};
}

// The base scale is ignored once there are keyframes: a base of 3 with keyframes of 1 and 2 gives
// 2.
double KeyframePose::largestScale(std::span<const EditKeyframe> keyframes, const KeyframePose& base)
{
    if (keyframes.empty())
        return base.scale;
    double largest = keyframes.front().scale;
    for (const auto& keyframe : keyframes)
        largest = std::max(largest, keyframe.scale);
    return largest;
}

double KeyframePose::clampedCenter(double value, double zoom, EditFit fit)
{
    if (fit == EditFit::fit)
        return EditLimits::unitRange.clamp(value);
    // Half the width of the visible window, as a share of the picture. At zoom 2 it is 0.25, so
    // the centre may lie from 0.25 to 0.75. At zoom 1 or less the window covers the whole picture
    // and only the middle is left, which also avoids a reversed range.
    const double half = 0.5 / zoom;
    if (half >= 0.5)
        return 0.5;
    return ClosedRange<double>{half, 1 - half}.clamp(value);
}

// The content's width and height must not be zero, as both are divisors. Content of 1000 by 1000
// in a box of 1920 by 1080 gives 1.92 for fill and 1.08 for fit.
double KeyframePose::fitScale(QSizeF content, QSizeF box, EditFit fit)
{
    const double horizontal = box.width() / content.width();
    const double vertical = box.height() / content.height();
    return fit == EditFit::fill ? std::max(horizontal, vertical) : std::min(horizontal, vertical);
}

QRectF KeyframePose::placedRect(QSizeF size, const KeyframePose& base, QSizeF frame, const KeyframePose& pose)
{
    // A base scale of zero cannot be a divisor, so the size is then left as it is. Otherwise a
    // base of 0.5 and a pose of 0.75 make a 200 by 100 item 300 by 150.
    const double factor = base.scale > 0 ? pose.scale / base.scale : 1;
    const double width = size.width() * factor;
    const double height = size.height() * factor;
    // The pose gives the centre, so half the size is taken off to reach the top left corner: x 0.5
    // in a frame 1000 wide puts an item 300 wide at 350.
    return {pose.x * frame.width() - width / 2, pose.y * frame.height() - height / 2, width, height};
}

EditKeyframes decodeKeyframes(coding::KeyedReader& reader, std::string_view key, KeyframeKeySet keySet)
{
    auto keyframes =
        reader.optionalArray(key, [keySet](const Json& element) { return EditKeyframe::fromJson(element, keySet); });
    if (keyframes.empty())
        return {};
    return EditKeyframe::normalizedList(std::move(keyframes));
}

void encodeKeyframes(coding::ObjectWriter& writer, std::string_view key, KeyframeKeySet keySet,
                     const EditKeyframes& keyframes)
{
    if (keyframes.empty())
        return;
    writer.put(key, coding::writeArray(keyframes, [keySet](const EditKeyframe& keyframe) {
                   return keyframe.toJson(keySet);
               }));
}

} // namespace YDVideoEditModel
