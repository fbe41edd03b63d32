/*
 * Runs a module's editor panel over one slot of the processor. Attaching binds the table's rows to
 * the slot's parameters, notes which module is there, takes a first reading of the values and
 * starts the timer; closing undoes this and sets the slot to -1, on which painting, presses, keys
 * and ticks return early. The panel's fixed drawing is kept in layers, apart from the values,
 * which are painted over it. Each tick compares fresh readings with the last ones and repaints the
 * cells that differ, so a change to fixed drawing has to invalidate its layer as well.
 */
#include "overlays/ModuleEditorOverlay.h"

#include "overlays/OverlayFramePainting.h"
#include "parameters/ModuleTypes.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "processor/StateKeys.h"
#include "ui/EditorHelpers.h"
#include "ui/ModSourceDrag.h"
#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"

#include <algorithm>

namespace Thudvane
{
namespace
{
// The panel's corner radius; the strips this wide at its left and right hold the corners and
// nothing but the panel's fill and outline.
constexpr int panelCorner = 10;
constexpr float panelOutlineThickness = 1.4f; // centred on the panel's edge

// A missing parameter reads as -1, which no choice index uses, so it stays distinct from the first
// choice, 0.
int roundedChoice (const std::atomic<float>* value)
{
    return value != nullptr ? juce::roundToInt (value->load (std::memory_order_relaxed)) : -1;
}
} // namespace

//==============================================================================
// A knob or pill that keeps its drawing as an image while nothing it is drawn from changes: its
// size, the screen's pixel scale, its position in its range, its modulation ring, its colour, its
// enabled and hover state. Knobs that stand still are then redrawn (under a drag, a glow or a
// value beside them) by copying them.
class ModuleEditorOverlay::Knob final : public juce::Slider
{
public:
    Knob() : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox) {}

    void paint (juce::Graphics& g) override
    {
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const int width = juce::roundToInt ((float) getWidth() * scale);
        const int height = juce::roundToInt ((float) getHeight() * scale);
        if (width <= 0 || height <= 0)
            return;

        const auto* offset = getProperties().getVarPointer (ControlProperties::modOffset);
        // The drawn area is taken relative to the knob's own corner, so moving the knob along with
        // a dragged panel leaves the look equal and the kept image usable.
        const Look look { width, height, drawnBoundsOf (*this) - getPosition(), scale,
                          valueToProportionOfLength (getValue()), offset != nullptr ? (double) *offset : 0.0,
                          findColour (juce::Slider::thumbColourId), isEnabled(), isMouseOverOrDragging() };

        // A knob that has just changed is drawn directly: it may well change again at the next
        // frame. Once it is drawn again unchanged, it is kept.
        if (! (look == drawn))
        {
            drawn = look;
            // The old image shows the previous look; emptying it makes the next unchanged paint
            // render a new one. Of three paints with one new look, the first draws directly, the
            // second fills the image and copies it, the third just copies.
            image = {};
            juce::Slider::paint (g);
            return;
        }

        if (image.isNull())
        {
            // Transparent to begin with, since the panel behind must show wherever the knob draws
            // nothing.
            image = juce::Image (juce::Image::ARGB, width, height, true);
            juce::Graphics imageGraphics (image);
            imageGraphics.addTransform (juce::AffineTransform::scale (scale));
            juce::Slider::paint (imageGraphics);
        }

        // The two scales cancel: at scale 1.5 a 40 pixel knob has a 60 pixel image, which is
        // shrunk by 1.5 and enlarged again by the context, so image pixels land on screen pixels
        // and cheap resampling is enough.
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
    }

    void releaseImage() { image = {}; }

private:
    // What a kept image depends on. The comparison takes in each field, so a new one joins it by
    // being declared here; a property that affects the drawing but is missing here would leave an
    // outdated image on screen.
    struct Look
    {
        int width = 0, height = 0;
        juce::Rectangle<int> drawnArea;
        float scale = 0.0f;
        double proportion = 0.0, modOffset = 0.0;
        juce::Colour colour;
        bool enabled = false, hovered = false;
        bool operator== (const Look&) const = default;
    };

    juce::Image image;
    Look drawn;
};

