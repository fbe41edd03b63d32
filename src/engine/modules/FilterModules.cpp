/*
 * Runs a slot's Filter and Dual Filter through one or more stages in series, either sample by
 * sample or over a run of samples. A call first reads the parameters with their modulation into a
 * settings struct, then passes the audio through the stages, taking each stage's memory from the
 * slot's FilterFamilyState. That memory is cleared lazily: reset and note-on move generation
 * counters, and a record with an old stamp is cleared when it is next fetched. Records must
 * therefore be fetched through the accessors, and prepare has to run before any audio.
 */
#include "FilterModules.h"
#include "BiquadChainLanes.h"

#include "engine/SlotContext.h"
#include "engine/SlotDsp.h"
#include "engine/ZeroPageAllocator.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ModDestination.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace
{
using Thudvane::modRow;
// Modulation destination rows.
constexpr int kFilterCutoffRow = modRow ("filterCutoff");
constexpr int kFilterResoRow = modRow ("filterReso");
constexpr int kFilterDriveRow = modRow ("filterDrive");
// In these pairs index 0 is filter A and index 1 is filter B, the same numbering that
// readDualFilter and the per-filter records use.
constexpr int kDualCutoffRow[2] = { modRow ("dualFilterACutoff"), modRow ("dualFilterBCutoff") };
constexpr int kDualResoRow[2] = { modRow ("dualFilterAReso"), modRow ("dualFilterBReso") };
constexpr int kDualDriveRow[2] = { modRow ("dualFilterADrive"), modRow ("dualFilterBDrive") };
constexpr int kDualMixRow = modRow ("dualFilterMix");
constexpr int kDualFilterMixRow[2] = { modRow ("dualFilterAMix"), modRow ("dualFilterBMix") };

using Thudvane::FilterType;
using Thudvane::ModuleKind;
using Thudvane::UtilKind;

// The Filter kind's chorus runs a quarter cycle ahead on the right channel, for stereo width.
float chorusPhaseOffset (int channel) noexcept
{
    return channel == 0 ? 0.0f : 0.25f;
}

// Clears a record on first use after its generation has moved on. When the counter goes from 4 to
// 5, a record stamped 4 is emptied and stamped 5 at its next fetch, and later fetches return it
// untouched. Clearing thus costs nothing for records that never run.
template <typename Record>
Record& freshRecord (FilterFamilyState::Stamped<Record>& stamped, uint32_t generation) noexcept
{
    if (stamped.generation != generation)
    {
        stamped.record = {};
        stamped.generation = generation;
    }
    return stamped.record;
}

FilterSectionState& freshSection (FilterFamilyState::Stamped<FilterSectionState>& stamped, uint32_t generation) noexcept
{
    if (stamped.generation != generation)
    {
        // Uses reset() where freshRecord assigns an empty record: these sections went through
        // prepare, and a newly constructed one would not have been prepared for the sample rate.
        stamped.record.reset();
        stamped.generation = generation;
    }
    return stamped.record;
}

// Fetches just the bank that the type runs on, so the memory pages of the other banks are not
// touched. A type that is left and chosen again within one generation finds its old contents, as
// the stamp still matches.
SectionBanks banksFor (FilterFamilyState::NoteRecords& records, uint32_t generation, int filterType) noexcept
{
    SectionBanks banks;
    switch (sectionBankOf (filterType))
    {
        case SectionBank::comb:    banks.comb = &freshRecord (records.comb, generation); break;
        case SectionBank::flanger: banks.flanger = &freshRecord (records.flanger, generation); break;
        case SectionBank::phaser:  banks.phaser = &freshRecord (records.phaser, generation); break;
        case SectionBank::none:    break;
    }
    return banks;
}

// Percent to a 0..1 fraction: -5 gives 0, 25 gives 0.25, 150 gives 1. The limit comes after
// modulation, so the two weights of a mix never turn negative.
float mixFraction (float percent) noexcept
{
    return percent < 0.0f ? 0.0f : std::min (percent, 100.0f) * 0.01f;
}

// The stage number indexes the per-stage records, so the count must not exceed maxStages. The
// lower limit of 1 means a stack of 0 still filters once.
int stackStages (const SlotParameterCache& parameters) noexcept
{
    return std::clamp (parameters.getInt (SlotValue::stack), 1, FilterFamilyState::maxStages);
}
} // namespace

