#pragma once
// What background removal is asked to make: a source video, a span of its source time
// and a method; plus the progress values and the failures its callers see.
//
//   CutoutRequest request = CutoutRequest::forClip(clip, CutoutMethod::person, sourceSeconds);
//   maker->make(request, asset, [](const CutoutProgress& p) { ... });
//
// Values; any thread.

#include "YDVideoEditorCore/cutout/CutoutMasks.h"
#include "edit-model/YDVideoEditModel/EditClip.h"
#include "edit-model/YDVideoEditModel/Overlays.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"

#include <QUuid>

#include <cstddef>
#include <exception>
#include <optional>

namespace YDVideoEditorCore {

struct CutoutRequest {
    QUuid source;
    // Source seconds to cover; lowerBound <= upperBound.
    YDVideoEditModel::ClosedRange<double> range{0, 0};
    CutoutMethod method = CutoutMethod::person;

    CutoutRequest() = default;
    CutoutRequest(QUuid source, YDVideoEditModel::ClosedRange<double> range, CutoutMethod method)
        : source(source), range(range), method(method)
    {
    }

    // A timeline clip's picture with its audio lead and tail, never past the source's
    // end (`sourceSeconds`) unless the clip itself runs past it.
    static CutoutRequest forClip(const YDVideoEditModel::EditClip& clip, CutoutMethod method, double sourceSeconds);
    static CutoutRequest forLayer(const YDVideoEditModel::EditVideoLayer& layer, CutoutMethod method);

    bool operator==(const CutoutRequest& other) const
    {
        return source == other.source && range.lowerBound == other.range.lowerBound &&
               range.upperBound == other.range.upperBound && method == other.method;
    }
};

struct CutoutRequestHash {
    std::size_t operator()(const CutoutRequest& request) const;
};

// Shared by the request's and the job key's hashes.
void combineCutoutHash(std::size_t& seed, std::size_t value);

// The progress of a job: making masks (with seconds left once an estimate exists),
// waiting for the job before it, or paused (too hot, or in the background).
struct CutoutProgress {
    enum class Kind { working, waiting, paused };

    Kind kind = Kind::working;
    double fraction = 0;
    std::optional<double> secondsLeft;

    static CutoutProgress working(double fraction, std::optional<double> secondsLeft = std::nullopt)
    {
        return {Kind::working, fraction, secondsLeft};
    }
    static CutoutProgress waiting() { return {Kind::waiting, 0, std::nullopt}; }
    static CutoutProgress paused() { return {Kind::paused, 0, std::nullopt}; }

    bool operator==(const CutoutProgress& other) const
    {
        if (kind != other.kind)
            return false;
        return kind != Kind::working || (fraction == other.fraction && secondsLeft == other.secondsLeft);
    }
};

// The failure of a cutout job.
class CutoutFailure : public std::exception {
public:
    enum class Code {
        // A person was seen in less than a tenth of the sampled frames.
        noPerson,
        // Too little free space on the cutout folder's volume, or the disk filled up.
        storageFull,
        // The source has no readable video track, or its frames cannot be read.
        unreadable,
        // Anything else: no segmenting session, or a piece failed otherwise.
        other,
    };

    explicit CutoutFailure(Code code) : code_(code) {}
    Code code() const { return code_; }
    const char* what() const noexcept override;
    bool operator==(const CutoutFailure& other) const { return code_ == other.code_; }

private:
    Code code_;
};

} // namespace YDVideoEditorCore