ModuleEditorOverlay::ModuleEditorOverlay (ThudvaneAudioProcessor& p, UiHost& host, const OverlayFrameSpec& frameSpec,
                                          std::span<const OverlayKnobSpec> knobTable,
                                          std::span<const OverlayPillSpec> pillTable, int timerHz)
    : processor (p),
      uiHost (host),
      frame (frameSpec),
      table (knobTable),
      pills (pillTable),
      tickHz (timerHz),
      titleFont (frameSpec.titleFontHeight, juce::Font::bold),
      captionFont (frameSpec.captionFontHeight, juce::Font::plain),
      labelFont (frameSpec.labelFontHeight, juce::Font::bold),
      valueFont (frameSpec.valueFontHeight, juce::Font::bold)
{
    // Added before the knobs, so the layers lie behind them, and deaf to the mouse, so presses
    // reach the editor itself. They stay hidden until a slot is attached.
    for (auto* layer : { &panelBody, &leftStrip, &rightStrip, &liveLayer })
    {
        layer->setInterceptsMouseClicks (false, false);
        addChildComponent (*layer);
    }

    knobs.reserve (table.size());
    for (size_t row = 0; row < table.size(); ++row)
    {
        auto& knob = *knobs.emplace_back (std::make_unique<Knob>());
        knob.setLookAndFeel (&lookAndFeel);
        knob.setColour (juce::Slider::thumbColourId, frame.knobColour);

        // A pill's row is an index into the knob table. Rows with a pill entry become switches;
        // the rest are marked as visible knobs.
        const auto pill = std::find_if (pills.begin(), pills.end(), [row] (const auto& s) { return s.row == (int) row; });
        if (pill != pills.end())
            makePillSwitch (knob, pill->offText, pill->onText);
        else
            knob.getProperties().set (ControlProperties::visibleKnob, true);

        // Presses on a knob then arrive in this editor's mouseDown too, with the knob as their
        // event component.
        knob.addMouseListener (this, false);
        addChildComponent (knob);
    }

    // These run parallel to the table and are indexed by row without a check, so they keep its
    // size for the editor's lifetime.
    knobAttachments.resize (table.size());
    bindings.resize (table.size());
    paintedReadings.resize (table.size());

    setWantsKeyboardFocus (true);
    setVisible (false);
}

ModuleEditorOverlay::~ModuleEditorOverlay()
{
    // The timer stops first so that no tick meets half-destroyed rows. The attachments go before
    // the knobs, since each still refers to its slider, and the knobs let go of the look-and-feel,
    // which is a member of this editor.
    stopTimer();
    for (auto& knob : knobs)
    {
        knob->removeMouseListener (this);
        knob->setLookAndFeel (nullptr);
    }
    knobAttachments.clear();
    knobs.clear();
}

//==============================================================================
void ModuleEditorOverlay::attachToSlot (int newSlot)
{
    // A slot out of range changes nothing: an editor already open stays on its slot.
    if (newSlot < 0 || newSlot >= ThudvaneAudioProcessor::numSlots)
        return;

    slot = newSlot;
    auto& state = processor.apvts;

    for (size_t row = 0; row < table.size(); ++row)
    {
        auto& knob = *knobs[row];
        const auto id = slotParamId (slot, table[row].idSuffix);
        // The old attachment has to go before the new one is made. Its successor sets the slider
        // to the new slot's value at once, and an attachment still listening would write that
        // value into the old slot's parameter.
        knobAttachments[row].reset();
        bindings[row] = { state.getParameter (id), state.getRawParameterValue (id) };

        // A row that binds itself gets no attachment but keeps its binding, so its value can still
        // be read and shown.
        if (bindings[row].parameter != nullptr && ! bindsRowItself ((int) row))
            knobAttachments[row] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, id, knob);

        // The attachment turns the slider's own double-click return on; the click rule replaces it.
        knob.setDoubleClickReturnValue (false, 0.0);
        knob.setVisible (true);
    }

    kindValue = state.getRawParameterValue (slotParamId (slot, "kind"));
    utilKindValue = state.getRawParameterValue (slotParamId (slot, "utilKind"));
    dynKindValue = state.getRawParameterValue (slotParamId (slot, "dynKind"));
    // Remembered so that a tick can tell when the slot has come to hold another module.
    attachedKind = roundedChoice (kindValue);
    attachedSubKind = currentSubKind (attachedKind);
    refreshTitle (true);
    rowsBound();
    // Taken once the rows are bound, so the first tick repaints just what has changed since
    // opening.
    takeReadings();

    // The controls are placed here because resized() skips them while no slot is attached.
    resized();
    for (auto* layer : { &panelBody, &leftStrip, &rightStrip, &liveLayer })
    {
        // The layers may still hold pictures of the slot shown before.
        layer->invalidate();
        layer->setVisible (true);
    }
    setVisible (true);
    toFront (true); // and takes the keyboard focus, once on screen
    startTimerHz (tickHz);
    repaint();
}

