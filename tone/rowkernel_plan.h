// tone/rowkernel_plan.h
// What the plan knows of the tables, and the planners of each kind of form: they check
// the tables with the arithmetic the form's vector code uses and fill its per-lane
// constants for the kernel's lanes and phases.
#ifndef POSTER_TONE_ROWKERNEL_PLAN_H
#define POSTER_TONE_ROWKERNEL_PLAN_H

#include <stdint.h>

#include "tone/rowkernel.h"

// A table as a step function: its first value and the inputs where the value changes.
struct RowShape {
  int changes;
  // ascending inputs t (1..255) with table[t] != table[t - 1]; the shape's walk may
  // write one entry past the last change, never past at[251]
  uint8_t at[255];
};

// What a plan is made from: the kernel with its tables and period in place, and the
// tables' shapes, found when a cost or a planner first asks for them.
struct RowPlanInput {
  const RowKernel* kernel;
  bool shaped;
  RowShape of[4];  // per table position of the period
};

void RowPlanBegin(RowPlanInput* input, const RowKernel* kernel);
const RowShape& RowPlanShape(RowPlanInput* input, int position);
// The most value changes of one table, and the band values of all tables (each table's
// changes plus one; a table equal to an earlier one shares its values).
int RowPlanMostChanges(RowPlanInput* input);
int RowPlanBandValues(RowPlanInput* input);

// Every table the identity.
bool RowPlanIsIdentity(const RowKernel* kernel);

// The planners, one per kind of form.
bool RowPlanCopy(RowKernel* kernel, RowPlanInput* input);
bool RowPlanAny(RowKernel* kernel, RowPlanInput* input);  // the table form
bool RowPlanLookup(RowKernel* kernel, RowPlanInput* input);
bool RowPlanSteps(RowKernel* kernel, RowPlanInput* input);
bool RowPlanBands(RowKernel* kernel, RowPlanInput* input);
bool RowPlanLevels(RowKernel* kernel, RowPlanInput* input);

#endif
