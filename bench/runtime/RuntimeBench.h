// The registrations of the runtime benchmark that read the program's
// settings, made once the benchmark's own folders are in place.
#pragma once

// The whole objective of the scripted model over 1, 2, 4, ... workers.
void RegisterWorkerBenchmarks();
