/*
 * Runs an httplib server on its own thread and answers requests from a table keyed by method and
 * path. Tests fill the table while worker threads read it, so both go through the mutex in Impl. A
 * handler records the request, copies its route out under the lock, and calls a responder only
 * after releasing it. A pre-routing step hides multipart types from httplib, so form bodies arrive
 * raw and readForm splits them. Destruction first raises a stop flag that frees waiting handlers,
 * then stops the listening loop and joins its thread.
 */
#include "platform/http/testing/LoopbackServer.h"
#include "platform/runtime/ThreadSafety.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <httplib.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace http::testing {

namespace {

bool sameName(const std::string& a, const std::string& b)
{
    // The size check must come first: std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast matters because std::tolower is undefined for negative values, which a
               // plain char above 127 can be.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

enum class Behaviour { answer, stall, drop, drip };

// The server library would read form bodies itself (and takes "filename" before "name"
// for an empty name): such a request's type is moved aside before routing, so its body
// arrives as sent, and is read back here.
const char* const formTypeField = "X-Loopback-Form-Content-Type";

std::string lowered(std::string text)
{
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An Accept-Encoding value without its "br" codings ("gzip, br;q=1.0" → "gzip").
std::string withoutBrotli(const std::string& accepted)
{
    // For "gzip, br;q=1.0" the first pass ends at the comma (4) and keeps "gzip"; the second
    // starts at 5, ends at 14, names "br" and drops it. A value of only "br" gives an empty
    // string.
    std::string kept;
    std::size_t start = 0;
    while (start <= accepted.size()) {
        // Without a further comma, find gives npos and min turns that into the end of the text, so
        // the last coding is handled like the others and start then passes the size, which ends
        // the loop.
        const std::size_t end = std::min(accepted.find(',', start), accepted.size());
        std::string coding = accepted.substr(start, end - start);
        const auto first = coding.find_first_not_of(" \t");
        coding = first == std::string::npos ? std::string() : coding.substr(first);
        // Only the name is compared, cut at a blank or ";", so a coding with a q value is still
        // recognised; what is kept retains its parameters.
        const std::string name = lowered(coding.substr(0, coding.find_first_of(" \t;")));
        if (!coding.empty() && name != "br")
            kept += (kept.empty() ? "" : ", ") + coding;
        start = end + 1;
    }
    return kept;
}

// The quoted parameter `name` of a Content-Disposition value, if present.
std::optional<std::string> quotedParameter(const std::string& value, const std::string& name)
{
    // The leading "; " keeps a search for "name" from matching inside "filename". It also means
    // that exactly one space must follow the semicolon.
    const std::string key = "; " + name + "=\"";
    const auto start = value.find(key);
    if (start == std::string::npos)
        return std::nullopt;
    const auto from = start + key.size();
    const auto end = value.find('"', from);
    if (end == std::string::npos)
        return std::nullopt;
    return value.substr(from, end - from);
}

// RFC 7578 framing, read strictly: CRLF line ends, a closing delimiter, every part with
// a form-data disposition and a name.
void readForm(RecordedRequest& recorded, const std::string& contentType)
{
    // Takes everything after "boundary=" (9 characters) to the end of the value. From
    // "multipart/form-data; boundary=abc" comes "abc", so the body must open with "--abc" and a
    // line end.
    const auto at = contentType.find("boundary=");
    if (at == std::string::npos) {
        recorded.formError = "no boundary";
        return;
    }
    const std::string boundary = contentType.substr(at + 9);
    const std::string& body = recorded.body;
    const std::string first = "--" + boundary + "\r\n";
    // The line break before a delimiter belongs to the delimiter and not to the content, so a
    // part's content ends before it. The opening delimiter has no such break, hence the two
    // strings.
    const std::string between = "\r\n--" + boundary;
    if (body.compare(0, first.size(), first) != 0) {
        recorded.formError = "the body does not open with the boundary";
        return;
    }
    std::size_t position = first.size();
    // At the top of each round, position is the first byte of a part's header fields. A failure
    // leaves the parts already read in formParts and sets formError.
    while (true) {
        const auto headEnd = body.find("\r\n\r\n", position);
        if (headEnd == std::string::npos) {
            recorded.formError = "a part's header fields do not end";
            return;
        }
        FormPart part;
        std::size_t line = position;
        // headEnd is where the last field's own line end begins, so going up to headEnd + 2
        // includes that field and stops before the empty line. A part without fields yields an
        // empty line here and is refused for its missing colon.
        while (line < headEnd + 2) {
            const auto lineEnd = body.find("\r\n", line);
            const std::string field = body.substr(line, lineEnd - line);
            const auto colon = field.find(": ");
            if (colon == std::string::npos) {
                recorded.formError = "a part's header field has no \": \"";
                return;
            }
            part.headers.emplace_back(field.substr(0, colon), field.substr(colon + 2));
            line = lineEnd + 2;
        }
        // If a part repeats the field, the last one counts.
        std::optional<std::string> disposition;
        for (const auto& [name, value] : part.headers)
            if (lowered(name) == "content-disposition")
                disposition = value;
        if (!disposition || disposition->rfind("form-data", 0) != 0 || !quotedParameter(*disposition, "name")) {
            recorded.formError = "a part has no form-data disposition with a name";
            return;
        }
        part.name = *quotedParameter(*disposition, "name");
        // Stays nullopt when the parameter is absent, while filename="" gives an empty string, so
        // tests can tell the two apart.
        part.filename = quotedParameter(*disposition, "filename");
        const auto contentStart = headEnd + 4;
        // An empty part is found too: the delimiter then starts right at contentStart and the
        // content has length 0.
        const auto contentEnd = body.find(between, contentStart);
        if (contentEnd == std::string::npos) {
            recorded.formError = "a part does not end with the boundary";
            return;
        }
        part.content = body.substr(contentStart, contentEnd - contentStart);
        recorded.formParts.push_back(std::move(part));
        position = contentEnd + between.size();
        // The close must also be the end of the body. Anything after it fails this test and then
        // the next one, as "--" is not a line end.
        if (body.compare(position, 4, "--\r\n") == 0 && position + 4 == body.size())
            return;
        if (body.compare(position, 2, "\r\n") != 0) {
            recorded.formError = "a boundary line is followed by neither a part nor the close";
            return;
        }
        position += 2;
    }
}

// The setters fill this by position, so a change in the order of the fields must be made in each
// of them as well.
struct Route {
    Behaviour behaviour = Behaviour::answer;
    LoopbackServer::Responder responder;
    std::size_t declaredLength = 0;
    std::size_t sentBytes = 0;
    std::string body;                        // drip
    std::chrono::milliseconds pause{0};      // drip: between two bytes
};

} // namespace

std::optional<std::string> RecordedRequest::header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (sameName(key, name))
            return value;
    return std::nullopt;
}

std::size_t RecordedRequest::headerCount(const std::string& name) const
{
    return static_cast<std::size_t>(
        std::count_if(headers.begin(), headers.end(), [&](const auto& pair) { return sameName(pair.first, name); }));
}

// State shared by the test's thread, the listening thread and httplib's workers. The mutex guards
// the routes, the recordings and the stop flag; listenEnded is atomic because the destructor polls
// it without the lock.
struct LoopbackServer::Impl {
    httplib::Server server;
    std::thread thread;
    mutable runtime::Mutex mutex;
    std::condition_variable stopping;
    bool stopped TOVO_GUARDED_BY(mutex) = false;
    std::atomic<bool> listenEnded{false};
    std::map<std::pair<std::string, std::string>, Route> routes TOVO_GUARDED_BY(mutex);
    std::vector<RecordedRequest> requests TOVO_GUARDED_BY(mutex);

