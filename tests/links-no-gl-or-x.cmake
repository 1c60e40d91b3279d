# quillmere_links_no_gl_or_x(TEST PROGRAM...): TEST fails when a PROGRAM is
# linked against GL, GLUT or X. The linker drops a library that a program
# does not call into yet (--as-needed), and ldd would not show it; so the
# test looks at a copy of each program, linked from the same objects and
# libraries with every library kept (link-check/PROGRAM), and the programs
# themselves stay linked as they ship.
function(quillmere_links_no_gl_or_x test)
  set(files "")
  foreach(program ${ARGN})
    set(copy ${program}_link_check)
    add_executable(${copy} $<TARGET_OBJECTS:${program}>)
    target_link_libraries(${copy} PRIVATE $<TARGET_PROPERTY:${program},LINK_LIBRARIES>)
    target_link_options(${copy} PRIVATE $<TARGET_PROPERTY:${program},LINK_OPTIONS> LINKER:--no-as-needed)
    set_target_properties(${copy} PROPERTIES LINKER_LANGUAGE CXX OUTPUT_NAME ${program}
                          RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/link-check)
    list(APPEND files $<TARGET_FILE:${copy}>)
  endforeach()
  add_test(NAME ${test} COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/links-no-gl-or-x.sh ${files})
endfunction()
