#pragma once

// What a module card carries, decided by the module's kind and sub-kind alone (the sub-kind is the
// kind's own selector: filter type, distortion curve, dynamics kind, utility kind or EQ mode).
// Kind 0 (an empty slot) and values outside the known ranges carry nothing.

struct ModuleFeatures
{
    bool face = false;        // tall card with a face (214 px)
    bool fullEditor = false;  // "Open editor" strip; a double click opens the module's editor
    bool stackable = false;   // "STACK x<n>" strip
    bool syncPill = false;    // Rate/Sync pill
    bool triggerPill = false; // Free/Note pill
    bool phaser = false;      // second pill row (Freeze)
};

ModuleFeatures moduleFeatures (int kind, int sub) noexcept;

inline bool hasFace (int kind, int sub) noexcept          { return moduleFeatures (kind, sub).face; }
inline bool hasFullEditor (int kind, int sub) noexcept    { return moduleFeatures (kind, sub).fullEditor; }
inline bool isStackable (int kind, int sub) noexcept      { return moduleFeatures (kind, sub).stackable; }
inline bool hasSyncPill (int kind, int sub) noexcept      { return moduleFeatures (kind, sub).syncPill; }
inline bool hasTriggerPill (int kind, int sub) noexcept   { return moduleFeatures (kind, sub).triggerPill; }
inline bool isPhaser (int kind, int sub) noexcept         { return moduleFeatures (kind, sub).phaser; }

inline bool hasBottomPillRow (int kind, int sub) noexcept
{
    const auto f = moduleFeatures (kind, sub);
    return f.stackable || f.syncPill || f.triggerPill;
}

// Card heights: the header alone, a card without a face, a card with one.
inline constexpr int kCollapsedCardHeight = 34;
inline constexpr int kShortCardHeight = 130;
inline constexpr int kFaceCardHeight = 214;

// The height of an uncollapsed card of that module.
inline int cardHeightFor (int kind, int sub) noexcept
{
    return hasFace (kind, sub) ? kFaceCardHeight : kShortCardHeight;
}