void ModuleEditorOverlay::closeOverlay()
{
    // A closed editor has nothing to follow: its tick runs only while it is open.
    stopTimer();
    // Set before the rows are released, so whatever runs from here on finds the editor closed.
    slot = -1;
    for (size_t row = 0; row < table.size(); ++row)
    {
        knobAttachments[row].reset();
        bindings[row] = {};
        knobs[row]->setVisible (false);
        knobs[row]->releaseImage();
    }
    rowsReleased();

    kindValue = utilKindValue = dynKindValue = nullptr;
    frameMouse.reset();
    hoveredDropKnob = nullptr;
    hoveredDropRow = -1;

    // A closed editor keeps no image of its panel.
    for (auto* layer : { &panelBody, &leftStrip, &rightStrip, &liveLayer })
    {
        layer->setVisible (false);
        layer->invalidate();
    }
    setVisible (false);
}

//==============================================================================
juce::Rectangle<int> ModuleEditorOverlay::panelBounds() const
{
    // Worked out afresh from the editor's size and the drag offset at each call. The close box,
    // title bar and content derive from it, so they follow a dragged panel with nothing to update.
    return overlayPanelBounds (getWidth(), getHeight(), frameMouse.getOffset(), frame);
}

juce::Rectangle<int> ModuleEditorOverlay::closeBoxBounds() const
{
    return overlayCloseBoxBounds (panelBounds(), frame);
}

juce::Rectangle<int> ModuleEditorOverlay::titleBarBounds() const
{
    return overlayTitleBarBounds (panelBounds(), frame);
}

juce::Rectangle<int> ModuleEditorOverlay::contentBounds() const
{
    return overlayContentBounds (panelBounds(), frame);
}

juce::Slider& ModuleEditorOverlay::getKnob (int row)
{
    return *knobs[(size_t) row];
}

bool ModuleEditorOverlay::isPillRow (int row) const
{
    return std::any_of (pills.begin(), pills.end(), [row] (const auto& s) { return s.row == row; });
}

//==============================================================================
float ModuleEditorOverlay::rawValue (int row) const
{
    // A row without a parameter reads as 0.
    const auto* raw = bindings[(size_t) row].raw;
    return raw != nullptr ? raw->load (std::memory_order_relaxed) : 0.0f;
}

float ModuleEditorOverlay::rowModulation (int row) const
{
    // A negative destination marks a row that cannot be modulated; it reads as 0, as does one
    // beyond the engine's destinations.
    const int destination = table[(size_t) row].modDestRow;
    if (slot < 0 || destination < 0 || destination >= ModuleEngine::numModDestinations)
        return 0.0f;

    return processor.display().modulationOffset (slot, destination);
}

double ModuleEditorOverlay::modulatedValue (int row) const
{
    const float m = rowModulation (row);
    auto* parameter = rowParameter (row);
    // Without modulation the raw value is returned as it is, sparing it the round trip through the
    // normalised range.
    if (m == 0.0f || parameter == nullptr)
        return rawValue (row);

    const double v = parameter->getValue();
    // The offset is added in the normalised range, where modulation acts, and then converted back.
    // On a linear 0 to 100 parameter at 50, an offset of 0.25 gives 0.75, shown as 75.
    return parameter->convertFrom0to1 ((float) (v + overlayModulationOffset (v, m)));
}

juce::String ModuleEditorOverlay::choiceText (int row) const
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (rowParameter (row));
    if (choice == nullptr || choice->choices.isEmpty())
        return {};

    // Rounded, then held within the list: with four choices a raw 2.6 picks index 3, and a raw 5
    // also ends at 3.
    return choice->choices[juce::jlimit (0, choice->choices.size() - 1, juce::roundToInt (rawValue (row)))];
}

juce::String ModuleEditorOverlay::rowValueText (int row) const
{
    return overlayNumberText (modulatedValue (row), table[(size_t) row].unitSuffix);
}

juce::Rectangle<int> ModuleEditorOverlay::rawValueDependentArea (juce::Rectangle<int>, int) const
{
    // By default nothing outside a row's own cell depends on its raw value; repaintFromTick
    // ignores the empty area.
    return {};
}

juce::String ModuleEditorOverlay::rowLabel (int row) const
{
    return table[(size_t) row].label;
}

