/*
 * Prints the broken property to stderr, then aborts, so no harness continues past it.
 */
#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>

namespace brindlet::fuzz {

void require(bool holds, const char* property)
{
    if (holds)
        return;
    std::fprintf(stderr, "property does not hold: %s\n", property);
    std::abort();
}

} // namespace brindlet::fuzz