//==============================================================================
void FilterFamilyState::FreeStore::operator() (NoteRecordStore* store) const noexcept
{
    // The count has to match the single store that the constructor allocates.
    ZeroPageAllocator<NoteRecordStore>().deallocate (store, 1);
}

FilterFamilyState::FilterFamilyState()
{
    // Zero pages are the records' initial state (generation 0, all values 0), and they are mapped
    // from the system so that none becomes resident before a slot runs one of these types.
    noteRecords.reset (std::launder (ZeroPageAllocator<NoteRecordStore>().allocate (1)));
}

FilterFamilyState::~FilterFamilyState() = default;

// Sets up every section and chorus for the sample rate, including those of types not in use, so
// that a later type change needs no preparation. The note records have no such step; the closing
// reset makes their stamps old.
void FilterFamilyState::prepare (double sampleRate)
{
    const auto lineLength = filterLineLength (sampleRate);

    for (auto& channel : filterKindSections)
        for (auto& stage : channel)
            stage.record.prepare (sampleRate);
    for (auto& chorus : filterKindChorus)
        chorus.prepare (lineLength);

    for (auto& channel : dualFilterSections)
        for (auto& stage : channel)
            for (auto& filter : stage)
                filter.record.prepare (sampleRate);
    for (auto& channel : dualFilterChorus)
        for (auto& stage : channel)
            for (auto& chorus : stage)
                chorus.prepare (lineLength);

    reset();
}

// Sections and note records are invalidated by their counters alone, whatever their number. The
// choruses carry no stamp and have to be cleared here one by one. Moving both note counters makes
// a reset clear what a note-on clears, for both kinds.
void FilterFamilyState::reset() noexcept
{
    ++resetGeneration;
    ++filterKindNoteGeneration;
    ++dualFilterNoteGeneration;

    for (auto& chorus : filterKindChorus)
        chorus.reset();
    for (auto& channel : dualFilterChorus)
        for (auto& stage : channel)
            for (auto& chorus : stage)
                chorus.reset();
}

// Stamped with the reset counter, so the section's memory carries on across notes, unlike the
// banks below, which follow the note counter.
FilterSectionState& FilterFamilyState::filterKindSection (int channel, int stage) noexcept
{
    return freshSection (filterKindSections[channel][stage], resetGeneration);
}

FilterSectionState& FilterFamilyState::dualFilterSection (int channel, int stage, int filter) noexcept
{
    return freshSection (dualFilterSections[channel][stage][filter], resetGeneration);
}

// The Filter kind and the Dual Filter have separate note counters, so a note-on for one leaves the
// other's banks as they are.
SectionBanks FilterFamilyState::filterKindBanks (int channel, int stage, int filterType) noexcept
{
    return banksFor (noteRecords->filterKind[channel][stage], filterKindNoteGeneration, filterType);
}

SectionBanks FilterFamilyState::dualFilterBanks (int channel, int stage, int filter, int filterType) noexcept
{
    return banksFor (noteRecords->dualFilter[channel][stage][filter], dualFilterNoteGeneration, filterType);
}

