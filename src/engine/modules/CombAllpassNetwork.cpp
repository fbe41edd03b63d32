// The comb and all-pass network of the Reverb's Hall and Plate modes.

#include "ReverbModules.h"
#include "ReverbLanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using namespace ReverbLanes;

// The network's tunings in samples at 44.1 kHz; the right channel's lines are longer by the spread.
constexpr int16_t kCombTunings[CombAllpassNetwork::numCombs] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
constexpr int16_t kAllpassTunings[CombAllpassNetwork::numAllpasses] = { 556, 441, 341, 225 };
constexpr int kStereoSpread = 23;
// A comb at feedback 0.98 can build a constant input up fifty-fold, and eight of them are summed,
// so the input is scaled down before it enters the lines.
constexpr float kNetworkInputGain = 0.015f;

// The network's gains for its settings (a full stereo width, never frozen).
struct NetworkGains
{
    float damping, feedback, dry, wet1, wet2;
};

// A room size of 0.5 gives a feedback of 0.5 * 0.28 + 0.7 = 0.84. The combs decay only while the
// feedback is below 1, which holds for room sizes under about 1.07. With the width at 1, wet2 is 0
// and wet1 is the whole wet gain, so each side hears only its own channel's lines.
NetworkGains networkGains (float roomSize, float dampingAmount, float wetLevel, float dryLevel) noexcept
{
    constexpr float width = 1.0f;
    const float wet = wetLevel * 3.0f;
    // The values are matched to the fields by position, so their order must follow the declaration
    // of NetworkGains.
    return { dampingAmount * 0.4f, roomSize * 0.28f + 0.7f, dryLevel * 2.0f, 0.5f * wet * (1.0f + width),
             0.5f * wet * (1.0f - width) };
}

// One sample of four combs: `read` holds what each comb's line gives now and receives what each
// writes back.
void combStep (Lanes& read, Lanes& memory, float input, float damp, float feedback) noexcept
{
    // The low-pass takes the line's old output, so it must run before the next statement
    // overwrites `read`. With a damp of 0 the memory is just that output; larger values keep more
    // of the previous one and dull each repeat.
    memory = flushTiny (read * (1.0f - damp) + memory * damp);
    read = flushTiny (input + memory * feedback);
}
} // namespace

//==============================================================================
void CombAllpassNetwork::Glide::settle (float value) noexcept
{
    current = target = value;
    remaining = 0;
}

void CombAllpassNetwork::Glide::setTarget (float value, int32_t steps) noexcept
{
    // Repeating the current target leaves a running glide alone. Restarting it on every call would
    // stretch the glide for as long as the calls keep coming.
    if (value == target)
        return;

    // Without steps there is nothing to divide the distance by, so the value jumps. Sample rates
    // below 100 Hz give such a count in prepare.
    if (steps <= 0)
    {
        settle (value);
        return;
    }

    target = value;
    remaining = steps;
    // The slope starts from where the value is now, not from the old target, so a change in
    // mid-glide makes no jump. From 0.2 to 0.6 in 4 steps it is 0.1, giving 0.3, 0.4, 0.5 and then
    // 0.6.
    step = (target - current) / (float) remaining;
}

float CombAllpassNetwork::Glide::next() noexcept
{
    if (remaining <= 0)
        return target;

    --remaining;
    // The last step takes the target itself, so rounding errors of the additions don't remain in
    // the settled value.
    if (remaining > 0)
        current += step;
    else
        current = target;
    return current;
}

// Lays all 24 lines end to end in one block of memory, each known by its start, length and index,
// and ends with everything silent.
void CombAllpassNetwork::prepare (double sampleRate)
{
    const int rate = (int) sampleRate;
    int32_t total = 0;
    auto place = [&total, rate] (Line& line, int tuning)
    {
        // At 48 kHz the first left comb is 48000 * 1116 / 44100 = 1214 samples, rounded down. The
        // multiplication comes first to keep the precision, and its int product fits for rates up
        // to about 1.3 MHz.
        line = { total, (rate * tuning) / 44100, 0 };
        total += line.length;
    };

    for (int channel = 0; channel < 2; ++channel)
    {
        const int spread = channel == 0 ? 0 : kStereoSpread;
        for (int j = 0; j < numCombs; ++j)
            place (combs[channel][j], kCombTunings[j] + spread);
        for (int j = 0; j < numAllpasses; ++j)
            place (allpasses[channel][j], kAllpassTunings[j] + spread);
    }

    // The size is known only after every line has been placed.
    memory.allocate ((size_t) total);
    // Glides last 10 ms, which is 480 samples at 48 kHz.
    glideSteps = (int32_t) std::floor (0.01 * sampleRate);
    clear();
}

