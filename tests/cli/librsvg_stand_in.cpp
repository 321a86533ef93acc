// Preloaded into pixmint-cli by the tests of a system without a usable
// librsvg: its dlopen stands in for the real one when librsvg-2.so.2 is
// asked for, and hands every other name to the real one. Built without
// RSVG_STAND_IN the library is missing; with it, that library is opened in
// librsvg's place, so librsvg loads but lacks the entry points looked up.
#include <dlfcn.h>

#include <cstring>

extern "C" void* dlopen(const char* file, int mode) noexcept
{
    using Dlopen = void* (*)(const char*, int);
    static const auto realDlopen = reinterpret_cast<Dlopen>(dlsym(RTLD_NEXT, "dlopen"));
    if (file != nullptr && std::strcmp(file, "librsvg-2.so.2") == 0) {
#ifdef RSVG_STAND_IN
        file = RSVG_STAND_IN;
#else
        return nullptr;
#endif
    }
    return realDlopen(file, mode);
}
