// The card painter: the frame, header icons, face, control texts and strips of a module card under
// its controls, and the swap, drop, lock and bypass overlays over them.

#include "PatchCanvasComponent.h"

#include "canvas/CanvasGeometry.h"
#include "canvas/ModuleCardComponent.h"
#include "canvas/ModuleCatalogue.h"
#include "canvas/ModuleFeatures.h"
#include "canvas/faces/CardFaces.h"
#include "parameters/ModuleTypes.h"
#include "processor/PluginProcessor.h"
#include "ui/EditorHelpers.h"
#include "ui/TextFitting.h"
#include "ui/ThudvaneTheme.h"

#include <cmath>

namespace
{
namespace ControlProperties = Thudvane::ControlProperties;
using Thudvane::UtilKind;
using CardValue = CanvasModel::CardValue;

const juce::Colour black = juce::Colours::black;

constexpr float kCardCorner = 11.0f;
// The icon strip starts 92 px from the card's right edge; this width, taken off the title, keeps
// long names from running under it.
constexpr int kSlotHeaderReserve = 94;

// How far a card's frame reaches outside it (shadow and glow).
constexpr int kFrameMargin = 22;

// What each kind of cached card piece is, the first word of its key.
namespace PieceTag
{
// Every piece shares one cache, so the tags have to stay distinct: two kinds with the same tag,
// size and state words would be drawn from each other's image.
constexpr juce::uint64 frame = 1, headerIcons = 2, stackRow = 3, pillRow = 4, editStrip = 5, freezeRow = 6, valuePill = 7;
}

// Moves an outline inward so that its stroke, which is centred on the path, stays within r. Sizes
// stop at 0 for a rectangle smaller than twice the inset.
juce::Rectangle<float> insetOutline (juce::Rectangle<int> r, float inset)
{
    return { (float) r.getX() + inset, (float) r.getY() + inset, std::max ((float) r.getWidth() - 2.0f * inset, 0.0f),
             std::max ((float) r.getHeight() - 2.0f * inset, 0.0f) };
}

// The pill of a card's bottom row: which switch, its two texts and its colour.
struct BottomPill
{
    CardValue value;
    const char* offText;
    const char* onText;
    juce::Colour colour;
};

// Gives the switch for kinds whose bottom row is a two-state pill, or nothing. drawBottomRow asks
// only when the module is not stackable, so the stack row wins where both could apply.
std::optional<BottomPill> bottomPillOf (int kind, int sub)
{
    if (kind == (int) Thudvane::ModuleKind::dynamics && sub == (int) Thudvane::DynKind::transientShaper)
        return BottomPill { CardValue::noteRetrigger, "Free", "Note", ThudvaneTheme::cyan };

    if (kind != (int) Thudvane::ModuleKind::utility)
        return std::nullopt;

    switch ((UtilKind) sub)
    {
        case UtilKind::reverb:         return BottomPill { CardValue::reverbTrigger, "Free", "Note", ThudvaneTheme::grey };
        case UtilKind::advancedReverb: return BottomPill { CardValue::advReverbTrigger, "Free", "Note", ThudvaneTheme::grey };
        case UtilKind::pitchEnvelope:  return BottomPill { CardValue::pitchEnvTrigger, "Free", "Note", ThudvaneTheme::grey };
        case UtilKind::phaser:         return BottomPill { CardValue::phaserSync, "Rate", "Sync", ThudvaneTheme::grey };
        case UtilKind::reverser:       return BottomPill { CardValue::reverserSync, "Window", "Sync", ThudvaneTheme::grey };
        case UtilKind::volumeShaper:   return BottomPill { CardValue::volShaperSync, "Rate", "Sync", ThudvaneTheme::grey };
        case UtilKind::flanger:        return BottomPill { CardValue::flangerSync, "Rate", "Sync", ThudvaneTheme::grey };
        default:                       return std::nullopt;
    }
}

// Draws inside a 10 by 10 box whose top-left is x, y: pointing right for something collapsed, down
// for something open.
void strokeChevron (juce::Graphics& g, float x, float y, bool pointsRight)
{
    juce::Path chevron;
    chevron.startNewSubPath (x, y);
    if (pointsRight)
    {
        chevron.lineTo (x + 10.0f, y + 5.0f);
        chevron.lineTo (x, y + 10.0f);
    }
    else
    {
        chevron.lineTo (x + 5.0f, y + 10.0f);
        chevron.lineTo (x + 10.0f, y);
    }

    g.setColour (juce::Colours::white.withAlpha (0.55f));
    g.strokePath (chevron, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

//==============================================================================
void PatchCanvasComponent::drawModuleCard (juce::Graphics& g, int node)
{
    // Whatever a card writes stays on the card.
    const Thudvane::TextFitting::ContainerScope texts (getNodeBounds (node).withZeroOrigin());

    if (node == kInputNode)
    {
        const auto bounds = getNodeBounds (kInputNode);
        drawCardFrame (g, { 0, 0, bounds.getWidth(), bounds.getHeight() }, ThudvaneTheme::outline,
                       ThudvaneTheme::surface, "Audio in", 0, false);
        return;
    }

    if (node == kOutputNode)
    {
        drawOutputNode (g);
        return;
    }

    if (isSlotNode (node))
        drawSlotCard (g, node);
}

// Paints a card from back to front: frame, icons, face, then captions, values and strips. It also
// brings the knob components in line with the card's state, so a change to the early returns
// changes which knobs are visible as well as what is painted.
void PatchCanvasComponent::drawSlotCard (juce::Graphics& g, int slot)
{
    const int kind = model.getKind (slot);
    if (kind == 0)
        return;

    const int sub = model.getSub (slot);
    const auto bounds = getCardBounds (slot);
    const int w = bounds.getWidth(), h = bounds.getHeight();
    const juce::Rectangle<int> area { 0, 0, w, h };

    // The group-in card of the group now open is shown as if collapsed, whatever its stored state;
    // drawCardOverlay repeats this test and has to agree with it.
    const bool hidden = isCollapsed (slot) || (model.isGroupIn (slot) && getCurrentView() == slot);
    const bool locked = isLocked (slot);
    const bool bypassed = model.getCardValue (slot, CardValue::bypass) > 0.5f;
    const auto accent = moduleCategoryColour (kind, sub);

    drawCardFrame (g, area, accent, moduleCategoryDimColour (kind, sub), shownCardTitle (slot), kSlotHeaderReserve, bypassed);
    drawHeaderButtonIcons (g, area, bypassed, locked, hidden, slot == swapSource);

    auto& record = knobBindings[(size_t) slot];

    // Knobs are components of their own, so leaving out their texts is not enough: they would stay
    // on screen over a card that shows only its header.
    if (hidden)
    {
        for (auto& knob : record.knobs)
            if (knob != nullptr)
                knob->setVisible (false);
        return;
    }

    // A group card shows its members only from outside the group.
    auto faceKind = cardFaceKindFor (kind, sub);
    if (faceKind == CardFaceKind::group && getCurrentView() != -1)
        faceKind = CardFaceKind::none;

    if (const auto& face = cardFace (faceKind); face.paint != nullptr)
        face.paint (faceContext(), g, slot, area);

    // Undoes the hiding from an earlier collapsed pass. A locked card keeps its knobs visible but
    // disabled.
    for (auto& knob : record.knobs)
    {
        if (knob != nullptr)
        {
            knob->setVisible (true);
            knob->setEnabled (! locked);
        }
    }

    // The layout is computed from the height and the bound count each time, so captions follow
    // when the module's kind or its controls change.
    drawKnobTexts (g, slot, cardControlRow (h, cardStripRows (kind, sub), record.countBound()), accent);
    drawBottomRow (g, slot, kind, sub, h, accent);
}

// Writes the caption and value of each bound control and passes the control its modulation offset.
// The index i walks the record's fixed entries, while column counts only those with a parameter,
// so gaps close up: bindings in entries 0 and 2 land in columns 0 and 1.
void PatchCanvasComponent::drawKnobTexts (juce::Graphics& g, int slot, const CardControlRow& row, juce::Colour accent)
{
    auto& record = knobBindings[(size_t) slot];
    int column = 0;

    for (int i = 0; i < kMaxCardKnobs; ++i)
    {
        if (record.paramIds[(size_t) i].isEmpty())
            continue;

        // Taken before the pill test below, so a pill switch still uses up its column and the
        // controls after it do not slide under it.
        const int c = column++;
        const auto& value = record.values[(size_t) i];

        drawCardText (g, ThudvaneTheme::textSecondary, record.labels[(size_t) i], fonts.caption,
                      row.captionBounds (c), juce::Justification::centred);

        // A pill switch shows its state itself.
        if (value.rule == CardTextRule::none)
            continue;

        const int modRow = record.modRows[(size_t) i];
        // The row is checked against the engine's range before it is used; an unmodulated control
        // or a non-finite reading counts as offset 0.
        const float offset = modRow >= 0 && modRow < ModuleEngine::numModDestinations
                                 ? finiteOrZero (processor.display().modulationOffset (slot, modRow))
                                 : 0.0f;

        float normalised = 0.0f, delta = 0.0f;
        // Without a parameter there is no normalised value to move, so such a control is shown
        // unmodulated even when an offset arrives.
        const bool modulated = offset != 0.0f && value.parameter != nullptr;
        if (modulated)
        {
            normalised = value.parameter->getValue();
            delta = cardModulationDelta (normalised, offset);
        }

        // Called with 0 as well, so that a knob whose modulation has ended does not keep the last
        // offset.
        if (auto* knob = record.knobs[(size_t) i].get())
            setControlModOffset (*knob, delta);

        // Relaxed order is enough: the value is only displayed, and no other data is read on the
        // strength of it.
        const float raw = value.raw != nullptr ? value.raw->load (std::memory_order_relaxed) : 0.0f;
        const auto pill = row.valueBounds (c);
        // Unmodulated, normalised + delta is just 0 and not the parameter's position, so the
        // modulated flag must travel with it. For a position of 0.8 and an offset of 0.5 the sum
        // is 0.8 + 0.1 = 0.9.
        const auto& text = knobValueText (slot, i, raw, normalised + delta, modulated, pill);

        // The tag alone is enough as a key: the cache adds the area's size itself, so pills of
        // different column widths get separate images. The text changes too often to be part of
        // the piece and goes on top.
        pieceCache.draw (g, CardImageCache::key ({ PieceTag::valuePill }), pill, false, [&pill] (juce::Graphics& pg)
                         {
                             pg.setColour (black.withAlpha (0.32f));
                             pg.fillRoundedRectangle (pill.withZeroOrigin().toFloat(), 3.5f);
                         });
        drawCardText (g, modulated ? ThudvaneTheme::modulation : accent, text, fonts.value, pill, juce::Justification::centred);
    }
}

// Draws the strips under the controls. Each key must hold every state and colour its paint lambda
// reads; one left out would leave the old image on screen after that state changed.
void PatchCanvasComponent::drawBottomRow (juce::Graphics& g, int slot, int kind, int sub, int h, juce::Colour accent)
{
    // Each strip is drawn from a cached piece in its state; the pieces are painted in strip-local
    // coordinates. Where the strips lie comes from the card's region functions, in card coordinates.
    const auto features = moduleFeatures (kind, sub);
    const juce::Rectangle<int> card { 0, 0, CanvasSize::cardWidth, h };
    const auto row = getBottomRowBounds (card);
    // The Edit and Freeze strips are painted with this rectangle too, so those rows need the same
    // size as the bottom row. Another size would be cut off or left partly empty.
    const auto stripArea = row.withZeroOrigin();
    const auto strip = stripArea.toFloat();
    // Half a pixel inward puts the 1 px outline on whole pixels at unit scale.
    const auto outline = strip.reduced (0.5f);

    if (features.stackable)
    {
        // Reduced to the whole count before it enters the key, so fractional raw values share an
        // image and an accent has at most 16 of them.
        const int stack = stackCount (model.getCardValue (slot, CardValue::stack));

        pieceCache.draw (g, CardImageCache::key ({ PieceTag::stackRow, accent.getARGB(), (juce::uint64) stack }), row, false,
                         [&] (juce::Graphics& sg)
                         {
                             sg.setColour (black.withAlpha (0.3f));
                             sg.fillRoundedRectangle (strip, 7.0f);
                             // A stack of 1 is the neutral state and stays dark; from 2 on the row
                             // is tinted in the card's accent and its label turns white.
                             if (stack >= 2)
                             {
                                 sg.setColour (accent.withAlpha (0.22f));
                                 sg.fillRoundedRectangle (strip, 7.0f);
                             }

                             sg.setColour (juce::Colours::white.withAlpha (0.1f));
                             sg.drawRoundedRectangle (outline, 7.0f, 1.0f);

                             sg.setColour (juce::Colours::white.withAlpha (0.85f));
                             // The region functions answer in card coordinates, while the piece
                             // starts at the row's corner, so the row's position is taken off.
                             const auto toStrip = [&] (juce::Rectangle<int> third) { return third - row.getPosition(); };
                             drawCardText (sg, "-", fonts.stackSign, toStrip (getStackMinusBounds (card)), juce::Justification::centred);
                             drawCardText (sg, "+", fonts.stackSign, toStrip (getStackPlusBounds (card)), juce::Justification::centred);

                             sg.setColour (stack >= 2 ? juce::Colours::white : ThudvaneTheme::textSecondary);
                             drawCardText (sg, stackLabel ((float) stack), fonts.stripLabel, toStrip (getStackLabelBounds (card)),
                                           juce::Justification::centred);
                         });
    }
    else if (const auto pill = bottomPillOf (kind, sub))
    {
        const bool on = model.getCardValue (slot, pill->value) > 0.5f;
        // The texts enter by content and not by pointer, so equal words share an image and "Rate"
        // and "Window" pills of one colour and state stay apart.
        const auto key = CardImageCache::key ({ PieceTag::pillRow, on ? 1u : 0u, pill->colour.getARGB(),
                                                (juce::uint64) juce::String (pill->offText).hashCode64(),
                                                (juce::uint64) juce::String (pill->onText).hashCode64() });

        pieceCache.draw (g, key, row, false, [&] (juce::Graphics& sg)
                         { lookAndFeel.drawPillSwitch (sg, stripArea, on, pill->offText, pill->onText, pill->colour); });
    }

    if (features.fullEditor)
    {
        // The strip's place depends on whether the card has a bottom pill row. cardStripRows asks
        // the same free function, so the strip and the height left to the knobs follow one answer.
        const auto editStrip = getEditorStripBounds (card, ::hasBottomPillRow (kind, sub));

        pieceCache.draw (g, CardImageCache::key ({ PieceTag::editStrip, accent.getARGB() }), editStrip, false,
                         [&] (juce::Graphics& sg)
                         {
                             sg.setColour (accent.withAlpha (0.2f));
                             sg.fillRoundedRectangle (strip, 4.2f);
                             sg.setColour (accent.withAlpha (0.6f));
                             sg.drawRoundedRectangle (outline, 4.2f, 1.0f);
                             sg.setColour (juce::Colours::white.withAlpha (0.9f));
                             drawCardText (sg, "Edit", fonts.editLabel, stripArea, juce::Justification::centred);
                         });
    }

    if (features.phaser)
    {
        // Switches are stored as floats; above 0.5 counts as on, as for the other switches here.
        const bool frozen = model.getCardValue (slot, CardValue::phaserFreeze) > 0.5f;

        pieceCache.draw (g, CardImageCache::key ({ PieceTag::freezeRow, frozen ? 1u : 0u }), getSecondRowBounds (card), false,
                         [&] (juce::Graphics& sg)
                         {
                             sg.setColour (black.withAlpha (0.3f));
                             sg.fillRoundedRectangle (strip, 7.0f);
                             if (frozen)
                             {
                                 sg.setColour (ThudvaneTheme::magenta.withAlpha (0.6f));
                                 sg.fillRoundedRectangle (strip, 7.0f);
                             }

                             sg.setColour (juce::Colours::white.withAlpha (0.1f));
                             sg.drawRoundedRectangle (outline, 7.0f, 1.0f);
                             sg.setColour (frozen ? juce::Colours::white : ThudvaneTheme::textPrimary.withAlpha (0.6f));
                             drawCardText (sg, "Freeze", fonts.stripLabel, stripArea, juce::Justification::centred);
                         });
    }
}

//==============================================================================
void PatchCanvasComponent::drawCardOverlay (juce::Graphics& g, int node)
{
    if (! isSlotNode (node) || model.getKind (node) == 0)
        return;

    const int slot = node;
    const auto bounds = getCardBounds (slot);
    const int w = bounds.getWidth(), h = bounds.getHeight();
    const Thudvane::TextFitting::ContainerScope texts ({ 0, 0, w, h });

    // A swap is under way once a source is set. Group-in and group-out cards are left unmarked.
    if (swapSource >= 0 && ! model.isGroupIn (slot) && ! model.isGroupOut (slot))
    {
        const bool source = slot == swapSource;
        const auto tint = source ? ThudvaneTheme::selection : ThudvaneTheme::accent;

        g.setColour (tint.withAlpha (source ? 0.16f : 0.26f));
        g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, kCardCorner);
        g.setColour (tint.withAlpha (source ? 0.7f : 0.95f));
        // With the inset of 1, the 2 px stroke of a target covers 0 to 2 px from the edge and none
        // of it is clipped.
        g.drawRoundedRectangle (insetOutline ({ 0, 0, w, h }, 1.0f), kCardCorner, source ? 1.6f : 2.0f);

        // A collapsed card keeps its header buttons clear of the text.
        g.setColour (juce::Colours::white);
        // For a collapsed card 200 px wide, the text is centred in the left 104 px.
        const int textWidth = h <= 38 ? std::max (w, 96) - 96 : w;
        drawCardText (g, source ? "SWAP FROM" : "SWAP", h < 39 ? fonts.swapSmall : fonts.swapLarge, { 0, 0, textWidth, h },
                      juce::Justification::centred);
    }

    if (isCollapsed (slot) || (model.isGroupIn (slot) && getCurrentView() == slot))
        return;

    const auto& record = knobBindings[(size_t) slot];

    // The drop target is interaction state that may point at no knob, so its index is tested
    // before it is turned into a column. columnOf is needed because unbound entries take no
    // column; the row comes from the same call as the captions, which puts the glow exactly round
    // the knob.
    if (interaction.modDropSlot == slot && interaction.modDropKnob >= 0 && interaction.modDropKnob < kMaxCardKnobs)
    {
        const int kind = model.getKind (slot), sub = model.getSub (slot);
        const auto row = cardControlRow (h, cardStripRows (kind, sub), record.countBound());
        Thudvane::drawModDropGlow (g, row.knobBounds (record.columnOf (interaction.modDropKnob)));
    }

    // The veils below the header: LOCKED, then BYPASSED over it.
    const bool locked = isLocked (slot);
    const bool bypassed = model.getCardValue (slot, CardValue::bypass) > 0.5f;
    if (! locked && ! bypassed)
        return;

    // Starts under the 28 px header, so the title and the lock and bypass icons stay readable
    // while the controls are dimmed.
    const juce::Rectangle<int> veil { 0, 28, w, std::max (h - 28, 0) };
    // The size follows the card's width: 200 px gives a 22 px font.
    const juce::Font veilFont ((float) w * 0.11f, juce::Font::bold);

    const auto drawVeil = [&] (juce::Colour fill, const char* text)
    {
        g.setColour (fill);
        g.fillRoundedRectangle (veil.toFloat(), 8.0f);
        drawCardText (g, juce::Colours::white.withAlpha (0.8f), text, veilFont, veil, juce::Justification::centred);
    };

    if (locked)
        drawVeil (black.withAlpha (0.6f), "LOCKED");

    if (bypassed)
        drawVeil (ThudvaneTheme::background.withAlpha (0.55f), "BYPASSED");
}

// Takes no colour, so callers set one on g beforehand; the overload below gets it as an argument.
// Both go through the shared text cache.
void PatchCanvasComponent::drawCardText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                                         juce::Rectangle<int> area, juce::Justification justification)
{
    textCache.draw (g, text, font, area, justification);
}

void PatchCanvasComponent::drawCardText (juce::Graphics& g, juce::Colour colour, const juce::String& text,
                                         const juce::Font& font, juce::Rectangle<int> area,
                                         juce::Justification justification)
{
    textCache.draw (g, colour, text, font, area, justification);
}

//==============================================================================
void PatchCanvasComponent::drawCardGlow (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour accent)
{
    g.setColour (accent.withAlpha (0.045f));
    for (const auto [grow, corner] : { std::pair { 6, 17.0f }, std::pair { 4, 15.0f }, std::pair { 2, 13.0f } })
    {
        const auto ring = r.expanded (grow);
        g.drawRoundedRectangle ((float) ring.getX(), (float) ring.getY(), (float) std::max (ring.getWidth(), 0),
                                (float) std::max (ring.getHeight(), 0), corner, 2.2f);
    }

    g.setColour (accent.withAlpha (0.9f));
    g.drawRoundedRectangle (r.toFloat(), kCardCorner, 1.3f);
}

void PatchCanvasComponent::drawCardFrame (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour accent, juce::Colour dark,
                                          const juce::String& title, int reserveRight, bool bypassed)
{
    // Everything but the title is the same for every card of this size, colour and state: it is
    // drawn from cached pieces. At unit scale the middle rows, which the opaque body covers whole,
    // are a plain copy and only the rim around them is blended; at other scales the frame is one
    // image, so that no resampled seams show between pieces.
    const int w = r.getWidth(), h = r.getHeight();
    // Position and title are left out, so cards anywhere on the canvas share the images.
    // Everything drawCardFrameShape reads has to be in here.
    const auto frameKey = CardImageCache::key ({ PieceTag::frame, (juce::uint64) w, (juce::uint64) h, accent.getARGB(),
                                                 dark.getARGB(), bypassed ? 1u : 0u });

    // Each piece runs the whole frame drawing, shifted so that its own area falls on the image,
    // and the image's edges cut the rest away. The pieces therefore fit together without any
    // drawing code of their own.
    const auto drawPiece = [&] (juce::uint64 piece, juce::Rectangle<int> area, bool opaque)
    {
        pieceCache.draw (g, CardImageCache::key ({ frameKey, piece }), area.translated (r.getX(), r.getY()), opaque,
                         [&] (juce::Graphics& pg)
                         {
                             // For an area starting at -22, -22 this puts the card's corner at 22,
                             // 22 in the image.
                             pg.setOrigin (-area.getPosition());
                             drawCardFrameShape (pg, { 0, 0, w, h }, accent, dark, bypassed);
                         });
    };

    constexpr int m = kFrameMargin, band = kCardRimRows;
    // The 12 rim rows exceed the corner radius of 11, so the rows between them have straight
    // sides. A card of 24 px or less has no such rows and takes the single image.
    const int middle = h - 2 * band;

    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f || middle <= 0)
    {
        drawPiece (0, { -m, -m, w + 2 * m, h + 2 * m }, false);
    }
    else
    {
        // The five areas tile the card and its margin without overlapping. An overlap would blend
        // the translucent shadow and glow twice and show as a darker line.
        drawPiece (1, { -m, -m, w + 2 * m, m + band }, false);
        drawPiece (2, { -m, h - band, w + 2 * m, m + band }, false);
        drawPiece (3, { -m, band, m, middle }, false);
        drawPiece (4, { w, band, m, middle }, false);
        // Kept without alpha, so the body's gradient has to cover every pixel here; this needs an
        // opaque dark colour.
        drawPiece (5, { 0, band, w, middle }, true);
    }

