// The program-wide design record.
#include "filter/FilterState.h"

namespace filter {

FilterValues FilterState;

}  // namespace filter
