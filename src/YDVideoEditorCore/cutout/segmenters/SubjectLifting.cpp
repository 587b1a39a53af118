#include "YDVideoEditorCore/cutout/segmenters/SubjectLifting.h"

#include "YDVideoEditorCore/cutout/CutoutSegmenting.h"

#include <array>
#include <deque>

namespace YDVideoEditorCore {

namespace {

// A pixel belongs to a subject's core from this probability on; a subject's soft edge
// reaches out over the pixels from the lower value on that connect to its core.
constexpr float kSubjectCore = 0.5f;
constexpr float kSubjectEdge = 0.02f;

// Labels of the plane's subjects (-1 for none) and how many there are: 8-connected
// regions of core pixels, each then grown breadth first over the edge pixels that
// touch it (a pixel reached by two subjects at once goes to the first).
struct SubjectLabels {
    std::vector<int> labels;
    int count = 0;
};

SubjectLabels labelSubjects(const segmentation::ProbabilityPlane& plane) {
    const int width = plane.width;
    const int height = plane.height;
    SubjectLabels result{std::vector<int>(plane.values.size(), -1), 0};
    auto& labels = result.labels;
    constexpr std::array<std::array<int, 2>, 8> neighbours{
        {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
    std::deque<int> queue;
    auto spread = [&](float threshold) {
        while (!queue.empty()) {
            const int at = queue.front();
            queue.pop_front();
            const int x = at % width;
            const int y = at / width;
            for (const auto& [dx, dy] : neighbours) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                    continue;
                const int next = ny * width + nx;
                if (labels[next] < 0 && plane.values[next] >= threshold) {
                    labels[next] = labels[at];
                    queue.push_back(next);
                }
            }
        }
    };
    for (int at = 0; at < width * height; ++at) {
        if (labels[at] >= 0 || !(plane.values[at] >= kSubjectCore))
            continue;
        labels[at] = result.count++;
        queue.push_back(at);
        spread(kSubjectCore);
    }
    for (int at = 0; at < width * height; ++at)
        if (labels[at] >= 0)
            queue.push_back(at);
    spread(kSubjectEdge);
    return result;
}

// The plane's values where `keep` says so, zero elsewhere.
template <typename Keep>
segmentation::ProbabilityPlane keptValues(const segmentation::ProbabilityPlane& plane, const std::vector<int>& labels,
                                          Keep keep) {
    segmentation::ProbabilityPlane kept{plane.width, plane.height, std::vector<float>(plane.values.size(), 0.0f)};
    for (std::size_t i = 0; i < plane.values.size(); ++i)
        if (keep(labels[i]))
            kept.values[i] = plane.values[i];
    return kept;
}

bool wellFormed(const segmentation::ProbabilityPlane& plane) {
    return plane.width > 0 && plane.height > 0
           && plane.values.size() == static_cast<std::size_t>(plane.width) * plane.height;
}

} // namespace

SubjectLifting::SubjectLifting(std::shared_ptr<segmentation::SegmentationRequest> request)
    : request(std::move(request)) {}

std::vector<Planar8> SubjectLifting::instanceMasks(const segmentation::ImageRequestHandler& handler,
                                                   std::int64_t width, std::int64_t height) {
    const auto results = handler.perform(*request);
    if (results.empty())
        return {};
    const auto& plane = results.front();
    if (!wellFormed(plane))
        throw VisionSegmentingError(VisionSegmentingError::Code::noMask);
    const SubjectLabels subjects = labelSubjects(plane);
    std::vector<Planar8> masks;
    masks.reserve(static_cast<std::size_t>(subjects.count));
    for (int subject = 0; subject < subjects.count; ++subject)
        masks.emplace_back(keptValues(plane, subjects.labels, [subject](int label) { return label == subject; }),
                           width, height);
    return masks;
}

std::optional<Planar8> SubjectLifting::mask(const QImage& picture) {
    const segmentation::ImageRequestHandler handler(picture, 1);
    const auto results = handler.perform(*request);
    if (results.empty())
        return std::nullopt;
    const auto& plane = results.front();
    if (!wellFormed(plane))
        throw VisionSegmentingError(VisionSegmentingError::Code::noMask);
    const SubjectLabels subjects = labelSubjects(plane);
    if (subjects.count == 0)
        return std::nullopt;
    return Planar8(keptValues(plane, subjects.labels, [](int label) { return label >= 0; }), picture.width(),
                   picture.height());
}

} // namespace YDVideoEditorCore
