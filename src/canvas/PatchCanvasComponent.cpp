/*
 * Runs the canvas on which the patch's modules appear as cards under a layer of cables. One card
 * exists per node for the canvas's whole life; a sync step binds its knobs, shows or hides it for
 * the current view and places it. Paint and a timer tick both run that sync, which does nothing
 * while the patch revision and view key stand still. The tick then compares a content key per
 * card, a patch part combined with a live display part, with the key last shown, and repaints only
 * cards whose key differs. The cable layer has its own key.
 */
#include "PatchCanvasComponent.h"

#include "canvas/CanvasGeometry.h"
#include "canvas/ContentHash.h"
#include "canvas/ModuleCardComponent.h"
#include "canvas/ModuleCatalogue.h"
#include "canvas/faces/CardFaces.h"
#include "canvas/faces/CardValueText.h"
#include "canvas/faces/PictureFace.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "ui/EditorHelpers.h"
#include "ui/ThudvaneTheme.h"
#include "ui/UiHost.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace
{
namespace ControlProperties = Thudvane::ControlProperties;

// One tick every 50 ms.
constexpr int kTimerHz = 20;

} // namespace

// The order matters: cards come first because knobs and output controls are put on them, and the
// timer starts last, when everything a tick reads exists.
PatchCanvasComponent::PatchCanvasComponent (ThudvaneAudioProcessor& p, Thudvane::UiHost& host)
    : processor (p), uiHost (host), model (p), eqFaceParameters (p.apvts)
{
    isMouseButtonHeldOn = [] (const juce::Component& control) { return control.isMouseButtonDown(); };

    // These pointers stay valid for the life of the parameter tree, so the values can be read
    // later without another lookup by ID.
    outputMixRaw = processor.apvts.getRawParameterValue ("mix");
    outputGainRaw = processor.apvts.getRawParameterValue ("outputGain");
    outputCeilingRaw = processor.apvts.getRawParameterValue ("masterCeiling");
    outputGainParameter = processor.apvts.getParameter ("outputGain");

    setSize (CanvasSize::width, CanvasSize::height);

    // One entry per slot plus the audio input and output; the last entry is the topmost node.
    zOrder.resize (kNumSlotNodes + 2);
    std::iota (zOrder.begin(), zOrder.end(), kInputNode); // audio input at the bottom, output on top

    // The cards are the canvas's only children, in node order; the paint shows those of the view.
    for (int i = 0; i < (int) cards.size(); ++i)
    {
        // Card i stands for node i - 1, so a node's card, patch state and shown state all sit at
        // index node + 1.
        auto card = std::make_unique<ModuleCardComponent> (*this, i - 1);
        // JUCE sets no clip region for such a component, so the card's paint must keep within its
        // own bounds.
        card->setPaintingIsUnclipped (true);
        card->setInterceptsMouseClicks (true, true);
        // Added hidden: a card becomes visible when syncNodes finds that its node belongs to the
        // view.
        addChildComponent (*card);
        cards[(size_t) i] = std::move (card);
    }

    for (int slot = 0; slot < kNumSlotNodes; ++slot)
        refreshKnobBindings (slot);

    makeOutputKnob (outputMixKnob, "mix", outputMixAttachment);
    makeOutputKnob (outputGainKnob, "outputGain", outputGainAttachment);
    makeOutputKnob (outputCeilingKnob, "masterCeiling", outputCeilingAttachment);

    auto& outputCard = *cards[(size_t) (kOutputNode + 1)];

    outputModeBox = std::make_unique<juce::ComboBox> (juce::String());
    outputModeBox->setLookAndFeel (&lookAndFeel);
    outputModeBox->setScrollWheelEnabled (false);
    // Item IDs run 1, 2, 3, because JUCE reserves 0 for "nothing selected". The items must be in
    // the box before the attachment is made, which selects the parameter's current one.
    for (const auto* item : { "None", "Limiter", "Soft Clip" })
        outputModeBox->addItem (item, outputModeBox->getNumItems() + 1);
    outputCard.addAndMakeVisible (*outputModeBox);
    outputModeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
        processor.apvts, "masterMode", *outputModeBox);

    outputMonoSwitch = std::make_unique<juce::Slider> (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    outputMonoSwitch->setLookAndFeel (&lookAndFeel);
    Thudvane::makePillSwitch (*outputMonoSwitch, "Stereo", "Mono");
    outputCard.addAndMakeVisible (*outputMonoSwitch);
    outputMonoAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        processor.apvts, "masterMono", *outputMonoSwitch);
    // Must follow the attachment, which turns on double-click reset to the parameter's default
    // when it is created.
    outputMonoSwitch->setDoubleClickReturnValue (false, 0.0);

    startTimerHz (kTimerHz);
}

