#pragma once
// The footage side of the service, as tests meet it: answers every footage operation
// of a ServiceStandIn from a small in-memory library of clips, uploads, parts, posters,
// sounds, frames and words, the way the service would (tokens checked, parts matched by
// entity tag on completion, closed request bodies refused with "invalid_body"). A start
// that names the clip's open upload as the one it drops renews that upload's link: the
// same upload id, a new token, the parts it stored kept.
//
//   ServiceStandIn service;
//   FootageStandIn footage(service);
//   ... start, send parts, complete through a Client ...
//   EXPECT_EQ(footage.file("c1"), bytes);
//
// Answers run on the server's thread; every member is safe to call from the test's.

#include "platform/json/Json.h"
#include "service-contract/testing/HeldBytes.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace PelloraAPIContract::Testing {

class FootageStandIn {
public:
    struct Options {
        std::int64_t partSize = 8 * 1024 * 1024;
        // Upload tokens hold characters that must be escaped in a header field.
        std::string tokenPrefix = "tok+/=";
        // Runs on the server's thread before a part of a known clip is kept and answered,
        // outside the stand-in's lock; it may block there to hold an upload at a chosen
        // part, the client's request staying open meanwhile.
        std::function<void(const std::string& clipId, std::int64_t partNumber)> beforePart;
        // Runs on the server's thread after `beforePart`, outside the stand-in's lock; an
        // answer it gives is the part's, and the part is not kept.
        std::function<std::optional<CannedAnswer>(const std::string& clipId, std::int64_t partNumber)> answerPart;
        // The time a new clip's "createdAt" gets (RFC 3339 text); none: a fixed one.
        std::function<std::string()> clock;
    };

    explicit FootageStandIn(ServiceStandIn& service);
    FootageStandIn(ServiceStandIn& service, Options options);
    ~FootageStandIn();
    FootageStandIn(const FootageStandIn&) = delete;
    FootageStandIn& operator=(const FootageStandIn&) = delete;

    // A clip record (Components::Schemas::Clip as JSON) the service holds, as if uploaded.
    void putClip(const std::string& clipJSON);
    // The clip's record as JSON (as the service answers it), if the clip is known.
    std::optional<std::string> clipJSON(const std::string& clipId) const;
    // The bytes of the clip's parts, in part order.
    std::string file(const std::string& clipId) const;
    std::string poster(const std::string& clipId) const;
    std::string audio(const std::string& clipId) const;
    // The frame names the clip was sent, in the order received.
    std::vector<std::string> frames(const std::string& clipId) const;
    // The words getClipWords answers for the clip (a JSON array of words). A clip the
    // service holds has its words then: "ready", or "none" for an empty array.
    void setWords(const std::string& clipId, std::string wordsJSON);
    std::optional<std::string> words(const std::string& clipId) const;
    // Where the clip's sound is quiet, as read beside its words by the auto edit that heard
    // them (a JSON array of [start, end] seconds); kept and snapshotted with the words.
    void setQuiet(const std::string& clipId, std::string quietJSON);
    std::optional<std::string> quiet(const std::string& clipId) const;

    // Runs on the server's thread (or setWords' caller's), outside the stand-in's lock,
    // after a start, a part of the upload other than the file's (the poster, the sound),
    // its completion or its words changed a clip: with the clip's record as JSON, or with
    // none when the clip was deleted. What a library of the same service follows.
    using ClipChanged = std::function<void(const std::string& clipId, const std::optional<std::string>& clipJSON)>;
    void whenClipChanged(ClipChanged changed);
    // Forgets every clip and its bytes, as the service does for a deleted account.
    void erase();

    // Everything it holds as one JSON value and back. Bytes (parts, posters, sounds) are
    // not in the value: `keep` stores each and answers the name it goes by there (their
    // digest is worked out once however often they are kept), and `load` gives the bytes
    // of a name back (none: the snapshot cannot be read). `restore` throws
    // std::exception on a value it cannot read, and then changes nothing.
    using KeepBytes = std::function<std::string(const HeldBytes& bytes)>;
    using LoadBytes = std::function<std::optional<std::string>(const std::string& name)>;
    json::Json snapshot(const KeepBytes& keep) const;
    void restore(const json::Json& snapshot, const LoadBytes& load);

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace PelloraAPIContract::Testing
