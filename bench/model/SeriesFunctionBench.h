#pragma once

// Series read as functions of time while the current date walks forward.
void RegisterSeriesFunctionBenchmarks();
