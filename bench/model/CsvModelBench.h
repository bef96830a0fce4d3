#pragma once

#include "project/storage/Environment/ExecutionEnvironment.h"

// A model over CSV price tables evaluated at every close for every symbol.
void RegisterCsvModelBenchmarks(IQmxxInterface* environment);
