#pragma once
// Small projects for the script, takes and word tests: sources with transcripts, lines
// over them and clips that show parts of them.

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"

namespace YDVideoEditModel::test {

inline const QUuid sourceA = uuid(901);
inline const QUuid sourceB = uuid(902);

inline EditClip clipOf(int id, const QUuid& source, double in, double out, double speed = 1)
{
    return EditClip{.id = uuid(id), .source = source, .inPoint = in, .outPoint = out, .speed = speed};
}

// A line over start ... end of a source, with one piece of the same range.
inline ProjectLine lineOf(int id, const QUuid& source, double start, double end,
                          std::optional<LineCutReason> cut = std::nullopt, std::optional<QUuid> takeOf = std::nullopt,
                          std::optional<QUuid> take = std::nullopt)
{
    return ProjectLine(uuid(id), source, start, end, cut, takeOf, take, {LinePiece(start, end)}, std::nullopt,
                       std::nullopt);
}

// Words "w0", "w1", ... of `length` seconds, one starting every `step` seconds from 0.
inline TranscriptWords evenWords(int count, double step = 1, double length = 0.5)
{
    std::vector<EditWord> words;
    for (int i = 0; i < count; ++i)
        words.emplace_back(QStringLiteral("w%1").arg(i), i * step, i * step + length);
    return TranscriptWords(std::move(words));
}

inline EditProject projectWith(std::vector<EditClip> clips, Transcripts transcripts,
                               std::vector<ProjectLine> lines = {})
{
    EditProject project;
    project.clips = SharedList<EditClip>(std::move(clips));
    project.transcripts = std::move(transcripts);
    project.lines = SharedList<ProjectLine>(std::move(lines));
    return project;
}

// Ids 2000, 2001, ... in the order asked for.
struct CountingIDs {
    int next = 2000;
    QUuid operator()() { return uuid(next++); }
};

inline std::vector<QUuid> clipIDs(const EditProject& project)
{
    std::vector<QUuid> ids;
    for (const EditClip& clip : project.clips)
        ids.push_back(clip.id);
    return ids;
}

inline std::vector<std::pair<double, double>> clipRanges(const EditProject& project)
{
    std::vector<std::pair<double, double>> ranges;
    for (const EditClip& clip : project.clips)
        ranges.emplace_back(clip.inPoint, clip.outPoint);
    return ranges;
}


} // namespace YDVideoEditModel::test
