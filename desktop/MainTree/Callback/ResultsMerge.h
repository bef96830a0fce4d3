// What project results that reached an unchanged background copy lead to,
// decided on plain facts: whether the copy is merged into the project tree
// (and so the project saved at once) and whether the run stops.
#pragma once

// The project results the fresh copy carries: normally the ones just
// written, carried over from the old copy.
struct QmdeCarriedResults {
    bool present = false;
    // They hold a run's error, which the merge carries to the nodes.
    bool failed = false;
    // Every model's optimization has finished.
    bool complete = false;
};

enum class QmdeRunAfterMerge {
    GoesOn,
    Stops,
    // Stops when the merge fails or changes the project tree, which leaves
    // nothing for the run to improve on.
    StopsOnChange,
};

struct QmdeResultsMerge {
    // A merge is saved at once; without one the project is saved when the
    // periodic save is due.
    bool merge = false;
    QmdeRunAfterMerge run = QmdeRunAfterMerge::GoesOn;
};

// A failure outweighs completeness: failed results are merged and end the
// run even when complete.
QmdeResultsMerge QmdeMergeOfProjectResults(const QmdeCarriedResults& carried);