juce::Colour ModuleEditorOverlay::rowLabelColour (int) const
{
    return ThudvaneTheme::textSecondary;
}

void ModuleEditorOverlay::staticContentChanged()
{
    // The live layer is left out, since it holds the values rather than the fixed drawing.
    for (auto* layer : { &panelBody, &leftStrip, &rightStrip })
        layer->invalidate();
}

juce::String ModuleEditorOverlay::titleText() const
{
    return title + frame.titleSuffix;
}

juce::String ModuleEditorOverlay::captionText() const
{
    return frame.caption;
}

juce::String ModuleEditorOverlay::valueTextForRow (int row) const
{
    return isPillRow (row) ? juce::String() : rowValueText (row);
}

juce::Colour ModuleEditorOverlay::valueColourForRow (int row) const
{
    // Modulation takes over the colour whatever the row's own would be; the row's alpha applies to
    // both.
    const auto colour = rowModulation (row) != 0.0f ? ThudvaneTheme::modulation : rowValueColour (row);
    return colour.withMultipliedAlpha (rowAlpha (row));
}

//==============================================================================
ModuleEditorOverlay::Layer::Layer (LayerKind layerKind, std::function<void (juce::Graphics&)> painterToUse)
    : kind (layerKind), painter (std::move (painterToUse))
{
    // An opaque component spares JUCE from painting what lies behind it, so the painter of a
    // cachedOpaque layer has to cover every pixel. Its RGB image is also created uncleared, and
    // gaps would show leftover memory.
    setOpaque (kind == LayerKind::cachedOpaque);
}

void ModuleEditorOverlay::Layer::paint (juce::Graphics& g)
{
    if (kind == LayerKind::live)
    {
        painter (g);
        return;
    }

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int width = juce::roundToInt ((float) getWidth() * scale);
    const int height = juce::roundToInt ((float) getHeight() * scale);
    if (width <= 0 || height <= 0)
        return;

    // Position is not among the conditions, so a layer that is merely moved keeps its picture. A
    // new size or a screen with another pixel scale makes a new one.
    if (! imageValid || scale != imageScale || image.getWidth() != width || image.getHeight() != height)
    {
        const bool opaque = kind == LayerKind::cachedOpaque;
        image = juce::Image (opaque ? juce::Image::RGB : juce::Image::ARGB, width, height, ! opaque);
        juce::Graphics imageGraphics (image);
        imageGraphics.addTransform (juce::AffineTransform::scale (scale));
        painter (imageGraphics);
        imageScale = scale;
        imageValid = true;
    }

    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
}

void ModuleEditorOverlay::Layer::invalidate()
{
    imageValid = false;
    // Dropping the image as well as the flag frees its memory, which closeOverlay() relies on for
    // a hidden layer.
    image = {};
    repaint();
}

void ModuleEditorOverlay::resized()
{
    // The layers are placed even while the editor is closed; the controls wait for a slot.
    panelBody.setBounds (panelBodyBounds());
    leftStrip.setBounds (cornerStripBounds (false));
    rightStrip.setBounds (cornerStripBounds (true));
    liveLayer.setBounds (getLocalBounds());

    if (slot < 0)
        return;

    // A control drawn smaller than a press needs still takes presses over 20 x 20 of its cell.
    const auto content = contentBounds();
    for (size_t row = 0; row < knobs.size(); ++row)
        placeControl (*knobs[row], controlBounds (content, (int) row), cellBounds (content, (int) row));
}

juce::Rectangle<int> ModuleEditorOverlay::panelBodyBounds() const
{
    const auto panel = panelBounds();
    // A panel from x 100 to 700 has a body from 110 to 690. The inner limits keep a tiny panel
    // from going negative: at 15 wide the left takes 10 and the right the remaining 5, leaving a
    // width of 0.
    return panel.withTrimmedLeft (std::min (panelCorner, panel.getWidth()))
                .withTrimmedRight (std::min (panelCorner, std::max (panel.getWidth() - panelCorner, 0)));
}

juce::Rectangle<int> ModuleEditorOverlay::cornerStripBounds (bool right) const
{
    // From the panel's edge to its body, one pixel wider and taller than the panel each way for
    // the outline's outer half.
    const auto panel = panelBounds();
    const auto body = panelBodyBounds();
    // For a panel from x 100 to 700 the left strip runs from 99 to 110 and the right one from 690
    // to 701, so strips and body meet without a gap or an overlap.
    const int left = right ? body.getRight() : panel.getX() - 1;
    const int width = right ? panel.getRight() + 1 - body.getRight() : body.getX() - left;
    return { left, panel.getY() - 1, width, panel.getHeight() + 2 };
}

