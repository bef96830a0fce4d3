// What the Self Test and Graph tabs keep of the test values the model node
// stored, when the model's variables are drawn again.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"

// The discrete and real test values a tab shows, by variable name.
struct QmdeTestValueMaps {
    CZorPtr<IZorObjectMap> discrete;
    CZorPtr<IZorObjectMap> real;

    void Get(CZorPtr<IZorObjectMap>& outDiscrete, CZorPtr<IZorObjectMap>& outReal) const
    {
        outDiscrete = discrete;
        outReal = real;
    }
    // What is no object map is kept as none.
    void Set(IZorBase* newDiscrete, IZorBase* newReal)
    {
        discrete = CZorPtr<IZorObjectMap>::Query(newDiscrete);
        real = CZorPtr<IZorObjectMap>::Query(newReal);
    }
};

// The value stored for the name, or null: none stored, or a discrete index
// outside the variable's values. counts maps each discrete variable's name
// to its number of values (IZorInteger); null for real variables.
CZorPtr<IZorBase> QmdeStoredTestValue(IZorObjectMap* stored, IZorBase* name, IZorObjectMap* counts);
