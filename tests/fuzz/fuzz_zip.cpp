// Fuzz target for the ZIP reader (libzip, stored and deflate entries): see FuzzArchive.h.
#include "FuzzArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    FuzzArchive(data, size, TSourceKind::Zip);
    return 0;
}
