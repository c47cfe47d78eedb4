// The AES instructions through compiler intrinsics, compiled for them
// function by function so that the program still starts on a processor
// without them. Round keys are kept unaligned: a 32-bit Windows stack is only
// 4-byte aligned.
#include "platform/AesNi.h"

#include "platform/Exceptions.h"

#if defined(__i386__) || defined(__x86_64__)

#include <cpuid.h>
#include <immintrin.h>

#define AESNI_FUNCTION __attribute__((target("aes,sse2"), force_align_arg_pointer))
#define WIDE_FUNCTION __attribute__((target("avx2,vaes,aes,sse2"), force_align_arg_pointer))

namespace {

// Bytes read ahead of the block being worked on: a package is far larger
// than the caches, and the processor alone fetches too late for this speed.
// 4 KiB deciphered a whole package from memory faster than 1, 2, 6 or 8 KiB:
// the four-block path ends each piece, and its fetches reach into the next
// file, laid out right after it. A prefetch past the end of the input is
// only a hint and never faults.
constexpr size_t kFetchAhead = 4096;

AESNI_FUNCTION __m128i NextRoundKey(__m128i key, __m128i assist) {
    assist = _mm_shuffle_epi32(assist, 0xff);
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    return _mm_xor_si128(key, assist);
}

AESNI_FUNCTION inline __m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
AESNI_FUNCTION inline void Store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

template <bool Encipher>
AESNI_FUNCTION inline __m128i Round(__m128i v, __m128i k) {
    return Encipher ? _mm_aesenc_si128(v, k) : _mm_aesdec_si128(v, k);
}
template <bool Encipher>
AESNI_FUNCTION inline __m128i LastRound(__m128i v, __m128i k) {
    return Encipher ? _mm_aesenclast_si128(v, k) : _mm_aesdeclast_si128(v, k);
}

// One direction: the first round key is added, nine middle rounds and the last.
template <bool Encipher>
AESNI_FUNCTION void Run(const uint8_t* keys, const uint8_t* in, uint8_t* out, size_t blockCount) {
    size_t i = 0;
    for (; i + 4 <= blockCount; i += 4) {
        const uint8_t* src = in + 16 * i;
        _mm_prefetch(reinterpret_cast<const char*>(src + kFetchAhead), _MM_HINT_T0);
        __m128i k = Load(keys);
        __m128i a = _mm_xor_si128(Load(src), k), b = _mm_xor_si128(Load(src + 16), k);
        __m128i c = _mm_xor_si128(Load(src + 32), k), d = _mm_xor_si128(Load(src + 48), k);
        for (int r = 1; r < 10; ++r) {
            k = Load(keys + 16 * r);
            a = Round<Encipher>(a, k);
            b = Round<Encipher>(b, k);
            c = Round<Encipher>(c, k);
            d = Round<Encipher>(d, k);
        }
        k = Load(keys + 160);
        uint8_t* dst = out + 16 * i;
        Store(dst, LastRound<Encipher>(a, k));
        Store(dst + 16, LastRound<Encipher>(b, k));
        Store(dst + 32, LastRound<Encipher>(c, k));
        Store(dst + 48, LastRound<Encipher>(d, k));
    }
    for (; i < blockCount; ++i) {
        __m128i a = _mm_xor_si128(Load(in + 16 * i), Load(keys));
        for (int r = 1; r < 10; ++r) a = Round<Encipher>(a, Load(keys + 16 * r));
        Store(out + 16 * i, LastRound<Encipher>(a, Load(keys + 160)));
    }
}

template <bool Encipher>
WIDE_FUNCTION inline __m256i WideRound(__m256i v, __m256i k) {
    return Encipher ? _mm256_aesenc_epi128(v, k) : _mm256_aesdec_epi128(v, k);
}
template <bool Encipher>
WIDE_FUNCTION inline __m256i WideLastRound(__m256i v, __m256i k) {
    return Encipher ? _mm256_aesenclast_epi128(v, k) : _mm256_aesdeclast_epi128(v, k);
}

// Eight blocks at a time in four registers, each round key in both halves of
// a register; the rest of fewer than eight blocks goes the four-block way.
template <bool Encipher>
WIDE_FUNCTION void RunWide(const uint8_t* keys, const uint8_t* in, uint8_t* out, size_t blockCount) {
    __m256i k[11];
    for (int r = 0; r < 11; ++r) k[r] = _mm256_broadcastsi128_si256(Load(keys + 16 * r));
    size_t i = 0;
    for (; i + 8 <= blockCount; i += 8) {
        const auto* src = reinterpret_cast<const __m256i*>(in + 16 * i);
        _mm_prefetch(reinterpret_cast<const char*>(src) + kFetchAhead, _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(src) + kFetchAhead + 64, _MM_HINT_T0);
        __m256i a = _mm256_xor_si256(_mm256_loadu_si256(src), k[0]);
        __m256i b = _mm256_xor_si256(_mm256_loadu_si256(src + 1), k[0]);
        __m256i c = _mm256_xor_si256(_mm256_loadu_si256(src + 2), k[0]);
        __m256i d = _mm256_xor_si256(_mm256_loadu_si256(src + 3), k[0]);
#pragma GCC unroll 9
        for (int r = 1; r < 10; ++r) {
            a = WideRound<Encipher>(a, k[r]);
            b = WideRound<Encipher>(b, k[r]);
            c = WideRound<Encipher>(c, k[r]);
            d = WideRound<Encipher>(d, k[r]);
        }
        auto* dst = reinterpret_cast<__m256i*>(out + 16 * i);
        _mm256_storeu_si256(dst, WideLastRound<Encipher>(a, k[10]));
        _mm256_storeu_si256(dst + 1, WideLastRound<Encipher>(b, k[10]));
        _mm256_storeu_si256(dst + 2, WideLastRound<Encipher>(c, k[10]));
        _mm256_storeu_si256(dst + 3, WideLastRound<Encipher>(d, k[10]));
    }
    if (i < blockCount) Run<Encipher>(keys, in + 16 * i, out + 16 * i, blockCount - i);
}

bool FindAesWide() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!AesNiAvailable() || !__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX)) return false;
    // The system must save the 128- and 256-bit register state (XCR0 bits 1 and 2).
    unsigned low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if ((low & 6) != 6) return false;
    constexpr unsigned kAvx2 = 1u << 5, kVaes = 1u << 9;  // leaf 7: EBX, ECX
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & kAvx2) && (c & kVaes);
}

}  // namespace

