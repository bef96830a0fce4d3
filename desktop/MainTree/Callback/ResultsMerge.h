// What project results that reached an unchanged background copy lead to,
// decided on plain facts: whether the copy is merged into the project tree,
// whether the run stops and whether the project is saved at once.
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
    bool merge = false;
    QmdeRunAfterMerge run = QmdeRunAfterMerge::GoesOn;
    // True right after a merge; otherwise the periodic save when it is due.
    bool saveNow = false;
};

// A failure outweighs completeness: failed results are merged and end the
// run even when complete.
QmdeResultsMerge QmdeMergeOfProjectResults(const QmdeCarriedResults& carried);
