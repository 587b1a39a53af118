#include "platform/segmentation/SalientObject.h"

#include "platform/ondemand/OnDemand.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/saliency.hpp>

#include <algorithm>
#include <cmath>

namespace segmentation {

namespace {

// What stands out must cover this share of the picture, and GrabCut's object must not
// swallow nearly all of it (then nothing was told apart from the backdrop).
constexpr double leastSalientShare = 0.01;
constexpr double mostObjectShare = 0.95;
constexpr int grabCutRounds = 2;
// How far saliency is spread, as a share of the picture's longer side.
constexpr double spreadShare = 0.03;
// A backdrop whose border varies less than this (0-255 levels) is plain, and pixels
// within the tolerance of its colour are backdrop.
constexpr double plainBackdropSpread = 6;
constexpr double backdropTolerance = 10;
// Parts of the object smaller than this share of its largest part are left out.
constexpr double leastComponentShare = 0.3;

cv::Mat bgrCopy(const QImage& picture, int side)
{
    // Scaled before it is converted: the full picture is touched once.
    QImage small = picture;
    const double factor = std::min(1.0, double(side) / std::max(picture.width(), picture.height()));
    if (factor < 1)
        small = picture.scaled(std::max(1, int(std::lround(picture.width() * factor))),
                               std::max(1, int(std::lround(picture.height() * factor))), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
    const QImage rgb = small.convertToFormat(QImage::Format_RGB888);
    cv::Mat wrapped(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()),
                    std::size_t(rgb.bytesPerLine()));
    cv::Mat bgr;
    cv::cvtColor(wrapped, bgr, cv::COLOR_RGB2BGR);
    return bgr;
}

// The parts of the object that are not specks beside its largest part.
cv::Mat withoutSpecks(const cv::Mat& object)
{
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(object, labels, stats, centroids, 8, CV_32S);
    int largest = 0;
    for (int label = 1; label < count; ++label)
        largest = std::max(largest, stats.at<int>(label, cv::CC_STAT_AREA));
    cv::Mat kept = cv::Mat::zeros(object.size(), CV_8U);
    for (int label = 1; label < count; ++label)
        if (stats.at<int>(label, cv::CC_STAT_AREA) >= leastComponentShare * largest)
            kept.setTo(255, labels == label);
    return kept;
}

} // namespace

std::optional<std::vector<std::uint8_t>> salientObjectMask(const QImage& picture, std::uint64_t seed)
{
    if (picture.isNull() || picture.width() < 8 || picture.height() < 8)
        return std::nullopt;
    // Without OpenCV (bound on first use) there is no mask; nothing of it is called then.
    if (ondemand::load("opencv"))
        return std::nullopt;
    try {
        const cv::Mat image = bgrCopy(picture, workingSide);
        const auto pixels = double(image.total());

        cv::Mat saliency;
        auto finder = cv::saliency::StaticSaliencyFineGrained::create();
        if (!finder->computeSaliency(image, saliency) || saliency.empty())
            return std::nullopt;
        double lowest = 0, highest = 0;
        cv::minMaxLoc(saliency, &lowest, &highest);
        if (highest - lowest <= 0)
            return std::nullopt; // nothing stands out of a plain picture
        // Fine-grained saliency marks edges and small contrasts; spread over a few
        // percent of the picture it marks the regions they belong to, and what is more
        // salient than the picture on average is probably the object.
        cv::Mat spread;
        saliency.convertTo(spread, CV_32F);
        const double sigma = spreadShare * std::max(image.cols, image.rows);
        cv::GaussianBlur(spread, spread, cv::Size(), sigma, sigma);
        const cv::Mat salient = spread > cv::mean(spread)[0];
        if (cv::countNonZero(salient) < leastSalientShare * pixels)
            return std::nullopt;

        // The border is background for certain, the salient pixels probably the object.
        cv::Mat mask(image.size(), CV_8U, cv::Scalar(cv::GC_PR_BGD));
        mask.setTo(cv::GC_PR_FGD, salient);
        const int band = std::max(1, int(std::lround(0.02 * std::max(image.cols, image.rows))));
        mask(cv::Rect(0, 0, image.cols, band)).setTo(cv::GC_BGD);
        mask(cv::Rect(0, image.rows - band, image.cols, band)).setTo(cv::GC_BGD);
        mask(cv::Rect(0, 0, band, image.rows)).setTo(cv::GC_BGD);
        mask(cv::Rect(image.cols - band, 0, band, image.rows)).setTo(cv::GC_BGD);
        if (cv::countNonZero(mask == cv::GC_PR_FGD) == 0)
            return std::nullopt;

        cv::theRNG().state = seed; // GrabCut's clustering draws from it
        cv::Mat background, foreground;
        cv::grabCut(image, mask, cv::Rect(), background, foreground, grabCutRounds, cv::GC_INIT_WITH_MASK);

        cv::Mat object = (mask == cv::GC_FGD) | (mask == cv::GC_PR_FGD);
        // On a plain backdrop (a product shot), what has the backdrop's colour is
        // backdrop even where the object closes around it, as inside a mug's handle.
        cv::Scalar backdrop, variation;
        cv::meanStdDev(image, backdrop, variation, mask == cv::GC_BGD);
        if (std::max({variation[0], variation[1], variation[2]}) < plainBackdropSpread) {
            cv::Mat difference;
            cv::absdiff(image, backdrop, difference);
            std::vector<cv::Mat> channels;
            cv::split(difference, channels);
            const cv::Mat farthest = cv::max(cv::max(channels[0], channels[1]), channels[2]);
            object.setTo(0, farthest < backdropTolerance);
        }
        const int area = cv::countNonZero(object);
        if (area < leastSalientShare * pixels || area > mostObjectShare * pixels)
            return std::nullopt;
        object = withoutSpecks(object);

        cv::Mat full;
        cv::resize(object, full, cv::Size(picture.width(), picture.height()), 0, 0, cv::INTER_LINEAR);
        std::vector<std::uint8_t> bytes(std::size_t(picture.width()) * std::size_t(picture.height()));
        for (int row = 0; row < full.rows; ++row)
            std::copy_n(full.ptr<std::uint8_t>(row), full.cols, bytes.begin() + std::ptrdiff_t(row) * full.cols);
        return bytes;
    } catch (const std::exception&) { // cv::Exception is one; naming its type would bind OpenCV at start
        return std::nullopt;
    }
}

} // namespace segmentation
