/*
 * Reads transcript words and their caption places from JSON and writes them back. Reading repairs
 * out-of-range numbers, fills in defaults for missing optional keys and keeps keys outside the two
 * lists below as unknown fields, which writing hands back. A word has two writing paths, a Json
 * tree and a direct stream of text. Both test the optional keys in the same way, so a key or
 * condition changed in one must change in the other.
 */
#include "edit-model/YDVideoEditModel/EditWord.h"

#include <array>

#include "edit-model/YDVideoEditModel/Text.h"
#include "edit-model/YDVideoEditModel/values/EditColor.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

namespace {

// Each key that fromJson reads must be listed, or it would also be gathered as unknown and come
// back a second time on writing.
constexpr std::array<std::string_view, 2> placeKeys{"x", "y"};
constexpr std::array<std::string_view, 10> wordKeys{"text",   "start",     "end",   "emphasis", "color",
                                                    "emoji",  "hidden",    "lineBreak", "place", "markedBy"};

} // namespace

CaptionPlace CaptionPlace::normalized() const
{
    CaptionPlace copy = *this;
    copy.x = EditLimits::unitRange.clamp(x);
    copy.y = EditLimits::unitRange.clamp(y);
    return copy;
}

CaptionPlace CaptionPlace::fromJson(const Json& value)
{
    coding::KeyedReader reader(value);
    CaptionPlace place;
    // A missing coordinate takes the value a default CaptionPlace has, and one outside the frame
    // moves to its edge: 1.4 becomes 1.
    place.x = EditLimits::unitRange.clamp(reader.optionalDouble("x").value_or(0.5));
    place.y = EditLimits::unitRange.clamp(reader.optionalDouble("y").value_or(0.72));
    place.unknownFields = reader.unknownFields(placeKeys);
    return place;
}

Json CaptionPlace::toJson() const
{
    coding::ObjectWriter writer;
    writer.put("x", x);
    writer.put("y", y);
    writer.putUnknown(unknownFields);
    return writer.take();
}

// Stores the values as given. The repairs of start and end are made only in fromJson, so a caller
// must pass times that are already in order.
EditWord::EditWord(QString text, double start, double end, std::optional<WordEmphasis> emphasis,
                   std::optional<QString> color, std::optional<QString> emoji, bool hidden, WordLineBreak lineBreak,
                   std::optional<CaptionPlace> place, std::optional<WordMarker> markedBy)
    : text(std::move(text))
    , start(start)
    , end(end)
    , emphasis(emphasis)
    , color(std::move(color))
    , emoji(std::move(emoji))
    , hidden(hidden)
    , lineBreak(lineBreak)
    , place(std::move(place))
    , markedBy(markedBy)
{
}

EditWord EditWord::fromJson(const Json& value)
{
    coding::KeyedReader reader(value);
    EditWord word;
    word.text = reader.requiredString("text");
    const double start = reader.requiredDouble("start");
    // The end is compared with the repaired start, not the one read, so the word never ends before
    // it starts: -1 to -0.5 becomes 0 to 0.
    word.start = start < 0 ? 0 : start;
    const double end = reader.requiredDouble("end");
    word.end = end < word.start ? word.start : end;
    word.emphasis = reader.optionalEnum<WordEmphasis>("emphasis");
    word.color = decodeColor(reader, "color", std::nullopt);
    word.emoji = reader.optionalString("emoji");
    // The fallbacks here and for lineBreak must match the values the writers leave out, or a word
    // would change when saved and read again.
    word.hidden = reader.optionalBool("hidden").value_or(false);
    word.lineBreak = reader.optionalEnum<WordLineBreak>("lineBreak").value_or(WordLineBreak::automatic);
    // The place is kept as read; it is clamped when written.
    word.place = decodeOptionalRecord<CaptionPlace>(reader, "place", std::nullopt);
    word.markedBy = reader.optionalEnum<WordMarker>("markedBy");
    word.unknownFields = reader.unknownFields(wordKeys);
    return word;
}

Json EditWord::toJson() const
{
    // Most words hold three keys; a transcript holds thousands of words.
    const std::size_t keys = 3 + std::size_t(emphasis.has_value()) + std::size_t(color.has_value())
        + std::size_t(emoji.has_value()) + std::size_t(hidden) + std::size_t(lineBreak != WordLineBreak::automatic)
        + std::size_t(place.has_value()) + std::size_t(markedBy.has_value()) + unknownFields.values().size();
    // The count may be too high for the known keys: an unparsable colour or a rejected emoji is
    // counted and then skipped. A word with an emphasis and a bad colour counts 5 but puts 4.
    coding::ObjectWriter writer(keys);
    writer.put("text", text);
    writer.put("start", start);
    writer.put("end", end);
    if (emphasis)
        writer.putRaw("emphasis", *emphasis);
    if (color) {
        // Writes the hex form of the parsed colour, which need not be the stored spelling.
        if (const auto parsed = EditColor::fromHex(QStringView(*color)))
            writer.put("color", parsed->hex());
    }
    if (emoji && hasGraphemeCountIn(*emoji, 1, 1))
        writer.put("emoji", *emoji);
    if (hidden)
        writer.put("hidden", true);
    if (lineBreak != WordLineBreak::automatic)
        writer.putRaw("lineBreak", lineBreak);
    if (place)
        writer.put("place", place->normalized().toJson());
    if (markedBy)
        writer.putRaw("markedBy", *markedBy);
    writer.putUnknown(unknownFields);
    return writer.take();
}

// Spares a word without unknown fields the cost of building a tree. Keys go out in the order
// toJson puts them, because both must give the same text.
void EditWord::write(json::TextWriter& writer) const
{
    // Kept keys may take an own key's place: the tree settles that.
    if (!unknownFields.isEmpty()) {
        writer.value(toJson());
        return;
    }
    writer.beginObject();
    writer.key("text");
    coding::writeText(writer, text);
    writer.key("start");
    writer.number(start);
    writer.key("end");
    writer.number(end);
    if (emphasis) {
        writer.key("emphasis");
        writer.string(rawValue(*emphasis));
    }
    if (color) {
        // The parse comes before the key, since a key already streamed cannot be taken back and
        // would be left without a value.
        if (const auto parsed = EditColor::fromHex(QStringView(*color))) {
            writer.key("color");
            coding::writeText(writer, parsed->hex());
        }
    }
    if (emoji && hasGraphemeCountIn(*emoji, 1, 1)) {
        writer.key("emoji");
        coding::writeText(writer, *emoji);
    }
    if (hidden) {
        writer.key("hidden");
        writer.boolean(true);
    }
    if (lineBreak != WordLineBreak::automatic) {
        writer.key("lineBreak");
        writer.string(rawValue(lineBreak));
    }
    if (place) {
        writer.key("place");
        // The place still goes through a small tree, which brings its own unknown fields along.
        writer.value(place->normalized().toJson());
    }
    if (markedBy) {
        writer.key("markedBy");
        writer.string(rawValue(*markedBy));
    }
    writer.endObject();
}

} // namespace YDVideoEditModel
