// The block loop's walk: the same patch, modulation and master stage as processEngineSample,
// computed chunk by chunk. Every sum, module call and master step is the one the per-sample walk
// makes, with the same inputs and in an order that keeps each slot's own sequence of samples, so
// the output bits are the same; only the order across independent slots changes.

#include "ModuleEngine.h"

#include "ParameterScan.h"
#include "modules/DspPrimitives.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
constexpr uint64_t bitOf (int slot) noexcept
{
    return (uint64_t) 1 << slot;
}

// Bits first .. last.
constexpr uint64_t bitsFromTo (int first, int last) noexcept
{
    const uint64_t upToLast = last >= 63 ? ~(uint64_t) 0 : (bitOf (last + 1) - 1);
    return upToLast & ~(bitOf (first) - 1);
}
} // namespace

//==============================================================================
void ModuleEngine::buildBlockCables() noexcept
{
    blockCables.resize (fanInCables.size());  // within the reserve: no allocation
    slotsReadByCables = 0;
    slotsReadAtPorts = 0;
    slotsFedBack = 0;

    // The furthest slot a backward or self cable into slot d comes from.
    int reach[numSlots];
    for (int s = 0; s < numSlots; ++s)
        reach[s] = -1;

    for (int node = 0; node < numFanInNodes; ++node)
    {
        auto position = (size_t) fanInStart[node];
        for (const auto index : fanIn[(size_t) node])
        {
            const auto& cable = cableSnapshot[(size_t) index];
            const float gain = fanInCables[position].gain;
            const float* base = chunkSilence;

            if (cable.src == kInputNode)
            {
                base = chunkInput;
            }
            else if ((uint32_t) cable.src < (uint32_t) numSlots)
            {
                const int source = cable.src;
                const bool previous = source >= node;
                float* values = chunkOut[source];

                if (cable.port <= 0)
                {
                    slotsReadByCables |= bitOf (source);
                }
                else
                {
                    slotsReadAtPorts |= bitOf (source);
                    values = chunkExtraOut[source][std::min (cable.port - 1, 2)];
                }

                base = previous ? values : values + 2;

                if (previous && node < numSlots)
                {
                    reach[node] = std::max (reach[node], source);
                    slotsFedBack |= bitOf (node);
                }
            }

            blockCables[position++] = { base, gain };
        }
    }

    // Units: every range [d, reach[d]] with the ranges it overlaps.
    for (int s = 0; s < numSlots;)
    {
        int last = reach[s] >= s ? reach[s] : s;
        for (int t = s; t <= last; ++t)
            last = std::max (last, reach[t]);
        for (int t = s; t <= last; ++t)
            unitLast[t] = (int8_t) last;
        s = last + 1;
    }
}

//==============================================================================
void ModuleEngine::processSamples (float* left, float* right, int numSamples) noexcept
{
    if (referenceWalk)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float inLeft = std::isfinite (left[i]) ? left[i] : 0.0f;
            const float inRight = std::isfinite (right[i]) ? right[i] : 0.0f;
            float outLeft = 0.0f, outRight = 0.0f;
            processEngineSample (inLeft, inRight, outLeft, outRight);
            left[i] = outLeft;
            right[i] = outRight;
        }
        return;
    }

    if (kindValues[0] == nullptr)
        bindHotPointers();

    for (int position = 0; position < numSamples;)
    {
        // A state restore or module swap stops every sample player.
        if (resetRequested.load (std::memory_order_relaxed) && resetRequested.exchange (false))
            for (auto& slot : slots)
            {
                slot.samplePlayer.position = 0.0;
                slot.samplePlayer.playing = false;
            }

        const int count = beginChunk (left + position, right + position, std::min (walkChunk, numSamples - position));
        walkChunkSlots (count);
        finishChunk (chunkInput, left + position, right + position, count);
        position += count;
    }
}

