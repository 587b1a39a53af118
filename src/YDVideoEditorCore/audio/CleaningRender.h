#pragma once
// The passes of the audio clean-up, each turning one stream of chunks into a cleaned
// file:
// - the voice pass: the decoded source through the voice-isolation unit (when a
//   denoise amount is set) and an 80 Hz high-pass (when the low cut is on), rendered
//   offline in blocks of 4096 frames; the output holds exactly the source's frames,
//   moved earlier by the unit's latency;
// - the level pass: a cleaned file read back, through the expander (when given a
//   curve) and the true-peak limiter carrying the gain;
// - the speed pass: faster or slower speech at the same pitch, through Sonic.
//
//   renderVoicePass(*decoder, true, *file, reporter, 0.5, 0.8, totalFrames);
//   auto levelled = renderLevelPass(firstPath, curve, secondPath, 1, reporter, gain, 0.8);
//   renderSpeedPass(*chunks, speedPath, reporter, 1.5, totalFrames);
//
// All three are synchronous and block their thread for the whole pass; they run on the
// clean-up job's task and check its cancellation (the voice pass before every render
// block, the others before every chunk), throwing runtime::CancellationError. Errors of
// the decoder, the files and the engine are thrown unchanged; AudioCleanerError for a
// missing voice-isolation unit or a failed render. Nothing outlives a pass but its
// output; the engine is stopped and the Sonic stream destroyed on every way out.

#include "YDVideoEditorCore/audio/AudioChunks.h"
#include "YDVideoEditorCore/audio/CleanedFile.h"
#include "YDVideoEditorCore/audio/Expander.h"
#include "YDVideoEditorCore/audio/ProgressReporter.h"

#include "platform/audio/AudioUnitRegistry.h"

#include <cstdint>
#include <memory>
#include <optional>

#include <QString>

namespace YDVideoEditorCore {

// How the voice-isolation unit is found.
inline constexpr audio::UnitDescription voiceIsolationUnit{
    audio::fourCharCode("aufx"), audio::fourCharCode("vois"), audio::fourCharCode("appl"), 0, 0};

// Writes the processed source into `output` and leaves it open. Without any audio (the
// decoder at its end at once) it writes nothing. `weight` is the share of the job's
// progress the pass fills; `totalFrames` the source frames expected (at least 1).
void renderVoicePass(AudioChunks& decoder, bool lowCut, CleanedFile& output, ProgressReporter& reporter,
                     double denoise, double weight, std::int64_t totalFrames);

// Reads `input`, writes `output` with the given meters (CleanedFile::Meters) and returns
// it closed. Progress runs from `progressBase` to `progressBase` + 0.1.
std::unique_ptr<CleanedFile> renderLevelPass(const QString& input, std::optional<Expander::Curve> curve,
                                             const QString& output, int meters, ProgressReporter& reporter,
                                             float gain, double progressBase);

// Plays `source` `speed` times as fast into `output` (closed at the end).
void renderSpeedPass(AudioChunks& source, const QString& output, ProgressReporter& reporter, double speed,
                     std::int64_t totalFrames);

} // namespace YDVideoEditorCore
