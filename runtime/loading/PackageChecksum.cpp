// The package checksum: xxHash's XXH3-64, from the system's library with the widest vector
// code the CPU runs, or in the page (which has no library to link) compiled in from its header.
#include <xxhash.h>
#if defined(__x86_64__) && !defined(XXH_INLINE_ALL)
#include <xxh_x86dispatch.h>
#endif

#include <algorithm>
#include <memory>
#include <new>

#include "runtime/loading/PackageFormat.hpp"

namespace rt {

std::uint64_t packageChecksum(std::span<const std::uint8_t> file, std::uint32_t version) {
    std::uint8_t head[kChecksumOffset];
    std::copy_n(file.begin(), kChecksumOffset, head);
    std::copy_n(kPackageMagic, 4, head);
    for (int i = 0; i < 4; ++i) head[4 + i] = std::uint8_t(version >> (8 * i));
    std::unique_ptr<XXH3_state_t, XXH_errorcode (*)(XXH3_state_t*)> state(XXH3_createState(), XXH3_freeState);
    if (!state) throw std::bad_alloc();
    XXH3_64bits_reset(state.get());
    XXH3_64bits_update(state.get(), head, sizeof head);
    XXH3_64bits_update(state.get(), file.data() + kPackageHeaderSize, file.size() - kPackageHeaderSize);
    return XXH3_64bits_digest(state.get());
}

}  // namespace rt