// Takes the chunk's input (a non-finite sample counts as 0), runs the silence detector, and runs
// the modulators over it. Returns the chunk's length: at most maxSamples, and less where the
// silence reset fires after the first sample, so that the reset opens the next chunk.
int ModuleEngine::beginChunk (const float* left, const float* right, int maxSamples) noexcept
{
    // The input (a non-finite sample counts as 0), and the last sample that is not silent.
    for (int i = 0; i < maxSamples; ++i)
    {
        chunkInput[2 * i] = guarded (left[i]);
        chunkInput[2 * i + 1] = guarded (right[i]);
    }

    int lastLoud = maxSamples - 1;
    while (lastLoud >= 0 && std::abs (chunkInput[2 * lastLoud]) < kSilenceThreshold
           && std::abs (chunkInput[2 * lastLoud + 1]) < kSilenceThreshold)
        --lastLoud;

    int count = maxSamples;

    if (silentSamples + maxSamples < silenceLimit)
    {
        // The silence count cannot reach its limit within the piece: it restarts at each loud
        // sample and counts the silent ones after the last.
        if (lastLoud >= 0)
        {
            silentSamples = maxSamples - 1 - lastLoud;
            silenceArmed = true;
        }
        else
        {
            silentSamples += maxSamples;
        }
    }
    else if (! (lastLoud < 0 && ! silenceArmed && silentSamples == silenceLimit))
    {
        // Sample by sample: after three seconds of silent input every slot's running state is
        // cleared once, before this sample runs anything; the piece then ends before that sample
        // unless it is the first.
        for (count = 0; count < maxSamples; ++count)
        {
            const float inLeft = chunkInput[2 * count];
            const float inRight = chunkInput[2 * count + 1];

            if (std::abs (inLeft) < kSilenceThreshold && std::abs (inRight) < kSilenceThreshold)
            {
                const int silent = silentSamples != silenceLimit ? silentSamples + 1 : silentSamples;
                const bool fires = silent >= silenceLimit && silenceArmed;

                if (fires && count > 0)
                    break;

                silentSamples = silent;
                if (fires)
                {
                    silenceReset();
                    silenceArmed = false;
                }
            }
            else
            {
                silentSamples = 0;
                silenceArmed = true;
            }
        }
    }

    chunkModulatedAny = 0;
    runChunkModulators (count);
    return count;
}

// Keeps what the matrix left after chunk sample i, for the slots that run it later.
void ModuleEngine::recordModulation (int i) noexcept
{
    chunkModulatedSlots[i] = modulatedSlots;
    chunkModulatedAny |= modulatedSlots;
    chunkMasterOffset[i] = masterGainModOffset.load (std::memory_order_relaxed);
    chunkPpq[i] = ppqPosition;

    chunkOffsetCount[i] = numWrittenOffsets;
    for (int k = 0; k < numWrittenOffsets; ++k)
    {
        const int entry = writtenOffsets[k];
        chunkOffsetEntry[i][k] = entry;
        chunkOffsetValue[i][k] = modulationOffsets[entry / numModDestinations][entry % numModDestinations].load (
            std::memory_order_relaxed);
    }
}

// Puts slot s's modulation offsets of chunk sample i in place (and its bit in modulatedSlots):
// the entries of the sample they showed before go back to 0, those of sample i take their sums.
void ModuleEngine::applySampleModulation (int s, int i) noexcept
{
    modulatedSlots = chunkModulatedSlots[i];

    const int shown = offsetSampleShown[s];
    if (shown == i)
        return;

    const int first = s * numModDestinations;
    const int end = first + numModDestinations;
    auto* flat = &modulationOffsets[0][0];

    for (int k = 0; k < chunkOffsetCount[shown]; ++k)
        if (const int entry = chunkOffsetEntry[shown][k]; entry >= first && entry < end)
            flat[entry].store (0.0f, std::memory_order_relaxed);

    for (int k = 0; k < chunkOffsetCount[i]; ++k)
        if (const int entry = chunkOffsetEntry[i][k]; entry >= first && entry < end)
            flat[entry].store (chunkOffsetValue[i][k], std::memory_order_relaxed);

    offsetSampleShown[s] = i;
}

void ModuleEngine::runSlotSample (int s, const SlotPlan& plan, int i) noexcept
{
    if ((chunkModulatedAny & bitOf (s)) != 0)
        applySampleModulation (s, i);

    if (isPlaying)
        ppqPosition = chunkPpq[i];

    float input[2] = {}, modulator[2] = {};
    const int first = fanInStart[s];
    const int end = fanInStart[s + 1];

    if (plan.mode == SlotMode::ringMod || plan.mode == SlotMode::fm)
        sumTwoInputs (blockCables.data(), first, end, i, input, modulator);
    else
        sumFanIn (blockCables.data(), first, end, i, input);

    float* out = chunkOut[s] + 2 * i + 2;
    runPlannedSlot (s, plan, input, modulator, out[0], out[1]);

    // Only Band Split writes its extra ports; they are kept per sample where a cable reads them.
    if ((slotsReadAtPorts & bitOf (s)) != 0)
        for (int port = 0; port < 3; ++port)
        {
            chunkExtraOut[s][port][2 * i + 2] = slots[s].extraOut[port][0];
            chunkExtraOut[s][port][2 * i + 3] = slots[s].extraOut[port][1];
        }
}

