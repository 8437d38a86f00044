// The speaker's synthesis as a module of its own for the browser page's
// audio thread (web/speaker_worklet.js): the window's SpeakerSynth behind
// four plain functions, built as a standalone WebAssembly module with no
// imports the worklet must know. Sample positions cross as doubles, exact
// up to 2^53 samples (six thousand years at 48 kHz).
#include "hosts/common/speaker.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace {

// One render quantum of Web Audio: 128 frames.
constexpr std::size_t QuantumFrames = 128;

struct SynthModule {
    zorvano::SpeakerSynth synth;
    std::array<float, QuantumFrames> output {};
};

} // namespace

extern "C" {

// A new synthesiser at sample 0 of its stream, silent; it lives as long as
// the worklet does.
SynthModule* SynthCreate()
{
    return new SynthModule; // NOLINT: owned by the worklet for its whole life
}

// Schedules frequencyHz over samples [start, end) of the stream.
void SynthAdd(SynthModule* module, double start, double end, int frequencyHz)
{
    module->synth.Add(static_cast<std::int64_t>(start), static_cast<std::int64_t>(end), frequencyHz);
}

// Renders the next count (at most 128) samples into the output block.
void SynthRender(SynthModule* module, int count)
{
    const std::size_t frames = count < 0 ? 0 : static_cast<std::size_t>(count);
    module->synth.Render(std::span<float>(module->output.data(), frames < QuantumFrames ? frames : QuantumFrames));
}

// The output block's address in the module's memory.
float* SynthOutput(SynthModule* module)
{
    return module->output.data();
}

} // extern "C"
