/*
 * Edits one slot's sample in a panel over the window: presses and drags become parameter writes,
 * and a 30 Hz tick picks up changes made elsewhere. Opening fetches pointers to the slot's raw
 * parameter values and closing clears them; a slot of -1 means closed. Settings and sample are
 * read afresh when needed, so no copy of them can go stale. Each paint records the looks it drew,
 * and the tick compares the present state with those to decide what to repaint. A press chooses
 * the drag mode that the following drag events act on until release.
 */
#include "overlays/SampleEditorOverlay.h"

#include "overlays/OverlayFramePainting.h"
#include "parameters/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "processor/SlotParameterAccess.h"
#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"

#include <algorithm>
#include <cmath>

namespace Thudvane
{
namespace
{
constexpr int kPanelCorner = 10;
constexpr int kTimerHz = 30;

// The slot's sample parameters, by the overlay's Param order.
constexpr const char* kParameterNames[] = { "utilSampleStart",    "utilSampleEnd",   "utilSampleFadeIn",
                                            "utilSampleFadeOut",  "utilSampleEditGain", "utilSamplePitch",
                                            "utilSampleReverse",  "utilSampleDcOffset", "utilSampleMode" };

// Grid lines closer than this are not drawn: they would only grey the waveform.
constexpr double kMinGridSpacing = 3.0;

const char* const kNoSampleText = "No sample loaded  -  click \"Load...\"";
const char* const kHintText = "Drag edges = trim  |  drag top handles = fade  |  drag body = pan  |  scroll = zoom  |  Esc = close";

// The surround, the cached body and the blend under the waveform field all take this colour; if
// they differed, their joins would show.
juce::Colour panelFill()
{
    return ThudvaneTheme::background.brighter (0.04f);
}
} // namespace

SampleEditorOverlay::SampleEditorOverlay (ThudvaneAudioProcessor& p, UiHost& host) : processor (p), uiHost (host)
{
    // The name table is indexed by Param, so a missing name would be read past its end. This
    // checks the count only; the order has to be kept by hand.
    static_assert (std::size (kParameterNames) == numParams);
    // Escape comes in through the keyboard focus.
    setWantsKeyboardFocus (true);
    setVisible (false);
}

SampleEditorOverlay::~SampleEditorOverlay()
{
    // The tick and the chooser's callback both use this object, so they are ended here, while its
    // members still exist.
    stopTimer();
    fileChooser.reset();
    onEditEnvelope = nullptr;
}

//==============================================================================
void SampleEditorOverlay::attachToSlot (int newSlot)
{
    // A slot out of range changes nothing: an open editor stays on its slot.
    if (newSlot < 0 || newSlot >= ThudvaneAudioProcessor::numSlots)
        return;

    slot = newSlot;
    // Each opening starts with the whole file in view. The grid and snap choices are not reset
    // here and carry over from slot to slot.
    view = {};
    dragMode = SampleDragMode::none;

    // Looked up once per opening, so that param() reads a value without searching for its name.
    // The pointers belong to this slot and have to be fetched again whenever slot changes.
    for (int p = 0; p < numParams; ++p)
        params[(size_t) p] = Thudvane::slotRawValue (processor, slot, kParameterNames[p]);

    kindWatch.attach (processor.apvts, slot);
    refreshModuleTitle (processor, slot, moduleTitle, true);
    // Forgets what was painted for the slot shown before, so that its pictures and looks are not
    // taken for the new slot's.
    panelCache.invalidate();
    paintedPanel = {};
    paintedWave = {};
    tickRepaints.clear();

    setVisible (true);
    toFront (true); // and takes the keyboard focus, once on screen
    startTimerHz (kTimerHz);
    repaint();
}

void SampleEditorOverlay::closeOverlay()
{
    // A closed editor has nothing to follow: its tick runs only while it is open.
    stopTimer();
    // The closed state, which mouseDown, mouseWheelMove, keyPressed, timerCallback and paint test
    // before anything else.
    slot = -1;
    dragMode = SampleDragMode::none;
    frameMouse.reset();
    // With null pointers param() answers 0 and writeParam() does nothing, so a late call cannot
    // touch the slot just left.
    params.fill (nullptr);
    kindWatch.detach();

    // A closed editor keeps no images or peaks; a chooser still open loads into the slot of its
    // press when it completes.
    panelCache.release();
    wavePicture.release();
    columnPeaks.clear();
    setVisible (false);
}

SampleEditorLayout SampleEditorOverlay::layout() const
{
    // Worked out anew on each call from the present size and offset, so painting, hit testing and
    // the tick agree without stored rectangles to keep up to date.
    return sampleEditorLayout (getWidth(), getHeight(), frameMouse.getOffset());
}

//==============================================================================
float SampleEditorOverlay::param (Param p) const
{
    const auto* value = params[(size_t) p];
    // Relaxed order is enough: each value is used by itself, and no other data is handed over
    // through it.
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

SampleTrim SampleEditorOverlay::trim() const
{
    return { param (start), param (end), param (fadeIn), param (fadeOut) };
}

// The cached pointer is only read, and here only tested for null. The change itself goes through
// the processor under the slot's parameter id.
void SampleEditorOverlay::writeParam (Param p, float value)
{
    if (params[(size_t) p] != nullptr)
        processor.setParameterById (slotParamId (slot, {}), kParameterNames[p], value);
}

SampleEditorOverlay::SampleEntry SampleEditorOverlay::readSampleEntry() const
{
    SampleEntry entry;
    if (slot < 0)
        return entry;

    {
        // One read of the whole entry, so the buffer, its rate and its name belong together.
        auto stored = processor.samples().entry (slot);
        entry.buffer = std::move (stored.buffer);
        entry.rate = stored.rate;
        entry.name = std::move (stored.name);
        entry.missingPath = std::move (stored.missingPath);
    }

    // The rest of the editor asks this count, not the buffer, whether there is a waveform to draw.
    entry.frames = drawableFrames (entry.buffer.get());
    return entry;
}

double SampleEditorOverlay::hostRate() const
{
    return processor.getSampleRate();
}

juce::String SampleEditorOverlay::titleText() const
{
    if (slot < 0)
        return {};

    auto text = moduleTitle + ": Sample";
    if (const auto name = processor.samples().name (slot); name.isNotEmpty())
        text << "  -  " << name;
    return text;
}

juce::String SampleEditorOverlay::missingFileText() const
{
    const auto entry = readSampleEntry();
    // A stored path alone does not mean a missing file: while there are frames to draw, no text is
    // shown.
    if (entry.frames > 0 || entry.missingPath.isEmpty())
        return {};
    return "FILE MISSING: " + fileNamePartOf (entry.missingPath);
}

// The tool numbers are shared by the layout's tools array, this function, isToolLit and onTool.
// Adding or moving a tool means changing all of them together, along with kNumSampleTools.
juce::String SampleEditorOverlay::toolCaption (int tool) const
{
    switch (tool)
    {
        case 0: return "Load...";
        case 1: return "Reverse";
        case 2: return "Normalize";
        case 3: return "Remove DC";
        case 4: return sampleGridButtonText (gridMs);
        case 5: return "Snap";
        case 6: return "Reset";
        case 7: return "Amp Env";
        case 8: return "Pitch Env";
        default: return {};
    }
}

// Tools that act once (load, normalize, remove DC, reset) are never lit. The others show a state:
// a parameter, an editor setting or a curve that exists.
bool SampleEditorOverlay::isToolLit (int tool) const
{
    switch (tool)
    {
        case 1: return param (reverse) > 0.5f;
        case 4: return gridMs > 0;
        case 5: return snapEnabled;
        // The slot test comes first, so a closed editor does not ask for the curve of slot -1.
        case 7: return slot >= 0 && processor.curves().getCurve (CurveFamily::sampleAmpEnvelope, slot) != nullptr;
        case 8: return slot >= 0 && processor.curves().getCurve (CurveFamily::samplePitchEnvelope, slot) != nullptr;
        default: return false;
    }
}

//==============================================================================
void SampleEditorOverlay::onTool (int tool)
{
    if (slot < 0)
        return;

    switch (tool)
    {
        case 0:
            loadFile();
            break;
        case 1:
            // The transaction is begun before the write so that the write falls inside it.
            processor.beginTransaction ("Reverse sample");
            writeParam (reverse, param (reverse) > 0.5f ? 0.0f : 1.0f);
            break;
        case 2:
            processor.normalizeSample (slot);
            break;
        case 3:
            processor.removeSampleDc (slot);
            break;
        case 4:
            gridMs = nextSampleGridMs (gridMs);
            break;
        case 5:
            snapEnabled = ! snapEnabled;
            break;
        case 6:
            // The mode and the drawn envelopes are not edits of the file's playback range.
            processor.beginTransaction ("Reset sample edits");
            // All eight writes share the one transaction begun above.
            writeParam (start, 0.0f);
            writeParam (end, 1.0f);
            writeParam (fadeIn, 0.0f);
            writeParam (fadeOut, 0.0f);
            writeParam (editGain, 0.0f);
            writeParam (reverse, 0.0f);
            writeParam (dcOffset, 0.0f);
            writeParam (pitch, 0.0f);
            break;
        case 7:
        case 8:
            // The callback gets 0 for the amp envelope and 1 for the pitch envelope. While none is
            // set, the press does nothing.
            if (onEditEnvelope)
                onEditEnvelope (slot, tool - 7);
            return;
        default:
            break;
    }

    refreshPanel();
}

void SampleEditorOverlay::loadFile()
{
    FileChooserRequest request;
    request.title = "Load sample...";
    request.patterns = "*.wav;*.aiff;*.aif;*.mp3;*.flac;*.ogg";

    // The file goes to the slot of the press, even when the editor has since been reopened for
    // another slot or closed.
    const int pressSlot = slot;
    uiHost.chooseFile (*this, fileChooser, request, [this, pressSlot] (const juce::File& file)
    {
        // An empty File is what JUCE gives for a cancelled chooser, and it leaves the slot's
        // sample alone.
        if (file != juce::File() && pressSlot >= 0)
        {
            processor.beginTransaction ("Load sample");
            processor.samples().load (pressSlot, file);
        }
        // This may run after the editor was closed. It only asks for a repaint, and paint returns
        // at once while slot is -1.
        refreshPanel();
    });
}

//==============================================================================
void SampleEditorOverlay::mouseDown (const juce::MouseEvent& e)
{
    if (slot < 0)
        return;

    const auto p = e.getEventRelativeTo (this).getPosition();
    const auto l = layout();

    // The frame is asked first: a press it takes never reaches the tools or the waveform.
    if (frameMouse.press (p, l.close, l.titleBar))
        return;

    for (int i = 0; i < kNumSampleTools; ++i)
    {
        if (l.tools[(size_t) i].contains (p))
        {
            onTool (i);
            return;
        }
    }

    // The transaction opens once, at the press, so the many writes of one drag belong together. A
    // pan passes no name because it moves only the view and writes no parameter.
    const auto beginDrag = [&] (SampleDragMode mode, float startValue, const char* stepName)
    {
        dragMode = mode;
        dragStart = p;
        dragStartValue = startValue;
        if (stepName != nullptr)
            processor.beginTransaction (stepName);
    };

    if (l.gainBox.contains (p))
        return beginDrag (SampleDragMode::gain, param (editGain), "Sample gain");
    if (l.pitchBox.contains (p))
        return beginDrag (SampleDragMode::pitch, param (pitch), "Sample pitch");

    // Nothing in the waveform area is reachable while it has no width.
    const auto hit = l.wave.isEmpty() ? SampleDragMode::none : hitTestSampleWave (l.wave, view, trim(), p);
    switch (hit)
    {
        // A press on a bare part of the panel is ignored; one outside the panel closes the editor.
        case SampleDragMode::none:
            if (! l.panel.contains (p))
                closeOverlay();
            return;
        case SampleDragMode::trimStart:
        case SampleDragMode::trimEnd:
            return beginDrag (hit, (float) sampleXToPosition (l.wave, view, p.x), "Trim sample");
        case SampleDragMode::fadeIn:
        case SampleDragMode::fadeOut:
            return beginDrag (hit, (float) sampleXToPosition (l.wave, view, p.x), "Sample fade");
        case SampleDragMode::pan:
        // hitTestSampleWave does not return these two modes. They are listed so that the switch
        // names each mode and a compiler can warn when a new one is left out.
        case SampleDragMode::gain:
        case SampleDragMode::pitch:
            return beginDrag (hit, (float) sampleXToPosition (l.wave, view, p.x), nullptr);
    }
}

void SampleEditorOverlay::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo (this).getPosition();
    if (frameMouse.drag (p))
    {
        // The panel has moved, so both its old and its new place need painting.
        repaint();
        return;
    }

    if (slot < 0 || dragMode == SampleDragMode::none)
        return;

    const auto l = layout();
    // y grows downwards, so a pointer above the press gives a positive count.
    const int pixelsUp = dragStart.y - p.y;

    if (dragMode == SampleDragMode::gain)
    {
        // Computed from the value at the press, not the present one, so going back to the press
        // point restores it. From 3 dB, 20 px up gives 3 + 20 * 0.15 = 6 dB.
        writeParam (editGain, editGainFor (dragStartValue, pixelsUp));
        refreshPanel();
        return;
    }

    if (dragMode == SampleDragMode::pitch)
    {
        writeParam (pitch, pitchFor (dragStartValue, pixelsUp));
        refreshPanel();
        return;
    }

    if (l.wave.isEmpty())
        return;

    if (dragMode == SampleDragMode::pan)
    {
        // Unlike gain and pitch, a pan goes step by step: each event moves the present view and
        // then becomes the new starting point. Once the view has met the file's edge, the extra
        // travel is forgotten and turning back moves it at once.
        view = pannedSampleView (view, p.x - dragStart.x, l.wave.getWidth());
        dragStart = p;
        repaint (l.wave);
        return;
    }

    double position = sampleXToPosition (l.wave, view, p.x);
    // Holding Alt suspends snapping for as long as it is down, even in the middle of a drag.
    if (snapEnabled && ! e.mods.isAltDown())
    {
        const auto entry = readSampleEntry();
        position = snapSamplePosition (position, gridMs, entry.frames, sampleGridRate (entry.rate, hostRate()));
    }

    // Read afresh for each event, so the limits follow the settings as they are now, including a
    // trim end moved by automation during the drag.
    const auto current = trim();
    switch (dragMode)
    {
        case SampleDragMode::trimStart: writeParam (start, trimStartFor (position, current)); break;
        case SampleDragMode::trimEnd:   writeParam (end, trimEndFor (position, current)); break;
        case SampleDragMode::fadeIn:    writeParam (fadeIn, fadeInFor (position, current)); break;
        case SampleDragMode::fadeOut:   writeParam (fadeOut, fadeOutFor (position, current)); break;
        // These modes have returned above and are listed only to complete the switch.
        case SampleDragMode::none:
        case SampleDragMode::pan:
        case SampleDragMode::gain:
        case SampleDragMode::pitch:     break;
    }
    repaint (l.wave);
}

void SampleEditorOverlay::mouseUp (const juce::MouseEvent&)
{
    if (! frameMouse.release())
        dragMode = SampleDragMode::none;
}

void SampleEditorOverlay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (slot < 0)
        return;