// Empties the lines and the combs' low-pass memories but leaves the gains alone, so a glide under
// way carries on.
void CombAllpassNetwork::clear() noexcept
{
    memory.clear();
    for (int channel = 0; channel < 2; ++channel)
    {
        for (auto& line : combs[channel])
            line.index = 0;
        for (auto& line : allpasses[channel])
            line.index = 0;
        for (auto& m : combMemory[channel])
            m = 0.0f;
    }
}

// The five gains start towards their new values here and move only as process takes samples.
// prepare must have set the glide length first.
void CombAllpassNetwork::setSettings (float roomSize, float dampingAmount, float wetLevel, float dryLevel) noexcept
{
    const auto gains = networkGains (roomSize, dampingAmount, wetLevel, dryLevel);
    dryGain.setTarget (gains.dry, glideSteps);
    wetGain1.setTarget (gains.wet1, glideSteps);
    wetGain2.setTarget (gains.wet2, glideSteps);
    damping.setTarget (gains.damping, glideSteps);
    feedback.setTarget (gains.feedback, glideSteps);
}

void CombAllpassNetwork::settleSettings (float roomSize, float dampingAmount, float wetLevel, float dryLevel) noexcept
{
    const auto gains = networkGains (roomSize, dampingAmount, wetLevel, dryLevel);
    dryGain.settle (gains.dry);
    wetGain1.settle (gains.wet1);
    wetGain2.settle (gains.wet2);
    damping.settle (gains.damping);
    feedback.settle (gains.feedback);
}