    // Declares `declaredLength` bytes of body, sends `sent` of them and closes.
    static void cutOff(int status, std::size_t declaredLength, std::size_t sent, httplib::Response& response)
    {
        response.status = status;
        // The first call writes `sent` blanks at offset 0. The next call comes with a later offset
        // and returns false, so httplib gives up with the declared length unmet. With sent at 0
        // the first call already fails and only the head goes out.
        response.set_content_provider(declaredLength, "application/json",
                                      [sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          if (offset == 0 && sent > 0) {
                                              const std::string part(sent, ' ');
                                              sink.write(part.data(), part.size());
                                              return true;
                                          }
                                          return false; // closes the connection
                                      });
    }

    void handle(const httplib::Request& request, httplib::Response& response)
    {
        RecordedRequest recorded;
        recorded.method = request.method;
        recorded.path = request.path;
        recorded.target = request.target;
        std::optional<std::string> formType;
        for (const auto& [name, value] : request.headers) {
            // Undoes the renaming done before routing, so the recording shows the type under its
            // usual name and the helper field never appears in it.
            if (name == formTypeField) {
                formType = value;
                recorded.headers.emplace_back("Content-Type", value);
            } else {
                recorded.headers.emplace_back(name, value);
            }
        }
        recorded.body = request.body;
        if (formType)
            readForm(recorded, *formType);
        // httplib compresses an answer after the handler, by the request's Accept-Encoding;
        // it writes brotli at its slowest quality, which took most of a large sync's time,
        // so a client that takes gzip as well is answered in gzip. The recording keeps the
        // field as sent.
        for (auto& [name, value] : const_cast<httplib::Request&>(request).headers)
            if (lowered(name) == "accept-encoding")
                value = withoutBrotli(value);

        // A copy, so that the responder below runs without the mutex: it can call requests() or
        // replace routes itself, and a route replaced meanwhile doesn't affect this answer.
        Route route;
        bool found = false;
        {
            runtime::MutexLock lock(mutex);
            // Recorded before the lookup, so requests that end in 404, stall or are dropped count
            // as well.
            requests.push_back(recorded);
            auto it = routes.find({request.method, request.path});
            // A path ending in "/*" answers every path under it that no exact one does.
            for (auto slash = request.path.rfind('/'); it == routes.end() && slash != std::string::npos;
                 slash = slash == 0 ? std::string::npos : request.path.rfind('/', slash - 1))
                it = routes.find({request.method, request.path.substr(0, slash) + "/*"});
            if (it != routes.end()) {
                route = it->second;
                found = true;
            }
        }
        if (!found) {
            response.status = 404;
            response.set_content("not answered by the stand-in", "text/plain");
            return;
        }
        switch (route.behaviour) {
        case Behaviour::answer: {
            auto answer = route.responder(recorded);
            // Declares at least one byte even for an empty body, since a declared length of 0
            // would make the answer complete instead of cut off.
            if (answer.cutOff)
                return cutOff(answer.status, std::max<std::size_t>(answer.body.size(), 1), 0, response);
            response.status = answer.status;
            for (const auto& [name, value] : answer.headers)
                response.set_header(name, value);
            if (answer.chunked) {
                // The provider runs after this handler has returned, so it shares ownership of the
                // body rather than referring to a local.
                auto body = std::make_shared<const std::string>(std::move(answer.body));
                response.set_chunked_content_provider(answer.contentType, [body](std::size_t offset, httplib::DataSink& sink) {
                    // A body of 150000 bytes goes out as pieces of 65536, 65536 and 18928; the
                    // call after that finds the offset at the end and finishes the answer.
                    constexpr std::size_t piece = 64 * 1024;
                    if (offset < body->size())
                        return sink.write(body->data() + offset, std::min(piece, body->size() - offset));
                    sink.done();
                    return true;
                });
            } else if (!answer.contentType.empty()) {
                response.set_content(answer.body, answer.contentType);
            } else {
                response.body = answer.body;
                // The server would otherwise call a bare body text/plain.
                if (!answer.body.empty())
                    response.set_header("Content-Type", "");
            }
            return;
        }
        case Behaviour::stall: {
            // Holds one worker thread until the destructor sets stopped, so stalled requests use
            // up the pool given to the constructor. The loop rechecks the flag because a wait can
            // end without a notification.
            runtime::UniqueLock lock(mutex);
            while (!stopped)
                lock.wait(stopping);
            response.status = 503;
            return;
        }
        case Behaviour::drop:
            return cutOff(200, route.declaredLength, route.sentBytes, response);
        case Behaviour::drip: {
            response.status = 200;
            const auto body = route.body;
            const auto pause = route.pause;
            response.set_content_provider(body.size(), "application/json",
                                          [this, body, pause](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                              {
                                                  // Waits before each byte, the first included: "abc"
                                                  // with a pause of 100 ms takes about 300 ms. Waiting
                                                  // on the condition instead of sleeping lets the
                                                  // destructor end it at once, and the fixed due time
                                                  // keeps early wake-ups from lengthening the pause.
                                                  runtime::UniqueLock lock(mutex);
                                                  const auto due = std::chrono::steady_clock::now() + pause;
                                                  while (!stopped && std::chrono::steady_clock::now() < due)
                                                      lock.waitUntil(stopping, due);
                                                  if (stopped)
                                                      return false;
                                              }
                                              sink.write(body.data() + offset, 1);
                                              return true;
                                          });
            return;
        }
        }
    }
};

LoopbackServer::LoopbackServer()
    : LoopbackServer(0)
{
}

LoopbackServer::LoopbackServer(std::size_t threads, int port)
    : impl_(std::make_unique<Impl>())
{
    // The lambdas hold this plain pointer, which stays valid because the destructor joins the
    // thread before impl_ is released.
    auto* impl = impl_.get();
    if (threads > 0)
        impl->server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    const auto handler = [impl](const httplib::Request& request, httplib::Response& response) {
        impl->handle(request, response);
    };
    impl->server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
        // The request is the server's own, still being routed: only its fields change.
        auto& fields = const_cast<httplib::Request&>(request).headers;
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (lowered(it->first) == "content-type" && lowered(it->second).rfind("multipart/form-data", 0) == 0) {
                // Copied before the erase, which destroys the field it comes from. Erasing also
                // invalidates the iterator, so the loop must be left afterwards.
                const std::string value = it->second;
                fields.erase(it);
                fields.emplace(formTypeField, value);
                break;
            }
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // HEAD requests reach the GET handler.
    impl->server.Get(".*", handler);
    impl->server.Post(".*", handler);
    impl->server.Put(".*", handler);
    impl->server.Delete(".*", handler);
    impl->server.Patch(".*", handler);
    if (port > 0)
        port_ = impl->server.bind_to_port("127.0.0.1", port) ? port : -1;
    else
        port_ = impl->server.bind_to_any_port("127.0.0.1");
    // Both ways of binding report failure as a value below 1. Throwing here comes before the
    // thread starts, so no running thread is left behind.
    if (port_ <= 0)
        throw std::runtime_error("the loopback server could not bind a port");
    // The socket already listens: connections wait in its backlog until the loop accepts.
    impl->thread = std::thread([impl] {
        impl->server.listen_after_bind();
        // Set however the loop ends, even if it never got running, so the destructor's wait can't
        // go on forever.
        impl->listenEnded = true;
    });
}

LoopbackServer::~LoopbackServer()
{
    {
        runtime::MutexLock lock(impl_->mutex);
        // Set under the mutex, so a handler that has just read the flag as false is already
        // waiting when the notification comes. This must precede stop and join, which would
        // otherwise wait on stalled or dripping handlers.
        impl_->stopped = true;
    }
    impl_->stopping.notify_all();
    // stop() does nothing before the listening loop runs, and the loop would then never
    // end: wait until it runs (or has given up) when no request came to start it.
    while (!impl_->server.is_running() && !impl_->listenEnded)
        std::this_thread::yield();
    impl_->server.stop();
    if (impl_->thread.joinable())
        impl_->thread.join();
}

QUrl LoopbackServer::origin() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port_));
}