PatchCanvasComponent::~PatchCanvasComponent()
{
    // First, so that no tick can reach cards or controls while they are being taken apart.
    stopTimer();

    // No control may point at the look-and-feel once it is gone; the members then go in reverse
    // order, each attachment before the control it observes.
    for (auto& record : knobBindings)
        for (auto& knob : record.knobs)
            if (knob != nullptr)
                knob->setLookAndFeel (nullptr);

    for (auto* control : { outputMixKnob.get(), outputGainKnob.get(), outputCeilingKnob.get(), outputMonoSwitch.get() })
        if (control != nullptr)
            control->setLookAndFeel (nullptr);

    if (outputModeBox != nullptr)
        outputModeBox->setLookAndFeel (nullptr);
}

// Can be called again for a knob that already exists: the old slider and its attachment are
// replaced. The output card must exist by then.
void PatchCanvasComponent::makeOutputKnob (std::unique_ptr<juce::Slider>& slider, const juce::String& parameterId,
                                           std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment)
{
    // The old attachment deregisters from its slider when destroyed, so it has to go before the
    // next line destroys that slider.
    attachment.reset();
    slider = std::make_unique<juce::Slider> (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider->setLookAndFeel (&lookAndFeel);
    slider->setColour (juce::Slider::thumbColourId, ThudvaneTheme::cyan);
    slider->getProperties().set (ControlProperties::visibleKnob, true);
    cards[(size_t) (kOutputNode + 1)]->addAndMakeVisible (*slider);

    // Double and triple clicks on the knob go to the canvas's click routing.
    slider->addMouseListener (this, false);

    // Gives the slider the parameter's range and current value, and also enables JUCE's own
    // double-click reset, which the next line turns off so that it can't compete with the canvas's
    // click routing.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.apvts, parameterId, *slider);
    slider->setDoubleClickReturnValue (false, 0.0);
}

//==============================================================================
juce::Viewport* PatchCanvasComponent::findViewport() const
{
    // Searched for at each use and null while the canvas is in no viewport, so callers check it.
    return findParentComponentOfClass<juce::Viewport>();
}

// Switches the view and scrolls to it. Cards are not shown or hidden here: the repaint leads to
// syncWithPatch, which sees the changed view key and does that.
void PatchCanvasComponent::openGroup (int groupSlot)
{
    // Only a group-in has a view; anything else asks for Main.
    const int target = model.isGroupIn (groupSlot) ? groupSlot : -1;
    if (target == openGroupSlot)
        return;

    auto* viewport = findViewport();

    // Tested before openGroupSlot changes, and only when leaving Main. Going straight from one
    // group to another therefore keeps the Main position saved earlier.
    if (getCurrentView() == -1 && viewport != nullptr)
        savedMainViewPosition = viewport->getViewPosition();

    openGroupSlot = target;

    if (viewport != nullptr)
    {
        if (target == -1)
        {
            viewport->setViewPosition (savedMainViewPosition);
        }
        else
        {
            // The area to centre on starts as the group-in's own card and grows to take in each
            // slot whose group ID is this group, so a group without members centres on that card.
            auto area = getCardBounds (target);
            for (int slot = 0; slot < kNumSlotNodes; ++slot)
                if (model.getGroupId (slot) == target)
                    area = area.getUnion (getCardBounds (slot));

            const auto centre = area.getCentre();
            // Clamped at the canvas's left and top edges. In a view 600 wide, a centre at x = 1000
            // scrolls to 700, while a centre at x = 200 would give -100 and so scrolls to 0.
            viewport->setViewPosition (std::max (0, centre.x - viewport->getViewWidth() / 2),
                                       std::max (0, centre.y - viewport->getViewHeight() / 2));
        }
    }

    repaint();
}

// Leaves a group view whose slot is no longer a group-in, for instance after a restore.
// syncWithPatch calls it before syncNodes, so that visibility is worked out for a view that still
// exists.
void PatchCanvasComponent::returnToMainIfGroupGone()
{
    if (openGroupSlot < 0 || model.isGroupIn (openGroupSlot))
        return;

    // The view's position was saved when Main was left; the group's own position is not kept.
    openGroupSlot = -1;

    if (auto* viewport = findViewport())
        viewport->setViewPosition (savedMainViewPosition);

    repaint();
}

// Keeps two orders in step: zOrder, where the last entry is on top, and the card's place among the
// canvas's children. A node not in zOrder is ignored.
void PatchCanvasComponent::bringToFront (int node)
{
    const auto it = std::find (zOrder.begin(), zOrder.end(), node);
    if (it == zOrder.end())
        return;

    zOrder.erase (it);
    zOrder.push_back (node);

    // False leaves the keyboard focus where it is.
    if (auto* card = getCard (node))
        card->toFront (false);
}

// Marks a slot as the source of a swap; group-ins and group-outs are refused. swapSource is part
// of the view key and of each slot card's patch state, so the cards notice the change.
void PatchCanvasComponent::startSwap (int slot)
{
    if (! isSlotNode (slot) || model.isGroupIn (slot) || model.isGroupOut (slot))
        return;

    swapSource = slot;
    repaint();
}

void PatchCanvasComponent::cancelSwap()
{
    // A negative source means no swap is under way, so cancelling twice causes no second repaint.
    if (swapSource < 0)
        return;

    swapSource = -1;
    repaint();
}

std::vector<std::pair<int, int>> PatchCanvasComponent::getRecentModules() const
{
    juce::String text;
    {
        // The lock covers just the read of the text; parsing works on the local copy after it is
        // released.
        const juce::ScopedLock patch (processor.patchLock);
        text = processor.layout().get (Thudvane::LayoutKeys::recentModules).toString();
    }
    return parseModuleList (text);
}

bool PatchCanvasComponent::hasBottomPillRow (int slot) const noexcept
{
    // The leading :: is needed: without it the name finds this member, which takes one argument,
    // instead of the free function.
    return ::hasBottomPillRow (model.getKind (slot), model.getSub (slot));
}

//==============================================================================
PatchCanvasComponent::ModuleCardComponent* PatchCanvasComponent::getCard (int node) const noexcept
{
    // Nodes outside the range give null instead of reading past the array.
    const int index = node + 1;
    return index >= 0 && index < (int) cards.size() ? cards[(size_t) index].get() : nullptr;
}

// Places one slot's card and then its knobs, in that order, since the bounds are set before the
// knobs are laid out. Nodes that are not slots are ignored.
void PatchCanvasComponent::layoutCard (int slot)
{
    auto* card = getCard (slot);
    if (card == nullptr || ! isSlotNode (slot))
        return;

    card->setBounds (getCardBounds (slot));
    placeKnobs (slot);
}

int PatchCanvasComponent::getKnobCount (int slot) const
{
    // Input and output have no binding record, so they report a fixed 1.
    return isSlotNode (slot) ? knobBindings[(size_t) slot].countBound() : 1;
}

// Returns a reference into the title cache, whose text can change once the patch revision or the
// view does; copy it to keep it longer. Nodes that are not slots get a shared empty string.
const juce::String& PatchCanvasComponent::shownCardTitle (int slot)
{
    static const juce::String none;
    if (! isSlotNode (slot))
        return none;

    // Titles change only with the patch or the view.
    const auto revision = processor.patchRevision.load();
    const int view = getCurrentView();
    if (revision != titleRevision || view != titleView)
    {
        // Forgets all titles at once, but each is built again only when it is next asked for. The
        // view counts because a group-in's title is different inside its own group.
        titleKnown.fill (false);
        titleRevision = revision;
        titleView = view;
    }

    if (! titleKnown[(size_t) slot])
    {
        titles[(size_t) slot] = getCardTitle (slot);
        titleKnown[(size_t) slot] = true;
    }

    return titles[(size_t) slot];
}

// Slots are numbered from 1 in titles, so a filter in slot 4 reads "M5: Filter". Groups are
// handled first, then a module's own name, and only then the name of its kind.
juce::String PatchCanvasComponent::getCardTitle (int slot) const
{
    if (! isSlotNode (slot))
        return {};

    const auto number = juce::String (slot + 1);
    const auto prefix = "M" + number + ": ";

    if (model.isGroupIn (slot))
    {
        if (getCurrentView() == slot)
            return "Group In";

        const auto name = getGroupName (processor, slot);
        // An unnamed group falls back to its number: slot 4 gives "M5: Group - Group 5".
        return prefix + "Group - " + (name.isNotEmpty() ? name : "Group " + number);
    }

    if (const auto name = processor.getModuleName (slot); name.isNotEmpty())
        return prefix + name;

    const int kind = model.getKind (slot);
    const int sub = model.getSub (slot);

    // Reads the current choice of one of the slot's parameters as text; a parameter that is
    // missing or not a choice gives an empty string.
    const auto itemText = [this, slot] (const char* parameterName) -> juce::String
    {
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (slotParamId (slot, parameterName))))
            return choice->getCurrentChoiceName();
        return {};
    };

    switch ((Thudvane::ModuleKind) kind)
    {
        case Thudvane::ModuleKind::filter:     return prefix + "Filter";
        case Thudvane::ModuleKind::distortion: return prefix + "Distortion";
        case Thudvane::ModuleKind::dynamics:   return prefix + shortenModuleName (itemText ("dynKind"));
        case Thudvane::ModuleKind::eq:         return prefix + (sub == 1 ? "Easy EQ" : "Advanced EQ");
        case Thudvane::ModuleKind::utility:
        {
            // A Sample card shows its sample's name as the store keeps it.
            if (sub == (int) Thudvane::UtilKind::sample)
                if (const auto sampleName = processor.samples().name (slot); sampleName.isNotEmpty())
                    return prefix + sampleName;

            return prefix + shortenModuleName (itemText ("utilKind"));
        }
        // An empty slot shows its number alone, such as "M5", without the colon of the prefix.
        case Thudvane::ModuleKind::bypass:
        default:
            return "M" + number;
    }
}

