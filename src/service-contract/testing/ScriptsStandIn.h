#pragma once
// The script side of the service, as tests (and `pellora --stand-in`) meet it: answers
// every script context and script writing operation of a ServiceStandIn from a small
// in-memory state, the way the service would: the scripts context of a project, the
// product card guarded by its revision ("product_changed"), fills from a brief (by
// default, for the card's fields the service fills: the product's name from the brief's
// first line or sentence, its benefits from the "- " lines or the other sentences, its
// price from a "$" amount; a brief in labelled parts, "Product: ... Benefits: ...", by
// its parts, without the labels), the creator profile, script sets that are "writing"
// when made and "ready" when read again (their opening lines flagged as a promise, their
// calls to action with an overlay cue), single scripts guarded by their revision
// ("script_changed") and their framework version ("framework_changed"), ids chosen by
// the client checked for reuse ("id_taken"), and closed request bodies refused with
// "invalid_body". Knobs make the deck's slower roads: sets kept writing, sets failing,
// rewrites written later, writes refused. Stamps follow `Options::clock`, each at least a
// second after the one before; without a clock each is a second after the one before,
// from a fixed start.
//
//   ServiceStandIn service;
//   ScriptsStandIn scripts(service);
//   ... write a set, read it again, edit a script through a Client ...
//   EXPECT_EQ(scripts.productRevision("p1"), 1);
//
// Answers run on the server's thread; every member is safe to call from the test's.

#include "platform/json/Json.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <cstdint>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace PelloraAPIContract::Testing {

class ScriptsStandIn {
public:
    struct Options {
        // The time now, as RFC 3339 text; none: fixed times, as tests compare them.
        std::function<std::string()> clock;
    };

    explicit ScriptsStandIn(ServiceStandIn& service);
    ScriptsStandIn(ServiceStandIn& service, Options options);
    ~ScriptsStandIn();
    ScriptsStandIn(const ScriptsStandIn&) = delete;
    ScriptsStandIn& operator=(const ScriptsStandIn&) = delete;

    // Real-shaped answers, as the stand-in writes them.
    static std::string productCardJSON();
    static std::string frameworkJSON(const std::string& key, const std::string& versionId);
    static std::string scriptJSON();

    // What a fill of any brief proposes (a ScriptProductFill as JSON) in place of the
    // default; "prompt_blocked" answers a brief that holds the word "blocked".
    void setFill(std::string fillJSON);
    // Sets made from now on stay "writing" for this many reads (0, the default: written on
    // the first read).
    void setWritingReads(int reads);
    // The next set made fails when it would be written, with this failure ("unanswered",
    // "unavailable", "blocked" or "timed_out").
    void failNextSet(const std::string& failure);
    // Rewrites and remixes answer "writing"; the next read of their set finds them written.
    void setRevisesWriting(bool writing);
    // The next write is refused with this code: a conflict (409) for "script_changed",
    // "framework_changed" and "id_taken", else a 400.
    void refuseNextWrite(const std::string& code);
    // Gives the framework a new version: scripts written from the old one can no longer
    // be rewritten or remixed ("framework_changed").
    void changeFramework(const std::string& key);
    // Stores a product for the project behind the client's back (another device).
    void saveProductElsewhere(const std::string& projectId);
    // The stored product's revision; 0 when the project has none.
    std::int64_t productRevision(const std::string& projectId) const;
    // The ids of the scripts of a set, in order.
    std::vector<std::string> scriptIds(const std::string& setId) const;
    // A script as JSON (as the service answers it), if it is known.
    std::optional<std::string> script(const std::string& scriptId) const;
    // Runs on the server's thread after each accepted use, with the used script's
    // project and whole text: where a service writes the video's script.
    void setOnUse(std::function<void(const std::string& projectId, const std::string& text)> used);
    // The creator profile kept with the account elsewhere (as a CreatorProfile's JSON;
    // none while the creator was never asked), which the scripts context then answers in
    // place of the one saved here, as asked once there is one. Runs on the server's thread.
    void setProfileSource(std::function<std::optional<std::string>()> profileJSON);

    // What it holds (products, the creator profile, frameworks, sets and their scripts) as
    // one JSON value, and back; `restore` throws std::exception on a value it cannot read,
    // and then changes nothing. The knobs are not part of it.
    json::Json snapshot() const;
    void restore(const json::Json& snapshot);
    // Forgets the products, the profile, the sets and their scripts, as the service does
    // for a deleted account.
    void erase();

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace PelloraAPIContract::Testing
