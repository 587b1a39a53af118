#pragma once
// What a script card reports: a line tapped (outside edit mode), a line's overlay cue
// pressed, a line's whole new text on every change while editing, and Undo. The deck
// fills it with calls of its model that hold the deck weakly; the card hands a copy to
// each of its lines.
//
//   ScriptCardActions actions{.tapLine = [weak](const QString& id) { ... }, ...};
//
// A plain value; its callbacks run on the main thread. An empty callback is never called.

#include <QString>

#include <functional>

namespace YDScripts {

struct ScriptCardActions {
    std::function<void(const QString& partId)> tapLine;
    std::function<void(const QString& partId)> tapCue;
    std::function<void(const QString& partId, const QString& text)> editLine;
    std::function<void()> undo;
};

} // namespace YDScripts
