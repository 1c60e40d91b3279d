# quillmere_links_no_gl_or_x(TEST PROGRAM...): TEST fails when a PROGRAM is
# linked against GL, GLUT or X. The linker would drop a library that the
# program does not call into yet (--as-needed), and ldd would not show it:
# these programs keep every library named on their link line.
function(quillmere_links_no_gl_or_x test)
  set(files "")
  foreach(program ${ARGN})
    target_link_options(${program} PRIVATE LINKER:--no-as-needed)
    list(APPEND files $<TARGET_FILE:${program}>)
  endforeach()
  add_test(NAME ${test} COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/links-no-gl-or-x.sh ${files})
endfunction()
