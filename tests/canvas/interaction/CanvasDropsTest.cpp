/*
 * Drops palette rows, modulation sources and audio files on the patch canvas and checks the cards,
 * cables, modulation rows and samples that result. Item drags are described by text such as
 * "palette:1:1" and go through hover, exit and drop calls; files arrive as path lists with a
 * position. Each test arranges the patch first and then starts the undo history where it checks
 * steps, so the steps listed come from the drops. Refused drops are held against the state before
 * them.
 */
#include "canvas/CanvasEditFixture.h"
#include "canvas/CanvasGeometry.h"

namespace Thudvane::Testing
{
namespace
{
using Point = juce::Point<int>;

class CanvasDropsTest : public CanvasEditTest
{
protected:
    // index is the cable's place in the connection list. The ends come from the canvas's current
    // cable frame, so the distance is to the cable as laid out now.
    float distanceFromCable (size_t index, Point p)
    {
        const auto& frame = canvas->getCableFrame();
        return distanceToCable (frame.starts[index], frame.ends[index], p);
    }
};

//==============================================================================
TEST_F (CanvasDropsTest, APaletteRowDroppedOnACableIsSplicedIntoIt)
{
    setCables ({ { kInputNode, kOutputNode, 70.0f, 0 } });
    startHistory();

    const auto near = pointOnCable (0, 5);
    const auto away = pointOnCable (0, 40);
    // These guard the test's own premise: one point must lie within 10 px of the cable and the
    // other must not, or the drops below would show nothing about reach.
    ASSERT_LT (distanceFromCable (0, near), 10.0f);
    ASSERT_GE (distanceFromCable (0, away), 10.0f);

    // The hover highlights the cable, never for a group; leaving clears it.
    canvas->itemDragMove (dropDetails ("palette:1:1", near));
    // Holds the index of the cable to be spliced, or -1 for none. The text reads palette, kind,
    // sub-kind, so "palette:1:1" is a filter of type 1.
    EXPECT_EQ (canvas->getInteraction().insertTargetCable, 0);
    canvas->itemDragMove (dropDetails ("palette:4:25", near));
    EXPECT_EQ (canvas->getInteraction().insertTargetCable, -1);
    canvas->itemDragMove (dropDetails ("palette:1:1", near));
    canvas->itemDragExit (dropDetails ("palette:1:1", near));
    EXPECT_EQ (canvas->getInteraction().insertTargetCable, -1);

    // Hovers again because the exit cleared the highlight; the drop then has one to clear.
    canvas->itemDragMove (dropDetails ("palette:1:1", near));
    canvas->itemDropped (dropDetails ("palette:1:1", near));

    EXPECT_EQ (canvas->getInteraction().insertTargetCable, -1);
    EXPECT_EQ (kindOf (0), kFilter);
    EXPECT_EQ (slotValue (0, "filterType"), 1.0f);
    EXPECT_EQ (storedPosition (0), PatchCanvasComponent::newCardPosition (near));
    // The cable is cut in two. The half into the new card gets 0 and the half out of it keeps the
    // 70 of the old cable, so the level at the output node's end is carried over.
    EXPECT_EQ (processor.cables().getConnections(),
               (std::vector<PatchCable> { { kInputNode, 0, 0.0f, 0 }, { 0, kOutputNode, 70.0f, 0 } }));
    // The new card and both cable changes share a single undo step.
    EXPECT_EQ (steps(), juce::StringArray ("Insert module"));
    EXPECT_EQ (canvas->getRecentModules().front(), std::pair (1, 1));
}

TEST_F (CanvasDropsTest, APaletteRowAwayFromCablesOrAGroupAddsAnUnconnectedCard)
{
    setCables ({ { kInputNode, kOutputNode, 70.0f, 0 } });
    startHistory();
    // A copy, so it keeps the connections as they were before the drops.
    const auto cables = processor.cables().getConnections();

    canvas->itemDropped (dropDetails ("palette:2:0", pointOnCable (0, 40)));
    EXPECT_EQ (kindOf (0), kDistortion);
    EXPECT_EQ (processor.cables().getConnections(), cables);
    EXPECT_EQ (steps(), juce::StringArray ("Add module"));

    // This point is close enough to splice a module, yet a group leaves the cable whole. It fills
    // the next two free slots, 1 for its entry and 2 for its exit.
    canvas->itemDropped (dropDetails ("palette:4:25", pointOnCable (0, 5)));
    EXPECT_TRUE (canvas->isGroupIn (1));
    EXPECT_TRUE (canvas->isGroupOut (2));
    EXPECT_EQ (processor.cables().getConnections(), cables);
    EXPECT_EQ (steps(), juce::StringArray ({ "Add module", "Add group" }));

    // A description missing its sub-kind reads sub-kind 0; one with no kind adds nothing.
    canvas->itemDropped (dropDetails ("palette:5", { 1500, 1500 }));
    EXPECT_EQ (kindOf (3), kEq);
    EXPECT_EQ (slotValue (3, "eqMode"), 0.0f);
    canvas->itemDropped (dropDetails ("palette:", { 1500, 1500 }));
    canvas->itemDropped (dropDetails ("palette:x:1", { 1500, 1500 }));
    // Slot 4 is the next free one, so a card made by either text would have appeared here.
    EXPECT_EQ (kindOf (4), 0);
}

TEST_F (CanvasDropsTest, OnlyPaletteRowsAndModulationSourcesAreTaken)
{
    // The prefix decides, letter case included: "Palette:1:0" is turned down although it differs
    // by one capital.
    const std::pair<const char*, bool> cases[] = {
        { "palette:1:0", true }, { "modsrc:3", true }, { "module:3", false }, { "", false }, { "Palette:1:0", false },
    };

    for (const auto& [description, interested] : cases)
        EXPECT_EQ (canvas->isInterestedInDragSource (dropDetails (description, {})), interested) << description;
}

//==============================================================================
TEST_F (CanvasDropsTest, AModulationSourceOnAKnobFillsTheFirstFreeRow)
{
    setModule (2, kFilter, 0);
    setCardPosition (2, 300, 300);
    setModule (5, kFilter, 0);
    setCardPosition (5, 800, 300);
    setLayout ("locked5", true);
    // With a source set, row 0 counts as in use, so the drop has to skip it and fill row 1.
    setParam ("mod0Src", 7.0f); // row 0 is taken
    setParam ("mod0DestModule", 9.0f);
    startHistory();

    const int index = knobWithRow (2);
    // The index is used to subscript the bindings next, so a missing knob must end the test here.
    ASSERT_GE (index, 0);
    const int row = canvas->getKnobBindings (2).modRows[(size_t) index];
    const auto knob = knobCentre (2, index);
    // The same index serves both cards because they hold the same kind and sub-kind of module.
    const auto lockedKnob = knobCentre (5, index);

    // Hover feedback only for a real source over a knob of an unlocked card.
    struct Hover
    {
        const char* description;
        Point at;
        int slot;
    };

    // The last two hover over a valid knob, so their source numbers alone, 13 and 0, rule them
    // out.
    const Hover hovers[] = {
        { "modsrc:3", knob, 2 },
        { "modsrc:3", lockedKnob, -1 },
        { "modsrc:3", { 1500, 1500 }, -1 },
        { "modsrc:13", knob, -1 },
        { "modsrc:0", knob, -1 },
    };

    for (const auto& h : hovers)
    {
        canvas->itemDragMove (dropDetails (h.description, h.at));
        EXPECT_EQ (canvas->getInteraction().modDropSlot, h.slot) << h.description;
        // Slot and knob are set and cleared together: whenever the slot is -1 the knob must be
        // too.
        EXPECT_EQ (canvas->getInteraction().modDropKnob, h.slot < 0 ? -1 : index) << h.description;
    }

    canvas->itemDragMove (dropDetails ("modsrc:3", knob));
    canvas->itemDragExit (dropDetails ("modsrc:3", knob));
    EXPECT_EQ (canvas->getInteraction().modDropSlot, -1);

    // Refused drops change nothing.
    const auto before = patchPicture();
    for (const auto& [description, at] : { std::pair ("modsrc:3", lockedKnob), std::pair ("modsrc:13", knob),
                                           std::pair ("modsrc:-1", knob), std::pair ("modsrc:3", Point (1500, 1500)) })
    {
        // No hover comes before these drops, so the drop must judge the source and the point by
        // itself and not lean on an earlier highlight.
        canvas->itemDropped (dropDetails (description, at));
        EXPECT_EQ (pictureDifference (before, patchPicture()), "") << description;
    }

    canvas->itemDragMove (dropDetails ("modsrc:3", knob));
    canvas->itemDropped (dropDetails ("modsrc:3", knob));

    EXPECT_EQ (canvas->getInteraction().modDropSlot, -1);
    EXPECT_EQ (canvas->getInteraction().modDropKnob, -1);
    EXPECT_EQ (rawValue ("mod1Src"), 3.0f);
    // The destination counts slots from 1, so the card in slot 2 is stored as 3.
    EXPECT_EQ (rawValue ("mod1DestModule"), 3.0f);
    EXPECT_EQ (rawValue ("mod1DestParam"), (float) row);
    // A row filled by a drop starts at an amount of 50.
    EXPECT_EQ (rawValue ("mod1Amount"), 50.0f);
    EXPECT_EQ (steps(), juce::StringArray ("Add modulation"));
}

//==============================================================================
TEST_F (CanvasDropsTest, AudioFilesAreRecognisedByExtensionInAnyCase)
{
    // Builds path strings without creating files, so the answers rest on the names alone.
    const auto path = [this] (const char* name) { return folder.getChildFile (name).getFullPathName(); };

    // One audio file in the list is enough, as with notes.txt beside beat.wav. The whole extension
    // has to match: "f.wave" fails, and so does "wav", which has no dot.
    const std::pair<juce::StringArray, bool> cases[] = {
        { { path ("song.WAV") }, true },
        { { path ("notes.txt") }, false },
        { { path ("notes.txt"), path ("beat.wav") }, true },
        { { path ("a.aif"), path ("b.AIFF"), path ("c.Mp3") }, true },
        { { path ("d.flac") }, true },
        { { path ("e.ogg") }, true },
        { { path ("f.wave") }, false },
        { { path ("wav") }, false },
        { {}, false },
    };

    for (const auto& [files, interested] : cases)
        EXPECT_EQ (canvas->isInterestedInFileDrag (files), interested) << files.joinIntoString (", ");
}

TEST_F (CanvasDropsTest, AnAudioFileOnAnEmptySpotMakesASampleCardInOneStep)
{
    const auto notes = folder.getChildFile ("notes.txt");
    notes.replaceWithText ("not audio");
    const auto beat = writeWav ("beat.wav", 900);
    startHistory();

    // The first audio file of the drop is the one loaded.
    canvas->filesDropped ({ notes.getFullPathName(), beat.getFullPathName() }, 700, 500);

    EXPECT_EQ (kindOf (0), kUtility);
    EXPECT_EQ (canvas->getSlotSub (0), 10);
    // The card's corner goes 120 px left of and 28 px above the drop point: 700 - 120 = 580 and
    // 500 - 28 = 472.
    EXPECT_EQ (storedPosition (0), Point (580, 472));
    EXPECT_EQ (sampleLength (0), 900);
    EXPECT_TRUE (processor.samples().name (0).startsWith ("beat"));
    // Adding the card and loading its sample make one step, so a single undo takes back both.
    EXPECT_EQ (steps(), juce::StringArray ("Add module"));

    // A file that does not decode still leaves the card, empty.
    const auto broken = folder.getChildFile ("broken.wav");
    broken.replaceWithText ("RIFF but not really");
    canvas->filesDropped ({ broken.getFullPathName() }, 1500, 1500);
    EXPECT_EQ (canvas->getSlotSub (1), 10);
    EXPECT_EQ (sampleLength (1), 0);

    // Nothing for a drop without audio files.
    canvas->filesDropped ({ notes.getFullPathName() }, 1800, 1800);
    canvas->filesDropped ({}, 1800, 1800);
    EXPECT_EQ (kindOf (2), 0);

    // Two undos are needed, since the card left by the undecodable file was a step as well. The
    // second removes the first card along with its sample.
    ASSERT_TRUE (processor.undo());
    ASSERT_TRUE (processor.undo());
    EXPECT_EQ (kindOf (0), 0);
    EXPECT_EQ (sampleLength (0), 0);
}

TEST_F (CanvasDropsTest, AnAudioFileOnASampleCardLoadsIntoItUnlessItIsLocked)
{
    setModule (3, kUtility, 10);
    setCardPosition (3, 400, 400);
    setModule (4, kUtility, 10);
    setCardPosition (4, 900, 400);
    setLayout ("locked4", true);
    ASSERT_TRUE (processor.samples().load (3, writeWav ("old.wav", 300)));
    ASSERT_TRUE (processor.samples().load (4, writeWav ("kept.wav", 300)));
    startHistory();

    const auto fresh = writeWav ("fresh.wav", 1200);

    // 50 px right of and 30 px below the corner of the locked card, so the drop falls on that card
    // and not on empty canvas.
    canvas->filesDropped ({ fresh.getFullPathName() }, 950, 430);
    EXPECT_EQ (sampleLength (4), 300);
    EXPECT_FALSE (processor.undoManager.canUndo());

    const auto broken = folder.getChildFile ("broken.wav");
    broken.replaceWithText ("nothing");
    // A file that fails to decode must leave the old sample and its name in place, not an emptied
    // card.
    canvas->filesDropped ({ broken.getFullPathName() }, 450, 430);
    EXPECT_EQ (sampleLength (3), 300);
    EXPECT_TRUE (processor.samples().name (3).startsWith ("old"));

    canvas->filesDropped ({ fresh.getFullPathName() }, 450, 430);
    EXPECT_EQ (sampleLength (3), 1200);
    EXPECT_TRUE (processor.samples().name (3).startsWith ("fresh"));
    // A single step in the list also shows that neither the locked card nor the failed load
    // recorded one.
    EXPECT_EQ (steps(), juce::StringArray ("Load sample"));
    EXPECT_EQ (kindOf (0), 0); // no new card
}

TEST_F (CanvasDropsTest, AnAudioFileDroppedInsideAGroupJoinsItsRightEnd)
{
    makeGroup (10, 11, {});
    setCardPosition (10, 480, 372);
    setCardPosition (11, 736, 372);
    startHistory();
    canvas->openGroup (10);

    canvas->filesDropped ({ writeWav ("tom.wav").getFullPathName() }, 1500, 1500);

    EXPECT_EQ (canvas->getGroupId (0), 10);
    // The drop point at (1500, 1500) plays no part. The new card takes the place of the group's
    // exit, which moves 256 px right from 736 to 992, the same spacing as between 480 and 736.
    EXPECT_EQ (storedPosition (0), Point (736, 372));
    EXPECT_EQ (storedPosition (11), Point (992, 372));
    EXPECT_TRUE (canvas->isVisibleInView (0));
}
} // namespace
} // namespace Thudvane::Testing
