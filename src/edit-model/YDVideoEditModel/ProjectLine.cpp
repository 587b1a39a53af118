/*
 * Converts script lines, with their kept pieces and spoken overlay cue, between JSON and the
 * structs the editor works on. Each fromJson reads the keys it knows through a KeyedReader and
 * sets the remaining fields aside in unknownFields; the matching toJson writes both groups back,
 * so fields this code does not know survive a load and save. ProjectLine hands its nested values
 * to the other two types in both directions.
 */
#include "edit-model/YDVideoEditModel/ProjectLine.h"

#include <array>

#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

namespace {

constexpr std::array<std::string_view, 2> pieceKeys{"in", "out"};
constexpr std::array<std::string_view, 2> spokenOverlayKeys{"asked", "overlay"};
// A new key has to go into this list, fromJson and toJson together: the list tells the reader
// which fields are not unknown, and its length feeds the writer's size in toJson.
constexpr std::array<std::string_view, 10> lineKeys{"id",     "source", "start",  "end",           "cut",
                                                    "takeOf", "take",   "pieces", "spokenOverlay", "keptBecause"};

} // namespace

LinePiece LinePiece::fromJson(const Json& value)
{
    coding::KeyedReader reader(value);
    LinePiece piece;
    // Times are clamped on reading only. toJson writes what is stored, so a clamped time replaces
    // the original one at the next save.
    piece.inPoint = EditLimits::timeRange.clamp(reader.requiredDouble("in"));
    piece.outPoint = EditLimits::timeRange.clamp(reader.requiredDouble("out"));
    piece.unknownFields = reader.unknownFields(pieceKeys);
    return piece;
}

Json LinePiece::toJson() const
{
    coding::ObjectWriter writer(pieceKeys.size() + unknownFields.values().size());
    writer.put("in", inPoint);
    writer.put("out", outPoint);
    writer.putUnknown(unknownFields);
    return writer.take();
}

LineSpokenOverlay LineSpokenOverlay::fromJson(const Json& value)
{
    coding::KeyedReader reader(value);
    LineSpokenOverlay cue;
    cue.asked = reader.requiredString("asked");
    cue.overlay = decodeOptionalUUID(reader, "overlay");
    cue.unknownFields = reader.unknownFields(spokenOverlayKeys);
    return cue;
}

Json LineSpokenOverlay::toJson() const
{
    coding::ObjectWriter writer;
    writer.put("asked", asked);
    if (overlay)
        writer.put("overlay", *overlay);
    writer.putUnknown(unknownFields);
    return writer.take();
}

// Leaves unknownFields empty. To change a line that was loaded, copy it and set members;
// rebuilding it here would drop its extra fields.
ProjectLine::ProjectLine(QUuid id, QUuid source, double start, double end, std::optional<LineCutReason> cut,
                         std::optional<QUuid> takeOf, std::optional<QUuid> take, SharedList<LinePiece> pieces,
                         std::optional<LineSpokenOverlay> spokenOverlay, std::optional<LineKeptReason> keptBecause)
    : id(id)
    , source(source)
    , start(start)
    , end(end)
    , cut(cut)
    , takeOf(takeOf)
    , take(take)
    , pieces(std::move(pieces))
    , spokenOverlay(std::move(spokenOverlay))
    , keptBecause(keptBecause)
{
}

ProjectLine ProjectLine::fromJson(const Json& value)
{
    coding::KeyedReader reader(value);
    ProjectLine line;
    line.id = decodeUUID(reader, "id");
    line.source = decodeUUID(reader, "source");
    line.start = EditLimits::timeRange.clamp(reader.requiredDouble("start"));
    line.end = EditLimits::timeRange.clamp(reader.requiredDouble("end"));
    line.cut = reader.optionalEnum<LineCutReason>("cut");
    line.takeOf = decodeOptionalUUID(reader, "takeOf");
    line.take = decodeOptionalUUID(reader, "take");
    line.pieces = reader.requiredArray("pieces", [](const Json& piece) { return LinePiece::fromJson(piece); });
    // Without a cue the pointer is null and the member stays empty; a cue that is there must carry
    // "asked".
    if (const Json* cue = reader.optional("spokenOverlay"))
        line.spokenOverlay = coding::at("spokenOverlay", [&] { return LineSpokenOverlay::fromJson(*cue); });
    line.keptBecause = reader.optionalEnum<LineKeptReason>("keptBecause");
    // Equality compares these too, so lines that differ only in an unknown field are unequal.
    line.unknownFields = reader.unknownFields(lineKeys);
    return line;
}

Json ProjectLine::toJson() const
{
    // The most fields that can be written: a line with no optional member set writes five of the
    // ten known keys.
    coding::ObjectWriter writer(lineKeys.size() + unknownFields.values().size());
    writer.put("id", id);
    writer.put("source", source);
    writer.put("start", start);
    writer.put("end", end);
    if (cut)
        writer.putRaw("cut", *cut);
    if (takeOf)
        writer.put("takeOf", *takeOf);
    if (take)
        writer.put("take", *take);
    // Written even when empty, because fromJson requires the key.
    writer.put("pieces", coding::writeArray(pieces, [](const LinePiece& piece) { return piece.toJson(); }));
    if (spokenOverlay)
        writer.put("spokenOverlay", spokenOverlay->toJson());
    if (keptBecause)
        writer.putRaw("keptBecause", *keptBecause);
    writer.putUnknown(unknownFields);
    return writer.take();
}

} // namespace YDVideoEditModel
