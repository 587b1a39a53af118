#pragma once
// The edit a piece of feedback is about: what the editor hands over when the tester sends
// feedback from it, and what the feedback screen shows and attaches.
//
//   FeedbackEdit edit{.editId = id, .name = title, .version = 3, .playheadSeconds = 65.9};
//
// A plain value.

#include <QString>

#include <cstdint>
#include <optional>

namespace PelloraCore {

struct FeedbackEdit {
    QString editId;
    QString name;
    std::optional<std::int64_t> version;
    double playheadSeconds = 0;
};

} // namespace PelloraCore