    const auto area = layout().wave;
    const auto p = e.getEventRelativeTo (this).getPosition();
    if (area.isEmpty() || ! area.contains (p))
        return;

    // The file position under the pointer is the anchor, so it stays under the pointer unless the
    // view meets an edge of the file.
    view = zoomedSampleView (view, sampleXToPosition (area, view, p.x), wheel.deltaY);
    repaint (area);
}

bool SampleEditorOverlay::keyPressed (const juce::KeyPress& key)
{
    // Returning false leaves the other keys to the parent components.
    if (slot < 0 || key != juce::KeyPress::escapeKey)
        return false;

    closeOverlay();
    return true;
}

//==============================================================================
std::optional<double> SampleEditorOverlay::playheadPosition (int frames) const
{
    // Start and end may be in either order, so the range is passed on sorted.
    const float s = param (start), e = param (end);
    const auto& display = processor.display();
    // Mode 0 counts as looping, and its playhead shows even while the display reports no playing
    // sample. In the other modes it shows only during playback.
    const bool loop = (int) param (mode) == 0;
    if (! loop && ! display.samplePlaying (slot))
        return std::nullopt;

    return samplePlayheadPosition (display.samplePosition (slot), std::min (s, e), std::max (s, e), frames,
                                   param (reverse) > 0.5f);
}

