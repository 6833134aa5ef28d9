#pragma once
// Rounding of reals the way the documents already issued were rounded (80-bit extended steps).

// The value rounded to `casas` decimals, half away from zero, every step in extended precision.
// A decimal half that the double cannot hold rounds by where the double lies (2.675 gives 2.67).
// `casas` from 0 to 37; outside that range it is clamped.
double ArredondarCasas(int casas, double valor);

// The value cut (not rounded) to `casas` decimals: value x 10^casas shown with 15 significant digits,
// the part before the decimal comma read back and divided by 10^casas (1.999 -> 1.99; -1.5 with 0 -> -1).
double TruncarCasasDecimais(int casas, double valor);

// A real amount of money to the cent, as every amount of money is rounded: held as Currency (four
// decimals), then half away from zero, so that 27,90 x 5 % (1.3949999... as a double) gives 1,40 as the
// note writes it. 0 for NaN, infinities and amounts out of Currency's range.
double ArredondarMoeda(double valor);
