#pragma once
// Where a model may run, per stage of its work. This machine offers the CPU only.

#include <map>
#include <vector>

namespace segmentation {

enum class ComputeDevice { cpu, gpu, neuralEngine };
enum class ComputeStage { main, postProcessing };

using SupportedComputeDevices = std::map<ComputeStage, std::vector<ComputeDevice>>;

} // namespace segmentation
