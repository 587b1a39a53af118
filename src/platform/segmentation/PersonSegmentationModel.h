#pragma once
// The person segmentation model on the CPU: a small selfie segmentation network that
// finds people close to the camera (distant or small people are found poorly). The
// general model takes 256 x 256 pixels, the landscape one 256 x 144; either answers one
// person probability plane at that size, whatever the picture's size. Use one model
// object from one task at a time.
//
//     auto model = segmentation::PersonSegmentationModel::load(segmentation::PersonModelKind::general);
//     ProbabilityPlane plane = model->perform(picture).front();   // 256 x 256

#include "platform/segmentation/SegmentationRequest.h"

#include <QByteArray>
#include <QSize>

#include <memory>

namespace segmentation {

enum class PersonModelKind { general, landscape };

class PersonSegmentationModel : public SegmentationRequest {
public:
    // The shipped model of `kind`. Throws `SegmentationFailure` when it cannot be loaded.
    static std::shared_ptr<PersonSegmentationModel> load(PersonModelKind kind);
    // A model from ONNX bytes with the given input size. Throws `SegmentationFailure`.
    static std::shared_ptr<PersonSegmentationModel> fromBytes(const QByteArray& onnx, QSize inputSize);
    // The devices of this machine: the CPU.
    static std::vector<ComputeDevice> availableDevices();

    ~PersonSegmentationModel() override;

    QSize inputSize() const { return inputSize_; }

    SupportedComputeDevices supportedComputeDevices() const override;
    void setComputeDevice(ComputeStage stage, ComputeDevice device) override;
    std::optional<ComputeDevice> computeDevice(ComputeStage stage) const override;
    // One plane at the input size; none for an empty picture.
    std::vector<ProbabilityPlane> perform(const QImage& upright) override;

private:
    struct Network;
    PersonSegmentationModel(std::unique_ptr<Network> network, QSize inputSize);

    std::unique_ptr<Network> network_;
    QSize inputSize_;
    std::map<ComputeStage, ComputeDevice> devices_;
};

} // namespace segmentation
