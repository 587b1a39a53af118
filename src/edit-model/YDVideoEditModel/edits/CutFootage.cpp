/*
 * Finds the removed script lines whose footage no clip shows, with the place and speed it would
 * return at. cutFootage skips lines that are wordless, playing or kept and measures the rest
 * against the clips' ranges. The result is sorted by slot, which CutsDisplayMap needs for its gaps
 * to ascend.
 */
#include "edit-model/YDVideoEditModel/edits/CutFootage.h"

#include <algorithm>

namespace YDVideoEditModel {

double CutFootage::duration() const
{
    double length = 0;
    for (const SourceRange& piece : pieces)
        length += piece.upperBound - piece.lowerBound;
    return length / speed;
}

std::vector<CutFootage> cutFootage(const EditProject& project)
{
    const std::vector<LineReading> readings = lineReadings(project);
    QHash<QUuid, ProjectLine> playingLines;
    for (const LineReading& reading : readings) {
        if (reading.playing)
            playingLines.insert(reading.line.id, reading.line);
    }
    const UsedFootage used = usedFootage(project);
    const int clipCount = static_cast<int>(project.clips.size());

    struct Item {
        std::size_t position;
        CutFootage footage;
    };
    std::vector<Item> items;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const LineReading& reading = readings[i];
        if (reading.words.empty() || reading.playing)
            continue;
        const ScriptRow row = ScriptRow::fromReading(reading, playingLines);
        if (row.state.isKept())
            continue;
        // unshownPieces adds what it returns to the map, so each line gets a fresh copy; otherwise
        // a line would lose footage it shares with an earlier one.
        UsedFootage usedByClips = used;
        std::vector<SourceRange> pieces = unshownPieces(reading.line, usedByClips);
        if (pieces.empty())
            continue;
        const int slot = restoreSlot(static_cast<int>(i), readings, clipCount);
        const std::optional<EditClip> neighbour = neighbourClip(project, slot);
        items.push_back({i, CutFootage{reading.line, *row.state.removal, slot, std::move(pieces),
                                       neighbour ? neighbour->speed : 1}});
    }
    // std::sort is not stable, so the script position decides between lines of equal slot.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.footage.slot != b.footage.slot ? a.footage.slot < b.footage.slot : a.position < b.position;
    });

    std::vector<CutFootage> footage;
    footage.reserve(items.size());
    for (Item& item : items)
        footage.push_back(std::move(item.footage));
    return footage;
}

} // namespace YDVideoEditModel
