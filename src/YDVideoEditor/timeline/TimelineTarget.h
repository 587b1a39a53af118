#pragma once
// What a touch on the timeline hits, and where a layer item dragged out of its row
// lands. Plain values with equality only; the timeline's gestures make them and the
// interaction layer acts on them. Any thread.
//
//     if (target == TimelineTarget::clip(clipID)) select(clipID);
//     auto drop = TimelineLayerDrop::newTrack(2); // not TimelineLayerDrop::onto(2)

#include "edit-model/YDVideoEditModel/Timeline.h"

#include <QUuid>
#include <variant>

namespace YDVideoEditor {

class TimelineTarget {
public:
    enum class Kind { clip, cut, audio, text, image, video, caption, empty };

    static TimelineTarget clip(const QUuid& id) { return {Kind::clip, id}; }
    static TimelineTarget cut(const YDVideoEditModel::EditCut& cut) { return {Kind::cut, cut}; }
    static TimelineTarget audio(const QUuid& id) { return {Kind::audio, id}; }
    static TimelineTarget text(const QUuid& id) { return {Kind::text, id}; }
    static TimelineTarget image(const QUuid& id) { return {Kind::image, id}; }
    static TimelineTarget video(const QUuid& id) { return {Kind::video, id}; }
    static TimelineTarget caption(int line) { return {Kind::caption, line}; }
    static TimelineTarget empty() { return {Kind::empty, std::monostate{}}; }

    Kind kind() const { return kind_; }
    // The item's id for clip, audio, text, image and video; null otherwise.
    QUuid itemID() const
    {
        const QUuid* id = std::get_if<QUuid>(&payload_);
        return id ? *id : QUuid();
    }
    std::optional<YDVideoEditModel::EditCut> editCut() const
    {
        const auto* found = std::get_if<YDVideoEditModel::EditCut>(&payload_);
        return found ? std::optional(*found) : std::nullopt;
    }
    std::optional<int> captionLine() const
    {
        const int* line = std::get_if<int>(&payload_);
        return line ? std::optional(*line) : std::nullopt;
    }

    bool operator==(const TimelineTarget&) const = default;

private:
    using Payload = std::variant<std::monostate, QUuid, YDVideoEditModel::EditCut, int>;
    TimelineTarget(Kind kind, Payload payload)
        : kind_(kind)
        , payload_(std::move(payload))
    {
    }
    Kind kind_;
    Payload payload_;
};

// Onto the existing layer track `number`, or onto a new track inserted at `number` (the
// tracks beyond it move one further from the video).
struct TimelineLayerDrop {
    enum class Kind { track, newTrack };
    Kind kind = Kind::track;
    int track = 0; // the track's number

    static TimelineLayerDrop onto(int number) { return {Kind::track, number}; }
    static TimelineLayerDrop newTrack(int number) { return {Kind::newTrack, number}; }
    bool operator==(const TimelineLayerDrop&) const = default;
};

} // namespace YDVideoEditor
