#pragma once
// Rounding of reals the way the documents already issued were rounded (80-bit extended steps).

// The value rounded to `casas` decimals, half away from zero, every step in extended precision.
// A decimal half that the double cannot hold rounds by where the double lies (2.675 gives 2.67).
// `casas` from 0 to 37; outside that range it is clamped.
double ArredondarCasas(int casas, double valor);

// The value cut (not rounded) to `casas` decimals: value x 10^casas shown with 15 significant digits,
// the part before the decimal comma read back and divided by 10^casas (1.999 -> 1.99; -1.5 with 0 -> -1).
double TruncarCasasDecimais(int casas, double valor);
