// The node id: eight words that name one node of a project across copies of
// the tree, so that run results, compile errors and model sources find their
// node again after the tree was copied or its objects replaced.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "core/common/Values/Random/RandomGenerator.h"
#include "core/common/Values/String.h"

#include <cstdint>

struct IQmdeNodeId : IZorBase {
    ZOR_INTERFACE(IQmdeNodeId, IZorBase, 0x3bd0e2049de93e13)

    virtual void GetNodeId(CZorPtr<IZorBlockInteger>& out) = 0;
    // Replaces the id with a fresh one.
    virtual void NewNodeId() = 0;
};

// Stands in for the label in a node that has none.
inline constexpr uint64_t kQmdeNodeIdNoLabelWord = 0x7f5a07edf5b366e5;

// The checksum of the label's units with their terminating zero (or of the
// fixed word without a label) and of eight draws of the generator.
void QmdeMakeNodeId(IZorString* label, IZorRandomGenerator& generator, CZorPtr<IZorBlockInteger>& out);
// The same with a generator seeded from the machine, new for every id.
void QmdeNewNodeId(IZorString* label, CZorPtr<IZorBlockInteger>& out);

// The id of the node; null when the object carries none.
CZorPtr<IZorBlockInteger> QmdeNodeIdOf(IZorBase* node);