//==============================================================================
namespace
{
// This sample's settings of the Filter kind, and how many stages run.
int readFilterKindSettings (const SlotContext& context, StandardSectionSettings& settings) noexcept
{
    const auto& parameters = context.parameters;

    settings.type = std::clamp (parameters.getInt (SlotValue::filterType), 0, (int) FilterType::flangerMinus);
    // The limits apply to the stored value before modulation; the modulated result goes on as
    // modulate returns it.
    settings.cutoff = context.modulate (kFilterCutoffRow,
                                              std::clamp (parameters.get (SlotValue::filterCutoff), 20.0f, 20000.0f));
    settings.reso = context.modulate (kFilterResoRow,
                                            std::clamp (parameters.get (SlotValue::filterReso), 0.0f, 1.0f));

    // The slope or width and the range are read only by the types that use them: every read is a
    // load from the parameter's own record.
    if (Thudvane::filterTypeUsesSlope (settings.type))
        settings.width = std::clamp (parameters.getInt (SlotValue::filterSlope), 0, 3);
    // For types without a bank, count keeps the value the caller passed in, as width does for
    // types without a slope. Callers therefore hand over a freshly constructed struct.
    if (sectionBankOf (settings.type) != SectionBank::none)
        settings.count = filterPartialCount (parameters.getInt (SlotValue::filterRange));
    settings.drive = context.modulate (kFilterDriveRow, parameters.get (SlotValue::filterDrive));

    // A chorus is applied once, not stacked.
    return settings.type == (int) FilterType::chorus ? 1 : stackStages (parameters);
}

// Feeds the output of one stage into the next. All stages of a channel share one chorus, so
// running a chorus in several stages would advance the same delay line more than once per sample;
// the stage count of 1 from readFilterKindSettings prevents that.
float runFilterKind (FilterFamilyState& family, const StandardSectionSettings& settings, int stages, int channel,
                     float x, double sampleRate) noexcept
{
    for (int stage = 0; stage < stages; ++stage)
        x = standardSectionTick (family.filterKindSection (channel, stage),
                                 family.filterKindBanks (channel, stage, settings.type),
                                 &family.filterKindChorus[channel], chorusPhaseOffset (channel), settings,
                                 family.filterKindDesigns, x, sampleRate);

    return x;
}
} // namespace

// Reads the settings anew for the channel it is given, so it depends on no earlier call for the
// other channel.
float processFilterKind (const SlotContext& context, int channel, float x) noexcept
{
    StandardSectionSettings settings;
    const int stages = readFilterKindSettings (context, settings);
    return runFilterKind (context.dsp.filters, settings, stages, channel, x, context.host.sampleRate);
}

// Channel 0 must run before channel 1 within a sample: it stores the settings and the stage count,
// and channel 1 runs on them without reading any parameter. Both channels then use the same
// modulated values.
float processFilterKindPaired (const SlotContext& context, int channel, float x) noexcept
{
    auto& family = context.dsp.filters;
    if (channel == 0)
    {
        // Without this, a slope or count from an earlier type would stay behind in fields that the
        // new type does not read.
        family.filterKindPairSettings = {};
        family.filterKindPairStages = readFilterKindSettings (context, family.filterKindPairSettings);
    }
    return runFilterKind (family, family.filterKindPairSettings, family.filterKindPairStages, channel, x,
                          context.host.sampleRate);
}

