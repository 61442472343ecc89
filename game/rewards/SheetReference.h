#pragma once
// One tab of the spreadsheet: its name (the cache file's and the built-in copy's) and its
// numeric id within the document.
#include <cstdint>
#include <string>

#include "engine/core/ReflectMacros.h"

struct SheetReference {
    SANDBOX_REFLECT(SheetReference);

public:
    std::string name;
    int64_t id = 0;
};
