#pragma once
// A stretch of text in UTF-16 units: where it begins and how long it is.
//
//   ui::TextRange marked{.location = 4, .length = 5};
//
// A plain value; any thread.

namespace ui {

struct TextRange {
    int location = 0;
    int length = 0;
    int end() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};

} // namespace ui