// Gathers what the panel body shows outside the waveform. Something newly drawn in paintPanelBody
// has to be added here too, or a change in it will neither invalidate the cached body nor reach
// the tick.
SampleEditorOverlay::PanelLook SampleEditorOverlay::panelLook (const SampleEntry& entry) const
{
    PanelLook look;
    // The name comes from the entry passed in, not from titleText(), so the title, the
    // missing-file line and hasSample describe the same reading.
    look.title = moduleTitle + ": Sample" + (entry.name.isNotEmpty() ? "  -  " + entry.name : juce::String());
    if (entry.frames == 0 && entry.missingPath.isNotEmpty())
        look.missing = "FILE MISSING: " + fileNamePartOf (entry.missingPath);
    look.gainText = sampleGainText (param (editGain));
    look.pitchText = samplePitchText (param (pitch));
    look.hasSample = entry.frames > 0;
    look.reversed = isToolLit (1);
    look.snap = snapEnabled;
    look.gridMs = gridMs;
    look.ampEnvelope = isToolLit (7);
    look.pitchEnvelope = isToolLit (8);
    return look;
}

// Does for the waveform what panelLook does for the body: a value that paintWave draws from
// belongs in here.
SampleEditorOverlay::WaveLook SampleEditorOverlay::waveLook (const SampleEntry& entry, juce::Rectangle<int> area) const
{
    WaveLook look;
    look.area = area;
    // Without a sample the look holds only the area, so moving a trim or gain parameter then
    // causes no waveform repaint.
    if (entry.frames == 0 || area.isEmpty())
        return look;

    look.buffer = entry.buffer.get();
    look.frames = entry.frames;
    look.rate = entry.rate;
    look.gridRate = sampleGridRate (entry.rate, hostRate());
    look.view = view;
    look.start = param (start);
    look.end = param (end);
    look.fadeIn = param (fadeIn);
    look.fadeOut = param (fadeOut);
    look.editGain = param (editGain);
    look.dcOffset = param (dcOffset);
    look.reversed = param (reverse) > 0.5f;
    look.gridMs = gridMs;

    // Kept as a whole pixel, so movement too small to see leaves the look equal. Over 1000 px of
    // the full file, 0.5001 and 0.5003 both give 500 from an area starting at 0. Outside the view
    // it stays unset.
    if (const auto position = playheadPosition (entry.frames);
        position.has_value() && *position >= view.start && *position <= view.end)
        look.playheadX = juce::roundToInt (samplePositionToX (area, view, *position));
    return look;
}