// A slot that forms a unit of its own, has no self cable and is not modulated in this chunk runs
// the chunk at once where its kind has a block form: its inputs are summed sample by sample as runSlotSample sums
// them, the settings are read once (they are the same for every sample of the chunk), and each
// sample gets the module's same steps. Where a cable reads its ports, the block form writes their
// samples over the held values runSlotSample would copy. False where the slot must run sample by
// sample.
bool ModuleEngine::runSlotBlock (int s, const SlotPlan& plan, int count) noexcept
{
    const bool twoInputs = plan.mode == SlotMode::ringMod || plan.mode == SlotMode::fm;
    if (! (twoInputs || hasBlockForm (plan)) || ((chunkModulatedAny | slotsFedBack) & bitOf (s)) != 0)
        return false;

    // Ring Mod and FM: the last cable is the modulator, the others sum to the carrier (sumTwoInputs).
    const int first = fanInStart[s];
    const int end = fanInStart[s + 1];
    float dry[2][walkChunk], modulator[2][walkChunk];
    sumFanInPiece (blockCables.data(), first, twoInputs && end > first ? end - 1 : end, count, dry[0], dry[1]);

    if (twoInputs)
    {
        if (end > first)
        {
            const auto& cable = blockCables[(size_t) end - 1];
            for (int i = 0; i < count; ++i)
            {
                modulator[0][i] = cable.gain * cable.base[2 * i];
                modulator[1][i] = cable.gain * cable.base[2 * i + 1];
            }
        }
        else
        {
            std::fill_n (modulator[0], count, 0.0f);
            std::fill_n (modulator[1], count, 0.0f);
        }
    }

    auto& slot = slots[s];
    const bool portsRead = (slotsReadAtPorts & bitOf (s)) != 0;
    if (portsRead)
        for (int port = 0; port < 3; ++port)
        {
            float* samples = chunkExtraOut[s][port] + 2;
            for (int i = 0; i < count; ++i)
            {
                samples[2 * i] = slot.extraOut[port][0];
                samples[2 * i + 1] = slot.extraOut[port][1];
            }
            slot.extraOutPiece[port] = samples;
        }

    const float* const input[2] = { dry[0], dry[1] };
    if (twoInputs)
    {
        const float* const second[2] = { modulator[0], modulator[1] };
        processTwoInputBlock (s, plan.mode == SlotMode::fm, input, second, chunkOut[s] + 2, count);
    }
    else
    {
        processSlotBlock (s, plan, input, chunkOut[s] + 2, count);
    }

    if (portsRead)
        for (auto& samples : slot.extraOutPiece)
            samples = nullptr;
    return true;
}

