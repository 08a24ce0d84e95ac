// Sanitizer builds only: leaks inside the system libraries a window brings in (D-Bus, which SDL
// opens, and Mesa's software GL with its LLVM) are not ours to mend and do not grow, so the leak
// check of every program (the game, tests, benchmarks) leaves them out. Mesa's driver is kept
// loaded to the end, or its blocks could not be told apart from ours.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:swrast_dri.so\n"
         "leak:libLLVM\n";
}

namespace {
const bool kMesaPinned = [] {
  return dlopen("swrast_dri.so", RTLD_LAZY | RTLD_NODELETE) != nullptr ||
         dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE) !=
             nullptr;
}();
}  // namespace
#endif
