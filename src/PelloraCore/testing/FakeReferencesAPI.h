#pragma once
// The reference calls of the service as a test drives them. A start answers "tok-<n>"
// (n counting the starts); the four sample uploads and completion are taken at once
// (an upload handed no bytes throws, as no sample is ever empty; a completion answers
// the reference under its id), each first failing with the failures the test queued
// under its name ("start", "audio", "strip", "poster", "frames", "complete"). The
// library pages are answered in order from `pages` (an entry without a page, or none
// left, fails offline); one reference is never found; deletions are taken unless
// `refuseDeletes`. Every call is recorded.
//
//   auto api = std::make_shared<PelloraCore::testing::FakeReferencesAPI>();
//   api->failures["strip"] = {RUZadedaDUR::APIFailure::offline()};
//   api->pages = {FakeReferencesAPI::page({}, std::nullopt)};
//
// Main thread only, as the interface.

#include "PelloraCore/account/ReferencesAPIProtocol.h"
#include "RUZadedaDUR/APIFailure.h"

#include <QStringList>

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace PelloraCore::testing {

class FakeReferencesAPI final : public ReferencesAPIProtocol {
public:
    runtime::Task<QString> startReference(QString id, QString name, double durationSeconds,
                                          std::int64_t frameCount) override;
    runtime::Task<void> uploadAudio(QByteArray bytes, QString token) override;
    runtime::Task<void> uploadStrip(QByteArray bytes, QString token) override;
    runtime::Task<void> uploadPoster(QByteArray bytes, QString token) override;
    runtime::Task<void> uploadFrames(std::vector<ReferenceFrame> frames, QString token) override;
    runtime::Task<Reference> completeReference(QString id) override;
    runtime::Task<ReferencePage> listReferences(std::optional<PageCursor> cursor) override;
    runtime::Task<Reference> getReference(QString id) override;
    runtime::Task<std::vector<QString>> deleteReferences(std::vector<QString> ids) override;

    // A page of `references`, followed by the page under `next` when there is one.
    static ReferencePage page(std::vector<Reference> references, std::optional<QString> next);

    // Set by the test.
    std::map<std::string, std::deque<RUZadedaDUR::APIFailure>> failures; // by call, the next ones first
    std::deque<std::optional<ReferencePage>> pages;
    bool refuseDeletes = false;

    // What the calls left.
    std::vector<std::string> calls; // the upload session's, by name
    std::vector<QString> tokens;    // the token of each upload call
    std::vector<std::size_t> frameBatches;
    int starts = 0;
    int lists = 0;
    QStringList cursors; // of each list, "-" for the first page
    std::vector<QString> deletes;

private:
    void note(const std::string& call);
    runtime::Task<void> upload(std::string call, QByteArray bytes, QString token);
};

} // namespace PelloraCore::testing
