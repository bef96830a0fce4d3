// Relinking a tree that has just been read: stored nodes keep only their
// next-sibling and first-child links, so the parent and previous-sibling
// links are rebuilt from those.
#pragma once

struct IZorStnKey;

struct XZorUiExpTreeControlInit {
    // Links the sibling chain from first, under parent and after previous
    // (either may be null), and every descendant. False when a key of the
    // chain has no node object or is met a second time (a damaged tree:
    // links would lead round for ever); the links set so far stay.
    static bool LinkSubtree(IZorStnKey* first, IZorStnKey* parent, IZorStnKey* previous);
};
