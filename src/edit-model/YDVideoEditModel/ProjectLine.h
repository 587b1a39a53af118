#pragma once
// The script lines of an edit: which lines the auto edit found, which it cut and why,
// which readings are takes of one line and why one was kept, and the spoken requests
// for overlays. Times are source seconds.

#include <optional>

#include <QString>
#include <QUuid>

#include "edit-model/YDVideoEditModel/Coding.h"
#include "edit-model/YDVideoEditModel/JSONValue.h"
#include "edit-model/YDVideoEditModel/values/RawEnum.h"
#include "edit-model/YDVideoEditModel/values/SharedList.h"

namespace YDVideoEditModel {

enum class LineCutReason { retake, offScript, unclear, filler, spokenOverlay };
template <>
struct RawValues<LineCutReason> {
    static constexpr std::array<std::string_view, 5> values{"retake", "off_script", "unclear", "filler",
                                                            "spoken_overlay"};
};

enum class LineKeptReason { clearest, fewestFillers, mostComplete, latest };
template <>
struct RawValues<LineKeptReason> {
    static constexpr std::array<std::string_view, 4> values{"clearest", "fewest_fillers", "most_complete", "latest"};
};

// One kept stretch of a line.
struct LinePiece {
    double inPoint = 0;
    double outPoint = 0;
    UnknownFields unknownFields;

    LinePiece() = default;
    LinePiece(double inPoint, double outPoint)
        : inPoint(inPoint)
        , outPoint(outPoint)
    {
    }

    static LinePiece fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const LinePiece&) const = default;
};

// What a spoken overlay cue asked for, and the overlay chosen for it.
struct LineSpokenOverlay {
    QString asked;
    std::optional<QUuid> overlay;
    UnknownFields unknownFields;

    LineSpokenOverlay() = default;
    LineSpokenOverlay(QString asked, std::optional<QUuid> overlay)
        : asked(std::move(asked))
        , overlay(overlay)
    {
    }

    static LineSpokenOverlay fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const LineSpokenOverlay&) const = default;
};

struct ProjectLine {
    QUuid id;
    QUuid source;
    double start = 0;
    double end = 0;
    std::optional<LineCutReason> cut; // none: the line is kept
    std::optional<QUuid> takeOf;      // the line this one is another take of
    std::optional<QUuid> take;        // the reading this line belongs to
    SharedList<LinePiece> pieces;
    std::optional<LineSpokenOverlay> spokenOverlay;
    std::optional<LineKeptReason> keptBecause;
    UnknownFields unknownFields;

    ProjectLine() = default;
    ProjectLine(QUuid id, QUuid source, double start, double end, std::optional<LineCutReason> cut,
                std::optional<QUuid> takeOf, std::optional<QUuid> take, SharedList<LinePiece> pieces,
                std::optional<LineSpokenOverlay> spokenOverlay, std::optional<LineKeptReason> keptBecause);

    static ProjectLine fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const ProjectLine&) const = default;
};

} // namespace YDVideoEditModel
