// The stored state's decoder: any blob is either read or refused, never a crash.
#include "FuzzTarget.h"

#include "core/state/PersistedBlob.h"

BRINDLET_FUZZ_TARGET(state)
{
    (void)brindlet::decodeBlob(input);
}
