// The audio header reader (and the cover finder) on any bytes, as a whole file and with a
// short head; see fuzz_details_common.h. The seed corpus steers the input to this reader.
#include "fuzz_details_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzDetails(data, size, MediaKind::Audio);
    return 0;
}
