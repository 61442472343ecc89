# Options of our own targets: warnings (errors with SANDBOX_WERROR; library headers come in as
# SYSTEM includes), sanitizers, and the ways to spend less CPU on a cold build.
option(SANDBOX_BATCH_BUILD "Compile each engine module's sources in batches (less CPU for a cold build)" OFF)
set(SANDBOX_BATCH_SIZE 8 CACHE STRING "Sources per batch of a batched build")
option(SANDBOX_PCH "Precompile the heavy library headers once per target" OFF)
# The fuzz targets (fuzz/) need clang's libFuzzer. Every library of the tree is then built with
# coverage for the fuzzer but without its main, so the tests and the game link as before and
# the fuzz executables reuse the same libraries: one sanitizer tree serves both.
option(SANDBOX_FUZZ "Build the libFuzzer targets in fuzz/ (clang only; implies sanitizers)" OFF)
if(SANDBOX_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(WARNING "SANDBOX_FUZZ needs clang (CC=clang CXX=clang++); the fuzz targets are left out")
  set(SANDBOX_FUZZ OFF CACHE BOOL "" FORCE)
endif()
if(SANDBOX_FUZZ)
  set(SANDBOX_SANITIZE ON CACHE BOOL "" FORCE)
endif()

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
  if(SANDBOX_FUZZ)
    # clang 14 cannot emit the function-type check's prologue data next to coverage counters
    # in a coroutine ("Cannot represent a difference across sections"); g++ has no such check.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link -fno-sanitize=function)
    # Line tables are all that sanitizer reports and crash stacks need; the tree's binaries are
    # a fifth smaller and link faster without the rest of the debug information.
    target_compile_options(${target} PRIVATE -gline-tables-only)
  endif()
  if(SANDBOX_PCH)
    target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/Precompiled.h)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -fpch-preprocess)  # lets ccache see the header
    endif()
  endif()
endfunction()
