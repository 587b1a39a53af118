#pragma once
// The map between a project's timeline with J and L cuts (the unfolded axis) and the
// timeline of its folded copy, in which every clip's lead and tail became ordinary
// picture and sound of the clip (the folded axis).

#include <span>
#include <vector>

#include "edit-model/YDVideoEditModel/EditClip.h"

namespace YDVideoEditModel {

struct FoldMap {
    // What a mapped time stands for: where something begins, where it ends, or where a
    // sound begins (which may lie in a clip's lead).
    enum class Anchor { start, end, audioStart };

    // One clip on both axes (timeline seconds).
    struct Span {
        double start = 0;       // its picture on the unfolded axis
        double end = 0;
        double foldedStart = 0; // the folded clip, lead and tail included
        double foldedEnd = 0;
        double lead = 0;        // how long the folded clip plays before its picture

        bool operator==(const Span&) const = default;
    };

    std::vector<Span> spans; // one per clip, in clip order

    FoldMap() = default;
    explicit FoldMap(std::span<const EditClip> clips);
    static FoldMap forClips(std::span<const EditClip> clips) { return FoldMap(clips); }

    // An unfolded time on the folded axis. A start on a clip boundary lands on the later
    // clip's first picture frame; an end there takes in the earlier clip's whole tail.
    double folded(double time, Anchor anchor) const;
    // A folded time on the unfolded axis. Times in a folded lead or tail land on the
    // picture's edge, except sound starts, which keep their place in the J cut.
    double unfolded(double time, Anchor anchor) const;
    double foldedTime(double time, Anchor anchor) const { return folded(time, anchor); }

    bool operator==(const FoldMap&) const = default;
};

} // namespace YDVideoEditModel
