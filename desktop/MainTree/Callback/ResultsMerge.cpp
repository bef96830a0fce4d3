/*
 * Checks presence first, then failure, then completeness; present results that are neither bring
 * no merge.
 */
#include "desktop/MainTree/Callback/ResultsMerge.h"

QmdeResultsMerge QmdeMergeOfProjectResults(const QmdeCarriedResults& carried)
{
    if (!carried.present)
        return {};
    if (carried.failed)
        return {true, QmdeRunAfterMerge::Stops};
    if (carried.complete)
        return {true, QmdeRunAfterMerge::StopsOnChange};
    return {};
}