void SampleEditorOverlay::refreshPanel()
{
    // The outline is 1.4 px wide and centred on the panel's edge, so part of it lies outside the
    // panel's bounds.
    repaint (layout().panel.expanded (2));
}

// The looks compared here are stored by paint, not by the tick, so a change goes on being
// requested until it has been painted. The panel's area contains the waveform, which is why one
// request covers both.
void SampleEditorOverlay::timerCallback()
{
    if (slot < 0)
        return;

    if (kindWatch.hasChanged())
    {
        closeOverlay();
        return;
    }

    // Comes before the comparison because panelLook builds its title from moduleTitle: a rename
    // then shows in the same tick.
    refreshModuleTitle (processor, slot, moduleTitle, false);
    const auto entry = readSampleEntry();
    const auto l = layout();

    // The playhead, automation, undo, a load or a rename: only what shows a change repaints.
    if (! (panelLook (entry) == paintedPanel))
        tickRepaints.request (*this, l.panel.expanded (2));
    else if (! (waveLook (entry, l.wave) == paintedWave))
        tickRepaints.request (*this, l.wave);
}

//==============================================================================
void SampleEditorOverlay::paint (juce::Graphics& g)
{
    if (slot < 0)
        return;

    const auto l = layout();
    // One reading serves the body and the waveform, so both show the same sample even if a load
    // finishes during the paint.
    const auto entry = readSampleEntry();
    const TextFitting::ContainerScope texts (l.panel);

    OverlayPanelCache::paintAroundBody (g, getLocalBounds(), l.panel, panelFill(), ThudvaneTheme::grey.withAlpha (0.8f),
                                        (float) kPanelCorner, 1.4f);

    const auto look = panelLook (entry);
    // The look has to be stored before panelCache draws, since paintPanelBody takes its texts from
    // paintedPanel.
    if (! (look == paintedPanel))
    {
        panelCache.invalidate();
        paintedPanel = look;
    }
    // The waveform's area is a picture of its own, kept while the waveform stands still.
    const bool showsWave = entry.frames > 0 && ! l.wave.isEmpty();
    {
        // The saved state ends with this block and takes the excluded area with it. Otherwise the
        // waveform picture below would be clipped away.
        const juce::Graphics::ScopedSaveState saved (g);
        if (showsWave)
            g.excludeClipRegion (l.wave);
        panelCache.draw (g, OverlayPanelCache::bodyOf (l.panel, kPanelCorner),
                         [this, &l, &entry] (juce::Graphics& body) { paintPanelBody (body, l, entry); });
    }

    // Stored before the picture is painted because paintWave reads the playhead from it. It is
    // stored without a sample too, so that the tick has a look to compare with.
    paintedWave = waveLook (entry, l.wave);
    if (showsWave)
        wavePicture.paint (g, l.wave, paintedWave, [this, &l, &entry] (juce::Graphics& wave)
        {
            // The body was clipped out of this area, so the picture has to bring its own
            // background.
            paintWaveField (wave, l.wave);
            paintWave (wave, l.wave, entry);
        });
}