    // The text starts at 30. For a 200 px card with a reserve of 94 it is 200 - 26 - 94 - 8 = 72
    // px wide and ends at 102, clear of the icons that begin at 108.
    int titleWidth = std::max (w - 26, 0) - reserveRight - 8;
    if (titleWidth < 1)
        titleWidth = 0;

    drawCardText (g, ThudvaneTheme::textPrimary, title, fonts.title,
                  { r.getX() + 30, r.getY(), titleWidth, 28 }, juce::Justification::centredLeft);
}

// Paints the frame uncached, from the back: shadow and glow first, then the body that hides their
// inner part, then the outlines and the header's LED and rule. This order matters, as most layers
// are translucent.
void PatchCanvasComponent::drawCardFrameShape (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour accent,
                                               juce::Colour dark, bool bypassed)
{
    const float x = (float) r.getX(), y = (float) r.getY();
    const int w = r.getWidth(), h = r.getHeight();

    juce::DropShadow (black.withAlpha (0.55f), 16, { 0, 4 }).drawForRectangle (g, r);
    drawCardGlow (g, r, accent);

    // Runs straight down over the card's full height, from slightly lighter to slightly darker
    // than the base colour.
    g.setGradientFill (juce::ColourGradient (dark.brighter (0.1f), x, y, dark.darker (0.18f), x, y + (float) h, false));
    g.fillRoundedRectangle (r.toFloat(), kCardCorner);

    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.drawRoundedRectangle (insetOutline (r, 0.75f), kCardCorner, 1.0f);

    // Repeats the outline drawCardGlow drew, because the body has since covered its inner half.
    g.setColour (accent.withAlpha (0.9f));
    g.drawRoundedRectangle (r.toFloat(), kCardCorner, 1.3f);

    // Header LED: hollow while bypassed, else glowing in the accent.
    const juce::Point<float> led { x + 15.5f, y + 14.0f };
    const auto circle = [&led] (float diameter)
    { return juce::Rectangle<float> (diameter, diameter).withCentre (led); };

    if (bypassed)
    {
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillEllipse (circle (11.0f));
        g.setColour (juce::Colours::white.withAlpha (0.16f));
        g.drawEllipse (circle (11.0f), 1.0f);
    }
    else
    {
        // From wide and faint to small and solid, so each smaller disc brightens the middle of the
        // one before.
        for (const auto [diameter, alpha] : { std::pair { 19.8f, 0.1f }, std::pair { 15.4f, 0.1f },
                                              std::pair { 11.0f, 0.5f }, std::pair { 7.5f, 1.0f } })
        {
            g.setColour (accent.withAlpha (alpha));
            g.fillEllipse (circle (diameter));
        }
    }

    g.setColour (accent.withAlpha (0.25f));
    // Lies on row 28, where the title area ends and the lock and bypass veils begin.
    g.drawHorizontalLine (r.getY() + 28, x + 6.0f, x + (float) w - 6.0f);
}

