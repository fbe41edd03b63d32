/*
 * Keeps each curve in two forms: a shared table for the engine and a text property in the layout.
 * The setters install a new table and then write its text, while followLayoutKey goes the other
 * way and rebuilds a table from changed text. Tables are replaced, not altered, once installed, so
 * a holder of an older one can go on reading it. The setters take patchLock before curvesLock; the
 * engine's copy takes curvesLock alone.
 */
#include "CurveStore.h"

namespace Thudvane
{
CurveStore::CurveStore (juce::CriticalSection& patchLockToUse, LayoutStore& layoutToUse, ReleasePool& retired,
                        std::atomic<uint32_t>& revision)
    : patchLock (patchLockToUse), layout (layoutToUse), retiredObjects (retired), patchRevision (revision)
{
}

// Returns a reference into the arrays, so callers hold curvesLock for as long as they use it. The
// index is checked only by the assertion, in debug builds.
std::shared_ptr<const CurveTable>& CurveStore::entry (CurveFamily family, int index)
{
    jassert (index >= 0 && index < curveFamilySize (family));

    switch (family)
    {
        case CurveFamily::distortion:          return distCurves[(size_t) index];
        case CurveFamily::lfo:                 return lfoCurves[(size_t) index];
        case CurveFamily::volumeShaper:        return volShaperCurves[(size_t) index];
        case CurveFamily::waveshaper:          return waveshaperCurves[(size_t) index];
        case CurveFamily::sampleAmpEnvelope:   return sampleAmpEnvCurves[(size_t) index];
        case CurveFamily::samplePitchEnvelope: return samplePitchEnvCurves[(size_t) index];
        case CurveFamily::pitchEnvelope:       break;
    }

    return pitchEnvCurves[(size_t) index];
}

juce::Identifier CurveStore::curveKey (CurveFamily family, int index)
{
    return LayoutKeys::indexedKey (curveFamilyKeys (family).tableStem, index);
}

// After the exchange the parameter holds the previous table, which goes back to the caller so that
// it is not released under the lock. It is null if the entry had no curve.
std::shared_ptr<const CurveTable> CurveStore::swap (CurveFamily family, int index, std::shared_ptr<const CurveTable> table)
{
    {
        const juce::ScopedLock sl (curvesLock);
        std::swap (entry (family, index), table);
    }
    patchRevision.fetch_add (1, std::memory_order_relaxed);
    return table;
}

void CurveStore::install (CurveFamily family, int index, std::shared_ptr<const CurveTable> table)
{
    // The audio thread may hold the last copy of the old table; it must not be the one to free it.
    retiredObjects.retire (swap (family, index, std::move (table)));
}

// The table is filled before install because it is shared as const from then on. Only the text
// goes through the layout's undo manager; the table has no undo action of its own here.
void CurveStore::setCurve (CurveFamily family, int index, const CurveValues& values)
{
    const juce::ScopedLock patch (patchLock);

    auto table = std::make_shared<CurveTable>();
    table->values = values;
    install (family, index, std::move (table));

    layout.tree().setProperty (curveKey (family, index), curveToText (values), layout.undoManagerForWrites());
}

void CurveStore::clearCurve (CurveFamily family, int index)
{
    const juce::ScopedLock patch (patchLock);
    // Declared outside the inner block so that the old table outlives the curves lock and is
    // retired after its release.
    std::shared_ptr<const CurveTable> old;

    {
        // The key is removed while the curves lock is held; the LAYOUT reaction to the removal
        // takes the same (re-entrant) lock again on this thread.
        const juce::ScopedLock sl (curvesLock);
        old = swap (family, index, nullptr);
        layout.tree().removeProperty (curveKey (family, index), layout.undoManagerForWrites());
    }

    retiredObjects.retire (std::move (old));
}

// Changes one point by copying the table, since the engine may be reading the installed one.
// patchLock spans the read and the install, so two point edits cannot both start from the same
// table and lose one change.
void CurveStore::setCurvePoint (CurveFamily family, int index, int point, float value)
{
    const juce::ScopedLock patch (patchLock);

    auto table = std::make_shared<CurveTable>();
    {
        const juce::ScopedLock sl (curvesLock);
        const auto& current = entry (family, index);
        table->values = current != nullptr ? current->values : startingCurve (family);
        // Out-of-range input is clamped, not refused: point -3 changes point 0, and a value of 1.4
        // is stored as 1.0.
        table->values[(size_t) juce::jlimit (0, CurveTable::size - 1, point)] = juce::jlimit (-1.0f, 1.0f, value);
    }

    // The text has to be made before install, which moves the table away and leaves this pointer
    // null.
    const auto text = curveToText (table->values);
    install (family, index, std::move (table));
    layout.tree().setProperty (curveKey (family, index), text, layout.undoManagerForWrites());
}

// The returned pointer keeps its table alive even if the curve is replaced meanwhile. Null means
// that no curve is set.
std::shared_ptr<const CurveTable> CurveStore::getCurve (CurveFamily family, int index)
{
    const juce::ScopedLock sl (curvesLock);
    return entry (family, index);
}

void CurveStore::writeCurveNodes (const juce::String& key, const std::vector<juce::Point<float>>& nodes,
                                  const std::vector<float>& bends)
{
    const juce::ScopedLock patch (patchLock);
    layout.tree().setProperty (key, curveNodesToText (nodes, bends), layout.undoManagerForWrites());
}

bool CurveStore::readCurveNodes (const juce::String& key, std::vector<juce::Point<float>>& nodes,
                                 std::vector<float>& bends)
{
    const juce::ScopedLock patch (patchLock);
    return parseCurveNodes (layout.get (key).toString(), nodes, bends);
}

// Goes through the setters, so the layout is written as well: readable text is stored again in
// curveToText's form, and text that is empty or does not parse has its key removed.
void CurveStore::restoreFromLayout (CurveFamily family, int index)
{
    const auto text = layout.get (curveKey (family, index)).toString();
    CurveValues values {};

    if (text.isNotEmpty() && parseCurveText (text, values))
        setCurve (family, index, values);
    else
        clearCurve (family, index);
}

// Updates only the table and leaves the layout alone, so answering a property change does not
// cause another. The result tells whether the key belonged to a curve.
bool CurveStore::followLayoutKey (const juce::Identifier& key)
{
    for (auto family : kCurveFamiliesInKeyOrder)
    {
        const int index = parseIndexedKey (key, curveFamilyKeys (family).tableStem, curveFamilySize (family));
        if (index < 0)
            continue;

        const auto text = layout.get (key).toString();
        CurveValues values {};
        std::shared_ptr<const CurveTable> table;

        if (text.isNotEmpty() && parseCurveText (text, values))
        {
            auto parsed = std::make_shared<CurveTable>();
            parsed->values = values;
            table = std::move (parsed);
        }

        // The table is still null if the text was empty or did not parse, so a removed key clears
        // its curve.
        install (family, index, std::move (table));
        return true;
    }

    return false;
}

// Only pointers change places, so no table is copied or freed. One lock spans all the families, so
// the engine's copy cannot catch the two slots half exchanged. The layout's texts are not touched
// here.
void CurveStore::swapSlots (int slotA, int slotB)
{
    const juce::ScopedLock sl (curvesLock);
    for (auto family : kSlotCurveFamilies)
        std::swap (entry (family, slotA), entry (family, slotB));
}

void CurveStore::copyToEngine (ModuleEngine& engine) noexcept
{
    // One lock for all the arrays gives the engine a set of curves from a single moment.
    const juce::ScopedLock sl (curvesLock);
    engine.takeCurveSnapshot (distCurves, lfoCurves, volShaperCurves, waveshaperCurves, sampleAmpEnvCurves,
                              samplePitchEnvCurves, pitchEnvCurves);
}
} // namespace Thudvane
