// The optimizer's hot path: the objective evaluated with its derivatives.
#pragma once

#include "project/storage/Environment/ExecutionEnvironment.h"

// Registers objective/evaluate cases for 2, 10 and 30 real variables.
void RegisterObjectiveBenchmarks(IQmxxInterface* environment);
