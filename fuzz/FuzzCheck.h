#pragma once
#include <cstdio>
#include <cstdlib>

// A broken property is a finding like a crash: report it and abort so the fuzzer keeps the input.
#define FUZZ_CHECK(cond, what)                                                                               \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "property broken: %s (%s:%d)\n", what, __FILE__, __LINE__);                 \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)
