// Each stored function value by the fast path where the machine has one and it settles the value,
// else by the definition.
#include "filter/StoredFunctions.h"

#include "filter/Arithmetic.h"
#include "filter/fast/DoubleDouble.h"
#include "filter/fast/Settled.h"
#include "filter/fast/StoredFunctions.h"

namespace filter {

double StoredPow10(double y) {
    double stored;
    if (dd::FastPathsAvailable() && dd::FastStoredPow10(y, stored)) {
        dd::CountSettled(dd::FastPath::Pow10);
        return stored;
    }
    return Store(Pow(10.0, y));
}

double StoredCos(double x) {
    double stored;
    if (dd::FastPathsAvailable() && dd::FastStoredCos(x, stored)) {
        dd::CountSettled(dd::FastPath::Cos);
        return stored;
    }
    return Store(Cos(x));
}

double StoredSin(double x) {
    double stored;
    if (dd::FastPathsAvailable() && dd::FastStoredSin(x, stored)) {
        dd::CountSettled(dd::FastPath::Sin);
        return stored;
    }
    return Store(Sin(x));
}

double StoredDecibels(double m) {
    double stored;
    if (dd::FastPathsAvailable() && dd::FastStoredDecibels(m, stored)) {
        dd::CountSettled(dd::FastPath::Decibels);
        return stored;
    }
    return Store(20 * Checked(Log10(m)));
}

}  // namespace filter