//==============================================================================
void PatchCanvasComponent::syncNodes()
{
    // Cleared before the loop, so that a rebuild put off again during it stays recorded and makes
    // the next syncWithPatch run once more.
    knobRebuildDeferred = false;

    for (const int node : zOrder)
    {
        auto* card = getCard (node);
        if (card == nullptr)
            continue;

        // Done for hidden slots too, so a card's controls already match its module when its view
        // opens.
        if (isSlotNode (node))
            refreshKnobBindings (node);

        const bool visible = isVisibleInView (node);
        card->setVisible (visible);

        // A hidden node keeps its last bounds.
        if (visible)
            card->setBounds (getNodeBounds (node));

        if (node == kOutputNode && visible)
            placeOutputControls();
    }
}

// Lays out the output card's five controls from the card's current width, so the card's bounds
// must be set first, as syncNodes does.
void PatchCanvasComponent::placeOutputControls()
{
    // The three knobs must stay first and in this order: the layout loop uses indices 0 to 2 as
    // knob columns.
    juce::Component* controls[] = { outputMixKnob.get(), outputGainKnob.get(), outputCeilingKnob.get(),
                                    outputModeBox.get(), outputMonoSwitch.get() };

    // All or nothing: if one control has not been made yet, none is placed.
    if (std::find (std::begin (controls), std::end (controls), nullptr) != std::end (controls))
        return;

    const bool collapsed = isOutputCollapsed();
    for (auto* control : controls)
        control->setVisible (! collapsed);

    if (collapsed)
        return;

    const int w = getCard (kOutputNode)->getWidth();
    const auto layout = getOutputNodeLayout (w);

    for (int i = 0; i < 3; ++i)
        controls[i]->setBounds (layout.knobX (i), layout.knobY, layout.knobSize, layout.knobSize);

    outputModeBox->setBounds (layout.marginX, layout.modeY, w - 2 * layout.marginX, 22);
    outputMonoSwitch->setBounds (layout.marginX, layout.channelY, w - 2 * layout.marginX, 22);

    // The gain knob shows the engine's master modulation as its ring.
    setControlModOffset (*outputGainKnob, outputGainModulationDelta());
}

