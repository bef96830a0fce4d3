// The node subtree record: a subtree's keys and node objects in one
// self-contained stream, for the clipboard and for cloning. The record holds
// the source storage's identity, the key ids in pre-order and the array of
// the nodes stored under them; nodes name each other by those ids.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Serialization/Stream.h"

struct IZorIntegerMap;
struct IZorStnKey;
struct IZorStnStorage;
struct IZorStxKeyCollector;

struct XZorUiExpNodeIo {
    // Writes the key's subtree as it is stored in storage. The root's next
    // sibling is left out for the write and restored afterwards, whatever
    // the outcome, so the record holds exactly one subtree. A key whose
    // object is no tree node is written as an absent node. Without a key
    // only the count 0 is written.
    [[nodiscard]] static CZorPtr<IZorRc> WriteSubtree(IZorStnKey* key, IZorStnStorage* storage, IZorDataStreamO& out);

    // Reads a record into storage under new keys, all held by outCollector:
    // releasing the collector removes them again, clearing it keeps them.
    // The record is outside input, so before anything is stored its first-
    // child and next-sibling links must form exactly the recorded subtree:
    // every link absent or a new key, a pre-order walk from the root meeting
    // every recorded key once and in the recorded order. References to keys
    // outside the subtree name the live key of that id when the record was
    // written from this storage, and no key otherwise. On success outRoot is
    // the new root, linked, with no parent and no siblings (null for an empty
    // record); on failure both outs stay empty and no new key remains.
    [[nodiscard]] static CZorPtr<IZorRc> ReadSubtree(IZorDataStreamI& in, IZorIntegerMap* registry,
                                                     IZorStnStorage* storage, CZorPtr<IZorStnKey>& outRoot,
                                                     CZorPtr<IZorStxKeyCollector>& outCollector);
};
