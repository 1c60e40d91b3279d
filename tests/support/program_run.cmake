# The program runner that the tests and the benchmark share, made by
# whichever of them is configured first.
include_guard(GLOBAL)
add_library(quillmere_program_run STATIC ${CMAKE_CURRENT_LIST_DIR}/program_run.cpp)
target_include_directories(quillmere_program_run PUBLIC ${CMAKE_CURRENT_LIST_DIR})