//==============================================================================
void PatchCanvasComponent::paint (juce::Graphics& g)
{
    // Synced here as well as in the tick, so a paint that comes between ticks doesn't use an
    // outdated layout.
    syncWithPatch();
    showOutputGainModulation();

    // Every shown card copies an opaque body over all but the rows of its rim: no grid is needed
    // under it.
    coveredByCards.clear();
    // A card no taller than its two rims has no opaque middle to report, so the grid is drawn
    // under it.
    for (const auto& card : cards)
        if (card->isVisible() && card->getHeight() > 2 * kCardRimRows)
            coveredByCards.push_back (card->getBounds().reduced (0, kCardRimRows));

    background.draw (g, getWidth(), getHeight(), coveredByCards);
}

// Brings cards in line with the patch and view, and returns whether it had to. A deferred knob
// rebuild forces a run even when nothing else changed.
bool PatchCanvasComponent::syncWithPatch()
{
    // Read before the work starts: if the patch changes during the sync, the older number is
    // stored and the next call syncs again.
    const auto revision = processor.patchRevision.load();
    if (nodesSynced && revision == syncedRevision && viewStateKey() == syncedViewState && ! knobRebuildDeferred)
        return false;

    returnToMainIfGroupGone();
    syncNodes();

    syncedRevision = revision;
    // Computed afresh, since returnToMainIfGroupGone may have changed the open group since the
    // check above.
    syncedViewState = viewStateKey();
    nodesSynced = true;
    return true;
}

