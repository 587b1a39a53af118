#pragma once
// The overlay side of the service, as tests meet it: answers the overlay upload, the AI
// drafts and the draft batches of a ServiceStandIn from a small in-memory state, the way
// the service would (upload tokens checked, closed request bodies refused with
// "invalid_body", drafts moving through the states a test lays out).
//
//   ServiceStandIn service;
//   OverlayStandIn overlays(service);
//   overlays.setDraftStates({"waiting", "generating", "ready"});
//   ... create a draft, read it until ready, through a Client ...
//
// Every draft answers the states in order: its creation the first, each read the next,
// the last one from then on. A "ready" draft carries a link to its picture on the
// stand-in's own origin: a drawn object (a tin, a bottle or a mug) on a plain backdrop,
// chosen by the draft's id. The image model menu offers three models. An uploaded
// overlay's file and preview are served back from the same origin through the links
// "getOverlayLinks" answers. Answers run on the server's thread; every member is safe to
// call from the test's.

#include "service-contract/testing/HeldBytes.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace PelloraAPIContract::Testing {

class OverlayStandIn {
public:
    explicit OverlayStandIn(ServiceStandIn& service);
    ~OverlayStandIn();
    OverlayStandIn(const OverlayStandIn&) = delete;
    OverlayStandIn& operator=(const OverlayStandIn&) = delete;

    // The states every draft goes through ("waiting", "generating", "ready", "failed").
    void setDraftStates(std::vector<std::string> states);
    // Ready drafts come without a picture link.
    void setReadyWithoutLink(bool withoutLink);
    // The service no longer knows the batch: reading it answers 404 until it is created again.
    void forgetBatch(const std::string& batchId);
    // The next `times` creates (drafts and batches; every one when none) are refused with
    // this status and error code; 0 times ends the refusals.
    void refuseCreates(int status, std::string code, std::optional<int> times = std::nullopt);
    // The next `times` picture downloads answer 503.
    void failPictures(int times);

    // An overlay whose file and preview have both arrived, as its upload started it.
    struct Uploaded {
        std::string id;
        std::string name;
        std::string contentType;
        std::int64_t width = 0;
        std::int64_t height = 0;
    };
    // Runs on the server's thread, outside the stand-in's lock, once per finished upload.
    void whenUploaded(std::function<void(const Uploaded&)> uploaded);
    // Holds an overlay's bytes as a finished upload would have left them.
    void putOverlay(const std::string& overlayId, const std::string& contentType, std::string file,
                    std::string preview);

    // Forgets every uploaded overlay, draft and batch, as the service does for a deleted
    // account; the knobs stay as they were set.
    void erase();

    // The picture served for a draft, `side` pixels square: the same for the same id.
    static QImage draftPicture(const std::string& draftId, int side = 768);

    // What the uploads stored for the overlay; as held (shared, with its digest worked out
    // once) for a stand-in that keeps it.
    std::optional<std::string> file(const std::string& overlayId) const;
    std::optional<std::string> fileContentType(const std::string& overlayId) const;
    std::optional<std::string> preview(const std::string& overlayId) const;
    std::optional<HeldBytes> heldFile(const std::string& overlayId) const;
    std::optional<HeldBytes> heldPreview(const std::string& overlayId) const;
    // How often each batch id was created.
    int batchCreations(const std::string& batchId) const;
    // How many picture downloads were asked for, answered or not.
    int pictureRequests() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace PelloraAPIContract::Testing