void PatchCanvasComponent::drawHeaderButtonIcons (juce::Graphics& g, juce::Rectangle<int> card, bool bypassOn, bool locked,
                                                  bool collapsed, bool isSwapSource)
{
    // The icons hang from the card's top-right corner: one cached strip per combination of states.
    const juce::Rectangle<int> area { card.getRight() - 92, card.getY() + 3, 86, 22 };
    // The card's size and accent are not needed: the icons keep their distance from the right edge
    // and take their colours from the flags alone. Four flags give at most 16 images at one scale.
    const auto key = CardImageCache::key ({ PieceTag::headerIcons, bypassOn ? 1u : 0u, locked ? 1u : 0u,
                                            collapsed ? 1u : 0u, isSwapSource ? 1u : 0u });

    pieceCache.draw (g, key, area, false, [&] (juce::Graphics& ig)
    {
        // Shifts the image so that the shapes can be placed in the card's own coordinates.
        ig.setOrigin (-area.getPosition());
        drawHeaderIconShapes (ig, card, bypassOn, locked, collapsed, isSwapSource);
    });
}

// Places four icons with their centres 22 px apart, at 82, 60, 38 and 16 px from the right edge.
// The strip in drawHeaderButtonIcons covers 92 to 6 px from that edge, so an icon moved outside it
// would be cut off.
void PatchCanvasComponent::drawHeaderIconShapes (juce::Graphics& g, juce::Rectangle<int> card, bool bypassOn, bool locked,
                                                 bool collapsed, bool isSwapSource)
{
    const auto colourFor = [] (bool flag) { return flag ? ThudvaneTheme::selection : juce::Colours::white.withAlpha (0.4f); };
    const float right = (float) card.getRight(), top = (float) card.getY();
    const juce::PathStrokeType thin (1.4f);

    // Swap: two opposed arrows.
    {
        const float ox = right - 88.0f, oy = top + 8.0f;
        juce::Path arrows;
        // The upper arrow points right and the lower one left. Each head is a separate sub-path
        // through the tip, with arms 3.12 px back and 2.184 px to either side.
        arrows.startNewSubPath (ox, oy + 3.6f);
        arrows.lineTo (ox + 12.0f, oy + 3.6f);
        arrows.startNewSubPath (ox + 12.0f - 3.12f, oy + 3.6f - 2.184f);
        arrows.lineTo (ox + 12.0f, oy + 3.6f);
        arrows.lineTo (ox + 12.0f - 3.12f, oy + 3.6f + 2.184f);
        arrows.startNewSubPath (ox + 12.0f, oy + 8.4f);
        arrows.lineTo (ox, oy + 8.4f);
        arrows.startNewSubPath (ox + 3.12f, oy + 8.4f - 2.184f);
        arrows.lineTo (ox, oy + 8.4f);
        arrows.lineTo (ox + 3.12f, oy + 8.4f + 2.184f);
        g.setColour (colourFor (isSwapSource));
        g.strokePath (arrows, thin);
    }

    // Bypass: a power symbol.
    {
        const float ox = right - 68.0f, oy = top + 6.0f;
        g.setColour (colourFor (bypassOn));
        // The circle is centred at ox + 8, oy + 8, and the bar runs from its top down to that
        // centre.
        g.drawEllipse (ox + 1.5f, oy + 1.5f, 13.0f, 13.0f, 1.4f);
        g.drawLine (ox + 8.0f, oy + 1.0f, ox + 8.0f, oy + 8.0f, 1.6f);
    }

    // Lock: body and shackle.
    {
        const float ox = right - 46.0f, oy = top + 6.0f;
        g.setColour (colourFor (locked));
        g.fillRoundedRectangle (ox + 1.5f, oy + 7.2f, 13.0f, 8.8f, 1.5f);

        juce::Path shackle;
        // Angles count clockwise from twelve o'clock, so this is the upper half of the ellipse. It
        // ends at oy + 8.8, below the body's top at oy + 7.2, so the shackle joins the body
        // without a gap.
        shackle.addArc (ox + 3.2f, oy, 9.6f, 17.6f, -juce::MathConstants<float>::halfPi,
                        juce::MathConstants<float>::halfPi, true);
        g.strokePath (shackle, thin);
    }

    strokeChevron (g, right - 24.0f + 3.0f, top + 6.0f + 3.0f, collapsed);
}

