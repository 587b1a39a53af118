#pragma once
// The overlay upload queue of a test. It uploads nothing itself: a picture added joins
// the published list at once, and the test then fails or finishes it (`fail`, `finish`)
// or sends a list of its own (`list`); a removal is recorded; the files of a queued
// upload are those the test lists in `queued`, none otherwise.
//
//   auto uploads = std::make_shared<PelloraCore::testing::FakeOverlayUploads>();
//   ... the code under test adds a picture under `id` ...
//   uploads->finish(id);
//
// Main thread only, as the interface.

#include "PelloraCore/footage/OverlayUploads.h"
#include "platform/runtime/Subject.h"

#include <map>
#include <optional>
#include <vector>

namespace PelloraCore::testing {

class FakeOverlayUploads final : public OverlayUploadsProtocol {
public:
    runtime::Publisher<std::vector<OverlayUpload>> uploads() const override { return list.publisher(); }
    runtime::Publisher<OverlayUpload> finishedUploads() const override { return landed.publisher(); }
    void start() override {}
    void add(const PreparedOverlay& picture, const QString& id, const QString& createdAt) override;
    void retry(const QString&) override {}
    void remove(const QString& id) override { cancelled.push_back(id); }
    void retryHeld() override {}
    std::optional<OverlayFiles> files(const QString& id) const override;
    void pause() override {}
    void resume() override {}
    void wipe() override {}

    // The upload under `id` failed with `text`.
    void fail(const QString& id, const QString& text);
    // As the pipeline does: the finished upload first, then the list without it.
    void finish(const QString& id);

    runtime::CurrentValueSubject<std::vector<OverlayUpload>> list{std::vector<OverlayUpload>{}};
    runtime::PassthroughSubject<OverlayUpload> landed;

    // Set by the test.
    std::map<QString, OverlayFiles> queued;

    // What the calls left.
    std::vector<QString> cancelled;
};

} // namespace PelloraCore::testing
