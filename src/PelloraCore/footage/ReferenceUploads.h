#pragma once
// Turns each video the user picks as a reference into a reference video on the
// service: the video is copied into "References/<id>/", sampled (ReferenceSampler), the
// copy deleted, and the samples sent through the references client in order (start
// for a token, audio, strip, poster, frames in batches of 40, complete). The completed
// reference leaves the list and arrives on `finished`.
//
//   auto references = ReferenceUploads::make(api, ReferenceSampler(), {1s, 4s}, caches + "/References");
//   references->start();                 // at launch: deletes the folder
//   references->add(picked, id);         // id: a lower-case UUID
//   references->resume();                // the owner check; created paused
//
// The queue lives in memory only (its folder is deleted at every launch). A service
// call that fails with a passing reason is made again after each of `retryDelays` on
// `clock`, then the upload fails; a stale token is renewed once per job; a signed-out
// answer ends the job until the next resume. A failed upload waits for `retry`, which
// continues where it stopped (the samples and token kept). Two jobs of one upload never
// overlap. Ids that are no canonical lower-case UUID are not taken, since they name
// folders. Main thread only; nothing is logged.

#include "DAVuvuvoziz/photos/PhotoLibrary.h"
#include "DAVuvuvoziz/stores/OwnedStore.h"
#include "PelloraCore/account/ReferencesAPIProtocol.h"
#include "PelloraCore/footage/ReferenceSampler.h"
#include "RUZadedaDUR/APIFailure.h"
#include "YDConcurrency/LatestTasks.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/Subject.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <QString>
#include <QUrl>

namespace PelloraCore {

// Why an upload stopped: its video could not be sampled (or a sample read), or a
// service call failed.
class ReferenceUploadFailure {
public:
    static ReferenceUploadFailure sampling(ReferenceSamplingFailure failure) { return ReferenceUploadFailure(failure); }
    static ReferenceUploadFailure api(RUZadedaDUR::APIFailure failure) { return ReferenceUploadFailure(failure); }

    const ReferenceSamplingFailure* samplingFailure() const { return std::get_if<ReferenceSamplingFailure>(&value_); }
    const RUZadedaDUR::APIFailure* apiFailure() const { return std::get_if<RUZadedaDUR::APIFailure>(&value_); }
    friend bool operator==(const ReferenceUploadFailure&, const ReferenceUploadFailure&) = default;

private:
    explicit ReferenceUploadFailure(std::variant<ReferenceSamplingFailure, RUZadedaDUR::APIFailure> value)
        : value_(std::move(value))
    {
    }
    std::variant<ReferenceSamplingFailure, RUZadedaDUR::APIFailure> value_;
};

// What the screens see of one upload.
struct ReferenceUpload {
    struct Stage {
        enum class Kind { sampling, uploading, failed };
        Kind kind = Kind::sampling;
        std::optional<ReferenceUploadFailure> failure; // for failed

        static Stage sampling() { return {Kind::sampling, std::nullopt}; }
        static Stage uploading() { return {Kind::uploading, std::nullopt}; }
        static Stage failed(ReferenceUploadFailure failure) { return {Kind::failed, std::move(failure)}; }
        friend bool operator==(const Stage&, const Stage&) = default;
    };

    QString id; // also the reference's id on the service
    QString name;
    Stage stage;
    friend bool operator==(const ReferenceUpload&, const ReferenceUpload&) = default;
};

class ReferenceUploadsProtocol : public DAVuvuvoziz::OwnedStore {
public:
    // The list: the current one at once, then every change.
    virtual runtime::Publisher<std::vector<ReferenceUpload>> uploads() const = 0;
    // Each completed reference, after its upload left the list; no replay.
    virtual runtime::Publisher<ReferencesAPIProtocol::Reference> finished() const = 0;
    virtual void start() = 0;
    virtual void add(std::shared_ptr<DAVuvuvoziz::PickedVideo> video, const QString& id) = 0;
    virtual void retry(const QString& id) = 0;
    virtual void remove(const QString& id) = 0;
};

class ReferenceUploads final : public ReferenceUploadsProtocol, public std::enable_shared_from_this<ReferenceUploads> {
    struct Private {};

public:
    using Delays = std::vector<runtime::Clock::Duration>;
    // Frame times sent in one call at most.
    static constexpr std::size_t framesPerBatch = 40;
    // A sample file larger than this is not read (the audio file's cap is 10 MiB).
    static constexpr std::int64_t maximumSampleBytes = 64LL * 1024 * 1024;

    static std::shared_ptr<ReferenceUploads> make(std::shared_ptr<ReferencesAPIProtocol> api, ReferenceSampler sampler,
                                                  Delays retryDelays, QString directory,
                                                  std::shared_ptr<runtime::Clock> clock = runtime::continuousClock());
    ReferenceUploads(Private, std::shared_ptr<ReferencesAPIProtocol> api, ReferenceSampler sampler, Delays retryDelays,
                     QString directory, std::shared_ptr<runtime::Clock> clock);

    runtime::Publisher<std::vector<ReferenceUpload>> uploads() const override { return subject_.publisher(); }
    runtime::Publisher<ReferencesAPIProtocol::Reference> finished() const override { return finished_.publisher(); }
    void start() override;
    void add(std::shared_ptr<DAVuvuvoziz::PickedVideo> video, const QString& id) override;
    void retry(const QString& id) override;
    void remove(const QString& id) override;

    void pause() override;
    void resume() override;
    void wipe() override;

    // The display name of a picked video: trimmed, cut to whole characters within 200
    // UTF-16 units, trimmed again; "Reference video" when nothing is left.
    static QString displayName(const QString& name);

    const std::shared_ptr<ReferencesAPIProtocol> api;
    const ReferenceSampler sampler;
    const Delays retryDelays;
    const QString directory;
    const std::shared_ptr<runtime::Clock> clock;

private:
    struct Sample;
    struct Progress;
    struct Stop;
    struct JobEnd;
    using Outcome = std::variant<ReferencesAPIProtocol::Reference, std::shared_ptr<Stop>>;

    Progress* entry(const QString& id);
    void publish();
    void startJob(const QString& id);
    void finish(const QString& id, Outcome outcome);
    QString folderOf(const QString& id) const;
    // audio, strip, poster, then the frame times in batches of framesPerBatch.
    static std::vector<Sample> allSamples(const ReferenceSamples& samples);

    static runtime::Task<Outcome> job(std::weak_ptr<ReferenceUploads> weak, QString id, std::shared_ptr<JobEnd> previous,
                                      std::shared_ptr<JobEnd> end);
    static runtime::Task<ReferenceSamples> samplingStep(std::weak_ptr<ReferenceUploads> weak, QString id);
    static runtime::Task<ReferencesAPIProtocol::Reference> sendingStep(std::weak_ptr<ReferenceUploads> weak, QString id,
                                                                      ReferenceSamples samples);
    template <typename T>
    static runtime::Task<T> retrying(std::weak_ptr<ReferenceUploads> weak, QString id,
                                     std::function<runtime::Task<T>()> call);

    std::vector<std::shared_ptr<Progress>> progress_;
    runtime::CurrentValueSubject<std::vector<ReferenceUpload>> subject_{{}};
    runtime::PassthroughSubject<ReferencesAPIProtocol::Reference> finished_;
    YDConcurrency::LatestTasks<QString> runs_;
    std::map<QString, std::shared_ptr<JobEnd>> ends_;
    bool isPaused_ = true;
};

} // namespace PelloraCore
