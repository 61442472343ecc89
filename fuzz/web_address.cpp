// The web layer's address policy: any text is either a valid https address, an http address of
// this machine, or refused with a reason; a refused address never reaches libcurl.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/services/WebRequest.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    std::string reason;
    const bool allowed = Engine::IsAllowedWebAddress(url, &reason);
    Fuzz::Check(allowed == reason.empty(), "an address is refused exactly when there is a reason");
    Fuzz::Check(Engine::IsAllowedWebAddress(url) == allowed, "the verdict does not depend on asking for the reason");
    return 0;
}
