#pragma once

#include "editor/ModulationControls.h"
#include "editor/ModulationMatrixModel.h"

#include <array>
#include <memory>

// The modulation matrix: up to 16 rows in a scrolled list, shown up to the last row with a source,
// each with its source, module and destination boxes, polarity, amount, the Start / End range it
// sweeps (a click asks for exact values) and mix; above them the MIDI note-trigger switch and the
// lamp that lights on each note. It edits global parameters, and a row's destination only through
// the range dialog.
class ModulationMatrixSection final : public Thudvane::ModulationSection
{
public:
    // The controls of one matrix row.
    struct Row
    {
        std::unique_ptr<juce::ComboBox> sourceBox;
        std::unique_ptr<juce::ComboBox> moduleBox;
        std::unique_ptr<juce::ComboBox> destinationBox;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> moduleAttachment;
        std::unique_ptr<Thudvane::ModulationKnob> amountKnob;
        std::unique_ptr<Thudvane::ModulationKnob> mixKnob;
    };

    // The scrolled rows: their controls, their painted cells and the clicks on them.
    class Content final : public juce::Component
    {
    public:
        explicit Content (ModulationMatrixSection& owner) : section (owner) {}

        void mouseDown (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

    private:
        ModulationMatrixSection& section;
    };

    // The module lists show the slots' labels as given.
    ModulationMatrixSection (Thudvane::ModulationControls& controls, const juce::StringArray& moduleLabels);

    // Labels of the 64 slots as the module lists show them.
    void setModuleLabels (const juce::StringArray& labels);

    // Follows parameter changes made elsewhere: destination lists, sources, shown rows, the lamp;
    // repaints a row only when its cells changed.
    void refresh();

    int countVisibleRows() const;
    int getVisibleRows() const noexcept { return visibleRows; }
    const Row& getRow (int row) const { return rows[(size_t) row]; }
    juce::Component& getContent() noexcept { return content; }
    float getNoteFlash() const noexcept { return noteFlash; }

    // The parameter a row modulates and the Start / End text of its sweep; nullptr and "" for a row
    // aimed at no module.
    juce::RangedAudioParameter* resolveRowTarget (int row, int* destinationRow = nullptr) const;
    juce::String rangeText (int row) const;

    void showRangeEntryDialog (int row);

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    struct RowTarget
    {
        int destModule, kind, utilKind, bandLimit, destParam;
        bool operator== (const RowTarget&) const = default;
    };

    void buildRow (int row);
    RowTarget readRowTarget (int row) const;
    void rebuildDestinationList (int row);
    void updateVisibleRows();
    void applyModuleLabels();
    void repaintChangedRows();
    void contentClicked (juce::Point<int> position);
    void paintRows (juce::Graphics& g);

    // Declared before the rows, so that the rows' controls go before the content they sit in.
    Content content { *this };
    juce::Viewport viewport;

    std::array<Row, Thudvane::ModulationMatrix::numRows> rows;
    int visibleRows = -1;

    // What each row's destination list was built for, and its last source.
    std::array<RowTarget, Thudvane::ModulationMatrix::numRows> cachedTargets {};
    std::array<int, Thudvane::ModulationMatrix::numRows> cachedSources {};

    juce::StringArray moduleLabels;
    juce::String moduleLabelSignature;

    // The cells of each row as last painted.
    std::array<std::array<float, 6>, Thudvane::ModulationMatrix::numRows> paintedRows {};

    std::unique_ptr<juce::Slider> midiSwitch;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> midiAttachment;
    int lastNoteCounter = 0;
    float noteFlash = 0.0f;
};
