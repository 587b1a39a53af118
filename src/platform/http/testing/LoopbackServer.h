#pragma once
// An HTTP server on 127.0.0.1 inside the test process, for tests of code that talks
// HTTP: canned answers per method and path, recorded requests, and the misbehaviours a
// real server can show (never answering, dripping an answer, dropping the connection
// mid-answer).
// Plain http on a loopback port: clients reach it only through
// http::SessionConfiguration::loopbackTesting().

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QUrl>

namespace http::testing {

// One part of a multipart/form-data body, as the server read it back.
struct FormPart {
    std::vector<std::pair<std::string, std::string>> headers; // in the order sent
    std::string name;
    std::optional<std::string> filename;
    std::string content;
};

struct RecordedRequest {
    std::string method;
    std::string path;   // without the query
    std::string target; // path and query as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body; // as sent, also for multipart bodies
    // A multipart/form-data body read back part by part, in order; `formError` says why
    // a body that claims to be one could not be read.
    std::vector<FormPart> formParts;
    std::string formError;

    // The first header of that name (case-insensitive), if any.
    std::optional<std::string> header(const std::string& name) const;
    std::size_t headerCount(const std::string& name) const;
};

struct CannedAnswer {
    int status = 200;
    std::string body;
    // Empty sends no "Content-Type".
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    // The head goes out declaring the body, and the connection closes before any of it
    // does: an answer cut off after the request was read, as by a reset.
    bool cutOff = false;
    // Sends the body in chunks without a length, as a streaming server or a proxy does, so
    // that a client learns its size only as it arrives.
    bool chunked = false;
};

class LoopbackServer {
public:
    using Responder = std::function<CannedAnswer(const RecordedRequest&)>;

    LoopbackServer();
    // Serves up to `threads` connections at once (the library's default is one a core);
    // tests that hold many requests open at a time need more. On `port` when it is not 0
    // (a server started again where an earlier one listened), else on any free one.
    explicit LoopbackServer(std::size_t threads, int port = 0);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>"
    QUrl origin() const;

    // Answers every request to `method` and `path` (query ignored) so; replaces an earlier
    // one. A path ending in "/*" ("/r/*") answers every path under it that has no answer
    // of its own; the deepest such path wins.
    void answer(const std::string& method, const std::string& path, CannedAnswer answer);
    void answerWith(const std::string& method, const std::string& path, Responder responder);
    // Accepts the request and never answers (until the server stops).
    void stall(const std::string& method, const std::string& path);
    // Answers 200 with `body` (as JSON), one byte at a time, `pause` apart: an answer that
    // is always on its way, so that no idle timeout ends it.
    void drip(const std::string& method, const std::string& path, std::string body, std::chrono::milliseconds pause);
    // Declares `declaredLength` bytes of body, sends `sentBytes` of them and closes.
    void dropMidAnswer(const std::string& method, const std::string& path, std::size_t declaredLength,
                       std::size_t sentBytes);

    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;

    // A loopback port where nothing listens, for connection-refused cases.
    static int closedPort();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

} // namespace http::testing
