#pragma once
// What the toolbar shows in place of its tools while a long job runs on the selection:
// a ring (progress, waiting or failed), a title over a detail line, and action buttons.

#include "YDVideoEditor/host/EditorIcon.h"

#include <QString>
#include <functional>
#include <vector>

namespace YDVideoEditor {

struct EditorStrip {
    struct Icon {
        enum class Kind { progress, waiting, failed };
        Kind kind = Kind::waiting;
        // The done fraction of a progress ring.
        double fraction = 0;

        static Icon progress(double fraction) { return {Kind::progress, fraction}; }
        static Icon waiting() { return {Kind::waiting, 0}; }
        static Icon failed() { return {Kind::failed, 0}; }
        friend bool operator==(const Icon& a, const Icon& b)
        {
            return a.kind == b.kind && (a.kind != Kind::progress || a.fraction == b.fraction);
        }
    };

    struct Action {
        QString id;
        QString title;
        EditorIcon icon;
        bool isPrimary = false;
        std::function<void()> action;
    };

    Icon icon;
    QString title;
    QString detail;
    std::vector<Action> actions;
};

} // namespace YDVideoEditor
