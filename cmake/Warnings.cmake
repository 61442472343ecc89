# Options of our own targets: warnings (errors with SANDBOX_WERROR; library headers come in as
# SYSTEM includes), sanitizers, and the ways to spend less CPU on a cold build.
option(SANDBOX_BATCH_BUILD "Compile each engine module's sources in batches (less CPU for a cold build)" OFF)
set(SANDBOX_BATCH_SIZE 8 CACHE STRING "Sources per batch of a batched build")
option(SANDBOX_PCH "Precompile the heavy library headers once per target" OFF)

function(sandbox_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -ffp-contract=off)
  if(SANDBOX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # g++ 12 at -O3 reports false stringop-overflow errors inside libstdc++'s vector inserts.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-stringop-overflow)
  endif()
  if(SANDBOX_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(SANDBOX_PCH)
    target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/Precompiled.h)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -fpch-preprocess)  # lets ccache see the header
    endif()
  endif()
endfunction()
