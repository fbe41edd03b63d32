/*
 * Checks the edits that change the patch from the canvas: adding, removing and duplicating
 * modules, groups, dropped files, and the lists of recent and favourite modules. Each test builds
 * a patch directly, usually restarts the history, runs an edit through the canvas, and reads the
 * result back from parameters, layout keys, cables, curves and samples. Whole patches are compared
 * through patchPicture(), where an empty difference means nothing changed. Several tests rely on a
 * new module taking the lowest free slot, which tells them where to look.
 */
#include "canvas/CanvasEditFixture.h"
#include "canvas/CanvasGeometry.h"
#include "canvas/ModuleCatalogue.h"

namespace Thudvane::Testing
{
namespace
{
using Point = juce::Point<int>;

class CanvasEditsTest : public CanvasEditTest
{
};

//==============================================================================
// A patch with something of everything an edit touches: a Filter (0) fed by the input, a Sample
// card (1) with audio, a Distortion (2) with a drawn curve feeding the output, a modulation row
// on the Filter, and a group (10 in, 11 out) with a member (12) wired through it.
class CanvasEditUndoTest : public CanvasEditTest
{
protected:
    void SetUp() override
    {
        CanvasEditTest::SetUp();

        setModule (0, kFilter, 2);
        setCardPosition (0, 300, 300);
        setModule (1, kUtility, 10);
        setCardPosition (1, 600, 300);
        // A fatal failure in SetUp makes the test framework skip the test body, so no case runs
        // without the audio.
        ASSERT_TRUE (processor.samples().load (1, writeWav ("start.wav", 300)));
        setModule (2, kDistortion, 1);
        setCardPosition (2, 300, 700);
        processor.curves().setCurve (CurveFamily::distortion, 2, Thudvane::CurveValues {});

        makeGroup (10, 11, { 12 });
        setModule (12, kFilter, 0);
        setCardPosition (10, 1200, 300);
        setCardPosition (11, 1700, 300);
        setCardPosition (12, 1450, 300);
        setLayout ("groupName10", "Drums");

        // The destination is stored as slot plus one, with 0 for none, so 1 here means the Filter
        // in slot 0.
        setParam ("mod0Src", 3.0f);
        setParam ("mod0DestModule", 1.0f);
        setParam ("mod0Amount", 40.0f);

        setCables ({ { kInputNode, 0, 100.0f, 0 }, { 0, 2, 60.0f, 0 }, { 2, kOutputNode, 80.0f, 0 },
                     { 10, 12, 100.0f, 0 }, { 12, 11, 100.0f, 0 }, { 11, kOutputNode, 50.0f, 0 } });
        startHistory();
    }
};

// Runs each edit, then undo, redo and undo again, on one patch. The last undo hands the next case
// the patch it started from.
TEST_F (CanvasEditUndoTest, EachEditIsOneNamedStepThatOneUndoRevertsAndRedoRepeats)
{
    struct Case
    {
        const char* step;
        std::function<void()> edit;
    };

    // Written once here, since two loads and one add below use the same file.
    const auto newWav = writeWav ("other.wav", 700);

    // The same drop of a file has two outcomes: at (700, 330) it falls on the Sample card placed
    // at (600, 300) and loads into it, while at (1500, 1500) it adds a module. Steps that share a
    // name differ in what they must bring back, such as audio for slot 1 and a drawn curve for
    // slot 2.
    const Case cases[] = {
        { "Add module", [&] { EXPECT_GE (canvas->addModule (kFilter, 3, { 700, 900 }), 0); } },
        { "Add group", [&] { EXPECT_GE (canvas->addModule (kUtility, 25, { 900, 1200 }), 0); } },
        { "Remove module", [&] { canvas->removeModule (0); } },
        { "Remove module", [&] { canvas->removeModule (1); } },
        { "Duplicate module", [&] { canvas->duplicateModule (2); } },
        { "Duplicate module", [&] { canvas->duplicateModule (1); } },
        { "Delete group", [&] { canvas->deleteGroup (10); } },
        { "Move to new group", [&] { canvas->moveMainToNewGroup ("Moved"); } },
        { "Insert module", [&] { canvas->itemDropped (dropDetails ("palette:2:4", pointOnCable (0))); } },
        { "Rename module", [&] {
              canvas->showRenameModuleDialog (0);
              uiHost.answerDialog (1, { { "name", "Bass" } });
          } },
        { "Rename group", [&] {
              canvas->showRenameGroupDialog (10);
              uiHost.answerDialog (1, { { "name", "Loops" } });
          } },
        { "Rename sample", [&] {
              canvas->showRenameSampleDialog (1);
              uiHost.answerDialog (1, { { "name", "Kick" } });
          } },
        { "Load sample", [&] { canvas->filesDropped ({ newWav.getFullPathName() }, 700, 330); } },
        { "Load sample", [&] {
              canvas->loadSampleForModule (1);
              uiHost.answerChooser (newWav);
          } },
        { "Add module", [&] { canvas->filesDropped ({ newWav.getFullPathName() }, 1500, 1500); } },
        { "Add modulation", [&] {
              // Without a knob for row 0 there is nothing to drop on. The lambda then ends here,
              // and the missing step is reported in the loop below.
              ASSERT_GE (knobWithRow (0), 0);
              canvas->itemDropped (dropDetails ("modsrc:5", knobCentre (0, knobWithRow (0))));
          } },
    };

    const auto before = patchPicture();
    // The length of the audio is checked apart from the picture, so an undo must also bring back
    // the 300 samples that a load or a removal replaced.
    const int sampleBefore = sampleLength (1);

    for (const auto& c : cases)
    {
        c.edit();
        const auto after = patchPicture();

        // Compares the whole list with a single name, so an edit that split into two steps fails
        // as well.
        EXPECT_EQ (steps(), juce::StringArray (c.step)) << c.step;
        // An edit that did nothing would pass the undo check below, so a visible change is
        // required first.
        EXPECT_NE (pictureDifference (before, after), "") << c.step;

        // Stops the test on failure, since the following cases would otherwise start from a
        // changed patch.
        ASSERT_TRUE (processor.undo()) << c.step;
        EXPECT_EQ (pictureDifference (before, patchPicture()), "") << c.step;
        EXPECT_EQ (sampleLength (1), sampleBefore) << c.step;

        ASSERT_TRUE (processor.redo()) << c.step;
        EXPECT_EQ (pictureDifference (after, patchPicture()), "") << c.step;

        ASSERT_TRUE (processor.undo()) << c.step;
        // Drops the step that could still be redone, so that steps() in the next case holds only
        // its own.
        processor.undoManager.clearUndoHistory();
        // Returns to the view outside any group, because the positions in the cases are meant for
        // it. The paint that follows builds the cards' controls, which the modulation case needs
        // to find a knob.
        canvas->openGroup (-1);
        paintOnce();
    }
}

//==============================================================================
TEST_F (CanvasEditsTest, ANewCardIsPlacedUnderThePointOrNearTheVisibleTopLeft)
{
    struct Case
    {
        Point at;
        Point card;
    };

    // The card's corner is the point minus (120, 28), held within (24, 4) and (2156, 2382). So
    // (700, 500) gives (580, 472), and (143, 31) would give (23, 3) and is moved to (24, 4), while
    // (144, 32) meets that limit exactly. A -1 in either coordinate counts as no point.
    const Case cases[] = {
        { { 100, 20 }, { 24, 4 } },
        { { 143, 31 }, { 24, 4 } },
        { { 144, 32 }, { 24, 4 } },
        { { 700, 500 }, { 580, 472 } },
        { { 5000, 5000 }, { 2156, 2382 } },
        { { -1, 500 }, { 540, 320 } }, // no point: the view's top-left (500, 300) + (40, 20)
        { { 500, -1 }, { 540, 320 } },
    };

    // Matters only for the cases without a point; the others give positions on the canvas, which
    // scrolling does not shift.
    viewport.setViewPosition (500, 300);

    for (const auto& c : cases)
    {
        const int slot = canvas->addModule (kDistortion, 0, c.at);
        ASSERT_GE (slot, 0);
        EXPECT_EQ (storedPosition (slot), c.card) << c.at.toString();
        EXPECT_EQ (kindOf (slot), kDistortion);
    }
}

TEST_F (CanvasEditsTest, EqualisersStartWithTheirOwnBands)
{
    const int easy = canvas->addModule (kEq, 1, { 400, 400 });
    EXPECT_EQ (slotValue (easy, "eqMode"), 1.0f);

    // The easy mode starts with three flat bands at these frequencies, while the advanced one
    // below starts with none.
    const float frequencies[] = { 120.0f, 900.0f, 8000.0f };
    for (int band = 1; band <= 3; ++band)
    {
        // The text behind toRawUTF8() belongs to a temporary string that lives until the end of
        // the statement, so the pointer must not be kept in a variable.
        EXPECT_NEAR (slotValue (easy, ("eqFreq" + juce::String (band)).toRawUTF8()), frequencies[band - 1], 0.5f);
        EXPECT_EQ (slotValue (easy, ("eqGain" + juce::String (band)).toRawUTF8()), 0.0f);
    }

    const int advanced = canvas->addModule (kEq, 0, { 400, 800 });
    EXPECT_EQ (slotValue (advanced, "eqMode"), 0.0f);
    EXPECT_EQ (slotValue (advanced, "eqBandCount"), 0.0f);

    // Other sub-kinds land in their kind's selector.
    const int dynamics = canvas->addModule (kDynamics, 2, { 800, 400 });
    EXPECT_EQ (slotValue (dynamics, "dynKind"), 2.0f);
    EXPECT_EQ (canvas->getSlotSub (dynamics), 2);
}

TEST_F (CanvasEditsTest, WithEverySlotInUseAddsAndDuplicatesChangeNothing)
{
    fillSlots (0);
    startHistory();
    const auto before = patchPicture();

    // Both calls report the lack of room with -1, and the patch and history must stay as they
    // were.
    EXPECT_EQ (canvas->addModule (kFilter, 0, { 400, 400 }), -1);
    EXPECT_EQ (canvas->addModule (kUtility, 25, { 400, 400 }), -1);
    canvas->duplicateModule (5);
    canvas->filesDropped ({ writeWav ("full.wav").getFullPathName() }, 2000, 2000);

    EXPECT_EQ (pictureDifference (before, patchPicture()), "");
    EXPECT_TRUE (steps().isEmpty());
    EXPECT_FALSE (processor.undoManager.canUndo());

    // One free slot takes a module but not a group.
    clearSlot (40);
    startHistory();
    // A group needs two slots, one for its in card and one for its out card. It is tried first, so
    // if it had taken slot 40 before giving up, the add on the next line would fail.
    EXPECT_EQ (canvas->addModule (kUtility, 25, { 400, 400 }), -1);
    EXPECT_EQ (canvas->addModule (kFilter, 0, { 400, 400 }), 40);
}

TEST_F (CanvasEditsTest, ANewModuleLeavesAnOldModulesCardKeysBehind)
{
    // A slot freed outside the canvas (a preset, the host) still tied to a group and locked.
    makeGroup (20, 21);
    // A leftover tie to group 20 would keep the new card out of the Main view, which the last
    // check looks at.
    setLayout ("groupId0", 20);
    setLayout ("locked0", true);
    startHistory();

    const int slot = canvas->addModule (kFilter, 0, { 400, 400 });
    // The keys above are written for slot 0, so the checks mean something only if the module lands
    // there.
    ASSERT_EQ (slot, 0);
    EXPECT_FALSE (hasLayout ("groupId0"));
    EXPECT_FALSE (hasLayout ("locked0"));
    EXPECT_TRUE (canvas->isVisibleInView (slot));
}

//==============================================================================
TEST_F (CanvasEditsTest, RemovingAModuleEmptiesItsSlotButKeepsItsPlace)
{
    const int slot = 3;
    setModule (slot, kDistortion, 2);
    setCardPosition (slot, 640, 480);
    setParam (slotParamId (slot, "bypass"), 1.0f);
    setParam (slotParamId (slot, "distDrive"), 17.0f);
    setModule (7, kFilter, 0);

    // Mixes keys that must go with one that stays, groupOutSlot3, and one of another slot. Band
    // numbers 0 and 15 show that the clearing goes beyond the first band.
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, juce::var>> {
             { "locked3", true }, { "collapsed3", true }, { "moduleName3", "Grit" }, { "groupId3", 7 },
             { "groupOutSlot3", 9 }, { "distCurveNodes3", "0,0,1,1" }, { "pitchEnvModuleCurveNodes3", "0,0" },
             { "eqBandCollapsed3_0", true }, { "eqBandCollapsed3_15", true }, { "eqBandCollapsed7_0", true } })
        setLayout (key, value);

