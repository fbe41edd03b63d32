// The host's state blob: the checked value-tree stream reader.

#include "processor/HostStateBlob.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    Thudvane::readHostStateBlob (data, size);
    return 0;
}
