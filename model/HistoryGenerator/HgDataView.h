// How the model library gets the synthetic price histories of a
// history-generator run. The views are made by the execution engine, which
// sits above this library, so the engine registers its maker here once, at
// start-up, and the library calls it.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcValues.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

// Makes a view (answering IQmcxAcTimeSeries) of the history of the symbol
// to which symbol evaluates whenever the view is read. When store is empty
// it first makes the history store shared by every view of one procedure
// and puts it there. Leaves view empty when it cannot make one.
using QmcxHgDataViewCreator = void (*)(CZorPtr<IZorBase>& view, IQmxxInterface* environment,
                                       IZorAcStringVariable* symbol, CZorPtr<IZorBase>& store);

// Process-wide; null unregisters. Set before models are built, not while
// they are.
void QmcxSetHgDataViewCreator(QmcxHgDataViewCreator creator) noexcept;
QmcxHgDataViewCreator QmcxGetHgDataViewCreator() noexcept;