// Kept apart from the sync because modulation moves without any patch change; a hidden knob is
// left alone.
void PatchCanvasComponent::showOutputGainModulation()
{
    if (outputGainKnob != nullptr && outputGainKnob->isVisible())
        setControlModOffset (*outputGainKnob, outputGainModulationDelta());
}

//==============================================================================
void PatchCanvasComponent::timerCallback()
{
    // A canvas that is not on screen does no work; the next tick after it shows again catches up
    // through the stored keys.
    if (isShowing())
        tick();
}

void PatchCanvasComponent::tick()
{
    // A host restoring the patch on another thread holds the lock: this tick is skipped.
    const juce::ScopedTryLock patch (processor.patchLock);
    if (! patch.isLocked())
        return;

    // The patch is read again only when it or the view changed since the last tick (or a card's
    // rebuild still waits for a button): an idle tick reads only the engine's display values.
    syncWithPatch();
    showOutputGainModulation();

    // A card's controls rebuilt since the last record (a rebuild that waited for a button, say)
    // change what it shows as much as the patch does.
    const auto revision = processor.patchRevision.load();
    if (! tickSynced || revision != tickRevision || viewStateKey() != tickViewState || knobBuildCount != tickKnobBuilds)
    {
        tickRevision = revision;
        tickViewState = viewStateKey();
        tickKnobBuilds = knobBuildCount;
        tickSynced = true;

        // Hidden cards get 0, which cardContentState reads as "nothing recorded" and answers by
        // computing the state itself.
        for (int node = kInputNode; node <= kOutputNode; ++node)
            patchStates[(size_t) (node + 1)] = cards[(size_t) (node + 1)]->isVisible() ? cardPatchState (node) : 0;

        // Cables that moved, appeared or went: the layer is drawn over every card.
        if (const auto layer = cables.contentState (cableHighlights()); layer != shownCableLayer)
        {
            // Repaints the whole canvas, cards included, because the cables cross them.
            shownCableLayer = layer;
            repaint();
            ++tickRepaints;
        }
    }

    for (int node = kInputNode; node <= kOutputNode; ++node)
    {
        auto& card = *cards[(size_t) (node + 1)];
        if (! card.isVisible())
            continue;

        // Must be combined exactly as in cardContentState, or the same content would yield two
        // different keys and cause needless repaints.
        const auto state = CardImageCache::key ({ patchStates[(size_t) (node + 1)], cardDisplayState (node) });
        if (state == shownContent[(size_t) (node + 1)])
            continue;

        // Recorded when the repaint is requested, so the next tick doesn't ask again for the same
        // content.
        noteCardShown (node, state);
        card.repaint();
        ++tickRepaints;
    }
}

