#pragma once
// An in-process stand-in of the service's sync feed for the library's domains, for tests
// that drive the engine through its fake transport (and the crash helper, which has no
// network). It keeps one feed of rows in order (a newer version of a row is appended,
// the older one stays where it was); an upsert merges the change's fields
// into the row (the empty text clears an optional reference) and a delete writes a
// tombstone; changes are accepted at the row's next version unless a refusal is queued
// for their mutation; rows after the request's cursor go out a page at a time.
//
//   FakeLibraryService service;
//   service.seedProjects(300);
//   transport->handler = [&](const YDSync::SyncRequest& r) { return service.answer(r); };

#include "YDSync/SyncWire.h"

#include <QString>
#include <QUuid>

#include <map>
#include <optional>
#include <vector>

namespace AppSync::testing {

class FakeLibraryService {
public:
    YDSync::SyncResponse answer(const YDSync::SyncRequest& request);

    // Projects "p000" ... as another device would have made them.
    void seedProjects(int count);
    // Writes a row to the end of the feed at its next version.
    void put(const QString& domain, const QString& id, YDSync::SyncJSON fields, bool deleted = false);
    std::optional<YDSync::SyncRow> row(const QString& domain, const QString& id) const;

    QString feed = QStringLiteral("feed-1");
    std::vector<QString> domains{"project", "video_folder", "tag", "clip_tag", "clip",
                                 "edit", "edit_copy", "edit_project", "overlay", "account_settings"};
    std::int64_t pageSize = 100;
    // Refusals to give, by mutation id: the reason (the rejection carries the current row).
    std::map<QUuid, QString> refusals;
    std::int64_t requests = 0;

private:
    std::vector<YDSync::SyncRow> log_; // in feed order; a row's position is its index + 1
};

} // namespace AppSync::testing
