// The inverse of the standard normal cumulative distribution function.
#pragma once

// Acklam's rational approximation without a refinement step (relative error
// below 1.15e-9). p outside (0, 1), including 0 and 1 themselves, gives the
// indefinite real. Never fails.
double ltqnorm(double p);
