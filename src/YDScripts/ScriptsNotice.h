#pragma once
// The notices the scripts screens show under their content: a failure put into one of
// a few fixed texts (ScriptsWords::failure), or `other`, a text the screen's failure
// describer already wrote. A notice has no duration: a screen keeps it in its state and
// shows it until the state drops it.
//
//   state.notice = ScriptsNotice::other(describeFailure(failure));
//   label->setText(ScriptsWords::failure(*state.notice));
//
// Two notices are equal when they are the same case and, for `other`, their texts are
// equal. A plain value.

#include <QString>

namespace YDScripts {

struct ScriptsNotice {
    enum class Kind {
        couldntWrite,      // writing, rewriting or remixing failed
        other,             // any other failure, in the describer's words
        blocked,           // the service refused to write about the product
        productIncomplete, // the product card lacks what the service needs
        frameworksChanged, // the chosen frameworks are no longer offered
        nothingToFill,     // the brief held nothing to fill the card with
        briefBlocked,      // the service refused to fill from the brief
    };

    Kind kind = Kind::couldntWrite;
    QString text; // of `other` only

    static ScriptsNotice couldntWrite() { return {Kind::couldntWrite, {}}; }
    static ScriptsNotice other(QString text) { return {Kind::other, std::move(text)}; }
    static ScriptsNotice blocked() { return {Kind::blocked, {}}; }
    static ScriptsNotice productIncomplete() { return {Kind::productIncomplete, {}}; }
    static ScriptsNotice frameworksChanged() { return {Kind::frameworksChanged, {}}; }
    static ScriptsNotice nothingToFill() { return {Kind::nothingToFill, {}}; }
    static ScriptsNotice briefBlocked() { return {Kind::briefBlocked, {}}; }

    bool operator==(const ScriptsNotice&) const = default;
};

} // namespace YDScripts
