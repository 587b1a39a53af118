#pragma once
// What a timeline chip shows: a caption line (by index), an audio item, a text, an
// image overlay or a video layer. Equal when the cases are, and for captions the index.

namespace YDVideoEditor {

struct TimelineChipKind {
    enum class Case { caption, audio, text, image, video };
    Case value = Case::text;
    int captionIndex = 0; // caption only

    static TimelineChipKind caption(int index) { return {Case::caption, index}; }
    static TimelineChipKind audio() { return {Case::audio, 0}; }
    static TimelineChipKind text() { return {Case::text, 0}; }
    static TimelineChipKind image() { return {Case::image, 0}; }
    static TimelineChipKind video() { return {Case::video, 0}; }
    bool isLayer() const { return value == Case::text || value == Case::image || value == Case::video; }
    bool operator==(const TimelineChipKind& other) const
    {
        return value == other.value && (value != Case::caption || captionIndex == other.captionIndex);
    }
};

} // namespace YDVideoEditor