// Folds everything that selects or marks cards without a patch change into one number. Going
// through 32 bits first turns -1 into 4294967295 instead of extending its sign over all 64 bits.
juce::uint64 PatchCanvasComponent::viewStateKey() const
{
    return CardImageCache::key ({ (juce::uint64) (juce::uint32) openGroupSlot, (juce::uint64) (juce::uint32) getCurrentView(),
                                  (juce::uint64) (juce::uint32) swapSource, (juce::uint64) (juce::uint32) interaction.modDropSlot,
                                  (juce::uint64) (juce::uint32) interaction.modDropKnob });
}

void PatchCanvasComponent::noteCardShown (int node, juce::uint64 state) noexcept
{
    if (node >= kInputNode && node <= kOutputNode)
        shownContent[(size_t) (node + 1)] = state;
}

// Gives a card's full content key at any moment, not just during a tick. It reuses the tick's
// patch part where that still holds and always computes the display part anew.
juce::uint64 PatchCanvasComponent::cardContentState (int node)
{
    // The tick's record of the patch part holds while the patch, the view and the cards' controls
    // are as it saw them.
    const bool recorded = tickSynced && processor.patchRevision.load() == tickRevision && viewStateKey() == tickViewState
                          && knobBuildCount == tickKnobBuilds && node >= kInputNode && node <= kOutputNode
                          && patchStates[(size_t) (node + 1)] != 0;
    const auto patchPart = recorded ? patchStates[(size_t) (node + 1)] : cardPatchState (node);
    return CardImageCache::key ({ patchPart, cardDisplayState (node) });
}

// Hashes what a card shows that follows from the patch, the view and its size. Anything new that
// alters a card's look this way must be added here, or the tick won't repaint for it. A missing
// card gives 0.
juce::uint64 PatchCanvasComponent::cardPatchState (int node)
{
    ContentHash hash;
    const auto* card = getCard (node);
    if (card == nullptr)
        return 0;

    hash.add (card->getWidth());
    hash.add (card->getHeight());

    // The input card's look is taken to depend on its size alone.
    if (node == kInputNode)
        return hash.get();

    if (node == kOutputNode)
    {
        // The counter after the last slot's belongs to the output. Relaxed order is enough, as the
        // number serves only to show that something changed.
        hash.add ((int) processor.parameterChangeCounts[(size_t) kNumSlotNodes].load (std::memory_order_relaxed));
        hash.add (isOutputCollapsed());

        bool severe = false;
        hash.add (getOutputWarning (severe));
        return hash.get();
    }

    const int slot = node;
    hash.add ((int) processor.parameterChangeCounts[(size_t) slot].load (std::memory_order_relaxed));

    // The face, captions and value texts follow the module the controls were built for.
    hash.add (knobBindings[(size_t) slot].bindingKey);
    hash.add (isCollapsed (slot));
    hash.add (isLocked (slot));
    hash.add (getCurrentView());
    // Hashed for each slot, not just the source, so starting or cancelling a swap changes the key
    // of every slot card.
    hash.add (swapSource);
    // -2 stands for a slot that is not the drop target, which keeps it distinct from a target
    // whose knob number is -1.
    hash.add (interaction.modDropSlot == slot ? interaction.modDropKnob : -2);
    hash.add (shownCardTitle (slot));
    return hash.get();
}

CardFaceContext PatchCanvasComponent::faceContext()
{
    return { processor, model, getCableFrame(), interaction.gesture, faceCurves, sampleFacePeaks, subGenFaceStates, eqFaceParameters,
             textCache };
}

