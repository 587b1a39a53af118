#pragma once
// Word edits that start from words as heard on the timeline: the words offered for
// emphasis, and the caption tools' edits of a caption line (place, breaks, deleting,
// retiming) and of one word's start or end.

#include <optional>
#include <span>
#include <vector>

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"
#include "edit-model/YDVideoEditModel/edits/WordEdits.h"
#include "edit-model/YDVideoEditModel/values/VideoEditorFeatures.h"

namespace YDVideoEditModel {

// Every transcript word that plays somewhere in the edit, once, at its first appearance
// in timeline order (hidden words too).
std::vector<EmphasisWord> emphasisWords(const EditProject& project);

// The same transcript word through the same clip and audio item; texts and times aside.
bool isSamePlacedWord(const TimelineWord& a, const TimelineWord& b);

// Gives the caption line the place of its first word. Throws unknownWord for an empty line.
EditProject placeCaptionLine(const EditProject& project, std::span<const TimelineWord> line,
                             const std::optional<CaptionPlace>& place);
// A caption line starts at the word.
EditProject breakCaptionLine(const EditProject& project, const TimelineWord& word);
// The line joins the one before it. Throws unknownWord for an empty line.
EditProject joinCaptionLine(const EditProject& project, std::span<const TimelineWord> line);

// Hides the line's words (and any other words heard between its first and last word on
// the timeline as the editor shows it) and keeps the lines around it apart. Throws
// unknownWord for an empty line or one no longer on that timeline.
EditProject deleteCaptionLine(const EditProject& project, std::span<const TimelineWord> line,
                              std::span<const TimelineWord> nextLine, VideoEditorFeatures features);

// Moves a word's start or end by `delta` timeline seconds within what its clip or audio
// item lets be heard, never past its neighbour and never shorter than
// minimumWordLength; no change when there is no room in the delta's direction. Throws
// unknownWord when the transcript word or its heard span is gone.
EditProject moveWordStart(const EditProject& project, const TimelineWord& word, double delta);
EditProject moveWordEnd(const EditProject& project, const TimelineWord& word, double delta);

// Moves the line's first word's start and its last word's end, then pins the line
// breaks so the retimed line keeps its words. Throws unknownWord for an empty line.
EditProject retimeCaptionLine(const EditProject& project, std::span<const TimelineWord> line,
                              std::span<const TimelineWord> nextLine, double startDelta, double endDelta);

} // namespace YDVideoEditModel