namespace
{
// The types whose section is a chain of biquads on one design for the piece (the combs, the
// flangers and the harmonic resonators) run both channels of a stage at once, the drive after
// each stage as the tick applies it. False for the other types.
bool runFilterKindChains (FilterFamilyState& family, const StandardSectionSettings& settings, int stages,
                          float* const* channels, int numSamples, double sampleRate) noexcept
{
    const auto type = (FilterType) settings.type;
    auto& designs = family.filterKindDesigns;
    const BiquadCoefficients* coefficients = nullptr;
    int count = 0;

    switch (type)
    {
        case FilterType::combPlus:
        case FilterType::combMinus:
        case FilterType::flangerPlus:
        case FilterType::flangerMinus:
        {
            // The coefficients point into the design cache and are not copied, so the settings
            // must stay the same until the last stage has run.
            const auto& design = peakBankDesignFor (designs, settings, sampleRate);
            coefficients = design.bands;
            count = design.activeBands;
            break;
        }

        case FilterType::resonatorEven:
        case FilterType::resonatorOdd:
            coefficients = designs.harmonic.get (type == FilterType::resonatorOdd, settings.cutoff, settings.reso,
                                                 sampleRate).bands;
            count = kHarmonicResonatorBands;
            break;

        default:
            // Leaves before any sample or record is touched, so the caller can run the whole piece
            // through the general path.
            return false;
    }

    const DriveDesign drive = designs.drive.get (settings.drive);
    // Holds one stage's chain and is filled again for the next, so both possible counts have to
    // fit in kMaxFilterPartials.
    BiquadSectionPair chain[kMaxFilterPartials];

    for (int stage = 0; stage < stages; ++stage)
    {
        BiquadState* records[2];
        for (int b = 0; b < count; ++b)
        {
            for (int channel = 0; channel < 2; ++channel)
            {
                if (type == FilterType::resonatorEven || type == FilterType::resonatorOdd)
                    records[channel] = &family.filterKindSection (channel, stage).harmonicResonator.bands[b];
                else
                {
                    // Fetched once per band and channel, but an outdated bank is cleared on the
                    // first fetch alone; the later ones return the same record, so the states
                    // already pointed to stay valid.
                    const auto banks = family.filterKindBanks (channel, stage, settings.type);
                    records[channel] = &(isCombType (settings.type) ? banks.comb : banks.flanger)->bands[b];
                }
            }
            // Both channels share band b's coefficients and keep separate states. With 6 bands and
            // 2 stages, a channel passes through 12 biquads, 6 for each call below.
            chain[b] = { coefficients + b, records[0], records[1] };
        }

        runBiquadChainPair (chain, count, channels[0], channels[1], numSamples);

        // The drive covers the whole run before the next stage starts, so that stage filters
        // driven samples, just as it would sample by sample. An amount of 0.0001 or less skips the
        // pass.
        if (drive.amount > 0.0001f)
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < numSamples; ++i)
                    channels[channel][i] = applyDrive (drive, channels[channel][i]);
    }

    return true;
}
} // namespace

// Reads parameters and modulation once for the whole run, so the caller has to choose runs over
// which they hold still. The audio is processed in place in both channels.
void processFilterKindBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    auto& family = context.dsp.filters;
    family.filterKindPairSettings = {};
    family.filterKindPairStages = readFilterKindSettings (context, family.filterKindPairSettings);
    const auto& settings = family.filterKindPairSettings;

    if (runFilterKindChains (family, settings, family.filterKindPairStages, channels, numSamples,
                             context.host.sampleRate))
        return;

    // Stage by stage over the run: every stage of every channel has its own records, and the designs
    // are caches on exact inputs, so each sample meets the same steps as in runFilterKind.
    for (int channel = 0; channel < 2; ++channel)
        for (int stage = 0; stage < family.filterKindPairStages; ++stage)
            standardSectionBlock (family.filterKindSection (channel, stage),
                                  family.filterKindBanks (channel, stage, settings.type),
                                  &family.filterKindChorus[channel], chorusPhaseOffset (channel), settings,
                                  family.filterKindDesigns, channels[channel], numSamples, context.host.sampleRate);
}

namespace
{
// The Dual Filter's settings as one sample (or piece) reads them.
struct DualFilterSettings
{
    struct Filter
    {
        // The section's resonance is a 0..1 fraction here, although the parameter is a percentage.
        StandardSectionSettings section;
        // This filter's own wet share, 0..1.
        float mix;
    };