void LoopbackServer::answer(const std::string& method, const std::string& path, CannedAnswer answer)
{
    // The lambda keeps its own answer and returns a fresh copy for each request, so moving the
    // body out in the handler leaves the stored one whole.
    answerWith(method, path, [answer](const RecordedRequest&) { return answer; });
}

void LoopbackServer::answerWith(const std::string& method, const std::string& path, Responder responder)
{
    runtime::MutexLock lock(impl_->mutex);
    impl_->routes[{method, path}] = Route{Behaviour::answer, std::move(responder), 0, 0, {}, {}};
}

void LoopbackServer::stall(const std::string& method, const std::string& path)
{
    runtime::MutexLock lock(impl_->mutex);
    impl_->routes[{method, path}] = Route{Behaviour::stall, {}, 0, 0, {}, {}};
}

void LoopbackServer::drip(const std::string& method, const std::string& path, std::string body,
                          std::chrono::milliseconds pause)
{
    runtime::MutexLock lock(impl_->mutex);
    impl_->routes[{method, path}] = Route{Behaviour::drip, {}, 0, 0, std::move(body), pause};
}

void LoopbackServer::dropMidAnswer(const std::string& method, const std::string& path, std::size_t declaredLength,
                                   std::size_t sentBytes)
{
    runtime::MutexLock lock(impl_->mutex);
    impl_->routes[{method, path}] = Route{Behaviour::drop, {}, declaredLength, sentBytes, {}, {}};
}

std::vector<RecordedRequest> LoopbackServer::requests() const
{
    runtime::MutexLock lock(impl_->mutex);
    // Returns a copy made under the lock, so the caller can go through it while further requests
    // come in.
    return impl_->requests;
}

std::size_t LoopbackServer::requestCount() const
{
    runtime::MutexLock lock(impl_->mutex);
    return impl_->requests.size();
}

int LoopbackServer::closedPort()
{
    // Bind an ephemeral port and close it again: nothing listens there afterwards.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("no socket for a closed port");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one; getsockname then reads the choice back into
    // address.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("no closed port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

} // namespace http::testing
