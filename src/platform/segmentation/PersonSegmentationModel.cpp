#include "platform/segmentation/PersonSegmentationModel.h"

#include "platform/ondemand/OnDemand.h"

#include <QFile>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace segmentation {

struct PersonSegmentationModel::Network {
    cv::dnn::Net net;
    cv::Mat half;
    cv::Mat small;
    cv::Mat rgb;
};

namespace {

struct ShippedModel {
    const char* resource;
    QSize inputSize;
};

ShippedModel shippedModel(PersonModelKind kind) {
    switch (kind) {
    case PersonModelKind::landscape: return {":/segmentation/person_landscape.onnx", QSize(256, 144)};
    case PersonModelKind::general: break;
    }
    return {":/segmentation/person_general.onnx", QSize(256, 256)};
}

// The picture as 8-bit BGRA bytes (little-endian 32-bit ARGB). Premultiplied pictures
// are taken as they are: video frames are opaque, where the two agree.
QImage bgraPicture(const QImage& picture) {
    switch (picture.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: return picture;
    default: return picture.convertToFormat(QImage::Format_ARGB32);
    }
}

// `picture` at `size`. Area averaging when shrinking keeps thin edges (hair, fingers)
// from aliasing. A picture four times the size or more is halved first (OpenCV's fast
// path of whole-number factors): a 1080 x 1920 frame then shrinks in well under half
// the time of one general area step, and the last step still averages two pixels or
// more into one.
void shrink(const cv::Mat& picture, cv::Size size, cv::Mat& half, cv::Mat& small) {
    if (picture.cols < size.width || picture.rows < size.height) {
        cv::resize(picture, small, size, 0, 0, cv::INTER_LINEAR);
        return;
    }
    cv::Mat source = picture;
    cv::Mat spare;
    while (source.cols >= 4 * size.width && source.rows >= 4 * size.height && source.cols % 2 == 0
           && source.rows % 2 == 0) {
        cv::resize(source, half, cv::Size(source.cols / 2, source.rows / 2), 0, 0, cv::INTER_AREA);
        source = half;
        std::swap(half, spare);
    }
    cv::resize(source, small, size, 0, 0, cv::INTER_AREA);
}

} // namespace

std::shared_ptr<PersonSegmentationModel> PersonSegmentationModel::load(PersonModelKind kind) {
    const ShippedModel model = shippedModel(kind);
    QFile file(QString::fromLatin1(model.resource));
    if (!file.open(QIODevice::ReadOnly))
        throw SegmentationFailure("the person segmentation model is missing");
    return fromBytes(file.readAll(), model.inputSize);
}

std::shared_ptr<PersonSegmentationModel> PersonSegmentationModel::fromBytes(const QByteArray& onnx, QSize inputSize) {
    if (onnx.isEmpty() || inputSize.isEmpty())
        throw SegmentationFailure("the person segmentation model is empty");
    // Without OpenCV (bound on first use) no model runs; nothing of it is called then.
    if (const auto problem = ondemand::load("opencv"))
        throw SegmentationFailure("person segmentation cannot run: " + problem->text());
    auto network = std::make_unique<Network>();
    try {
        network->net = cv::dnn::readNetFromONNX(onnx.constData(), static_cast<size_t>(onnx.size()));
    } catch (const std::exception& error) { // cv::Exception is one; naming its type would bind OpenCV at start
        throw SegmentationFailure(std::string("the person segmentation model cannot be read: ") + error.what());
    }
    if (network->net.empty())
        throw SegmentationFailure("the person segmentation model cannot be read");
    network->net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    network->net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    return std::shared_ptr<PersonSegmentationModel>(new PersonSegmentationModel(std::move(network), inputSize));
}

std::vector<ComputeDevice> PersonSegmentationModel::availableDevices() {
    return {ComputeDevice::cpu};
}

PersonSegmentationModel::PersonSegmentationModel(std::unique_ptr<Network> network, QSize inputSize)
    : network_(std::move(network)), inputSize_(inputSize) {}

PersonSegmentationModel::~PersonSegmentationModel() = default;

SupportedComputeDevices PersonSegmentationModel::supportedComputeDevices() const {
    return {{ComputeStage::main, availableDevices()}, {ComputeStage::postProcessing, availableDevices()}};
}

void PersonSegmentationModel::setComputeDevice(ComputeStage stage, ComputeDevice device) {
    const auto devices = availableDevices();
    if (std::find(devices.begin(), devices.end(), device) == devices.end())
        throw SegmentationFailure("the compute device is not available");
    devices_[stage] = device;
}

std::optional<ComputeDevice> PersonSegmentationModel::computeDevice(ComputeStage stage) const {
    const auto found = devices_.find(stage);
    return found == devices_.end() ? std::nullopt : std::optional(found->second);
}

std::vector<ProbabilityPlane> PersonSegmentationModel::perform(const QImage& upright) {
    if (upright.isNull() || upright.width() <= 0 || upright.height() <= 0)
        return {};
    const QImage picture = bgraPicture(upright);
    try {
        const cv::Mat bgra(picture.height(), picture.width(), CV_8UC4, const_cast<uchar*>(picture.constBits()),
                           static_cast<size_t>(picture.bytesPerLine()));
        const cv::Size size(inputSize_.width(), inputSize_.height());
        shrink(bgra, size, network_->half, network_->small);
        cv::cvtColor(network_->small, network_->rgb, cv::COLOR_BGRA2RGB);
        network_->net.setInput(cv::dnn::blobFromImage(network_->rgb, 1.0 / 255.0));
        const cv::Mat output = network_->net.forward();
        if (output.dims != 4 || output.size[2] != size.height || output.size[3] != size.width)
            throw SegmentationFailure("the person segmentation model answered an unexpected shape");
        ProbabilityPlane plane{.width = size.width, .height = size.height, .values = {}};
        const auto* values = output.ptr<float>();
        plane.values.assign(values, values + static_cast<std::size_t>(size.width) * size.height);
        return {std::move(plane)};
    } catch (const std::exception& error) { // cv::Exception is one; naming its type would bind OpenCV at start
        throw SegmentationFailure(std::string("person segmentation failed: ") + error.what());
    }
}

} // namespace segmentation
