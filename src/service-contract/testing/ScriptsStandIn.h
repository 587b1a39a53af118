#pragma once
// The script side of the service, as tests meet it: answers every script context and
// script writing operation of a ServiceStandIn from a small in-memory state, the way the
// service would: the scripts context of a project, the product card guarded by its
// revision ("product_changed"), fills from a brief, the creator profile, script sets
// that are "writing" when made and "ready" when read again, single scripts guarded by
// their revision ("script_changed") and their framework version ("framework_changed"),
// ids chosen by the client checked for reuse ("id_taken"), and closed request bodies
// refused with "invalid_body".
//
//   ServiceStandIn service;
//   ScriptsStandIn scripts(service);
//   ... write a set, read it again, edit a script through a Client ...
//   EXPECT_EQ(scripts.productRevision("p1"), 1);
//
// Answers run on the server's thread; every member is safe to call from the test's.

#include "service-contract/testing/ServiceStandIn.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace PelloraAPIContract::Testing {

class ScriptsStandIn {
public:
    explicit ScriptsStandIn(ServiceStandIn& service);
    ~ScriptsStandIn();
    ScriptsStandIn(const ScriptsStandIn&) = delete;
    ScriptsStandIn& operator=(const ScriptsStandIn&) = delete;

    // Real-shaped answers, as the stand-in writes them.
    static std::string productCardJSON();
    static std::string frameworkJSON(const std::string& key, const std::string& versionId);
    static std::string scriptJSON();

    // What a fill of any brief proposes (a ScriptProductFill as JSON); "prompt_blocked"
    // answers a brief that holds the word "blocked".
    void setFill(std::string fillJSON);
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

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace PelloraAPIContract::Testing
