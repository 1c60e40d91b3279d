# quillmere_includes_public_headers(TEST): TEST fails when a file outside a
# folder that holds libraries includes a header of that folder which its
# quillmere_public_headers(...) does not list. Call it deferred to the end of
# the configure step, once every folder has been read.
function(quillmere_includes_public_headers test)
  set(folders ${CMAKE_SOURCE_DIR})
  set(lists "")
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    set(libraries OFF)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type MATCHES "_LIBRARY$")
        set(libraries ON)
      endif()
    endforeach()
    if(libraries)
      get_property(headers DIRECTORY ${folder} PROPERTY QUILLMERE_PUBLIC_HEADERS)
      file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${folder})
      list(JOIN headers , headers)
      list(APPEND lists "${name}=${headers}")
    endif()
  endwhile()
  add_test(NAME ${test}
           COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/includes-public-headers.sh ${CMAKE_SOURCE_DIR} ${lists})
endfunction()