void ModuleEditorOverlay::paint (juce::Graphics& g)
{
    if (slot < 0)
        return;

    // The panel's body and corner strips are layers of their own; around them, the dim, and the
    // outer half of the outline along the body's top and bottom edges.
    const auto body = panelBodyBounds();
    // These areas are cut out because their layers paint them whole. The corner strips lay the
    // same dim themselves, so its strength here and in paintCornerStrip() must match or the
    // corners would stand out.
    g.excludeClipRegion (body);
    g.excludeClipRegion (leftStrip.getBounds());
    g.excludeClipRegion (rightStrip.getBounds());
    g.fillAll (juce::Colours::black.withAlpha (0.65f));

    // The outline is centred on the edge, so 0.7 of its 1.4 lies outside. With the panel's top at
    // 50 this line fills 49.3 to 50, and the body layer draws the inner half.
    const float halfLine = panelOutlineThickness * 0.5f;
    const auto panel = panelBounds();
    g.setColour (frame.outlineColour.withAlpha (0.8f));
    g.fillRect (juce::Rectangle<float> ((float) body.getX(), (float) panel.getY() - halfLine, (float) body.getWidth(), halfLine));
    g.fillRect (juce::Rectangle<float> ((float) body.getX(), (float) panel.getBottom(), (float) body.getWidth(), halfLine));
}

void ModuleEditorOverlay::paintCornerStrip (juce::Graphics& g, const juce::Component& strip)
{
    if (slot < 0)
        return;

    // Moved to the editor's coordinates, so the whole panel can be drawn as usual while the
    // layer's bounds cut out this strip. The backdrop is drawn here and in the body alike, which
    // lets it run on across the join.
    g.setOrigin (-strip.getPosition());
    g.fillAll (juce::Colours::black.withAlpha (0.65f));
    const auto panel = panelBounds();
    const TextFitting::ContainerScope texts (panel);
    paintPanelShape (g, panel);
    paintPanelBackdrop (g, panel);
}

void ModuleEditorOverlay::paintPanelShape (juce::Graphics& g, juce::Rectangle<int> panel)
{
    const auto panelArea = panel.toFloat();
    // The same fill as in paintPanelBody(); a difference would show as a seam beside the corner
    // strips.
    g.setColour (ThudvaneTheme::background.brighter (0.04f));
    g.fillRoundedRectangle (panelArea, (float) panelCorner);
    g.setColour (frame.outlineColour.withAlpha (0.8f));
    g.drawRoundedRectangle (panelArea, (float) panelCorner, panelOutlineThickness);
}

void ModuleEditorOverlay::paintPanelBody (juce::Graphics& g)
{
    if (slot < 0)
        return;

    // Drawn in the editor's coordinates; the layer shows the panel less its corner strips.
    g.setOrigin (-panelBody.getPosition());
    // Fills the layer to its edges before anything else, which leaves no pixel undrawn.
    g.fillAll (ThudvaneTheme::background.brighter (0.04f));

    const auto panel = panelBounds();
    const TextFitting::ContainerScope texts (panel);
    g.setColour (frame.outlineColour.withAlpha (0.8f));
    g.drawRoundedRectangle (panel.toFloat(), (float) panelCorner, panelOutlineThickness);
    paintPanelBackdrop (g, panel);
    paintFrame (g, panel);

    const auto content = overlayContentBounds (panel, frame);
    // Fixed content comes after the frame and before the labels, so the labels stay readable on
    // top of it.
    paintStaticContent (g, content);

    for (int row = 0; row < (int) table.size(); ++row)
        paintRowLabel (g, cellBounds (content, row), row);
}

void ModuleEditorOverlay::paintLive (juce::Graphics& g)
{
    if (slot < 0)
        return;

    // No origin shift is needed here: the live layer covers the whole editor, so their coordinates
    // agree.
    const auto content = contentBounds();
    const TextFitting::ContainerScope texts (panelBounds());
    paintLiveContent (g, content);

    for (int row = 0; row < (int) table.size(); ++row)
        if (! isPillRow (row))
            paintRowValue (g, cellBounds (content, row), row);
}

