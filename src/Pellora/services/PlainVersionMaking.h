#pragma once
// Making a plain version of some takes to open in the editor: the answer is the new
// edit's id, or why the version waits (its takes are still uploading, or the machine is
// offline) and is made later.
//
//   const auto answer = co_await versions->make(clipIds, videoId);
//   if (const auto* editId = std::get_if<QString>(&answer)) open(*editId);
//
// Main thread only; `make` throws RUZadedaDUR::APIFailure.

#include "platform/runtime/Task.h"

#include <QString>

#include <exception>
#include <optional>
#include <variant>
#include <vector>

namespace Pellora {

struct PlainVersionWait {
    enum class Kind { takes, connection };
    Kind kind = Kind::takes;

    static PlainVersionWait takes() { return {Kind::takes}; }
    static PlainVersionWait connection() { return {Kind::connection}; }

    // The text a screen shows for the wait.
    QString message() const;

    bool operator==(const PlainVersionWait&) const = default;
};

// Thrown by a maker that cannot make plain versions in this app; `text` is the user text.
class PlainVersionUnavailable : public std::exception {
public:
    explicit PlainVersionUnavailable(QString text) : text(std::move(text)) {}
    const char* what() const noexcept override { return "plain versions are unavailable"; }
    const QString text;
};

class PlainVersionMaking {
public:
    // The new edit's id, or the wait.
    using Answer = std::variant<QString, PlainVersionWait>;

    virtual ~PlainVersionMaking() = default;
    virtual runtime::Task<Answer> make(std::vector<QString> clipIds, std::optional<QString> videoId) = 0;
};

} // namespace Pellora