//==============================================================================
void PatchCanvasComponent::drawOutputNode (juce::Graphics& g)
{
    const auto bounds = getNodeBounds (kOutputNode);
    const int w = bounds.getWidth(), h = bounds.getHeight();

    // The reserve of 26 ends the title 30 px from the right edge, left of the chevron, which
    // starts 21 px from it.
    drawCardFrame (g, { 0, 0, w, h }, ThudvaneTheme::outline, ThudvaneTheme::surface, "Output", 26, false);

    const bool collapsed = isOutputCollapsed();
    strokeChevron (g, (float) w - 21.0f, 9.0f, collapsed);
    if (collapsed)
        return;

    const auto layout = getOutputNodeLayout (w);
    static const char* const captions[] = { "Mix-out", "Gain", "Ceiling" };

    for (int i = 0; i < 3; ++i)
    {
        const int x = layout.marginX + i * layout.columnWidth;

        drawCardText (g, ThudvaneTheme::textSecondary, captions[i], fonts.outputCaption,
                      { x, layout.captionY, layout.columnWidth, 11 },
                      juce::Justification::centred);

        // Reset for each column, since only the gain text can set it; the modulation colour would
        // otherwise carry over to the ceiling.
        bool modulated = false;
        juce::String text;
        // The raw pointers may be null, in which case the value is shown as 0.
        if (i == 0)
            text = formatOutputMix (outputMixRaw != nullptr ? outputMixRaw->load() : 0.0f);
        else if (i == 1)
            text = getOutputGainText (modulated);
        else
            text = formatOutputCeiling (outputCeilingRaw != nullptr ? outputCeilingRaw->load() : 0.0f);

        drawCardText (g, modulated ? ThudvaneTheme::modulation : ThudvaneTheme::cyan, text, fonts.outputValue,
                      { x, layout.valueY, layout.columnWidth, 13 }, juce::Justification::centred);
    }

    drawOutputSectionHeader (g, w, layout.modeCaptionY, "EFFECT");
    drawOutputSectionHeader (g, w, layout.channelCaptionY, "CHANNEL");

    // The bars are 7 px high and 9 px apart, leaving a gap of 2 px, and end 10 px before the right
    // edge.
    drawOutputMeter (g, { 22, layout.meterY, w - 32, 7 }, processor.display().outputPeak (0), "L");
    drawOutputMeter (g, { 22, layout.meterY + 9, w - 32, 7 }, processor.display().outputPeak (1), "R");

    bool severe = false;
    // Evaluated in the condition so that severe is already set when the colour is chosen; an empty
    // text draws nothing.
    if (const auto warning = getOutputWarning (severe); warning.isNotEmpty())
    {
        drawCardText (g, severe ? outputWarningSevereColour : outputWarningColour, warning, fonts.warning,
                      { 4, h - 20, std::max (w - 8, 0), 18 }, juce::Justification::centred);
    }
}