void ModuleEditorOverlay::paintFrame (juce::Graphics& g, juce::Rectangle<int> panel)
{
    g.setColour (ThudvaneTheme::textPrimary);
    TextFitting::drawLine (g, titleText(), titleFont, overlayTitleTextBounds (panel, frame),
                           juce::Justification::centredLeft);

    g.setColour (ThudvaneTheme::textSecondary);
    TextFitting::drawLine (g, captionText(), captionFont, overlayCaptionBounds (panel, frame),
                           juce::Justification::centredLeft);

    drawOverlayCloseBox (g, overlayCloseBoxBounds (panel, frame), frame);
}

void ModuleEditorOverlay::paintRowLabel (juce::Graphics& g, juce::Rectangle<int> cell, int row)
{
    g.setColour (rowLabelColour (row).withMultipliedAlpha (rowAlpha (row)));
    TextFitting::drawLine (g, rowLabel (row), labelFont, overlayLabelBounds (cell, frame), juce::Justification::centred);

    // Pills show their own texts; knobs get a value box.
    if (isPillRow (row))
        return;

    // The empty box belongs to the fixed drawing; paintRowValue() puts the changing text over it.
    g.setColour (juce::Colours::black.withAlpha (0.32f));
    g.fillRoundedRectangle (overlayValueBoxBounds (cell, frame).toFloat(), 3.5f);
}

void ModuleEditorOverlay::paintRowValue (juce::Graphics& g, juce::Rectangle<int> cell, int row)
{
    const float m = rowModulation (row);

    // The ring follows the same reading as the text beside it.
    if (table[(size_t) row].modDestRow >= 0)
    {
        double offset = 0.0;
        if (auto* parameter = rowParameter (row); parameter != nullptr && m != 0.0f)
            offset = overlayModulationOffset (parameter->getValue(), m);
        // Knob::paint() reads this property. The live layer lies behind the knobs and is painted
        // before them, so the ring is up to date within the same repaint. Without modulation the
        // offset is written as 0, which clears an earlier ring.
        knobs[(size_t) row]->getProperties().set (ControlProperties::modOffset, offset);
    }

    // A choice too long for its box shows its short form where it has one.
    const auto box = overlayValueBoxBounds (cell, frame);
    auto text = rowValueText (row);
    if (dynamic_cast<juce::AudioParameterChoice*> (rowParameter (row)) != nullptr)
        text = choiceNameToFit (text, valueFont, box);

    g.setColour (valueColourForRow (row));
    TextFitting::drawLine (g, text, valueFont, box, juce::Justification::centred);
}

void ModuleEditorOverlay::paintOverChildren (juce::Graphics& g)
{
    if (slot >= 0 && hoveredDropKnob != nullptr)
        drawModDropGlow (g, drawnBoundsOf (*hoveredDropKnob));
}

//==============================================================================
void ModuleEditorOverlay::mouseDown (const juce::MouseEvent& e)
{
    if (slot < 0)
        return;

    // A press may come from a knob, in that knob's coordinates, so it is converted to the editor's
    // before the tests.
    const auto p = e.getEventRelativeTo (this).getPosition();
    if (frameMouse.pressOnCloseBox (p, closeBoxBounds()))
        return;

    if (e.eventComponent != this)
    {
        // pressOnKnob() gets the first chance at the press; when it returns false the usual click
        // rule applies.
        for (size_t row = 0; row < knobs.size(); ++row)
            if (e.eventComponent == knobs[row].get() && ! pressOnKnob ((int) row, e))
                routeKnobPress ((int) row, e.getNumberOfClicks());
        return;
    }

    // The order decides who gets a press where areas overlap: own controls, then pills, then the
    // title bar. What is left closes the editor if it lies outside the panel and does nothing
    // inside it.
    if (pressOnOwnControls (p))
        return;

    for (const auto& pill : pills)
    {
        // A pill the editor's current layout hides is not there to press.
        const auto& knob = *knobs[(size_t) pill.row];
        if (knob.isVisible() && knob.getBounds().contains (p))
        {
            togglePill (pill.row);
            return;
        }
    }

    if (frameMouse.pressOnTitleBar (p, titleBarBounds()))
        return;

    if (! panelBounds().contains (p))
        closeOverlay();
}

void ModuleEditorOverlay::mouseDrag (const juce::MouseEvent& e)
{
    // Drags on a knob arrive here as well and go no further unless the frame takes them.
    if (! frameMouse.drag (e.getEventRelativeTo (this).getPosition()))
        return;

    resized(); // moves the panel's body without redrawing it
    repaint();
}