bool AesNiAvailable() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_AES) && (d & bit_SSE2);
}

bool AesWideAvailable() {
    static const bool available = FindAesWide();
    return available;
}

namespace {

AESNI_FUNCTION void Expand(const uint8_t key[16], TAesNiSchedule& schedule) {
    __m128i k[11];
    k[0] = Load(key);
#define VORLUME_ROUND_KEY(i, rcon) k[i] = NextRoundKey(k[i - 1], _mm_aeskeygenassist_si128(k[i - 1], rcon))
    VORLUME_ROUND_KEY(1, 0x01); VORLUME_ROUND_KEY(2, 0x02); VORLUME_ROUND_KEY(3, 0x04);
    VORLUME_ROUND_KEY(4, 0x08); VORLUME_ROUND_KEY(5, 0x10); VORLUME_ROUND_KEY(6, 0x20);
    VORLUME_ROUND_KEY(7, 0x40); VORLUME_ROUND_KEY(8, 0x80); VORLUME_ROUND_KEY(9, 0x1b);
    VORLUME_ROUND_KEY(10, 0x36);
#undef VORLUME_ROUND_KEY
    // Decipher with the equivalent inverse cipher: round keys reversed, the
    // middle ones through InvMixColumns.
    for (int r = 0; r < 11; ++r) Store(schedule.Encipher + 16 * r, k[r]);
    Store(schedule.Decipher, k[10]);
    for (int r = 1; r < 10; ++r) Store(schedule.Decipher + 16 * r, _mm_aesimc_si128(k[10 - r]));
    Store(schedule.Decipher + 160, k[0]);
}

}  // namespace

std::unique_ptr<TAesNiSchedule> AesNiExpandKey(const uint8_t key[16], bool wide) {
    if (!AesNiAvailable()) throw Exception("this processor has no AES instructions");
    if (wide && !AesWideAvailable()) throw Exception("this processor has no vector AES instructions");
    auto schedule = std::make_unique<TAesNiSchedule>();
    Expand(key, *schedule);
    schedule->Wide = wide;
    return schedule;
}

void AesNiEncipher(const TAesNiSchedule& schedule, const uint8_t* in, uint8_t* out, size_t blockCount) {
    if (schedule.Wide) RunWide<true>(schedule.Encipher, in, out, blockCount);
    else Run<true>(schedule.Encipher, in, out, blockCount);
}

void AesNiDecipher(const TAesNiSchedule& schedule, const uint8_t* in, uint8_t* out, size_t blockCount) {
    if (schedule.Wide) RunWide<false>(schedule.Decipher, in, out, blockCount);
    else Run<false>(schedule.Decipher, in, out, blockCount);
}

#else

bool AesNiAvailable() { return false; }
bool AesWideAvailable() { return false; }
std::unique_ptr<TAesNiSchedule> AesNiExpandKey(const uint8_t*, bool) {
    throw Exception("this processor has no AES instructions");
}
void AesNiEncipher(const TAesNiSchedule&, const uint8_t*, uint8_t*, size_t) {}
void AesNiDecipher(const TAesNiSchedule&, const uint8_t*, uint8_t*, size_t) {}

#endif
