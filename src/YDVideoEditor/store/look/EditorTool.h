#pragma once
// One tool the toolbar offers: a stable id, a title, a glyph, a look and the action a tap
// runs. The editor's tool logic makes them; the toolbar only draws and runs them.

#include "YDVideoEditor/host/EditorIcon.h"

#include <QString>
#include <functional>
#include <variant>

namespace YDVideoEditor {

struct EditorTool {
    struct Look {
        enum class Kind { dimmed, plain, on, destructive };
        Kind kind = Kind::plain;
        // Why a dimmed tool cannot act; its accessibility value.
        QString why;

        static Look dimmed(QString why) { return {Kind::dimmed, std::move(why)}; }
        static Look plain() { return {Kind::plain, {}}; }
        static Look on() { return {Kind::on, {}}; }
        static Look destructive() { return {Kind::destructive, {}}; }
        bool operator==(const Look&) const = default;
    };

    QString id;
    QString title;
    EditorIcon icon;
    Look look;
    std::function<void()> action;
};

} // namespace YDVideoEditor
