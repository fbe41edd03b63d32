#pragma once

#include "FilterSections.h"

#include <cstdint>
#include <memory>

struct SlotContext;

// Filter kind (1) and the Dual Filter utility (20).
//
// The state lives in every slot's SlotDsp as `filters`; prepare sizes its buffers, reset returns it
// to its initial values.
//
// Resets and note-ons clear in O(1): instead of zeroing some 450 kB per slot (most of it the
// 96-band comb, flanger and phaser records of 16 stack stages, two channels and two filters), they
// advance a generation number, and a record whose stamp is older than its generation is zeroed
// the next time it is used. Records nobody uses are never touched, and the comb, flanger and
// phaser records sit in zeroed pages that stay unmapped until a slot first runs one of those types.
struct FilterFamilyState
{
    static constexpr int numChannels = 2;
    static constexpr int maxStages = 16;

    FilterFamilyState();
    ~FilterFamilyState();
    FilterFamilyState (const FilterFamilyState&) = delete;
    FilterFamilyState& operator= (const FilterFamilyState&) = delete;

    void prepare (double sampleRate);
    void reset() noexcept;

    // What a note-on clears: the comb, flanger and phaser records of all channels and stages.
    void clearFilterKindNoteRecords() noexcept { ++filterKindNoteGeneration; }
    void clearDualFilterNoteRecords() noexcept { ++dualFilterNoteGeneration; }

    template <typename Record>
    struct Stamped
    {
        uint32_t generation = 0;   // the generation this record was last cleared in
        Record record;
    };

    // The note-cleared records, in zero pages.
    struct NoteRecords
    {
        Stamped<PeakBankState> comb;
        Stamped<PeakBankState> flanger;
        Stamped<PhaserChainState> phaser;
    };

    struct NoteRecordStore
    {
        NoteRecords filterKind[numChannels][maxStages];
        NoteRecords dualFilter[numChannels][maxStages][2];
    };

    // The records one standard section of the Filter kind (filter 0) or the Dual Filter (A = 0,
    // B = 1) runs on, cleared first when a reset or note-on came since their last use.
    FilterSectionState& filterKindSection (int channel, int stage) noexcept;
    FilterSectionState& dualFilterSection (int channel, int stage, int filter) noexcept;
    SectionBanks filterKindBanks (int channel, int stage, int filterType) noexcept;
    SectionBanks dualFilterBanks (int channel, int stage, int filter, int filterType) noexcept;

    // Filter kind: one chorus per channel (it runs only in the first stack stage).
    Stamped<FilterSectionState> filterKindSections[numChannels][maxStages];
    ChorusState filterKindChorus[numChannels];
    FilterDesignCache filterKindDesigns;

    // The Filter kind's settings and stage count as channel 0 of the slot walk read them, which
    // channel 1 of the same sample runs again (see processFilterKindPaired).
    StandardSectionSettings filterKindPairSettings;
    int filterKindPairStages = 1;

    // Dual Filter: filters A and B of every channel and stack stage, each with its own chorus.
    Stamped<FilterSectionState> dualFilterSections[numChannels][maxStages][2];
    ChorusState dualFilterChorus[numChannels][maxStages][2];
    FilterDesignCache dualFilterDesigns[2];

    uint32_t resetGeneration = 0;
    uint32_t filterKindNoteGeneration = 0;
    uint32_t dualFilterNoteGeneration = 0;

private:
    struct FreeStore
    {
        void operator() (NoteRecordStore* store) const noexcept;
    };
    std::unique_ptr<NoteRecordStore, FreeStore> noteRecords;
};

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processFilterKind (const SlotContext& context, int channel, float x) noexcept;

// The same for the slot walk, which runs channel 0 and then channel 1 of a slot within one sample:
// channel 0 reads the parameters, channel 1 runs with what it read.
float processFilterKindPaired (const SlotContext& context, int channel, float x) noexcept;

// The same over a run of samples at one set of settings, read once: both channels in place, each
// sample as processFilterKindPaired computes it.
void processFilterKindBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;

// Per-channel module: returns the processed sample (the dispatch applies the wet mix and clamp).
float processDualFilter (const SlotContext& context, int channel, float x) noexcept;

// The same over a piece at one set of settings: both channels in place, each
// sample as processDualFilter computes it.
void processDualFilterBlock (const SlotContext& context, float* const* channels, int numSamples) noexcept;

// Restarts this family's note-following state of the slot when its settings ask for it.
void noteOnFilterFamily (const SlotContext& context) noexcept;