void ModuleEditorOverlay::mouseUp (const juce::MouseEvent&)
{
    frameMouse.release();
}

void ModuleEditorOverlay::routeKnobPress (int row, int numberOfClicks)
{
    const auto& spec = table[(size_t) row];
    const auto parameterId = slotParamId (slot, spec.idSuffix);
    const auto label = rowLabel (row);

    // The reset holds the parameter pressed, so re-binding the editor to another slot before it
    // runs cannot reset the new slot's parameter.
    auto* parameter = bindings[(size_t) row].parameter;

    // Both actions hold copies of the label and id, since they may run after this method has
    // returned.
    routeKnobClick (
        *knobs[(size_t) row], clickCounter, numberOfClicks,
        [this, row, parameterId, label] { showRowValueDialog (row, parameterId, label); },
        [this, row, parameter]
        {
            if (parameter != nullptr)
                resetRowToDefault (row, *parameter);
        });
}

void ModuleEditorOverlay::resetRowToDefault (int row, juce::RangedAudioParameter& parameter)
{
    // The default is already normalised, so unlike a typed value it needs no conversion.
    writeRowByUser (row, parameter, parameter.getDefaultValue());
}

void ModuleEditorOverlay::showRowValueDialog (int row, const juce::String& parameterId, const juce::String& label)
{
    auto* parameter = rowParameter (row);
    showParamValueDialog (uiHost, *this, processor.apvts, parameterId, label, false,
                          [safeThis = juce::Component::SafePointer<ModuleEditorOverlay> (this), row, parameter] (float value)
                          {
                              // The dialog can outlast the editor, in which case the value is
                              // dropped. It comes in the parameter's own units and is normalised
                              // here: 50 on a linear range of 0 to 200 is written as 0.25. The
                              // parameter is the one bound when the dialog opened.
                              if (safeThis != nullptr && parameter != nullptr)
                                  safeThis->writeRowByUser (row, *parameter, parameter->convertTo0to1 (value));
                          });
}

void ModuleEditorOverlay::writeRowByUser (int, juce::RangedAudioParameter& parameter, float normalisedValue)
{
    parameter.setValueNotifyingHost (normalisedValue);
}

void ModuleEditorOverlay::togglePill (int row)
{
    // Above 0.5 counts as on, so a raw 1 writes 0 and a raw 0 writes 1.
    if (auto* parameter = rowParameter (row))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (rawValue (row) > 0.5f ? 0.0f : 1.0f));

    // Repainted at once rather than at the next tick, so the press feels immediate.
    repaint (rowCellBounds (row));
}

bool ModuleEditorOverlay::keyPressed (const juce::KeyPress& key)
{
    // Returning false lets other keys travel on to the parent components.
    if (slot < 0 || key != juce::KeyPress::escapeKey)
        return false;

    closeOverlay();
    return true;
}

//==============================================================================
int ModuleEditorOverlay::dropRowAt (juce::Point<int> position) const
{
    for (size_t row = 0; row < table.size(); ++row)
    {
        const auto& knob = *knobs[row];
        // A row takes a drop if it has a modulation destination, is not a pill and is on show.
        // Callers can therefore use its destination without checking it again.
        if (table[row].modDestRow >= 0 && ! isPillRow ((int) row) && knob.isVisible() && knob.getBounds().contains (position))
            return (int) row;
    }
    return -1;
}

void ModuleEditorOverlay::setDropHover (int row)
{
    auto* knob = row >= 0 ? knobs[(size_t) row].get() : nullptr;
    if (knob == hoveredDropKnob && row == hoveredDropRow)
        return;

    // The glow reaches past the knob, so both the old and the new area are widened by that reach;
    // otherwise its edge would stay behind on screen.
    if (hoveredDropKnob != nullptr)
        repaint (drawnBoundsOf (*hoveredDropKnob).expanded (dropGlowReach));
    if (knob != nullptr)
        repaint (drawnBoundsOf (*knob).expanded (dropGlowReach));

    hoveredDropKnob = knob;
    hoveredDropRow = row;
}

bool ModuleEditorOverlay::isInterestedInDragSource (const SourceDetails& details)
{
    // A description that parses to 0 is no modulation source, so other drags pass the editor by.
    return slot >= 0 && parseModSourceDrag (details.description.toString()) != 0;
}

void ModuleEditorOverlay::itemDragEnter (const SourceDetails& details)
{
    itemDragMove (details);
}