    processor.curves().setCurve (CurveFamily::distortion, slot, Thudvane::CurveValues {});
    ASSERT_TRUE (processor.samples().load (slot, writeWav ("loop.wav")));

    // Rows 0 and 2 modulate the slot, row 1 another one.
    for (const auto& [row, destination] : { std::pair (0, slot + 1), std::pair (1, 8), std::pair (2, slot + 1) })
    {
        setParam ("mod" + juce::String (row) + "Src", 4.0f);
        setParam ("mod" + juce::String (row) + "DestModule", (float) destination);
        setParam ("mod" + juce::String (row) + "Amount", 30.0f);
    }

    // The last cable does not touch the slot and must survive with its amount.
    setCables ({ { kInputNode, slot, 100.0f, 0 }, { slot, kOutputNode, 70.0f, 0 }, { kInputNode, 7, 20.0f, 0 } });
    startHistory();

    canvas->removeModule (slot);

    EXPECT_EQ (kindOf (slot), 0);
    EXPECT_EQ (slotValue (slot, "bypass"), 0.0f);
    // getDefaultValue() is in the range 0 to 1, so it is converted to the parameter's own units
    // before it is compared.
    EXPECT_NEAR (slotValue (slot, "distDrive"), param (slotParamId (slot, "distDrive"))->convertFrom0to1 (param (slotParamId (slot, "distDrive"))->getDefaultValue()), 1.0e-4f);
    EXPECT_EQ (storedPosition (slot), Point (640, 480));

