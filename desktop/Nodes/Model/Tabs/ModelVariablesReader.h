// What the Variables and Graph tabs read of a model through the runtime: its
// optimization variables, compiled on the calling thread, and the best
// values of the results its current sources hold.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/Array.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"

struct IQmdeNodeModel;
struct IQmrtInterface;
struct IZorAcStdSourceFactory;

// The sources of the model's optimization input and the runtime that
// compiles them. A missing model or an input without sources is traced and
// gives no error with both left null.
[[nodiscard]] CZorPtr<IZorRc> QmdeGetModelSources(IQmdeNodeModel* model, CZorPtr<IZorAcStdSourceFactory>& sources,
                                                  CZorPtr<IQmrtInterface>& runtime);

// The model's discrete and real variables (arrays of IQmcxDiscreteVariable
// and IQmcxRealVariable); linear may be null. A model input without sources
// is traced and gives no error and no arrays.
[[nodiscard]] CZorPtr<IZorRc> QmdeReadModelVariables(IQmdeNodeModel* model, CZorPtr<IZorArray>& discrete,
                                                     CZorPtr<IZorArray>& real, bool* linear);

// The best values of the results an optimization input carries, else those
// a self-test input carries; found is false when neither carries results or
// the results have no valid first solution.
[[nodiscard]] CZorPtr<IZorRc> QmdeReadBestValues(IQmdeNodeModel* model, CZorPtr<IZorObjectMap>& discrete,
                                                 CZorPtr<IZorObjectMap>& real, bool& found);