void ModuleEditorOverlay::itemDragMove (const SourceDetails& details)
{
    setDropHover (dropRowAt (details.localPosition));
}

void ModuleEditorOverlay::itemDragExit (const SourceDetails&)
{
    setDropHover (-1);
}

void ModuleEditorOverlay::itemDropped (const SourceDetails& details)
{
    const int row = dropRowAt (details.localPosition);
    // Cleared ahead of the checks, so the glow goes even when the drop is refused.
    setDropHover (-1);

    if (row < 0 || slot < 0 || slotIsLocked())
        return;

    if (const int source = parseModSourceDrag (details.description.toString()); source != 0)
        processor.addModulation (source, slot, table[(size_t) row].modDestRow);
}

bool ModuleEditorOverlay::slotIsLocked() const
{
    // The layout is read under the patch lock and may wait for it. A slot with no stored entry
    // counts as unlocked.
    const juce::ScopedLock patch (processor.patchLock);
    return (bool) processor.layout().get (LayoutKeys::indexedKey (LayoutKeys::locked, slot), false);
}

//==============================================================================
int ModuleEditorOverlay::currentSubKind (int kind) const
{
    if (kind == (int) ModuleKind::utility)
        return roundedChoice (utilKindValue);
    if (kind == (int) ModuleKind::dynamics)
        return roundedChoice (dynKindValue);
    // Other kinds have no sub-kind. Answering -1 for them keeps a change of the unused utilKind or
    // dynKind parameter from looking like a change of module.
    return -1;
}

bool ModuleEditorOverlay::kindChangedSinceAttach() const
{
    const int kind = roundedChoice (kindValue);
    return kind != attachedKind || currentSubKind (kind) != attachedSubKind;
}

void ModuleEditorOverlay::refreshTitle (bool mayWait)
{
    if (mayWait)
    {
        // On attaching there is no earlier title of this slot to fall back on, so the wait is
        // accepted.
        title = processor.getModuleTitle (slot);
        return;
    }

    // A host restoring the patch on another thread holds the lock; a tick then keeps the title it
    // has and looks again next time.
    const juce::ScopedTryLock patch (processor.patchLock);
    if (patch.isLocked())
        title = processor.getModuleTitle (slot);
}

ModuleEditorOverlay::RowReading ModuleEditorOverlay::readRow (int row) const
{
    return { rawValue (row), rowModulation (row) };
}

void ModuleEditorOverlay::takeReadings()
{
    for (int row = 0; row < (int) table.size(); ++row)
        paintedReadings[(size_t) row] = readRow (row);
}

void ModuleEditorOverlay::repaintFromTick (juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;

    // Kept in a list besides the repaint itself, so what the ticks asked for can be told apart
    // from other repaints.
    tickRepaintArea.addWithoutMerging (area);
    repaint (area);
}

void ModuleEditorOverlay::redrawPanelFromTick()
{
    // Dropping the pictures comes with the request; a repaint alone would copy the old ones again.
    staticContentChanged();
    repaintFromTick (panelBody.getBounds());
}

void ModuleEditorOverlay::timerCallback()
{
    if (slot < 0)
        return;

    // Undo, automation, a preset or a swap can turn the slot into another module under the editor.
    if (kindChangedSinceAttach())
    {
        closeOverlay();
        return;
    }

    // This call may close the editor, hence the second look at the slot before the rows are read.
    tickWhileOpen();
    if (slot < 0)
        return;

    const auto panel = panelBounds();
    const auto oldTitle = title;
    refreshTitle (false);
    if (title != oldTitle)
    {
        const auto titleArea = overlayTitleTextBounds (panel, frame);
        // The title is part of the body's picture, so that picture must be redrawn although just
        // the title's area is noted as changed.
        panelBody.invalidate();
        repaintFromTick (titleArea);
    }

    const auto content = overlayContentBounds (panel, frame);
    for (int row = 0; row < (int) table.size(); ++row)
    {
        const auto reading = readRow (row);
        auto& painted = paintedReadings[(size_t) row];
        if (reading == painted)
            continue;

        // Compared before the stored reading is overwritten. A change in modulation alone repaints
        // the row's cell; a new raw value also repaints whatever else is drawn from it.
        const bool rawChanged = reading.raw != painted.raw;
        painted = reading;
        repaintFromTick (cellBounds (content, row));
        if (rawChanged)
            repaintFromTick (rawValueDependentArea (content, row));
    }
}
} // namespace Thudvane