    for (const auto* gone : { "locked3", "collapsed3", "moduleName3", "groupId3", "distCurveNodes3",
                              "pitchEnvModuleCurveNodes3", "eqBandCollapsed3_0", "eqBandCollapsed3_15", "distCurve3",
                              "samplePath3", "sampleName3" })
        EXPECT_FALSE (hasLayout (gone)) << gone;

    // The band key of slot 7 shows that the clearing goes by slot number and leaves the same key
    // of a neighbour alone.
    for (const auto* kept : { "groupOutSlot3", "eqBandCollapsed7_0" })
        EXPECT_TRUE (hasLayout (kept)) << kept;

    EXPECT_EQ (processor.curves().getCurve (CurveFamily::distortion, slot), nullptr);
    EXPECT_EQ (processor.samples().buffer (slot), nullptr);
    EXPECT_EQ (processor.cables().getConnections(), (std::vector<PatchCable> { { kInputNode, 7, 20.0f, 0 } }));

    // Only the destination of rows 0 and 2 is reset. Their source and amount stay, and row 1 still
    // points at slot 7, stored as 8.
    EXPECT_EQ (rawValue ("mod0DestModule"), 0.0f);
    EXPECT_EQ (rawValue ("mod2DestModule"), 0.0f);
    EXPECT_EQ (rawValue ("mod1DestModule"), 8.0f);
    EXPECT_EQ (rawValue ("mod0Src"), 4.0f);
    EXPECT_EQ (rawValue ("mod0Amount"), 30.0f);
    EXPECT_EQ (steps(), juce::StringArray ("Remove module"));
}

TEST_F (CanvasEditsTest, GroupCardsAndFreeSlotsAreNotRemovedOrDuplicated)
{
    makeGroup (4, 5, {});
    startHistory();
    const auto before = patchPicture();

    // In order: the group's in card, its out card, a free slot, and two numbers outside the range
    // of slots.
    for (const int slot : { 4, 5, 6, -1, 64 })
    {
        canvas->removeModule (slot);
        canvas->duplicateModule (slot);
    }

    EXPECT_EQ (pictureDifference (before, patchPicture()), "");
    EXPECT_FALSE (processor.undoManager.canUndo());
}

//==============================================================================
TEST_F (CanvasEditsTest, ADuplicateCopiesTheModuleButNotItsWiringOrCardFlags)
{
    const int source = 6;
    setModule (source, kDistortion, 3);
    setCardPosition (source, 300, 200);
    setParam (slotParamId (source, "distDrive"), 13.0f);
    setLayout ("moduleName6", "Grit");
    setLayout ("locked6", true);
    setLayout ("collapsed6", true);
    setLayout ("distCurveNodes6", "0,0,1,1");
    Thudvane::CurveValues curve {};
    // One value is changed so that the copied curve can be told from a freshly made one.
    curve[5] = 0.5f;
    processor.curves().setCurve (CurveFamily::distortion, source, curve);
    setParam ("mod0Src", 2.0f);
    setParam ("mod0DestModule", (float) (source + 1));
    setCables ({ { kInputNode, source, 100.0f, 0 }, { source, kOutputNode, 100.0f, 0 } });
    startHistory();

    canvas->duplicateModule (source);
    const int copy = 0; // the first free slot

    EXPECT_EQ (kindOf (copy), kDistortion);
    EXPECT_EQ (slotValue (copy, "distCurve"), 3.0f);
    EXPECT_NEAR (slotValue (copy, "distDrive"), 13.0f, 0.01f);
    // The copy sits 24 right of and 24 below its source at (300, 200).
    EXPECT_EQ (storedPosition (copy), Point (324, 224));
    EXPECT_EQ (processor.getModuleName (copy), "Grit");
    ASSERT_NE (processor.curves().getCurve (CurveFamily::distortion, copy), nullptr);
    EXPECT_EQ (processor.curves().getCurve (CurveFamily::distortion, copy)->values, curve);
    EXPECT_EQ (layout ("distCurveNodes0").toString(), "0,0,1,1");

    EXPECT_FALSE (hasLayout ("locked0"));
    EXPECT_FALSE (hasLayout ("collapsed0"));
    // Still the two cables of the source, so none was made for the copy.
    EXPECT_EQ (processor.cables().getConnections().size(), 2u);
    // Row 1 is the next row after the one in use. It stays without a destination, so the copy did
    // not get a modulation row of its own there.
    EXPECT_EQ (rawValue ("mod1DestModule"), 0.0f);
    EXPECT_EQ (steps(), juce::StringArray ("Duplicate module"));
}

TEST_F (CanvasEditsTest, ADuplicateSitsDownRightOfItsSourceWithinTheCanvas)
{
    struct Case
    {
        std::optional<Point> source;
        Point copy;
    };

    // The second source has no stored position, so the copy is placed from the default grid
    // position of slot 9. The third would land on (2174, 2404) and is held at the same lower right
    // limit as a new card.
    const Case cases[] = {
        { Point (300, 200), { 324, 224 } },
        { std::nullopt, defaultGridPosition (9) + Point (24, 24) },
        { Point (2150, 2380), { 2156, 2382 } },
    };

    for (const auto& c : cases)
    {
        emptyPatch();
        // Clears the positions left by the case before, since the second case needs slot 9 to have
        // none. The null argument means that no undo manager records this.
        processor.layout().tree().removeAllProperties (nullptr);
        setModule (9, kFilter, 0);
        if (c.source)
            setCardPosition (9, c.source->x, c.source->y);

        canvas->duplicateModule (9);
        EXPECT_EQ (storedPosition (0), c.copy);
    }
}

TEST_F (CanvasEditsTest, ADuplicatedSampleCardSharesTheSample)
{
    setModule (2, kUtility, 10);
    ASSERT_TRUE (processor.samples().load (2, writeWav ("snare.wav", 800)));
    startHistory();

    canvas->duplicateModule (2);

    EXPECT_EQ (canvas->getSlotSub (0), 10);
    EXPECT_EQ (sampleLength (0), 800);
    // The name is compared with that of the source, so the copy carries the sample's name as well
    // as its audio.
    EXPECT_EQ (processor.samples().name (0), processor.samples().name (2));
}

TEST_F (CanvasEditsTest, InsideAGroupAnAddOrDuplicateJoinsItAtItsRightEnd)
{
    makeGroup (10, 11, { 12 });
    setModule (12, kFilter, 0);
    setCardPosition (10, 200, 300);
    setCardPosition (12, 500, 340);
    setCardPosition (11, 800, 300);
    startHistory();
    canvas->openGroup (10);

    // The point is ignored inside a group: the card goes to the right end of the members, wherever
    // the drop was.
    const int added = canvas->addModule (kFilter, 1, { 1500, 1500 });
    EXPECT_EQ (canvas->getGroupId (added), 10);
    EXPECT_EQ (storedPosition (added), Point (756, 340)); // right of the member at 500..740, at its height
    EXPECT_EQ (storedPosition (11), Point (1012, 300));   // the out card keeps 256 clear

    // The copy goes to the right of the last card, not next to its source: the added card at 756
    // plus 256 gives 1012, and the out card moves from 1012 to 1268.
    canvas->duplicateModule (12);
    // Slot 0 went to the module added above, so 1 is now the lowest free slot.
    const int copy = 1;
    EXPECT_EQ (canvas->getGroupId (copy), 10);
    EXPECT_EQ (storedPosition (copy), Point (1012, 340));
    EXPECT_EQ (storedPosition (11), Point (1268, 300));
    EXPECT_TRUE (canvas->isVisibleInView (copy));
}

//==============================================================================
TEST_F (CanvasEditsTest, RecentModulesAreUniqueNewestFirstAndAtMostTen)
{
    canvas->addModule (kFilter, 0, { 400, 400 });
    canvas->addModule (kEq, 1, { 400, 400 });
    // Adding the Filter a second time moves its entry to the front instead of listing it twice.
    canvas->addModule (kFilter, 0, { 400, 400 });
    EXPECT_EQ (layout ("recentModules").toString(), "1:0,5:1");

    // Ten new entries on top of the two already there would make twelve, so the two oldest fall
    // off the end.
    for (int sub = 1; sub <= 10; ++sub)
        canvas->addRecentModule (kDistortion, sub);

    const auto recent = canvas->getRecentModules();
    ASSERT_EQ (recent.size(), 10u);
    EXPECT_EQ (recent.front(), std::pair (kDistortion, 10));
    EXPECT_EQ (recent.back(), std::pair (kDistortion, 1));

    // The stored list is read at each use: a list restored meanwhile is not overwritten.
    setLayout ("recentModules", "5:1,3:2");
    canvas->addRecentModule (kFilter, 4);
    EXPECT_EQ (layout ("recentModules").toString(), "1:4,5:1,3:2");

    // The list stays out of the history.
    EXPECT_EQ (steps(), juce::StringArray ({ "Add module", "Add module", "Add module" }));
}

TEST_F (CanvasEditsTest, QuickAddEntriesComeFromTheCatalogueAndFavouritesSkipRecentOnes)
{
    setLayout ("recentModules", "4:10,99:1,5:1,1:0");
    // The limit of 2 counts the entries found, not those read: 99:1 is passed over and 5:1 takes
    // its place, while 1:0 is no longer reached.
    const auto recent = canvas->getRecentModuleEntries (2);
    ASSERT_EQ (recent.size(), 2u);
    EXPECT_EQ (recent[0].label, moduleCatalogueLabel (4, 10));
    EXPECT_EQ (std::pair (recent[1].kind, recent[1].sub), std::pair (5, 1)); // 99:1 has no row

    setLayout ("recentModules", "4:10");
    // Of the three favourites, 4:10 is left out as a recent one and "bad" is not a pair of
    // numbers, so only 5:1 remains.
    setLayout ("favoriteModules", "4:10,bad,5:1");
    const auto favourites = canvas->getFavouriteModuleEntries (canvas->getRecentModuleEntries (10));
    ASSERT_EQ (favourites.size(), 1u);
    EXPECT_EQ (std::pair (favourites[0].kind, favourites[0].sub), std::pair (5, 1));
    EXPECT_EQ (favourites[0].label, moduleCatalogueLabel (5, 1));

    // With no recent entries given, only the form of the text decides: three numbers, letters and
    // an empty item are dropped, and 3:1 is kept.
    setLayout ("favoriteModules", "1:2:3,x:y,,3:1");
    const auto parsed = canvas->getFavouriteModuleEntries ({});
    ASSERT_EQ (parsed.size(), 1u);
    EXPECT_EQ (std::pair (parsed[0].kind, parsed[0].sub), std::pair (3, 1));
}
} // namespace
} // namespace Thudvane::Testing
