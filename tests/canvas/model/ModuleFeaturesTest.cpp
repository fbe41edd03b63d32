/*
 * Compares the module feature predicates with hand-written tables over a grid of (kind, sub)
 * pairs, so a pair wrongly added fails as surely as one left out. The pill-row predicate is
 * checked against the union of the sets that put a row on the card.
 */
#include "canvas/ModuleFeatures.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

namespace
{
using Module = std::pair<int, int>;

// The members of a set: whole kinds (every sub-kind) and single (kind, sub) pairs.
struct FeatureSet
{
    const char* name;
    std::function<bool (int, int)> predicate;
    // Holds for any sub number, even the out-of-range -1 and 34 that the loops try.
    std::set<int> wholeKinds;
    std::set<Module> modules;
    bool bottomRow; // the set puts a pill row at the card's bottom

    bool contains (int kind, int sub) const { return wholeKinds.count (kind) > 0 || modules.count ({ kind, sub }) > 0; }
};

TEST (ModuleFeatures, EachSetHoldsExactlyItsModules)
{
    const FeatureSet sets[] = {
        { "face", hasFace, { 1, 2, 3, 5 },
          { { 4, 4 }, { 4, 5 }, { 4, 6 }, { 4, 9 }, { 4, 10 }, { 4, 16 }, { 4, 17 }, { 4, 18 }, { 4, 19 }, { 4, 20 },
            { 4, 23 }, { 4, 24 }, { 4, 27 }, { 4, 30 }, { 4, 32 } }, false },
        { "full editor", hasFullEditor, { 5 },
          { { 2, 11 }, { 3, 5 }, { 4, 10 }, { 4, 16 }, { 4, 17 }, { 4, 18 }, { 4, 19 }, { 4, 20 }, { 4, 23 }, { 4, 24 },
            { 4, 27 }, { 4, 28 } }, false },
        { "stackable", isStackable, { 1, 2, 5 }, { { 4, 0 }, { 4, 17 }, { 4, 20 }, { 4, 23 }, { 4, 28 }, { 4, 32 } }, true },
        { "sync pill", hasSyncPill, {}, { { 4, 7 }, { 4, 14 }, { 4, 16 }, { 4, 22 } }, true },
        { "trigger pill", hasTriggerPill, {}, { { 3, 1 }, { 4, 4 }, { 4, 24 }, { 4, 27 } }, true },
        { "phaser", isPhaser, {}, { { 4, 7 } }, false },
    };

    // Both loops run past the table's entries at either end, so numbers that belong to no module
    // are tested too.
    for (int kind = -1; kind <= 6; ++kind)
    {
        for (int sub = -1; sub <= 34; ++sub)
        {
            // Collects the union over the marked sets. Reverb-like pair (4, 4) isn't stackable but
            // has a trigger pill, so it counts.
            bool anyRow = false;
            for (const auto& set : sets)
            {
                EXPECT_EQ (set.predicate (kind, sub), set.contains (kind, sub)) << set.name << " " << kind << "/" << sub;
                anyRow = anyRow || (set.bottomRow && set.contains (kind, sub));
            }

            EXPECT_EQ (hasBottomPillRow (kind, sub), anyRow) << kind << "/" << sub;
        }
    }
}
} // namespace
