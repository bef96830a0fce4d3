// Reorders a plan's program so that work that does not wait on other work
// stands together, and marks the sums that may run interleaved and the
// functions that may run as one batch.
#pragma once

#include "math/ac/Evaluation/PlanCode.h"

// Linear sums whose terms all scale a slot by a constant become scaled sums
// first. Within each straight run of arithmetic (between calls, register stores,
// jumps and jump targets) every instruction moves to its depth: one past the
// deepest instruction of the run whose slot it reads, or whose slot it
// writes or has read before it, so every slot sees its writes and reads in
// the order of before and every value stays what it was. Instructions of one
// depth keep their order. A sum's additions follow one another and each
// waits for the last; sums of one depth are independent, so consecutive
// linear sums of one depth run interleaved, in groups of up to
// kZorAcPlanLinearSumBatch, each still adding in its own order; consecutive
// powers and exponentials of one depth run as one batch.
void ZorAcSchedulePlan(ZorAcPlanCode& plan);
