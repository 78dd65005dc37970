// Fuzz target for the DAT1 reader (stored, LZSS and LZSS-chunk entries): see FuzzArchive.h.
#include "FuzzArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    FuzzArchive(data, size, TSourceKind::Dat1);
    return 0;
}
