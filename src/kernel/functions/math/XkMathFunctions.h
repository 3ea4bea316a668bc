// The classes of the mathematical functions and of the operators beyond
// XkArithmeticFunctions.h, one per function of the function table. They
// answer the parser and the compiler from their row; their compile steps
// come with their operations.
#pragma once

#include "kernel/functions/math/XkAllocationFunctions.h"
#include "kernel/functions/math/XkArithmeticFunctions.h"
#include "kernel/functions/math/XkBesselFunctions.h"
#include "kernel/functions/math/XkElementaryFunctions.h"
#include "kernel/functions/math/XkInverseSvd.h"
#include "kernel/functions/math/XkMatrixFunctions.h"
#include "kernel/functions/math/XkNeighbourFunctions.h"
#include "kernel/functions/math/XkNumberSystemFunctions.h"
#include "kernel/functions/math/XkRoundingFunctions.h"
#include "kernel/functions/math/XkSumArrayFunctions.h"
#include "kernel/functions/math/XkSumFunctions.h"

namespace XkModFun {

// ---- Bases ---------------------------------------------------------------------------------
// The bases of the families: each gets the operations its family shares
// (the run-time operation, the evaluation of constants) with the family's
// compile step; until then they are the table's base.

// ---- Functions written with an argument list ------------------------------------------------
// The functions of the types "real", "mixed" and "text" (and "integer",
// IntFun); they have no names of their own.
// The functions of the units "degree", "radian" and "grad"; no prefix form.
using ObjectIdFun = Tabled<404>;

} // namespace XkModFun
