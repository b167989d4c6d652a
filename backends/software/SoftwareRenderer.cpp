#include "backends/software/SoftwareRenderer.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#include <immintrin.h>
#endif

#include "backends/software/WorkerPool.hpp"
#include "runtime/display/Stage.hpp"

namespace software {

using backend::PixelRect;
using rt::DrawItem;
using rt::DrawList;
using rt::Matrix;
using rt::Raster;
using rt::Rect;

namespace {

constexpr int kStageWidth = rt::Stage::kWidth, kStageHeight = rt::Stage::kHeight;
constexpr int kMaxFrameSide = 16384;

// Source coordinates step in fixed point. 24 fraction bits keep the drift over a 16384-pixel
// row far below the 8-bit filter weights, and the integer part still has room for any raster.
constexpr int kFrac = 24;
constexpr std::int64_t kOne = std::int64_t(1) << kFrac;
constexpr double kWeightHalf = 1.0 / 512;
// An item squeezed below a millionth of a pixel per texel shows nothing a sampler could
// find, and its source steps would overflow the fixed point.
constexpr double kMaxStep = double(1 << 20);

static_assert(std::endian::native == std::endian::little,
              "a pixel's bytes are red, green, blue, alpha from the lowest address up");

// Channels widened to 16 bits so that weights up to 256 multiply without overflow: one
// pixel, or a pixel and its right-hand neighbour.
typedef std::uint16_t Px __attribute__((vector_size(8)));
typedef std::uint16_t PxPair __attribute__((vector_size(16)));
typedef std::uint8_t U8x4 __attribute__((vector_size(4)));
typedef std::uint8_t U8x8 __attribute__((vector_size(8)));
typedef std::uint8_t U8x16 __attribute__((vector_size(16)));
typedef std::uint32_t U32x2 __attribute__((vector_size(8)));
typedef std::uint32_t U32x4 __attribute__((vector_size(16)));
typedef std::uint64_t U64x2 __attribute__((vector_size(16)));
// Four pixels, 16 bits a channel: one AVX2 register, or two SSE2 ones.
typedef std::uint16_t Px4 __attribute__((vector_size(32)));
typedef std::uint8_t U8x16u __attribute__((vector_size(16), aligned(1), may_alias));
typedef std::uint16_t U16x4 __attribute__((vector_size(8)));

// The hottest loops are written once (always inlined) and compiled twice: for the baseline
// (SSE2 on x86-64, plain or wasm code elsewhere) and, on x86-64, for AVX2, which is taken
// where the CPU has it unless the caller asks for the baseline.
#define TD_INLINE_KERNEL inline __attribute__((always_inline))
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define TD_HAVE_AVX2_COPY 1
#define TD_AVX2 __attribute__((target("avx2")))
#else
#define TD_HAVE_AVX2_COPY 0
#endif

inline std::uint32_t load(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline PxPair widen(std::uint64_t twoPixels) {
    U8x16 b = (U8x16)U64x2{twoPixels, 0};
    return (PxPair)__builtin_shufflevector(b, U8x16{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6,
                                           22, 7, 23);
}

inline PxPair pairAt(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return widen(v);
}

inline PxPair pairOf(std::uint32_t left, std::uint32_t right) {
    return widen(left | std::uint64_t(right) << 32);
}

inline Px pixelAt(const std::uint8_t* p) {
    PxPair v = widen(load(p));
    return __builtin_shufflevector(v, v, 0, 1, 2, 3);
}

inline void store(std::uint8_t* p, Px v) {
    U8x4 b = __builtin_convertvector(v, U8x4);
    std::memcpy(p, &b, 4);
}

// The same 16-bit weight in every lane. Built from 32-bit lanes: a 16-bit scalar spilled and
// reloaded as a vector stalls the store forwarding on common x86 cores.
inline PxPair splat(std::uint32_t w) {
    return (PxPair)U32x4{w * 0x10001u, w * 0x10001u, w * 0x10001u, w * 0x10001u};
}

// Bilinear filtering of a 2x2 block of texels, given as its top and bottom pairs. fy and fx
// are the weights (0..255, in 256ths) of the bottom row and of the right column.
inline PxPair columns(PxPair top, PxPair bottom, std::uint32_t fy) {
    return (top * splat(256 - fy) + bottom * splat(fy) + 128) >> 8;
}

inline PxPair weighted(PxPair columns, std::uint32_t fx) {
    const std::uint32_t l = (256 - fx) * 0x10001u, r = fx * 0x10001u;
    return columns * (PxPair)U32x4{l, l, r, r};
}

// Two frame pixels from their weighted columns, side by side in one vector.
inline PxPair finishTwo(PxPair a, PxPair b) {
    return (__builtin_shufflevector(a, b, 0, 1, 2, 3, 8, 9, 10, 11) +
            __builtin_shufflevector(a, b, 4, 5, 6, 7, 12, 13, 14, 15) + 128) >>
           8;
}

inline Px filter(PxPair top, PxPair bottom, std::uint32_t fx, std::uint32_t fy) {
    PxPair two = finishTwo(weighted(columns(top, bottom, fy), fx), PxPair{});
    return __builtin_shufflevector(two, two, 0, 1, 2, 3);
}

// Each channel times k/255, rounded, for products up to 255*255.
template <class V>
inline V div255(V x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Premultiplied "over". With valid premultiplied input no channel can pass 255.
inline void blend(std::uint8_t* dst, Px src) {
    const std::uint32_t sa = src[3];
    if (sa == 0) return;
    if (sa != 255) {
        const std::uint32_t k = (255 - sa) * 0x10001u;
        src += div255(pixelAt(dst) * (Px)U32x2{k, k});
    }
    store(dst, src);
}

// The same for two neighbouring pixels; a transparent one keeps its destination exactly.
inline void blendTwo(std::uint8_t* dst, PxPair src) {
    const std::uint32_t a0 = src[3], a1 = src[7];
    if ((a0 & a1) != 255) {
        if ((a0 | a1) == 0) return;
        const std::uint32_t k0 = (255 - a0) * 0x10001u, k1 = (255 - a1) * 0x10001u;
        src += div255(pairAt(dst) * (PxPair)U32x4{k0, k0, k1, k1});
    }
    U8x8 b = __builtin_convertvector(src, U8x8);
    std::memcpy(dst, &b, 8);
}

template <bool FullAlpha, class V>
inline V fade(V p, std::uint16_t alpha256) {
    return FullAlpha ? p : (p * alpha256 + 128) >> 8;
}

struct Source {
    const std::uint8_t* px;
    int width, height;
    std::size_t stride;

    std::uint32_t texel(std::int64_t i, std::int64_t j) const {
        if (i < 0 || j < 0 || i >= width || j >= height) return 0;
        return load(px + std::size_t(j) * stride + std::size_t(i) * 4);
    }
};

// Where one row meets the picture: sample positions, in texels less half a texel so that the
// integer part names the first of the two taps, are S + k*dS and T + k*dT at pixel x0 + k.
struct RowWalk {
    std::int64_t s, t, ds, dt;

    std::int64_t sAt(int k) const { return s + std::int64_t(k) * ds; }
    std::int64_t tAt(int k) const { return t + std::int64_t(k) * dt; }
};

// Narrows [lo, hi) to the real x where min < base + step*x < max (strictness is settled by
// the exact checks after the rounding to pixels).
void narrow(double& lo, double& hi, double base, double step, double min, double max) {
    if (step == 0) {
        if (!(base > min && base < max)) hi = lo;
        return;
    }
    double a = (min - base) / step, b = (max - base) / step;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
}

// Pixels where taps may fall outside the raster: each tap is checked.
template <bool FullAlpha>
void edgeSpan(std::uint8_t* dst, const Source& src, const RowWalk& w, int k0, int k1,
              std::uint16_t alpha256) {
    for (int k = k0; k < k1; ++k) {
        std::int64_t s = w.sAt(k), t = w.tAt(k);
        std::int64_t i = s >> kFrac, j = t >> kFrac;
        std::uint32_t fx = std::uint32_t(s >> (kFrac - 8)) & 255;
        std::uint32_t fy = std::uint32_t(t >> (kFrac - 8)) & 255;
        const std::uint32_t tl = src.texel(i, j), tr = src.texel(i + 1, j);
        const std::uint32_t bl = src.texel(i, j + 1), br = src.texel(i + 1, j + 1);
        if ((tl | tr | bl | br) == 0) continue;  // clear taps filter to clear: nothing shows
        PxPair top = pairOf(tl, tr);
        PxPair bottom = pairOf(bl, br);
        blend(dst + std::size_t(k) * 4, fade<FullAlpha>(filter(top, bottom, fx, fy), alpha256));
    }
}

// Narrows pixels k0 to k1-1, whose four taps are known to lie inside the raster, to those
// between the first and the last with a tap that is not clear: the margins of most pictures
// show nothing, and each of their pixels costs two loads here.
TD_INLINE_KERNEL void trimClear(const Source& src, const RowWalk& w, int& k0, int& k1) {
    auto clear = [&](int k) {
        const std::uint8_t* p = src.px + std::size_t(w.tAt(k) >> kFrac) * src.stride +
                                std::size_t(w.sAt(k) >> kFrac) * 4;
        std::uint64_t top, bottom;
        std::memcpy(&top, p, 8);
        std::memcpy(&bottom, p + src.stride, 8);
        return (top | bottom) == 0;
    };
    while (k0 < k1 && clear(k0)) ++k0;
    while (k1 > k0 && clear(k1 - 1)) --k1;
}

// Pixels whose four taps are known to lie inside the raster, two at a time.
template <bool FullAlpha>
TD_INLINE_KERNEL void innerSpanBody(std::uint8_t* dst, const Source& src, const RowWalk& w, int k0, int k1,
                                    std::uint16_t alpha256) {
    std::int64_t s = w.sAt(k0), t = w.tAt(k0);
    const std::int64_t ds = w.ds, dt = w.dt;
    // Locals, not members: the stores below may alias anything a reference points to.
    const std::size_t stride = src.stride;
    const std::uint8_t* const px = src.px;
    auto next = [&] {
        const std::uint8_t* p = px + std::size_t(t >> kFrac) * stride + std::size_t(s >> kFrac) * 4;
        const std::uint32_t fx = std::uint32_t(s >> (kFrac - 8)) & 255;
        const std::uint32_t fy = std::uint32_t(t >> (kFrac - 8)) & 255;
        s += ds;
        t += dt;
        return weighted(columns(pairAt(p), pairAt(p + stride), fy), fx);
    };
    std::uint8_t* d = dst + std::size_t(k0) * 4;
    int k = k0;
    for (; k + 1 < k1; k += 2, d += 8) {
        PxPair a = next();
        PxPair b = next();
        blendTwo(d, fade<FullAlpha>(finishTwo(a, b), alpha256));
    }
    if (k < k1) {
        PxPair last = finishTwo(next(), PxPair{});
        blend(d, fade<FullAlpha>(Px(__builtin_shufflevector(last, last, 0, 1, 2, 3)), alpha256));
    }
}

template <bool FullAlpha>
void innerSpanBase(std::uint8_t* dst, const Source& src, const RowWalk& w, int k0, int k1, std::uint16_t alpha256) {
    trimClear(src, w, k0, k1);
    innerSpanBody<FullAlpha>(dst, src, w, k0, k1, alpha256);
}

// Widens 16 bytes (four pixels) at `p` to 16-bit lanes. A macro rather than a helper: a
// helper returning a 32-byte vector would have two calling conventions, one per copy.
#define TD_WIDEN4(p) __builtin_convertvector(*reinterpret_cast<const U8x16u*>(p), Px4)

// Filters four pixels from their 2x2 taps (top-left, top-right, bottom-left, bottom-right
// texels, four pixels each) with the weights in fx and fy, fades them, and blends them "over"
// the four frame pixels at `d`. The arithmetic is that of filter(), fade() and blend(), lane
// for lane: a transparent pixel leaves what is under it exactly as it was.
TD_INLINE_KERNEL void filterBlendFour(std::uint8_t* d, const Px4& tl, const Px4& tr, const Px4& bl, const Px4& br,
                                      const Px4& fx, const Px4& fy, std::uint16_t alpha256) {
    const Px4 zero{};
    const Px4 half = zero + std::uint16_t(128), full = zero + std::uint16_t(255), one = zero + std::uint16_t(256);
    const Px4 left = (tl * (one - fy) + bl * fy + half) >> 8;
    const Px4 right = (tr * (one - fy) + br * fy + half) >> 8;
    Px4 src = (left * (one - fx) + right * fx + half) >> 8;
    if (alpha256 != 256) src = (src * (zero + alpha256) + half) >> 8;
    // Four opaque pixels hide what is under them and four clear ones keep it: neither reads it.
    const U16x4 alphas = __builtin_shufflevector(src, src, 3, 7, 11, 15);
    std::uint64_t alphaBits;
    std::memcpy(&alphaBits, &alphas, 8);
    if (alphaBits == 0) return;
    if (alphaBits == 0x00FF00FF00FF00FFull) {
        U8x16 bytes = __builtin_convertvector(src, U8x16);
        std::memcpy(d, &bytes, 16);
        return;
    }
    const Px4 alpha = __builtin_shufflevector(src, src, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    const Px4 under = TD_WIDEN4(d);
    const Px4 dark = under * (full - alpha) + half;
    Px4 out = src + ((dark + (dark >> 8)) >> 8);  // div255
    const Px4 clear = (Px4)(alpha == 0);
    out = (under & clear) | (out & ~clear);
    U8x16 bytes = __builtin_convertvector(out, U8x16);
    std::memcpy(d, &bytes, 16);
}

// Pixels whose four taps are inside, on a row where the picture is only shifted (one texel a
// pixel, no turn): every pixel has the same filter weights, and the taps are contiguous.
TD_INLINE_KERNEL void shiftedSpanBody(std::uint8_t* dst, const std::uint8_t* top, const std::uint8_t* bottom, int n,
                                      std::uint32_t fx, std::uint32_t fy, std::uint16_t alpha256) {
    const Px4 zero{};
    const Px4 wx = zero + std::uint16_t(fx), wy = zero + std::uint16_t(fy);
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        const std::size_t at = std::size_t(k) * 4;
        filterBlendFour(dst + at, TD_WIDEN4(top + at), TD_WIDEN4(top + at + 4), TD_WIDEN4(bottom + at),
                        TD_WIDEN4(bottom + at + 4), wx, wy, alpha256);
    }
    for (; k < n; ++k) {
        const std::size_t at = std::size_t(k) * 4;
        Px v = filter(pairAt(top + at), pairAt(bottom + at), fx, fy);
        blend(dst + at, alpha256 != 256 ? fade<false>(v, alpha256) : v);
    }
}

#undef TD_WIDEN4

void shiftedSpanBase(std::uint8_t* dst, const std::uint8_t* top, const std::uint8_t* bottom, int n, std::uint32_t fx,
                     std::uint32_t fy, std::uint16_t alpha256) {
    shiftedSpanBody(dst, top, bottom, n, fx, fy, alpha256);
}
#if TD_HAVE_AVX2_COPY
TD_AVX2 void shiftedSpanAvx2(std::uint8_t* dst, const std::uint8_t* top, const std::uint8_t* bottom, int n,
                             std::uint32_t fx, std::uint32_t fy, std::uint16_t alpha256) {
    shiftedSpanBody(dst, top, bottom, n, fx, fy, alpha256);
}

// The same as innerSpanBase, four pixels at a time: the taps of four pixels are gathered as
// pairs of texels, their weights stepped as vectors, and filterBlendFour does the arithmetic.
template <bool FullAlpha>
TD_AVX2 void innerSpanAvx2(std::uint8_t* dst, const Source& src, const RowWalk& w, int k0, int k1,
                           std::uint16_t alpha256) {
    trimClear(src, w, k0, k1);
    int k = k0;
    if (k1 - k0 >= 4) {
        const std::int64_t s = w.sAt(k0), t = w.tAt(k0), ds = w.ds, dt = w.dt;
        __m256i sv = _mm256_setr_epi64x(s, s + ds, s + 2 * ds, s + 3 * ds);
        __m256i tv = _mm256_setr_epi64x(t, t + dt, t + 2 * dt, t + 3 * dt);
        const __m256i sStep = _mm256_set1_epi64x(4 * ds), tStep = _mm256_set1_epi64x(4 * dt);
        const __m256i stride = _mm256_set1_epi64x(std::int64_t(src.stride));
        // Left texels of the four pairs to the low half, right ones to the high half.
        const __m256i split = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
        // A weight's byte (the low byte of each 64-bit lane) to the four 16-bit lanes of its pixel.
        const __m256i spread = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 8, -1, 8, -1, 8, -1, 8, -1, 0, -1, 0, -1,
                                                0, -1, 0, -1, 8, -1, 8, -1, 8, -1, 8, -1);
        const auto* top = reinterpret_cast<const long long*>(src.px);
        const auto* bottom = reinterpret_cast<const long long*>(src.px + src.stride);
        for (; k + 4 <= k1; k += 4) {
            const __m256i at = _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(tv, kFrac), stride),
                                                _mm256_slli_epi64(_mm256_srli_epi64(sv, kFrac), 2));
            const __m256i upper = _mm256_permutevar8x32_epi32(_mm256_i64gather_epi64(top, at, 1), split);
            const __m256i lower = _mm256_permutevar8x32_epi32(_mm256_i64gather_epi64(bottom, at, 1), split);
            const Px4 fx = (Px4)_mm256_shuffle_epi8(_mm256_srli_epi64(sv, kFrac - 8), spread);
            const Px4 fy = (Px4)_mm256_shuffle_epi8(_mm256_srli_epi64(tv, kFrac - 8), spread);
            filterBlendFour(dst + std::size_t(k) * 4, (Px4)_mm256_cvtepu8_epi16(_mm256_castsi256_si128(upper)),
                            (Px4)_mm256_cvtepu8_epi16(_mm256_extracti128_si256(upper, 1)),
                            (Px4)_mm256_cvtepu8_epi16(_mm256_castsi256_si128(lower)),
                            (Px4)_mm256_cvtepu8_epi16(_mm256_extracti128_si256(lower, 1)), fx, fy, alpha256);
            sv = _mm256_add_epi64(sv, sStep);
            tv = _mm256_add_epi64(tv, tStep);
        }
    }
    innerSpanBody<FullAlpha>(dst, src, w, k, k1, alpha256);
}
#endif

// The span kernels one frame uses.
struct SpanKernels {
    bool reference = false;
    decltype(&shiftedSpanBase) shifted = shiftedSpanBase;
    // Turned or scaled rows, at full alpha and faded.
    decltype(&innerSpanBase<true>) inner[2] = {innerSpanBase<false>, innerSpanBase<true>};
};

SpanKernels spanKernels(Kernels kernels) {
    SpanKernels k;
    k.reference = kernels == Kernels::Reference;
#if TD_HAVE_AVX2_COPY
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (kernels == Kernels::Fast && avx2) {
        k.shifted = shiftedSpanAvx2;
        k.inner[0] = innerSpanAvx2<false>;
        k.inner[1] = innerSpanAvx2<true>;
    }
#endif
    return k;
}

inline void fillSpan(std::uint8_t* dst, int n, std::uint32_t premultipliedRGBA) {
    const U32x4 four = {premultipliedRGBA, premultipliedRGBA, premultipliedRGBA, premultipliedRGBA};
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        std::memcpy(dst + std::size_t(i) * 4, &four, 16);
        std::memcpy(dst + std::size_t(i) * 4 + 16, &four, 16);
    }
    for (; i < n; ++i) std::memcpy(dst + std::size_t(i) * 4, &premultipliedRGBA, 4);
}

void fill(Raster& out, const PixelRect& area, std::uint32_t premultipliedRGBA) {
    const std::size_t stride = std::size_t(out.width) * 4, rowBytes = std::size_t(area.w) * 4;
    std::uint8_t* const first = out.rgba.data() + std::size_t(area.y) * stride + std::size_t(area.x) * 4;
    fillSpan(first, area.w, premultipliedRGBA);
    for (int y = 1; y < area.h; ++y) std::memcpy(first + std::size_t(y) * stride, first, rowBytes);
}

// Where the run of texels from k on whose alpha is `Alpha` (clear or opaque) ends, before n:
// four texels at a time, then one at a time to the run's end.
template <std::uint8_t Alpha>
inline int alphaRunEnd(const std::uint8_t* src, int k, int n) {
    constexpr std::uint64_t kAlphas = 0xFF000000FF000000ull;
    for (std::uint64_t a, b; k + 4 <= n; k += 4) {
        std::memcpy(&a, src + std::size_t(k) * 4, 8);
        std::memcpy(&b, src + std::size_t(k) * 4 + 8, 8);
        if (Alpha == 0 ? ((a | b) & kAlphas) != 0 : (a & b & kAlphas) != kAlphas) break;
    }
    while (k < n && src[std::size_t(k) * 4 + 3] == Alpha) ++k;
    return k;
}

// A row that lands exactly on texels, one to one: no filtering at all, runs of opaque texels
// at full alpha are plain copies, and runs of clear ones (which blend to nothing) are skipped.
// `Over`: the row does not hold the background yet; each pixel the copies leave gets `under`
// just before its texel is blended over it, and a clear run gets `under` alone.
template <bool FullAlpha, bool Over = false>
void copySpan(std::uint8_t* dst, const std::uint8_t* src, int n, std::uint16_t alpha256, std::uint32_t under = 0) {
    for (int k = 0; k < n;) {
        if (src[std::size_t(k) * 4 + 3] == 0) {
            const int run = alphaRunEnd<0>(src, k + 1, n);
            if constexpr (Over) fillSpan(dst + std::size_t(k) * 4, run - k, under);
            k = run;
            continue;
        }
        if (FullAlpha) {
            const int run = alphaRunEnd<255>(src, k, n);
            if (run > k) {
                std::memcpy(dst + std::size_t(k) * 4, src + std::size_t(k) * 4,
                            std::size_t(run - k) * 4);
                k = run;
                continue;
            }
        }
        if constexpr (Over) std::memcpy(dst + std::size_t(k) * 4, &under, 4);
        blend(dst + std::size_t(k) * 4,
              fade<FullAlpha>(pixelAt(src + std::size_t(k) * 4), alpha256));
        ++k;
    }
}

// Transparent texels standing in for a row above or below the raster.
constexpr int kZeroTexels = 4096;
alignas(64) const std::uint8_t kZeroRow[kZeroTexels * 4] = {};

// Pixels kb to ke-1 of a row where the picture is only shifted (one texel a pixel, no turn).
// Pixel k filters columns i0+k and i0+k+1 of rows j and j+1 with the same weights for every
// pixel; taps outside the raster are transparent, as the edge sampler has them: a missing row
// is read from zeros, and the first and last pixels, which have one column outside, are
// filtered on their own.
template <bool FullAlpha>
void shiftedRow(std::uint8_t* dst, const Source& src, const RowWalk& w, int kb, int ke, std::uint16_t alpha256,
                const SpanKernels& kernels) {
    const std::int64_t j = w.t >> kFrac, i0 = w.s >> kFrac;
    const bool topIn = j >= 0 && j < src.height, bottomIn = j + 1 >= 0 && j + 1 < src.height;
    if (!topIn && !bottomIn) return;  // every tap transparent: nothing shows
    if ((!topIn || !bottomIn) && src.width > kZeroTexels) {
        edgeSpan<FullAlpha>(dst, src, w, kb, ke, alpha256);
        return;
    }
    const std::uint8_t* top = topIn ? src.px + std::size_t(j) * src.stride : kZeroRow;
    const std::uint8_t* bottom = bottomIn ? src.px + std::size_t(j + 1) * src.stride : kZeroRow;
    const std::uint32_t fx = std::uint32_t(w.s >> (kFrac - 8)) & 255, fy = std::uint32_t(w.t >> (kFrac - 8)) & 255;
    auto edgePixel = [&](std::int64_t k, std::uint32_t topLeft, std::uint32_t topRight, std::uint32_t bottomLeft,
                         std::uint32_t bottomRight) {
        if (k < kb || k >= ke) return;
        Px v = filter(pairOf(topLeft, topRight), pairOf(bottomLeft, bottomRight), fx, fy);
        blend(dst + std::size_t(k) * 4, fade<FullAlpha>(v, alpha256));
    };
    const std::size_t last = std::size_t(src.width - 1) * 4;
    edgePixel(-1 - i0, 0, load(top), 0, load(bottom));
    const std::int64_t k0 = std::max<std::int64_t>(kb, -i0), k1 = std::min<std::int64_t>(ke, src.width - 1 - i0);
    if (k0 < k1) {
        const std::size_t at = std::size_t(i0 + k0) * 4;
        kernels.shifted(dst + std::size_t(k0) * 4, top + at, bottom + at, int(k1 - k0), fx, fy, alpha256);
    }
    edgePixel(src.width - 1 - i0, load(top + last), 0, load(bottom + last), 0);
}

// Whether a row lands exactly on texels, one to one (the filter's weights all zero). Then
// its pixels k0 to k1-1 (of kb to ke-1; maybe none) take the texels from `texels` on, and
// the others nothing.
bool wholeTexels(const Source& src, const RowWalk& w, int kb, int ke, int& k0, int& k1, const std::uint8_t*& texels) {
    const std::int64_t fracMask = (kOne - 1) & ~((kOne >> 8) - 1);
    if (!(w.ds == kOne && w.dt == 0 && (w.s & fracMask) == 0 && (w.t & fracMask) == 0)) return false;
    const std::int64_t j = w.t >> kFrac, i0 = w.s >> kFrac;
    const std::int64_t first = std::max<std::int64_t>(kb, -i0), end = std::min<std::int64_t>(ke, src.width - i0);
    k0 = k1 = kb;
    if (j < 0 || j >= src.height || first >= end) return true;
    k0 = int(first);
    k1 = int(end);
    texels = src.px + std::size_t(j) * src.stride + std::size_t(i0 + first) * 4;
    return true;
}

// Draws pixels kb to ke-1 of a row whose walk starts at pixel 0 of `dst`. Where the row starts
// and how it steps depend only on the row, never on which of its pixels are drawn, so any
// split of a row or of a frame gives the same bytes.
template <bool FullAlpha>
void drawRow(std::uint8_t* dst, const Source& src, const RowWalk& w, int kb, int ke,
             std::uint16_t alpha256, const SpanKernels& kernels) {
    if (kernels.reference) {
        edgeSpan<FullAlpha>(dst, src, w, kb, ke, alpha256);
        return;
    }
    int c0, c1;
    const std::uint8_t* texels = nullptr;
    if (wholeTexels(src, w, kb, ke, c0, c1, texels)) {
        if (c0 < c1) copySpan<FullAlpha>(dst + std::size_t(c0) * 4, texels, c1 - c0, alpha256);
        return;
    }
    if (w.ds == kOne && w.dt == 0) {
        shiftedRow<FullAlpha>(dst, src, w, kb, ke, alpha256, kernels);
        return;
    }
    // The four taps are inside when 0 <= S < width-1 and 0 <= T < height-1. Both are linear
    // in k, so checking the two ends of a span proves every pixel between them.
    const std::int64_t sMax = std::int64_t(src.width - 1) << kFrac;
    const std::int64_t tMax = std::int64_t(src.height - 1) << kFrac;
    auto inside = [&](int k) {
        std::int64_t s = w.sAt(k), t = w.tAt(k);
        return s >= 0 && s < sMax && t >= 0 && t < tMax;
    };
    int k0 = kb, k1 = kb;
    double lo = kb, hi = ke;
    const double unit = double(kOne);
    narrow(lo, hi, double(w.s) / unit, double(w.ds) / unit, 0, src.width - 1);
    narrow(lo, hi, double(w.t) / unit, double(w.dt) / unit, 0, src.height - 1);
    if (lo < hi) {
        k0 = std::clamp(int(std::ceil(lo)), kb, ke);
        k1 = std::clamp(int(std::ceil(hi)), k0, ke);
        while (k0 < k1 && !inside(k0)) ++k0;
        while (k1 > k0 && !inside(k1 - 1)) --k1;
    }
    if (k0 == k1) {
        edgeSpan<FullAlpha>(dst, src, w, kb, ke, alpha256);
        return;
    }
    edgeSpan<FullAlpha>(dst, src, w, kb, k0, alpha256);
    kernels.inner[FullAlpha](dst, src, w, k0, k1, alpha256);
    edgeSpan<FullAlpha>(dst, src, w, k1, ke, alpha256);
}

bool finite(const Matrix& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

// One item of the list, resolved before any pixel is drawn: its raster, where it lands in the
// frame (pixels x0..x1-1, rows y0..y1-1, already within the frame) and how frame pixels map back
// to texels.
struct Prepared {
    Source src;
    Matrix toSource;
    std::int64_t ds, dt;
    int x0, x1, y0, y1;
    std::uint16_t alpha256;
};

// Draws the rows and columns of `p` that fall inside `area` (within the frame).
// std::llround, without the library call: halves away from zero. Exact for any magnitude
// below 2^62 (x less its truncation is exact); sample positions in fixed point stay far below.
inline std::int64_t roundToInt(double x) {
    const auto whole = std::int64_t(x);
    const double part = x - double(whole);
    return whole + (part >= 0.5) - (part <= -0.5);
}

// `Over`: the area does not hold the background `under` yet, and is given it as the item is
// drawn, the same bytes as a fill first. Where the item lands one texel a pixel at whole
// pixels, each pixel is written once: its texel where it covers, the background elsewhere.
template <bool FullAlpha, bool Over = false>
void drawRows(const Prepared& p, Raster& out, const PixelRect& area, const SpanKernels& kernels,
              std::uint32_t under = 0) {
    const Matrix& toSource = p.toSource;
    const Source& src = p.src;
    const std::size_t outStride = std::size_t(out.width) * 4;
    const int rowBegin = std::max(p.y0, area.y), rowEnd = std::min(p.y1, area.y + area.h);
    const int columnEnd = area.x + area.w;
    auto fillRow = [&](int y, int x0, int x1) {
        if (x0 < x1) fillSpan(out.rgba.data() + std::size_t(y) * outStride + std::size_t(x0) * 4, x1 - x0, under);
    };
    // Sample position at the centre of pixel x of row y, less half a texel: base + step * x. The
    // extra half of a 256th makes the 8-bit filter weights round rather than truncate.
    auto sBaseAt = [&](double yc) { return toSource.a * 0.5 + toSource.c * yc + toSource.tx - 0.5 + kWeightHalf; };
    auto tBaseAt = [&](double yc) { return toSource.b * 0.5 + toSource.d * yc + toSource.ty - 0.5 + kWeightHalf; };
    // Pixels xa to xb-1 of the row are where its taps may meet the raster, with one pixel of
    // slack on each side so that the edge sampler reads nothing it should not.
    auto draw = [&](int y, int xa, int xb, double sBase, double tBase) {
        const int kb = std::max(0, area.x - xa), ke = std::min(xb, columnEnd) - xa;
        if (kb >= ke) {
            if constexpr (Over) fillRow(y, area.x, columnEnd);
            return;
        }
        RowWalk w{roundToInt((sBase + toSource.a * xa) * double(kOne)),
                  roundToInt((tBase + toSource.b * xa) * double(kOne)), p.ds, p.dt};
        std::uint8_t* const dst = out.rgba.data() + std::size_t(y) * outStride + std::size_t(xa) * 4;
        if constexpr (Over) {
            int k0, k1;
            const std::uint8_t* texels = nullptr;
            if (!kernels.reference && wholeTexels(src, w, kb, ke, k0, k1, texels)) {
                fillRow(y, area.x, xa + k0);
                if (k0 < k1) copySpan<FullAlpha, true>(dst + std::size_t(k0) * 4, texels, k1 - k0, p.alpha256, under);
                fillRow(y, xa + k1, columnEnd);
                return;
            }
            fillRow(y, area.x, columnEnd);
        }
        drawRow<FullAlpha>(dst, src, w, kb, ke, p.alpha256, kernels);
    };
    if (toSource.b == 0 && toSource.c == 0) {
        // Upright, not turned: a row's reach along x does not depend on the row (c*yc is zero,
        // so sBase is the same value on every row), and a row meets the raster or misses it whole.
        const double sBase = sBaseAt(rowBegin + 0.5);
        double lo = p.x0, hi = p.x1;
        narrow(lo, hi, sBase, toSource.a, -1, src.width);
        const bool reaches = lo < hi;
        const int xa = reaches ? std::max(p.x0, int(std::floor(lo)) - 1) : 0;
        const int xb = reaches ? std::min(p.x1, int(std::ceil(hi)) + 1) : 0;
        for (int y = Over ? area.y : rowBegin, end = Over ? area.y + area.h : rowEnd; y < end; ++y) {
            const double tBase = tBaseAt(y + 0.5);
            if (reaches && y >= rowBegin && y < rowEnd && tBase > -1 && tBase < src.height)
                draw(y, xa, xb, sBase, tBase);
            else if constexpr (Over)
                fillRow(y, area.x, columnEnd);
        }
        return;
    }
    if constexpr (Over) fill(out, area, under);
    for (int y = rowBegin; y < rowEnd; ++y) {
        const double yc = y + 0.5;
        const double sBase = sBaseAt(yc), tBase = tBaseAt(yc);
        double lo = p.x0, hi = p.x1;
        narrow(lo, hi, sBase, toSource.a, -1, src.width);
        narrow(lo, hi, tBase, toSource.b, -1, src.height);
        if (!(lo < hi)) continue;
        draw(y, std::max(p.x0, int(std::floor(lo)) - 1), std::min(p.x1, int(std::ceil(hi)) + 1), sBase, tBase);
    }
}

std::uint32_t premultiplied(std::uint32_t rgba) {
    std::uint32_t r = rgba >> 24, g = (rgba >> 16) & 255, b = (rgba >> 8) & 255, a = rgba & 255;
    auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return mul(r) | mul(g) << 8 | mul(b) << 16 | a << 24;
}

struct Frame {
    int width, height;
};

Frame frameFor(double scale) {
    if (!(scale > 0) || !(kStageWidth * scale < kMaxFrameSide + 0.5))
        throw std::invalid_argument("renderFrame: unusable scale " + std::to_string(scale));
    const int width = int(std::lround(kStageWidth * scale));
    const int height = int(std::lround(kStageHeight * scale));
    if (width < 1 || height < 1)
        throw std::invalid_argument("renderFrame: scale " + std::to_string(scale) + " gives an empty frame");
    return {width, height};
}

// Resolves `item` for a frame of `frame` pixels (its picture decoded if it had not been):
// false when it draws nothing there.
bool prepare(const DrawItem& item, const Matrix& toPixels, int density, Frame frame, Prepared& p) {
    if (!item.image || !(item.alpha > 0)) return false;
    const auto alpha256 = std::uint16_t(std::lround(std::min(item.alpha, 1.0) * 256));
    if (alpha256 == 0) return false;
    if (!finite(item.transform) || item.transform.determinant() == 0) return false;
    const Rect& bounds = item.image->bounds;
    if (!(bounds.width > 0 && bounds.height > 0) || !std::isfinite(bounds.x) || !std::isfinite(bounds.y) ||
        !std::isfinite(bounds.width) || !std::isfinite(bounds.height))
        return false;
    // A picture packaged without a 2x raster is still drawn, from its 1x one.
    const Raster* chosen = item.image->usableRaster(density);
    if (chosen && chosen->rgba.empty() && density != 1) chosen = item.image->usableRaster(1);
    if (!chosen) return false;  // its pixels cannot be decoded (reported once by the picture)
    const Raster& raster = *chosen;
    if (raster.width <= 0 || raster.height <= 0 ||
        raster.rgba.size() != std::size_t(raster.width) * std::size_t(raster.height) * 4)
        return false;

    // The raster covers the bounds exactly, whatever density the library handed back.
    const Matrix fromTexels{bounds.width / raster.width, 0, 0, bounds.height / raster.height, bounds.x, bounds.y};
    const Matrix toFrame = toPixels * item.transform * fromTexels;
    if (!finite(toFrame) || toFrame.determinant() == 0) return false;
    const Matrix toSource = toFrame.inverted();
    if (!finite(toSource) || std::abs(toSource.a) > kMaxStep || std::abs(toSource.b) > kMaxStep ||
        std::abs(toSource.c) > kMaxStep || std::abs(toSource.d) > kMaxStep)
        return false;

    // Bilinear taps outside the raster are transparent, so coverage fades out over half a
    // texel beyond each edge.
    Rect box = toFrame.mapRect({-0.5, -0.5, raster.width + 1.0, raster.height + 1.0});
    if (!(box.right() > 0 && box.x < frame.width && box.bottom() > 0 && box.y < frame.height)) return false;
    p.src = {raster.rgba.data(), raster.width, raster.height, std::size_t(raster.width) * 4};
    p.toSource = toSource;
    p.ds = std::llround(toSource.a * double(kOne));
    p.dt = std::llround(toSource.b * double(kOne));
    p.x0 = int(std::max(0.0, std::floor(box.x)));
    p.x1 = int(std::min(double(frame.width), std::ceil(box.right())));
    p.y0 = int(std::max(0.0, std::floor(box.y)));
    p.y1 = int(std::min(double(frame.height), std::ceil(box.bottom())));
    p.alpha256 = alpha256;
    return true;
}

// Less work than this, in pixels the items cover (the background fill counted at a sixteenth
// of a pixel each), is drawn on the calling thread alone: waking helpers would cost more than
// they save.
constexpr std::int64_t kLeastPixelsToShare = std::int64_t{64} * 1024;
// Bands per thread: enough that a thread finishing early finds more, few enough that an item
// crossing several bands sets up only a few extra times.
constexpr int kBandsPerThread = 4;
constexpr int kLeastBandRows = 8;
// A thread count asked for beyond any machine's is taken as this many.
constexpr int kMostThreadsAsked = 64;

// The items of one frame and, once the area is split, which of them each band meets. Kept
// from frame to frame so that a steady scene allocates nothing.
struct Work {
    std::vector<Prepared> items;
    std::vector<int> bandStart, bandItems, bandFill;
};

// Paints the part `area` (non-empty, within the frame) of the frame `out` holds. Every item is
// resolved first, on the calling thread (its picture may be decoded then); then the area is
// drawn in bands of rows, each band with every item that meets it, in the list's order.
void paint(const DrawList& list, double scale, Raster& out, const PixelRect& area, std::uint32_t backgroundRGBA,
           const RenderOptions& options) {
    // The stage is stretched over the whole frame, even where rounding made it uneven.
    const Matrix toPixels{double(out.width) / kStageWidth, 0, 0, double(out.height) / kStageHeight, 0, 0};
    const int density = scale > 1 ? 2 : 1;
    const Frame frame{out.width, out.height};
    static thread_local Work work;
    std::vector<Prepared>& items = work.items;
    items.clear();
    Prepared p;
    std::int64_t pixels = std::int64_t(area.w) * area.h / 16;
    for (const DrawItem& item : list) {
        if (!prepare(item, toPixels, density, frame, p)) continue;
        const int w = std::min(p.x1, area.x + area.w) - std::max(p.x0, area.x);
        const int h = std::min(p.y1, area.y + area.h) - std::max(p.y0, area.y);
        if (w <= 0 || h <= 0) continue;
        pixels += std::int64_t(w) * h;
        items.push_back(p);
    }

    int threads = options.threads > 0 ? std::min(options.threads, kMostThreadsAsked) : defaultThreads();
    if (options.threads <= 0 && pixels < kLeastPixelsToShare) threads = 1;
    int rows = options.bandRows > 0 ? options.bandRows
                                    : std::max(kLeastBandRows, (area.h + threads * kBandsPerThread - 1) /
                                                                   (threads * kBandsPerThread));
    if (threads == 1) rows = area.h;
    rows = std::min(rows, area.h);
    const int bands = (area.h + rows - 1) / rows;

    // Which items each band meets, band by band in the list's order.
    std::vector<int>& start = work.bandStart;
    std::vector<int>& members = work.bandItems;
    start.assign(std::size_t(bands) + 1, 0);
    auto bandsOf = [&](const Prepared& q) {
        return std::pair{(std::max(q.y0, area.y) - area.y) / rows,
                         (std::min(q.y1, area.y + area.h) - 1 - area.y) / rows + 1};
    };
    if (bands > 1) {
        for (const Prepared& q : items) {
            auto [b0, b1] = bandsOf(q);
            for (int b = b0; b < b1; ++b) ++start[std::size_t(b) + 1];
        }
        for (int b = 0; b < bands; ++b) start[std::size_t(b) + 1] += start[std::size_t(b)];
        members.resize(std::size_t(start[std::size_t(bands)]));
        std::vector<int>& fillAt = work.bandFill;
        fillAt.assign(start.begin(), start.end() - 1);
        for (int i = 0; i < int(items.size()); ++i) {
            auto [b0, b1] = bandsOf(items[std::size_t(i)]);
            for (int b = b0; b < b1; ++b) members[std::size_t(fillAt[std::size_t(b)]++)] = i;
        }
    }

    const std::uint32_t background = premultiplied(backgroundRGBA);
    const SpanKernels spans = spanKernels(options.kernels);
    auto drawBand = [&](int band) {
        const int top = area.y + band * rows;
        const PixelRect part{area.x, top, area.w, std::min(rows, area.y + area.h - top)};
        const int first = bands == 1 ? 0 : start[std::size_t(band)];
        const int end = bands == 1 ? int(items.size()) : start[std::size_t(band) + 1];
        auto itemAt = [&](int k) -> const Prepared& {
            return items[std::size_t(bands == 1 ? k : members[std::size_t(k)])];
        };
        if (first == end) {
            fill(out, part, background);
            return;
        }
        // The background goes down with the band's first item: where that is a picture at
        // whole pixels (a backdrop, say), each of its pixels is written once.
        if (const Prepared& q = itemAt(first); q.alpha256 == 256)
            drawRows<true, true>(q, out, part, spans, background);
        else
            drawRows<false, true>(q, out, part, spans, background);
        for (int k = first + 1; k < end; ++k) {
            const Prepared& q = itemAt(k);
            if (q.alpha256 == 256)
                drawRows<true>(q, out, part, spans);
            else
                drawRows<false>(q, out, part, spans);
        }
    };
    runParts(bands, threads, drawBand);
}

}  // namespace

void renderFrame(const DrawList& list, double scale, Raster& out, std::uint32_t backgroundRGBA,
                 const RenderOptions& options) {
    const Frame frame = frameFor(scale);
    out.width = frame.width;
    out.height = frame.height;
    out.rgba.resize(std::size_t(frame.width) * std::size_t(frame.height) * 4);
    paint(list, scale, out, {0, 0, frame.width, frame.height}, backgroundRGBA, options);
}

void renderArea(const DrawList& list, double scale, Raster& out, PixelRect area, std::uint32_t backgroundRGBA,
                const RenderOptions& options) {
    const Frame frame = frameFor(scale);
    if (out.width != frame.width || out.height != frame.height ||
        out.rgba.size() != std::size_t(frame.width) * std::size_t(frame.height) * 4)
        throw std::invalid_argument("renderArea: the raster is not a frame of scale " + std::to_string(scale));
    // The part of the area inside the frame; 64-bit sums, so that no edge overflows.
    const std::int64_t x0 = std::max<std::int64_t>(area.x, 0), y0 = std::max<std::int64_t>(area.y, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t(area.x) + area.w, frame.width);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t(area.y) + area.h, frame.height);
    if (x0 >= x1 || y0 >= y1) return;
    paint(list, scale, out, {int(x0), int(y0), int(x1 - x0), int(y1 - y0)}, backgroundRGBA, options);
}

}  // namespace software