void SampleEditorOverlay::paintToolButton (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& caption,
                                           bool lit)
{
    const auto area = bounds.toFloat();
    g.setColour (lit ? ThudvaneTheme::grey.withAlpha (0.28f) : juce::Colours::white.withAlpha (0.06f));
    g.fillRoundedRectangle (area, 5.0f);

    // Inset by half a pixel so that a 1 px line falls on whole pixels: an 82 by 24 button gets an
    // 81 by 23 outline.
    const juce::Rectangle<float> outline (area.getX() + 0.5f, area.getY() + 0.5f, std::max (area.getWidth() - 1.0f, 0.0f),
                                          std::max (area.getHeight() - 1.0f, 0.0f));
    g.setColour (lit ? ThudvaneTheme::grey : juce::Colours::white.withAlpha (0.12f));
    g.drawRoundedRectangle (outline, 5.0f, lit ? 1.4f : 1.0f);

    g.setColour (lit ? juce::Colours::white : ThudvaneTheme::textSecondary);
    g.setFont (juce::Font (10.5f, lit ? juce::Font::bold : juce::Font::plain));
    TextFitting::drawLine (g, caption, bounds, juce::Justification::centred);
}

void SampleEditorOverlay::paintPanelBody (juce::Graphics& g, const SampleEditorLayout& l, const SampleEntry& entry)
{
    const auto& look = paintedPanel;

    g.fillAll (panelFill());
    g.setColour (ThudvaneTheme::grey.withAlpha (0.8f));
    // Colour, corner and width repeat what paint gives paintAroundBody. The two drawings join here
    // and have to be changed together.
    g.drawRoundedRectangle (l.panel.toFloat(), (float) kPanelCorner, 1.4f);

    g.setColour (ThudvaneTheme::textPrimary);
    g.setFont (juce::Font (sampleEditorFrameSpec().titleFontHeight, juce::Font::bold));
    TextFitting::drawLine (g, look.title, l.title, juce::Justification::centredLeft);

    if (look.missing.isNotEmpty())
    {
        g.setColour (ThudvaneTheme::missing);
        g.setFont (juce::Font (11.0f, juce::Font::bold));
        TextFitting::drawLine (g, look.missing, l.missingLine, juce::Justification::centredLeft);
    }

    drawOverlayCloseBox (g, l.close, sampleEditorFrameSpec());

    for (int i = 0; i < kNumSampleTools; ++i)
        paintToolButton (g, l.tools[(size_t) i], toolCaption (i), isToolLit (i));

    for (const auto& [bounds, text] : { std::pair { l.gainBox, look.gainText }, std::pair { l.pitchBox, look.pitchText } })
    {
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.fillRoundedRectangle (bounds.toFloat(), 5.0f);
        g.setColour (ThudvaneTheme::textSecondary);
        g.setFont (juce::Font (10.5f, juce::Font::bold));
        TextFitting::drawLine (g, text, bounds, juce::Justification::centred);
    }

    // With a sample this area is clipped out and the waveform picture fills it. Without one, this
    // is the field behind the text below.
    paintWaveField (g, l.wave);

    if (entry.frames == 0)
    {
        g.setColour (ThudvaneTheme::textSecondary);
        g.setFont (juce::Font (12.0f, juce::Font::plain));
        TextFitting::drawLine (g, kNoSampleText, l.wave, juce::Justification::centred);
        return;
    }

    g.setColour (ThudvaneTheme::textSecondary);
    g.setFont (juce::Font (10.0f, juce::Font::plain));
    TextFitting::drawLine (g, kHintText, l.hint, juce::Justification::centredLeft);
}

