#include "filter/Arithmetic.h"
