# Helpers shared by every folder's CMakeLists.txt.

add_library(velmira_warnings INTERFACE)
target_compile_options(velmira_warnings INTERFACE -Wall -Wextra -Wpedantic
    $<$<BOOL:${VELMIRA_WERROR}>:-Werror>
    # g++ 12 reports std::string copies as overlapping at -O2 and above (GCC bug 105651).
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)

# velmira_library(<target> [DEPS <targets and libraries>...])
# A static library made of every .cpp in the calling folder; headers are included by their path
# from the source root ("platform/engine/GameObject.h").
function(velmira_library target)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        # Header-only so far (templates): still a target others can link.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${target} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE velmira_warnings)
endfunction()

# velmira_test(<name> DEPS <targets>...)
# One test program made of every *.cpp in the calling folder, registered test by test with CTest.
function(velmira_test name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} velmira_test_main velmira_warnings)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # The shared main sets the environment the tests need (dummy SDL drivers, VELMIRA_SOURCE_DIR).
    # A hung test fails after a minute instead of holding the whole run. The label is the
    # program's name, so a run can pick whole programs (ctest -L), as CI's sanitizer runs do.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 60 LABELS ${name})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/LazyLink.cmake)