    Filter filters[2];  // A, B
    bool parallel;
    // Wet share of the stage as a whole, 0..1, applied on top of the two filter mixes.
    float mix;
    int stages;
};

DualFilterSettings readDualFilter (const SlotContext& context) noexcept
{
    const auto& parameters = context.parameters;

    // `filter` picks the modulation rows and `typeEntry` the parameters, so the two must name the
    // same filter. For B the offset is 7, which turns dualFilterACutoff into B's cutoff entry.
    auto readFilter = [&] (int filter, int typeEntry)
    {
        // The A and B parameters sit in the same order, B seven entries after A.
        const int offset = typeEntry - SlotValue::dualFilterAType;
        DualFilterSettings::Filter s;
        s.section.type = filterTypeOfDualType (parameters.getInt (SlotValue::dualFilterAType + offset));
        s.section.cutoff = context.modulate (kDualCutoffRow[filter],
                                                   parameters.get (SlotValue::dualFilterACutoff + offset));
        // Modulation acts on the percentage and the scaling follows: 50 with no modulation becomes
        // 0.5. The Filter kind's resonance is stored as 0..1 and needs no scaling.
        s.section.reso = context.modulate (kDualResoRow[filter],
                                                 parameters.get (SlotValue::dualFilterAReso + offset))
                         * 0.01f;
        s.section.drive = context.modulate (kDualDriveRow[filter],
                                                  parameters.get (SlotValue::dualFilterADrive + offset));
        // Width and range are read whatever the type, so unlike in the Filter kind no field
        // depends on a default.
        s.section.width = std::clamp (parameters.getInt (SlotValue::dualFilterAWidth + offset), 0, 3);
        s.section.count = filterPartialCount (parameters.getInt (SlotValue::dualFilterARange + offset));
        s.mix = mixFraction (context.modulate (kDualFilterMixRow[filter],
                                                     parameters.get (SlotValue::dualFilterAMix + offset)));
        return s;
    };

    // The offset arithmetic above holds only while both blocks keep the same length and order;
    // this checks the first and last entries that it reaches.
    static_assert (SlotValue::dualFilterBType - SlotValue::dualFilterAType == 7
                   && SlotValue::dualFilterBMix - SlotValue::dualFilterAMix == 7);

    // Filled by position, so the order has to follow the declaration: filters, parallel, mix,
    // stages.
    return { { readFilter (0, SlotValue::dualFilterAType), readFilter (1, SlotValue::dualFilterBType) },
             parameters.isOn (SlotValue::dualFilterRouting),
             mixFraction (context.modulate (kDualMixRow, parameters.get (SlotValue::dualFilterMix))),
             stackStages (parameters) };
}

// One filter of one stage, guarded; both filters run in every stage whatever the mixes, so their
// states always advance.
float dualFilterTick (FilterFamilyState& family, const DualFilterSettings& settings, int channel, int stage, int filter,
                      float input, double sampleRate) noexcept
{
    // A chorus here has its own line for each stage and filter, so it can be stacked. Both
    // channels run it at phase 0, without the Filter kind's quarter-cycle offset. A and B use
    // separate design caches, so their differing settings do not displace each other.
    const auto& s = settings.filters[filter].section;
    return guarded (standardSectionTick (family.dualFilterSection (channel, stage, filter),
                                         family.dualFilterBanks (channel, stage, filter, s.type),
                                         &family.dualFilterChorus[channel][stage][filter], 0.0f, s,
                                         family.dualFilterDesigns[filter], input, sampleRate));
}

// The same over a run of samples in place.
void dualFilterBlock (FilterFamilyState& family, const DualFilterSettings& settings, int channel, int stage, int filter,
                      float* samples, int numSamples, double sampleRate) noexcept
{
    const auto& s = settings.filters[filter].section;
    standardSectionBlock (family.dualFilterSection (channel, stage, filter),
                          family.dualFilterBanks (channel, stage, filter, s.type),
                          &family.dualFilterChorus[channel][stage][filter], 0.0f, s, family.dualFilterDesigns[filter],
                          samples, numSamples, sampleRate);

    // The guard acts on the section's output after the section has updated its memory, so applying
    // it in a second pass gives the same values as dualFilterTick.
    for (int i = 0; i < numSamples; ++i)
        samples[i] = guarded (samples[i]);
}

// A stage's routing of the filters' outputs: in series B filters what A's mix passes on; in
// parallel both filter the stage's input and their mixes are averaged.
float dualFilterSeriesInput (const DualFilterSettings& settings, float x, float yA) noexcept
{
    // With A's mix at 0.25, x = 1 and yA = 0, filter B receives 0.75. At a mix of 0 it receives
    // the dry input, though A still runs.
    const float mixA = settings.filters[0].mix;
    return (1.0f - mixA) * x + mixA * yA;
}

// x must be the stage's input, not a filtered value, as it is the dry part of all the mixes.
// seriesInput counts in series routing alone. In parallel, x = 1, yA = 0, yB = 0.5 with A's mix at
// 1 and B's at 0.5 gives 0.5 * (0 + 0.75) = 0.375.
float dualFilterStageOutput (const DualFilterSettings& settings, float x, float yA, float seriesInput, float yB) noexcept
{
    const float mixA = settings.filters[0].mix, mixB = settings.filters[1].mix;
    const float out = settings.parallel ? 0.5f * (((1.0f - mixA) * x + mixA * yA) + ((1.0f - mixB) * x + mixB * yB))
                                        : (1.0f - mixB) * seriesInput + mixB * yB;
    // The overall mix applies in every stage, so the dry share shrinks with the stack: at 0.5, two
    // stages leave a quarter of the input unfiltered.
    return guarded ((1.0f - settings.mix) * x + settings.mix * out);
}
} // namespace

