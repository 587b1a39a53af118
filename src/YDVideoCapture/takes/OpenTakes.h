#pragma once
// The live session's table of takes whose writers still work: recording (at most one),
// ending (asked to stop; maybe with a caller waiting for the result) and ended (finished,
// the result not collected yet), with the waiters for the moment no take is ending.
//
//   takes.add(url, writer);                              // throws alreadyRecording
//   if (auto w = takes.end(url, answer)) w->end(at);     // the caller's stop
//   if (auto reason = takes.finish(url, outcome)) send(takeEnded(*reason));
//   takes.whenSettled([] { ... });
//
// Generic over the writer (tests use a small fake). Used on the session's output
// executor only; not locked.

#include "YDVideoCapture/session/CaptureError.h"
#include "YDVideoCapture/session/CaptureSessionControlling.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace YDVideoCapture {

template <typename Writer, typename Outcome>
class OpenTakes {
public:
    using Answer = std::function<void(Outcome)>;

    // Enters a new take as recording.
    void add(const QUrl& url, std::shared_ptr<Writer> writer)
    {
        if (recordingURL() || takes_.count(key(url)))
            throw CaptureError(CaptureError::Code::alreadyRecording);
        takes_.emplace(key(url), Entry{url, Recording{std::move(writer)}});
    }

    // Takes an entry out again (a writer that failed to start) and settles.
    void remove(const QUrl& url)
    {
        takes_.erase(key(url));
        settle();
    }

    // The caller's stop of the take at `url`: the writer to tell `end(at)`, if any.
    std::shared_ptr<Writer> end(const QUrl& url, Answer answer)
    {
        const auto found = takes_.find(key(url));
        if (found == takes_.end()) {
            answer(Outcome(CaptureError(CaptureError::Code::notRecording)));
            return nullptr;
        }
        auto& state = found->second.state;
        if (auto* recording = std::get_if<Recording>(&state)) {
            auto writer = recording->writer;
            state = Ending{writer, std::move(answer), QStringLiteral("the camera stopped it")};
            return writer;
        }
        if (auto* ending = std::get_if<Ending>(&state)) {
            if (ending->answer)
                answer(Outcome(CaptureError(CaptureError::Code::notRecording)));
            else
                ending->answer = std::move(answer);
            return nullptr;
        }
        Outcome outcome = std::get<Ended>(state).outcome;
        takes_.erase(found);
        answer(std::move(outcome));
        return nullptr;
    }

    // The session's own stop of the recording take, with the text to report.
    std::shared_ptr<Writer> endRecording(const QString& reason)
    {
        for (auto& [name, entry] : takes_)
            if (auto* recording = std::get_if<Recording>(&entry.state)) {
                auto writer = recording->writer;
                entry.state = Ending{writer, nullptr, reason};
                return writer;
            }
        return nullptr;
    }

    // A writer's outcome; the text the session must report when nobody waited for it.
    std::optional<QString> finish(const QUrl& url, Outcome outcome)
    {
        std::optional<QString> report;
        Answer answer;
        if (const auto found = takes_.find(key(url)); found != takes_.end()) {
            auto& state = found->second.state;
            if (std::holds_alternative<Recording>(state)) {
                report = failureText(outcome).value_or(QStringLiteral("the camera stopped it"));
                state = Ended{std::move(outcome)};
            } else if (auto* ending = std::get_if<Ending>(&state)) {
                if (ending->answer) {
                    answer = std::move(ending->answer);
                    takes_.erase(found);
                } else {
                    report = failureText(outcome).value_or(ending->reason);
                    state = Ended{outcome};
                }
            }
        }
        settle();
        if (answer)
            answer(std::move(outcome));
        return report;
    }

    std::optional<QUrl> recordingURL() const
    {
        for (const auto& [name, entry] : takes_)
            if (std::holds_alternative<Recording>(entry.state))
                return entry.url;
        return std::nullopt;
    }

    std::shared_ptr<Writer> recordingWriter() const
    {
        for (const auto& [name, entry] : takes_)
            if (const auto* recording = std::get_if<Recording>(&entry.state))
                return recording->writer;
        return nullptr;
    }

    // Every recording and ending writer: each gets every sample buffer.
    std::vector<std::shared_ptr<Writer>> openWriters() const
    {
        std::vector<std::shared_ptr<Writer>> writers;
        for (const auto& [name, entry] : takes_) {
            if (const auto* recording = std::get_if<Recording>(&entry.state))
                writers.push_back(recording->writer);
            else if (const auto* ending = std::get_if<Ending>(&entry.state))
                writers.push_back(ending->writer);
        }
        return writers;
    }

    bool hasEnding() const
    {
        for (const auto& [name, entry] : takes_)
            if (std::holds_alternative<Ending>(entry.state))
                return true;
        return false;
    }

    bool isEmpty() const { return takes_.empty(); }

    // Runs `waiter` once no take is ending (at once when none is).
    void whenSettled(std::function<void()> waiter)
    {
        settledWaiters_.push_back(std::move(waiter));
        settle();
    }

    void settle()
    {
        if (hasEnding())
            return;
        auto waiters = std::move(settledWaiters_);
        settledWaiters_.clear();
        for (auto& waiter : waiters)
            waiter();
    }

private:
    struct Recording {
        std::shared_ptr<Writer> writer;
    };
    struct Ending {
        std::shared_ptr<Writer> writer;
        Answer answer;
        QString reason;
    };
    struct Ended {
        Outcome outcome;
    };
    using State = std::variant<Recording, Ending, Ended>;
    struct Entry {
        QUrl url;
        State state;
    };

    static QString key(const QUrl& url) { return url.toString(QUrl::FullyEncoded); }

    static std::optional<QString> failureText(const Outcome& outcome)
    {
        if (const auto* error = std::get_if<CaptureError>(&outcome); error && error->code == CaptureError::Code::recordingFailed)
            return error->text;
        return std::nullopt;
    }

    std::map<QString, Entry> takes_;
    std::vector<std::function<void()>> settledWaiters_;
};

} // namespace YDVideoCapture
