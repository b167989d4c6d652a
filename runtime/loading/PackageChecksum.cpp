// The package checksum: xxHash's XXH3-64, compiled in from its header so that every build,
// the page's included, has the same one without a library to link.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>

#include "runtime/loading/PackageFormat.hpp"

namespace rt {

std::uint64_t packageChecksum(std::span<const std::uint8_t> file, std::uint32_t version) {
    std::uint8_t head[kChecksumOffset];
    std::copy_n(file.begin(), kChecksumOffset, head);
    std::copy_n(kPackageMagic, 4, head);
    for (int i = 0; i < 4; ++i) head[4 + i] = std::uint8_t(version >> (8 * i));
    XXH3_state_t state;
    XXH3_INITSTATE(&state);
    XXH3_64bits_reset(&state);
    XXH3_64bits_update(&state, head, sizeof head);
    XXH3_64bits_update(&state, file.data() + kPackageHeaderSize, file.size() - kPackageHeaderSize);
    return XXH3_64bits_digest(&state);
}

}  // namespace rt
