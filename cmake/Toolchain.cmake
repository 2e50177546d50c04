# Compiler cache, linker and warning flags shared by every target.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
endif()

set(VELK_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND VELK_WARNINGS -Wshadow=local)
else()
  list(APPEND VELK_WARNINGS -Wshadow-uncaptured-local)
endif()
if(VELK_WERROR)
  list(APPEND VELK_WARNINGS -Werror)
endif()

if(VELK_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(VELK_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT VELK_SANITIZE STREQUAL "")
  message(FATAL_ERROR "Unknown VELK_SANITIZE value: ${VELK_SANITIZE}")
endif()

if(VELK_FUZZ)
  # Instrument every library for coverage; the fuzz programs add the driver.
  # Every sanitizer report ends the run, so a fuzz run cannot pass over one.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