// Hashes the live part of a card's look: modulation offsets, output meters and whatever the
// module's face adds. It is computed on each tick for each visible card, so it should stay cheap.
juce::uint64 PatchCanvasComponent::cardDisplayState (int node)
{
    ContentHash hash;

    if (node == kOutputNode)
    {
        const auto* card = getCard (node);
        hash.add (finiteOrZero (processor.display().masterGainModulationOffset()));

        for (const int channel : { 0, 1 })
        {
            const float level = outputMeterLevel (processor.display().outputPeak (channel));
            // The drawn width and colour are hashed, not the level, so a level change too small to
            // alter either causes no repaint. A card 200 px wide has 168 px for the meter.
            hash.add (outputMeterWidth (level, (card != nullptr ? card->getWidth() : 0) - 32));
            hash.add ((int) outputMeterColour (level).getARGB());
        }

        return hash.get();
    }

    if (! isSlotNode (node))
        return hash.get();

    const int slot = node;
    const auto& record = knobBindings[(size_t) slot];
    for (const int row : record.modRows)
        if (row >= 0 && row < ModuleEngine::numModDestinations)
            hash.add (finiteOrZero (processor.display().modulationOffset (slot, row)));

    const auto& face = cardFace (cardFaceKindFor (model.getKind (slot), model.getSub (slot)));
    // A face without this function has no live content of its own, so its card changes only with
    // the patch state and the offsets above.
    if (face.displayState != nullptr)
        hash.add (face.displayState (faceContext(), slot));

    return hash.get();
}

CableHighlights PatchCanvasComponent::cableHighlights() const
{
    return { interaction.hoverNode, interaction.hoverPort, interaction.hoverCable, interaction.insertTargetCable,
             interaction.gesture };
}

// JUCE calls this after the child cards are painted, which puts the cables on top of them.
void PatchCanvasComponent::paintOverChildren (juce::Graphics& g)
{
    const auto lit = cableHighlights();
    cables.paint (g, lit);

    // A paint of everything that shows leaves nothing of the layer for the timer to redraw.
    if (g.getClipBounds().contains (visibleCanvasArea()))
        shownCableLayer = cables.contentState (lit);
}

// Cuts the canvas by each ancestor's bounds, converted to canvas coordinates. In a viewport 800
// wide scrolled to x = 300, the result spans x = 300 to 1100 at most.
juce::Rectangle<int> PatchCanvasComponent::visibleCanvasArea() const
{
    auto area = getLocalBounds();
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        area = area.getIntersection (getLocalArea (parent, parent->getLocalBounds()));
    return area;
}

//==============================================================================
juce::String PatchCanvasComponent::paramDisplayText (const juce::String& parameterId) const
{
    return ::paramDisplayText (processor.apvts, parameterId);
}

juce::String PatchCanvasComponent::formatCardValue (const juce::String& parameterId, float value) const
{
    return ::formatCardValue (processor.apvts, parameterId, value);
}

//==============================================================================
void PatchCanvasComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    handleMouseWheel (e, wheel, true);
}

// The interaction gets the wheel first, and what it doesn't use scrolls only if scrollFallback is
// set. A caller passing false can thus offer the wheel without moving the view.
void PatchCanvasComponent::handleMouseWheel (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel,
                                             bool scrollFallback)
{
    if (interaction.mouseWheel (event, wheel) || ! scrollFallback)
        return;

    // The base class passes the event up to the parent, which lets an enclosing viewport scroll.
    // An event from a child control is first converted to canvas coordinates, as the base class
    // expects.
    juce::Component::mouseWheelMove (event.eventComponent != this ? event.getEventRelativeTo (this) : event, wheel);
}

// Only asks the owner to open the editor, through a callback that may be unset. Locked slots and
// modules without a full editor are ignored.
void PatchCanvasComponent::openFullEditor (int slot)
{
    if (! isSlotNode (slot) || isLocked (slot) || ! hasFullEditor (slot))
        return;

    if (onOpenFullEditor != nullptr)
        onOpenFullEditor (slot);
}

// Derived from the card's bounds on each call, so the button follows a card that is moved.
juce::Rectangle<int> PatchCanvasComponent::getOpenGroupButtonBounds (int slot) const
{
    return openGroupButtonArea (getCardBounds (slot));
}
