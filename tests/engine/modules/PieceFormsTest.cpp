// The utilities' piece forms against their per-sample forms on input the engine's own walk never
// hands them: NaN, infinities and values large enough to overflow. The piece forms that first run
// without their guards must notice and give, bit for bit, what the guarded per-sample steps give.

#include "UtilityModuleFixture.h"

#include "engine/SlotContext.h"
#include "engine/modules/DistortionBlocks.h"
#include "engine/modules/FilterModules.h"
#include "engine/modules/PitchModules.h"

#include <bit>
#include <limits>
#include <string>

namespace
{
using Thudvane::UtilKind;

using ChannelForm = float (*) (const SlotContext&, int, float) noexcept;
using StereoForm = void (*) (const SlotContext&, float&, float&) noexcept;
using PieceForm = void (*) (const SlotContext&, float* const*, int) noexcept;

// One comparison: a piece form, the per-sample form it must equal, and the settings for both.
// Exactly one of channel and stereo is set in a row, and the test takes stereo when it is not
// null.
struct PieceCase
{
    std::string name;
    // Applied before the settings, so a "kind" entry among them replaces it. The test also looks
    // at this field to decide whether ports are compared.
    UtilKind kind;
    std::vector<std::pair<const char*, float>> settings;
    // Works in place: the two channel buffers hold the input before the call and the output after
    // it.
    PieceForm piece;
    // Called once per channel and sample, and returns that channel's output.
    ChannelForm channel = nullptr;
    // For modules whose two outputs depend on both inputs. It overwrites the left and right values
    // it is given.
    StereoForm stereo = nullptr;
};

std::vector<PieceCase> pieceCases()
{
    // The fields are filled in order of declaration, so a stereo row has to write nullptr in the
    // channel form's place first.
    std::vector<PieceCase> list {
        { "Gain", UtilKind::gain, { { "utilGain", 12.0f }, { "stack", 4.0f } }, processGainBlock, processGain },
        { "DC Filter", UtilKind::dcFilter, { { "utilDcFilterCutoff", 30.0f } }, processDcFilterBlock, processDcFilter },
        { "Band Split", UtilKind::bandSplit, { { "utilMbMix", 80.0f } }, processBandSplitBlock, processBandSplit },
        { "Volume Shaper", UtilKind::volumeShaper, { { "utilVolShaperSync", 0.0f }, { "utilVolShaperRate", 25.0f } },
          processVolumeShaperBlock, processVolumeShaper },
        { "Sample Delay", UtilKind::sampleDelay, { { "utilSampleDelayL", 0.1f }, { "utilSampleDelayR", 500.0f } },
          processSampleDelayBlock, processSampleDelay },
        { "Reverser", UtilKind::reverser, { { "utilReverserSync", 0.0f }, { "utilReverserWindow", 20.0f } },
          processReverserBlock, processReverser },
        { "Phaser", UtilKind::phaser, { { "utilPhaserSync", 0.0f }, { "utilPhaserRate", 4.0f }, { "utilPhaserFeedback", 90.0f } },
          processPhaserBlock, processPhaser },
        { "Phaser frozen", UtilKind::phaser, { { "utilPhaserFreeze", 1.0f } }, processPhaserBlock, processPhaser },
        { "Chorus", UtilKind::chorus, { { "utilChorusDepth", 100.0f } }, processChorusBlock, processChorus },
        { "Flanger", UtilKind::flanger, { { "utilFlangerSync", 0.0f }, { "utilFlangerRate", 6.0f }, { "utilFlangerFeedback", 95.0f } },
          processFlangerBlock, processFlanger },
        { "AutoFilter", UtilKind::autoFilter, { { "utilAutoFilterLfoAmount", 60.0f }, { "utilAutoFilterFatness", 50.0f } },
          processAutoFilterBlock, processAutoFilter },
        { "Dual Filter", UtilKind::dualFilter, { { "stack", 2.0f }, { "dualFilterAReso", 90.0f } }, processDualFilterBlock,
          processDualFilter },
        { "Pan", UtilKind::pan, { { "utilPan", 30.0f } }, processPanBlock, nullptr, processPan },
        { "Stereo Width", UtilKind::stereoWidth, { { "utilWidth", 200.0f } }, processStereoWidthBlock, nullptr,
          processStereoWidth },
        { "Mono Bass", UtilKind::monoBass, { { "utilMonoBassAmount", 100.0f } }, processMonoBassBlock, nullptr,
          processMonoBass },
        { "Detuner", UtilKind::detuner, { { "utilDetunerVoices", 7.0f }, { "utilDetunerSpread", 40.0f } },
          processDetunerBlock, nullptr, processDetuner },
        { "Clip Distortion", UtilKind::clipDistortion, { { "stack", 3.0f }, { "utilClipDrive", 80.0f } },
          processClipDistortionBlock, processClipDistortion },
        { "Waveshaper Smooth", UtilKind::waveshaper, { { "stack", 2.0f }, { "utilWaveshaperSymmetry", 30.0f } },
          processWaveshaperBlock, processWaveshaper },
        { "Waveshaper Fold Hard", UtilKind::waveshaper, { { "utilWaveshaperMode", 1.0f }, { "utilWaveshaperCharacter", 1.0f } },
          processWaveshaperBlock, processWaveshaper },
        { "Waveshaper Draw without a curve", UtilKind::waveshaper, { { "utilWaveshaperCharacter", 2.0f } },
          processWaveshaperBlock, processWaveshaper },
        { "Bitcrusher", UtilKind::bitcrusher, { { "stack", 2.0f }, { "utilCrushDither", 50.0f }, { "utilCrushJitter", 50.0f } },
          processBitcrusherBlock, processBitcrusher },
        { "PhatFilter", UtilKind::phatFilter, { { "utilDonkeyBpOn", 1.0f }, { "utilDonkeyDist1Amount", 70.0f },
                                                { "utilDonkeyDist2Type", 13.0f }, { "utilDonkeyDist2Amount", 50.0f },
                                                { "utilDonkeyCompAmount", 60.0f } },
          processPhatFilterBlock, processPhatFilter },
    };

    // The Easy Compressor working hard (the slot's kind is set over the utility, as below).
    list.push_back ({ "Easy Compressor", UtilKind::gain,
                      { { "kind", (float) Thudvane::ModuleKind::dynamics }, { "dynKind", (float) Thudvane::DynKind::easyCompressor },
                        { "dynThreshold", -40.0f } },
                      processDynamicsKindBlock, processDynamicsKindPaired });

    // The Advanced Compressor (peak and RMS detection, inside and above its knee) and the Gate.
    const auto dynamics = (float) Thudvane::ModuleKind::dynamics;
    const auto advanced = (float) Thudvane::DynKind::advancedCompressor;
    // The dynamics rows use the same pair of functions, and the dynKind setting decides which
    // processor runs inside them.
    list.push_back ({ "Advanced Compressor, peak", UtilKind::gain,
                      { { "kind", dynamics }, { "dynKind", advanced }, { "dynThreshold", -30.0f }, { "dynAdvKnee", 12.0f } },
                      processDynamicsKindBlock, processDynamicsKindPaired });
    list.push_back ({ "Advanced Compressor, RMS", UtilKind::gain,
                      { { "kind", dynamics }, { "dynKind", advanced }, { "dynAdvDetect", 1.0f }, { "dynThreshold", -12.0f },
                        { "dynAdvKnee", 0.0f } },
                      processDynamicsKindBlock, processDynamicsKindPaired });
    list.push_back ({ "Gate", UtilKind::gain,
                      { { "kind", dynamics }, { "dynKind", (float) Thudvane::DynKind::gate }, { "dynThreshold", -9.0f } },
                      processDynamicsKindBlock, processDynamicsKindPaired });

    // The Filter kind's types that run a piece on one design, driven and stacked.
    for (int type = 2; type <= (int) Thudvane::FilterType::flangerMinus; ++type)
        list.push_back ({ "Filter type " + std::to_string (type), UtilKind::gain,
                          { { "kind", (float) Thudvane::ModuleKind::filter }, { "filterType", (float) type },
                            { "stack", 2.0f }, { "filterDrive", 60.0f }, { "filterReso", 0.7f }, { "filterRange", 1.0f } },
                          processFilterKindBlock, processFilterKindPaired });

    // The Distortion kind, every curve at stack 3 (the slot's kind is set over the utility).
    for (int curve = 0; curve < 21; ++curve)
        list.push_back ({ "Distortion curve " + std::to_string (curve), UtilKind::gain,
                          { { "kind", (float) Thudvane::ModuleKind::distortion }, { "distCurve", (float) curve },
                            { "stack", 3.0f }, { "distDrive", 4.0f }, { "distBias", 0.2f }, { "distMix", 80.0f } },
                          processDistortionKindBlock, processDistortionKind });
    return list;
}

// Noise with NaN, infinities and huge values on either side, now and then on both.
std::vector<float> hostileInput (int channel, int length)
{
    // The fixed positions below go up to index 500, so length must be at least 501.
    std::vector<float> signal ((size_t) length);
    // Different seeds give the channels different noise, so a piece form that mixed them up would
    // be caught.
    uint32_t seed = channel == 0 ? 5u : 77u;
    for (auto& x : signal)
    {
        // A linear congruential step. Unsigned arithmetic wraps by definition, so the sequence
        // repeats on each run and a failing sample can be found again.
        seed = seed * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly. Dividing by 2^23 gives 0 up to
        // just under 2, and the rest of the line moves that to the range from -0.5 to just under
        // 0.5.
        x = ((float) (seed >> 8) / 8388608.0f - 1.0f) * 0.5f;
    }

    // The largest finite float: doubling it, or adding two of them, overflows to infinity.
    const float huge = std::numeric_limits<float>::max();
    // The left channel gets its NaN at sample 100 and the right at 101, so for one sample just one
    // side is affected.
    signal[(size_t) (100 + channel)] = std::numeric_limits<float>::quiet_NaN();
    // Here the right side comes first, at 229, and the left follows at 230.
    signal[(size_t) (230 - channel)] = std::numeric_limits<float>::infinity();
    // Both channels jump from one extreme to the other at the same samples. The difference between
    // neighbours overflows too.
    signal[300] = huge;
    signal[301] = -huge;
    // Sample 420 on the left and 423 on the right, so the two sides are hit three samples apart.
    signal[(size_t) (420 + 3 * channel)] = -std::numeric_limits<float>::infinity();
    // Finite, but its square is too large for a float, which matters to code that measures power.
    // The 199 ordinary samples after it in the test show whether both forms carry the damage on in
    // the same way.
    signal[500] = 1.0e30f;
    return signal;
}

bool sameBits (float a, float b)
{
    // Ordinary equality would not do: NaN is unequal to itself, and +0 equals -0. Comparing the
    // bit patterns accepts identical NaNs and tells the zeros apart.
    return std::bit_cast<uint32_t> (a) == std::bit_cast<uint32_t> (b);
}

class PieceForms : public UtilityModuleTest
{
};

TEST_F (PieceForms, MatchThePerSampleFormsOnNonFiniteAndHugeInput)
{
    // Two slots of one engine, so each form has module state of its own while the sample rate is
    // common to both.
    constexpr int perSampleSlot = 3, pieceSlot = 4;
    constexpr int length = 700;
    // Used in rotation, and none may exceed kMaxPieceLength. One round covers 285 samples, so
    // later rounds put the borders elsewhere. The NaN at 100 falls inside the 33-sample piece that
    // runs from 72 to 104.
    constexpr int pieceLengths[] = { 1, 64, 7, 33, 64, 2, 50, 64 };
    const auto left = hostileInput (0, length);
    const auto right = hostileInput (1, length);

    for (const auto& c : pieceCases())
    {
        SCOPED_TRACE (c.name);
        engine.prepare (sampleRate);
        for (int s : { perSampleSlot, pieceSlot })
        {
            // Both slots get the same kind and the same settings in the same order, so the form
            // used is the only intended difference.
            useUtility (c.kind, s);
            for (const auto& [name, value] : c.settings)
                set (name, value, s);
        }

        const auto& sampleContext = engine.contextFor (perSampleSlot);
        const auto& pieceContext = engine.contextFor (pieceSlot);

        // The per-sample form, left then right in each sample, with the ports of each sample.
        std::vector<float> expected[2];
        // Flat storage with six values per sample: three ports, each left then right.
        std::vector<float> expectedPorts;
        for (int i = 0; i < length; ++i)
        {
            // Copies, because the stereo form writes through its references and the input is
            // needed again for the piece run.
            float l = left[(size_t) i], r = right[(size_t) i];
            if (c.stereo != nullptr)
            {
                c.stereo (sampleContext, l, r);
            }
            else
            {
                l = c.channel (sampleContext, 0, l);
                r = c.channel (sampleContext, 1, r);
            }
            expected[0].push_back (l);
            expected[1].push_back (r);
            // Read once both channels are done, since the next sample may overwrite the ports.
            for (const auto& port : engine.slots[perSampleSlot].extraOut)
                expectedPorts.insert (expectedPorts.end(), { port[0], port[1] });
        }

        // The piece form over pieces of several lengths, with its ports written where it is asked.
        auto& piecePorts = engine.slots[pieceSlot].extraOutPiece;
        // position counts samples and n counts pieces, and n picks the next length.
        for (int position = 0, n = 0; position < length; ++n)
        {
            // The last piece is cut to what remains: after 675 samples the next length would be
            // 64, but 25 are left.
            const int count = std::min (pieceLengths[n % (int) std::size (pieceLengths)], length - position);
            // The port buffers are twice as long because they hold left and right interleaved.
            float l[kMaxPieceLength], r[kMaxPieceLength], portSamples[3][2 * kMaxPieceLength];
            std::copy_n (left.data() + position, count, l);
            std::copy_n (right.data() + position, count, r);
            // The pointers must be in place before the call, since the piece form writes its ports
            // through them.
            for (int port = 0; port < 3; ++port)
                piecePorts[port] = portSamples[port];

            float* const channels[2] = { l, r };
            c.piece (pieceContext, channels, count);

            for (int i = 0; i < count; ++i)
            {
                ASSERT_TRUE (sameBits (l[i], expected[0][(size_t) (position + i)])) << "left, sample " << position + i;
                ASSERT_TRUE (sameBits (r[i], expected[1][(size_t) (position + i)])) << "right, sample " << position + i;
                // Port samples are compared for Band Split alone. Rows that set another kind
                // through their settings carry UtilKind::gain and stop here as well.
                if (c.kind != UtilKind::bandSplit)
                    continue;
                for (int port = 0; port < 3; ++port)
                    for (int channel = 0; channel < 2; ++channel)
                    {
                        // For sample 10, the third port and the right channel the index is 6 * 10
                        // + 2 * 2 + 1 = 65.
                        const auto expectedPort = expectedPorts[(size_t) (6 * (position + i) + 2 * port + channel)];
                        ASSERT_TRUE (sameBits (portSamples[port][2 * i + channel], expectedPort))
                            << "port " << port + 1 << ", sample " << position + i;
                    }
            }
            // Advances by the length really used, so the loop ends exactly at 700.
            position += count;
        }
        // The pointers lead to arrays inside the loop above, which no longer exist, so they must
        // not stay in the slot.
        for (auto& port : piecePorts)
            port = nullptr;
    }
}
} // namespace
