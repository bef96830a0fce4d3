// What the Self Test and Graph tabs keep of the test values the model node
// stored, when the model's variables are drawn again.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"

// The value stored for the name, or null: none stored, or a discrete index
// outside the variable's values. counts maps each discrete variable's name
// to its number of values (IZorInteger); null for real variables.
CZorPtr<IZorBase> QmdeStoredTestValue(IZorObjectMap* stored, IZorBase* name, IZorObjectMap* counts);
