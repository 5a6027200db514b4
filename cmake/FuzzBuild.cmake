# Builds the fuzz targets of fuzz/ in <build>/fuzz with clang-14, as part of the normal build, and sets
# KELVARA_FUZZ_TARGETS (the target names, without "fuzz_") and KELVARA_FUZZ_BUILD_DIR.
include(ExternalProject)

find_program(KELVARA_CLANG_C clang-14)
find_program(KELVARA_CLANG_CXX clang++-14)
if(NOT KELVARA_CLANG_C OR NOT KELVARA_CLANG_CXX)
    message(FATAL_ERROR "clang-14 not found: install clang-14 and libclang-rt-14-dev "
        "(or configure with -DKELVARA_FUZZ_TESTS=OFF)")
endif()

set(KELVARA_FUZZ_BUILD_DIR ${CMAKE_BINARY_DIR}/fuzz)
file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/fuzz_*.cpp)
set(KELVARA_FUZZ_TARGETS)
foreach(src ${fuzz_sources})
    get_filename_component(name ${src} NAME_WE)
    string(REGEX REPLACE "^fuzz_" "" name ${name})
    list(APPEND KELVARA_FUZZ_TARGETS ${name})
endforeach()

ExternalProject_Add(fuzz_build
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${KELVARA_FUZZ_BUILD_DIR}
    CMAKE_ARGS -DKELVARA_FUZZ=ON -DKELVARA_FUZZ_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
        -DCMAKE_C_COMPILER=${KELVARA_CLANG_C} -DCMAKE_CXX_COMPILER=${KELVARA_CLANG_CXX}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
