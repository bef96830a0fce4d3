/*
 * Makes and reads node ids. An id is a checksum over the label, or a fixed word when there is
 * none, and eight random 64-bit draws.
 */
#include "desktop/Nodes/TreeViewNode/NodeId.h"

#include "core/common/Values/CRC/Crc.h"
#include "core/common/Values/Random/RandomSource.h"

void QmdeMakeNodeId(IZorString* label, IZorRandomGenerator& generator, CZorPtr<IZorBlockInteger>& out)
{
    XZorCrc::State state = XZorCrc::NewState();
    if (label) {
        // Covers the UTF-16 units and the terminating zero. Example: label "AB" has length 2,
        // which gives 2*2+2 = 6 bytes.
        XZorCrc::Add(state, label->GetText(), 2 * label->GetLength() + 2);
    } else {
        const uint64_t word = kQmdeNodeIdNoLabelWord;
        XZorCrc::Add(state, &word, sizeof word);
    }
    // The eight draws make two nodes with the same label still get different ids.
    for (int i = 0; i < 8; ++i) {
        const uint64_t draw = generator.Next64();
        XZorCrc::Add(state, &draw, sizeof draw);
    }
    XZorCrc::Result(state, out);
}

void QmdeNewNodeId(IZorString* label, CZorPtr<IZorBlockInteger>& out)
{
    // A new source with fresh entropy for each id.
    ZorRandomSource source;
    XZorRandWin::AddEntropy(source);
    CZorPtr<IZorRandomGenerator> generator;
    source.GetGenerator(generator);
    QmdeMakeNodeId(label, *generator, out);
}

CZorPtr<IZorBlockInteger> QmdeNodeIdOf(IZorBase* node)
{
    CZorPtr<IZorBlockInteger> id;
    // Objects without the id interface leave id null.
    if (const auto ided = CZorPtr<IQmdeNodeId>::Query(node))
        ided->GetNodeId(id);
    return id;
}
