// Tick spacings of 1, 2 or 5 times a power of ten, and their label format.
#pragma once

// x's magnitude rounded to 1, 2, 5 or 10 times a power of ten; 1 for zero
// and for values without a logarithm.
double NiceNumber(double x, bool rounded);

// The label format, in a buffer of this module that the next call overwrites.
extern char AxisLabelFormat[16];

// About eleven intervals from lo to hi; answers AxisLabelFormat.
const char* AxisLabels(double lo, double hi, int& decimals, double& first, double& last,
                       double& spacing);
