// Fuzz target for the DAT2 reader (zlib and stored entries): see FuzzArchive.h.
#include "FuzzArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    FuzzArchive(data, size, TSourceKind::Dat2);
    return 0;
}