float processDualFilter (const SlotContext& context, int channel, float x) noexcept
{
    auto& family = context.dsp.filters;
    const auto settings = readDualFilter (context);
    const double rate = context.host.sampleRate;

    for (int stage = 0; stage < settings.stages; ++stage)
    {
        const float yA = dualFilterTick (family, settings, channel, stage, 0, x, rate);
        // Computed for both routings, but filter B takes it in series only; in parallel B gets the
        // stage's input.
        const float a = dualFilterSeriesInput (settings, x, yA);
        const float yB = dualFilterTick (family, settings, channel, stage, 1, settings.parallel ? x : a, rate);
        x = dualFilterStageOutput (settings, x, yA, a, yB);
    }

    return x;
}

void processDualFilterBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept
{
    auto& family = context.dsp.filters;
    const auto settings = readDualFilter (context);
    const double rate = context.host.sampleRate;

    // Stage by stage over the piece: each filter of each stage and channel has its own records,
    // and the designs are caches on exact inputs, so every sample meets the same steps.
    for (int channel = 0; channel < 2; ++channel)
    {
        float* x = channels[channel];

        for (int stage = 0; stage < settings.stages; ++stage)
        {
            // Scratch for one stage, with room for kMaxPieceLength samples, which numSamples must
            // not exceed.
            float yA[kMaxPieceLength], a[kMaxPieceLength], yB[kMaxPieceLength];
            // The block filters work in place, so A gets a copy: x has to stay dry until the
            // stage's output is mixed.
            std::copy_n (x, numSamples, yA);
            dualFilterBlock (family, settings, channel, stage, 0, yA, numSamples, rate);

            for (int i = 0; i < numSamples; ++i)
                a[i] = dualFilterSeriesInput (settings, x[i], yA[i]);

            // B's input, again copied, since both x and a are still needed for the mix after B has
            // overwritten its buffer.
            std::copy_n (settings.parallel ? x : a, numSamples, yB);
            dualFilterBlock (family, settings, channel, stage, 1, yB, numSamples, rate);

            for (int i = 0; i < numSamples; ++i)
                x[i] = dualFilterStageOutput (settings, x[i], yA[i], a[i], yB[i]);
        }
    }
}

// Clears the note records of the kind the slot runs at this moment. For the utility kind that
// applies to the Dual Filter alone; with other kinds a note-on changes nothing here.
void noteOnFilterFamily (const SlotContext& context) noexcept
{
    const auto& parameters = context.parameters;
    auto& family = context.dsp.filters;

    switch ((ModuleKind) parameters.getInt (SlotValue::kind))
    {
        case ModuleKind::filter:
            family.clearFilterKindNoteRecords();
            break;

        case ModuleKind::utility:
            if (parameters.getInt (SlotValue::utilKind) == (int) UtilKind::dualFilter)
                family.clearDualFilterNoteRecords();
            break;

        default:
            break;
    }
}