namespace
{
// One channel's eight combs over a run: out[i] receives the sum of their outputs (in comb order,
// from 0), and every comb takes input[i] with the sample's damping and feedback.
void runCombs (float* memory, CombAllpassNetwork::Line* lines, float* combMemory, const float* input,
               const float* damp, const float* feedback, float* out, int count) noexcept
{
    constexpr int numCombs = CombAllpassNetwork::numCombs;
    // Lanes 0 to 3 of each group are four neighbouring combs. The low-pass memories stay in these
    // locals during the run and go back to combMemory at the end.
    Lanes state[2] = { loadLanes (combMemory), loadLanes (combMemory + 4) };

    for (int done = 0; done < count;)
    {
        // A stretch in which no line wraps.
        int stretch = count - done;
        float* at[numCombs];
        for (int j = 0; j < numCombs; ++j)
        {
            // With a line of 1116 samples at index 1110 the stretch is at most 6. An index is
            // always below its length here, so each pass moves on by at least one sample.
            stretch = std::min (stretch, lines[j].length - lines[j].index);
            at[j] = memory + lines[j].start + lines[j].index;
        }

        int k = 0;
        // Four samples can be read before any is written back, because a written sample is not
        // read again until its line has gone round, and no line wraps within the stretch.
        for (; k + 4 <= stretch; k += 4)
        {
            const int i = done + k;
            Lanes v[numCombs];
            for (int j = 0; j < numCombs; ++j)
                v[j] = loadLanes (at[j] + k);

            // Starting from zero repeats the additions of the single-sample loop below, down to
            // the sign of a zero sum.
            Lanes sum = Lanes {} + v[0];
            for (int j = 1; j < numCombs; ++j)
                sum = sum + v[j];
            storeLanes (out + i, sum);

            for (int g = 0; g < 2; ++g)
            {
                Lanes* w = v + 4 * g;
                // Each vector holds four moments of one comb, but the low-pass needs its previous
                // moment first. Transposed, a vector holds one moment of four combs, which don't
                // depend on each other; the second transpose restores the order for storing.
                transpose (w[0], w[1], w[2], w[3]);
                for (int t = 0; t < 4; ++t)
                    combStep (w[t], state[g], input[i + t], damp[i + t], feedback[i + t]);
                transpose (w[0], w[1], w[2], w[3]);
            }

            for (int j = 0; j < numCombs; ++j)
                storeLanes (at[j] + k, v[j]);
        }

        // The up to three samples left over go through the same combStep and state, so the split
        // into fours does not change the result.
        for (; k < stretch; ++k)
        {
            const int i = done + k;
            float sum = 0.0f;
            for (int j = 0; j < numCombs; ++j)
                sum += at[j][k];
            out[i] = sum;

            for (int g = 0; g < 2; ++g)
            {
                float* const* group = at + 4 * g;
                Lanes w { group[0][k], group[1][k], group[2][k], group[3][k] };
                combStep (w, state[g], input[i], damp[i], feedback[i]);
                for (int q = 0; q < 4; ++q)
                    group[q][k] = w[q];
            }
        }

        // The stretch never passes a line's end, so an index can only land exactly on the length.
        for (int j = 0; j < numCombs; ++j)
            if ((lines[j].index += stretch) == lines[j].length)
                lines[j].index = 0;
        done += stretch;
    }

    storeLanes (combMemory, state[0]);
    storeLanes (combMemory + 4, state[1]);
}

// One all-pass over a run, in place.
void runAllpass (float* memory, CombAllpassNetwork::Line& line, float* x, int count) noexcept
{
    for (int done = 0; done < count;)
    {
        const int stretch = std::min (count - done, line.length - line.index);
        float* const at = memory + line.start + line.index;
        float* const io = x + done;

        int k = 0;
        for (; k + 4 <= stretch; k += 4)
        {
            const Lanes in = loadLanes (io + k);
            const Lanes held = loadLanes (at + k);
            // The line keeps the input plus half of what it held, and the output is the held value
            // minus the input. Both operands were loaded beforehand, since both stores overwrite
            // their sources.
            storeLanes (at + k, flushTiny (in + held * 0.5f));
            storeLanes (io + k, held - in);
        }
        for (; k < stretch; ++k)
        {
            const float in = io[k];
            const float held = at[k];
            at[k] = flushTiny (in + held * 0.5f);
            io[k] = held - in;
        }

        if ((line.index += stretch) == line.length)
            line.index = 0;
        done += stretch;
    }
}
} // namespace

void CombAllpassNetwork::process (float* left, float* right, int count) noexcept
{
    // Before prepare the samples pass through unchanged.
    if (memory.empty())
        return;

    float* const lines = memory.allSamples();

    for (int done = 0; done < count;)
    {
        const int n = std::min (kMaxRun, count - done);
        float* const l = left + done;
        float* const r = right + done;

        float input[kMaxRun], damp[kMaxRun], loop[kMaxRun];
        float dry[kMaxRun], wet1[kMaxRun], wet2[kMaxRun];
        for (int i = 0; i < n; ++i)
        {
            // Each gain advances once per sample here and is kept in an array. Calling next()
            // inside the channel loop would move the glides twice as fast and give the two sides
            // different values.
            input[i] = (l[i] + r[i]) * kNetworkInputGain;
            damp[i] = damping.next();
            loop[i] = feedback.next();
            dry[i] = dryGain.next();
            wet1[i] = wetGain1.next();
            wet2[i] = wetGain2.next();
        }

        float wet[2][kMaxRun];
        for (int channel = 0; channel < 2; ++channel)
        {
            runCombs (lines, combs[channel], combMemory[channel], input, damp, loop, wet[channel], n);
            for (auto& line : allpasses[channel])
                runAllpass (lines, line, wet[channel], n);
        }

        for (int i = 0; i < n; ++i)
        {
            // The combs worked on copies, so l and r still hold the dry input at this point.
            const float outL = wet[0][i], outR = wet[1][i];
            l[i] = outL * wet1[i] + outR * wet2[i] + l[i] * dry[i];
            r[i] = outR * wet1[i] + outL * wet2[i] + r[i] * dry[i];
        }

        done += n;
    }
}