void PatchCanvasComponent::drawOutputSectionHeader (juce::Graphics& g, int width, int y, const juce::String& text)
{
    drawCardText (g, ThudvaneTheme::textSecondary, text, fonts.outputSection,
                  { 11, y, width - 20, 11 }, juce::Justification::centredLeft);
}

// Draws the letter, the full-width track and then the filled part. The letter's box runs from x 10
// to 22, where the callers start the bar, and is 2 px taller at both ends so the glyph fits beside
// a 7 px bar.
void PatchCanvasComponent::drawOutputMeter (juce::Graphics& g, juce::Rectangle<int> bar, float peak, const juce::String& letter)
{
    drawCardText (g, ThudvaneTheme::textSecondary, letter, fonts.meterLetter,
                  { 10, bar.getY() - 2, 12, bar.getHeight() + 4 }, juce::Justification::centredLeft);

    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.fillRoundedRectangle (bar.toFloat(), 2.0f);

    const float level = outputMeterLevel (peak);
    // A peak of 0.5 gives level 0.87, so a bar of 100 px is filled for 87 px in orange. At width 0
    // only the track remains.
    if (const int width = outputMeterWidth (level, bar.getWidth()); width > 0)
    {
        g.setColour (outputMeterColour (level));
        g.fillRoundedRectangle (bar.withWidth (width).toFloat(), 2.0f);
    }
}

juce::String PatchCanvasComponent::getOutputWarning (bool& severe)
{
    // The leading :: is needed because this member hides the free function of the same name. The
    // cables come from the canvas's cable frame.
    return ::getOutputWarning (getCableFrame().cables, severe);
}

// The change in normalised gain that the modulation really makes after clamping: 0.9 with an
// offset of 0.3 gives 0.1, not 0.3. Without a parameter it is 0.
float PatchCanvasComponent::outputGainModulationDelta() const
{
    if (outputGainParameter == nullptr)
        return 0.0f;

    const float v = outputGainParameter->getValue();
    return masterGainModulationTarget (v, processor.display().masterGainModulationOffset()) - v;
}

juce::String PatchCanvasComponent::getOutputGainText (bool& modulated) const
{
    float gain = outputGainRaw != nullptr ? outputGainRaw->load() : 0.0f;
    const float offset = finiteOrZero (processor.display().masterGainModulationOffset());

    // The gain as the engine applies it.
    modulated = offset != 0.0f && outputGainParameter != nullptr;
    if (modulated)
        gain = outputGainParameter->convertFrom0to1 (
            masterGainModulationTarget (outputGainParameter->getValue(), offset));

    return formatOutputGain (gain);
}