// The slots over the chunk, unit by unit, leaving every slot's registers, the modulation offsets
// and the song position as the per-sample walk leaves them after the chunk's last sample.
void ModuleEngine::walkChunkSlots (int count) noexcept
{
    // An empty slot without cables outputs exactly 0, bypassed or not, and runs nothing.
    static_assert ((int) Thudvane::ModuleKind::bypass == 0);
    float kindValue[numSlots];
    const uint64_t active = slotsWithInputs | readNonZeroValues (kindValues, kindValue);
    const uint64_t idleUnsettled = unsettledSlots & ~active;
    slotsRunSinceReset |= active;

    // Sample -1 of every slot a cable reads; an idle one outputs +0 from the chunk's first sample
    // on, and its ports hold what they held.
    for (auto pending = (slotsReadByCables | active); pending != 0; pending &= pending - 1)
    {
        const int s = std::countr_zero (pending);
        float* out = chunkOut[s];
        out[0] = slots[s].prevOut[0];
        out[1] = slots[s].prevOut[1];
        if ((active & bitOf (s)) == 0)
            std::fill (out + 2, out + 2 + 2 * count, 0.0f);
    }

    for (auto pending = slotsReadAtPorts; pending != 0; pending &= pending - 1)
    {
        const int s = std::countr_zero (pending);
        for (int port = 0; port < 3; ++port)
        {
            float* out = chunkExtraOut[s][port];
            out[0] = slots[s].prevExtraOut[port][0];
            out[1] = slots[s].prevExtraOut[port][1];
            if ((active & bitOf (s)) == 0)
                for (int i = 1; i <= count; ++i)
                {
                    out[2 * i] = slots[s].extraOut[port][0];
                    out[2 * i + 1] = slots[s].extraOut[port][1];
                }
        }
    }

    // The matrix pass of the chunk's last sample put its offsets in place.
    for (auto pending = chunkModulatedAny & active; pending != 0; pending &= pending - 1)
        offsetSampleShown[std::countr_zero (pending)] = count - 1;

    for (auto pending = active; pending != 0; pending &= pending - 1)
    {
        const int s = std::countr_zero (pending);
        chunkPlans[s] = planSlot (s, (int) kindValue[s]);
    }

    for (auto pending = active; pending != 0;)
    {
        const int s = std::countr_zero (pending);
        const int last = unitLast[s];

        if (last == s)
        {
            const auto plan = chunkPlans[s];
            if (! runSlotBlock (s, plan, count))
                for (int i = 0; i < count; ++i)
                    runSlotSample (s, plan, i);
            pending &= pending - 1;
            continue;
        }

        const uint64_t unit = pending & bitsFromTo (s, last);
        for (int i = 0; i < count; ++i)
            for (auto members = unit; members != 0; members &= members - 1)
            {
                const int m = std::countr_zero (members);
                runSlotSample (m, chunkPlans[m], i);
            }
        pending &= ~unit;
    }

    // The registers as the per-sample walk rolls them after the last sample.
    uint64_t unsettled = 0;
    for (auto pending = active; pending != 0; pending &= pending - 1)
    {
        const int s = std::countr_zero (pending);
        auto& slot = slots[s];
        const float* last = chunkOut[s] + 2 * count;
        slot.out[0] = slot.prevOut[0] = last[0];
        slot.out[1] = slot.prevOut[1] = last[1];
        for (int port = 0; port < 3; ++port)
        {
            slot.prevExtraOut[port][0] = slot.extraOut[port][0];
            slot.prevExtraOut[port][1] = slot.extraOut[port][1];
        }

        if (std::bit_cast<uint32_t> (last[0]) != 0 || std::bit_cast<uint32_t> (last[1]) != 0)
            unsettled |= bitOf (s);
    }

    for (auto pending = idleUnsettled; pending != 0; pending &= pending - 1)
    {
        auto& slot = slots[std::countr_zero (pending)];
        slot.out[0] = slot.out[1] = slot.prevOut[0] = slot.prevOut[1] = 0.0f;
        for (int port = 0; port < 3; ++port)
        {
            slot.prevExtraOut[port][0] = slot.extraOut[port][0];
            slot.prevExtraOut[port][1] = slot.extraOut[port][1];
        }
    }

    unsettledSlots = unsettled;
    modulatedSlots = chunkModulatedSlots[count - 1];
    ppqPosition = chunkPpq[count - 1];
}

// The master stage over the piece, on the output node's sums of the slots' chunk outputs.
void ModuleEngine::finishChunk (const float* input, float* left, float* right, int count) noexcept
{
    const int first = fanInStart[kOutputNode];
    const int end = fanInStart[kOutputNode + 1];

    float bus[2 * walkChunk];
    if (first == end)
        std::fill_n (bus, 2 * count, 0.0f);
    else
        for (int i = 0; i < count; ++i)
            sumFanIn (blockCables.data(), first, end, i, bus + 2 * i);

    // Worked out apart from the host's channels, which may be one and the same (then holding the
    // right output at the end, as the per-sample walk leaves it).
    float outLeft[walkChunk], outRight[walkChunk];
    processMasterPiece (readMasterSettings(), input, bus, chunkMatrixIdle ? nullptr : chunkMasterOffset, outLeft,
                        outRight, count);
    for (int i = 0; i < count; ++i)
    {
        left[i] = outLeft[i];
        right[i] = outRight[i];
    }
}
