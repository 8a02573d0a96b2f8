#pragma once

// One harness per parser. Built with libFuzzer (the fuzz preset), a harness is the program's
// LLVMFuzzerTestOneInput; built with the tests, it registers itself with the replay driver, which
// runs it over its seeds and every saved crash input.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brindlet::fuzz {

using Target = void (*)(std::string_view input);

/// Adds a harness to the replay driver's list under `name` (its corpus folder's name).
struct Registration {
    Registration(const char* name, Target target);
};

/// Stops the run when a property of the parser does not hold, naming it; libFuzzer keeps the input.
void require(bool holds, const char* property);

} // namespace brindlet::fuzz

#if defined(BRINDLET_LIBFUZZER)
#define BRINDLET_FUZZ_TARGET(name)                                                                           \
    static void fuzz_##name(std::string_view input);                                                         \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)                        \
    {                                                                                                        \
        fuzz_##name(std::string_view(reinterpret_cast<const char*>(data), size));                            \
        return 0;                                                                                            \
    }                                                                                                        \
    static void fuzz_##name(std::string_view input)
#else
#define BRINDLET_FUZZ_TARGET(name)                                                                           \
    static void fuzz_##name(std::string_view input);                                                         \
    static const brindlet::fuzz::Registration registered_##name(#name, fuzz_##name);                         \
    static void fuzz_##name(std::string_view input)
#endif