void SampleEditorOverlay::paintWaveField (juce::Graphics& g, juce::Rectangle<int> area)
{
    // The dark field over the panel, its middle filled as the one colour the two make.
    fillRoundedRectangleOver (g, area, 5.0f, juce::Colours::black.withAlpha (0.35f), panelFill());
}

void SampleEditorOverlay::paintWave (juce::Graphics& g, juce::Rectangle<int> area, const SampleEntry& entry)
{
    const juce::Graphics::ScopedSaveState saved (g);
    // A column may reach 1.5 * 0.46 = 0.69 of the height from the centre line, past the edge at
    // 0.5, so the drawing has to be cut off.
    g.reduceClipRegion (area);

    const int frames = entry.frames;
    const float s = param (start), e = param (end);
    // Accepts start and end in either order. The floor on len keeps an empty range from giving a
    // zero length to the fade calculation.
    const double lo = std::min (s, e), hi = std::max (s, e), len = std::max (hi - lo, 0.00001);
    const float fi = juce::jlimit (0.0f, 1.0f, param (fadeIn)), fo = juce::jlimit (0.0f, 1.0f, param (fadeOut));
    const float dc = param (dcOffset);
    const float gain = juce::Decibels::decibelsToGain (param (editGain), -1000.0f);
    const bool reversed = param (reverse) > 0.5f;
    const int cy = area.getY() + area.getHeight() / 2;
    // A peak of 1 reaches 0.46 of the height, about 197 px in a 428 px field, leaving a small
    // margin above and below.
    const float scale = 0.46f * (float) area.getHeight();
    const double span = view.span();
    const auto top = (float) area.getY(), bottom = (float) area.getBottom();
    const auto left = (float) area.getX(), right = (float) area.getRight();
    const auto toX = [&] (double position) { return samplePositionToX (area, view, position); };
    const auto clampX = [&] (double x) { return (float) juce::jlimit ((double) left, (double) right, x); };

    // The snap grid, from the file's start, whether or not snapping is on.
    const double step = sampleGridStep (gridMs, frames, sampleGridRate (entry.rate, hostRate()));
    // A step of 0 means no grid. At 48000 Hz, 96000 frames and a full view 1048 px wide, 10 ms is
    // 0.005 or 5.2 px and is drawn; 1 ms is 0.5 px and is not.
    if (step > 0.00001 && step <= view.end && step / span * area.getWidth() >= kMinGridSpacing)
    {
        g.setColour (juce::Colours::white.withAlpha (0.05f));
        // Begins at the first line inside the view: start 0.012 and step 0.005 give k = 3, at
        // 0.015. The file's own start gets no line. Multiplying by k instead of adding steps keeps
        // rounding errors from building up.
        for (auto k = std::max (1.0, std::ceil (view.start / step)); k * step <= view.end; k += 1.0)
            if (k * step >= view.start)
                g.drawVerticalLine (juce::roundToInt (toX (k * step)), top, bottom);
    }

    // The peaks as the module plays them: DC removed, edit gain and fades applied, every column
    // touching the centre line.
    const auto& columns = columnPeaks.columnsFor (entry.buffer, view, area.getWidth());
    g.setColour (ThudvaneTheme::grey);
    for (int c = 0; c < (int) columns.size(); ++c)
    {
        // The file position at the column's left edge, which decides the fade level for the whole
        // column.
        const double t0 = juce::jlimit (0.0, 1.0, view.start + (double) c / area.getWidth() * span);
        const float level = gain * sampleFadeFactor (t0, lo, len, fi, fo, reversed);
        // Limiting at 0 is what ties a column to the centre line. Peaks of 0.6 and 0.2 with a DC
        // offset of 0.1 at level 1 become 0.5 and 0, not 0.5 and 0.1.
        const float high = std::max (0.0f, (columns[(size_t) c].high - dc) * level);
        const float low = std::min (0.0f, (columns[(size_t) c].low - dc) * level);
        const float yTop = (float) cy - juce::jlimit (-1.5f, 1.5f, high) * scale;
        // At least 1 px tall, so silence still draws a line.
        const float yBottom = std::max (yTop + 1.0f, (float) cy - juce::jlimit (-1.5f, 1.5f, low) * scale);
        g.drawVerticalLine (area.getX() + c, yTop, yBottom);
    }

    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawHorizontalLine (cy, left, right);

    // What lies outside the trimmed range is shaded.
    const float xLo = clampX (toX (lo)), xHi = clampX (toX (hi));
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // Drawn over the peaks, so they stay dimly visible. When the view lies wholly inside the
    // trimmed range, both positions are held at the area's edges and nothing is shaded.
    if (xLo > left)
        g.fillRect (juce::Rectangle<float> (left, top, xLo - left, (float) area.getHeight()));
    if (xHi < right)
        g.fillRect (juce::Rectangle<float> (xHi, top, right - xHi, (float) area.getHeight()));

    g.setColour (ThudvaneTheme::grey);
    g.drawVerticalLine (juce::roundToInt (xLo), top, bottom);
    g.drawVerticalLine (juce::roundToInt (xHi), top, bottom);

    // The fades shade the area above their ramps; the handles point down from the top edge.
    const float xFi = clampX (toX (lo + fi * len)), xFo = clampX (toX (hi - fo * len));
    const auto fillTriangle = [&g] (float x1, float y1, float x2, float y2, float x3, float y3)
    {
        juce::Path triangle;
        triangle.addTriangle (x1, y1, x2, y2, x3, y3);
        g.fillPath (triangle);
    };

    g.setColour (ThudvaneTheme::grey.withAlpha (0.1f));
    // The slanted side runs from the bottom at the trim line to the top at the handle, like the
    // level rising through the fade. With range 0.2..0.8 and a fade of 0.5 the handle stands at
    // 0.5. A fade near 0 has no area to fill.
    if (fi > 0.0001f)
        fillTriangle (xLo, bottom, xLo, top, xFi, top);
    if (fo > 0.0001f)
        fillTriangle (xHi, bottom, xHi, top, xFo, top);

    g.setColour (ThudvaneTheme::grey);
    // The triangles span 5 to 12 px below the top edge, inside the 16 px strip where
    // hitTestSampleWave looks for them. They are drawn for a fade of 0 too, so that there is
    // something to drag.
    for (const float x : { xFi, xFo })
        fillTriangle (x - 5.0f, top + 5.0f, x + 5.0f, top + 5.0f, x, top + 12.0f);

    // Taken from the look that paint has just stored instead of asking the display again, so the
    // line drawn is the one the tick compares with. It comes last, to lie on top.
    if (paintedWave.playheadX.has_value())
    {
        g.setColour (ThudvaneTheme::modulation);
        g.drawVerticalLine (*paintedWave.playheadX, top, bottom);
    }
}
} // namespace Thudvane
