#pragma once
// The edit job, caption emphasis, tag and sync side of the service, as tests meet it:
// answers those operations of a ServiceStandIn from a small in-memory library, the way
// the service would. Closed request bodies are refused with 400 "invalid_body"; edits
// are saved and cut again under their versions (409 with "edit_changed" and the current
// edit); the sync exchange applies each change to a feed of rows and answers the rows
// after the request's cursor, a page at a time.
//
//   ServiceStandIn service;
//   EditsAndSyncStandIn library(service);
//   library.putEdit(editJSON);               // as the service would hold it
//   ... call createEdits, saveEdit, sync through a Client ...
//   EXPECT_EQ(library.rowJSON("tag", "t1"), ...);
//
// Answers run on the server's thread; every member is safe to call from the test's.

#include "service-contract/testing/ServiceStandIn.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace PelloraAPIContract::Testing {

class EditsAndSyncStandIn {
public:
    struct Options {
        // Rows per sync answer; more set "hasMore".
        std::size_t rowsPerAnswer = 500;
        std::string feed = "feed-1";
        // The text every new row's "createdAt" gets.
        std::string now = "2025-01-02T03:04:05Z";
        // The domains every sync answer announces ("domains"); none are announced when
        // empty, and a client then sends no changes.
        std::vector<std::string> domains;
    };

    explicit EditsAndSyncStandIn(ServiceStandIn& service);
    EditsAndSyncStandIn(ServiceStandIn& service, Options options);
    ~EditsAndSyncStandIn();
    EditsAndSyncStandIn(const EditsAndSyncStandIn&) = delete;
    EditsAndSyncStandIn& operator=(const EditsAndSyncStandIn&) = delete;

    // An edit record (Components::Schemas::Edit as JSON) the service holds.
    void putEdit(const std::string& editJSON);
    std::optional<std::string> editJSON(const std::string& id) const;
    // A row of the feed ({"domain","id","version","deleted","fields"}), as a later change
    // on the service would write it.
    void putRow(const std::string& rowJSON);
    std::optional<std::string> rowJSON(const std::string& domain, const std::string& id) const;
    // The document an edit-project save or an edit copy stored.
    std::optional<std::string> documentJSON(const std::string& editId) const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace PelloraAPIContract::Testing
