// The tree a new empty project starts with: a strategy holding one model
// with one empty source, and a realtime-trading branch with a portfolio
// holding cash and a broker.
#pragma once

#include "core/common/Object/Interfaces.h"

// Lays out the storage root and the default tree under the project's name.
// Every node draws a fresh node id. Only next-sibling and first-child links
// are set; opening the project fills in the rest. False, after a trace, for
// an object that is no storage, a storage already laid out, or a key that
// cannot be made; keys made before such a failure stay in the storage
// without a place in any tree.
bool QmdeInitNewProject(IZorBase* storage, const char16_t* name);
