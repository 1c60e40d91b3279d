# msh.exe as a Windows user runs it, through the emulator (wine): UTF-16
# arguments naming a non-ASCII file, and the commands that run on Linux only.
set(msh_folder ${CMAKE_CURRENT_BINARY_DIR}/msh-exe)
file(MAKE_DIRECTORY ${msh_folder})
set(non_ascii_name "modèle-модель.msh")
add_test(NAME msh_exe_writes_a_non_ascii_name COMMAND msh cylinder ${non_ascii_name} WORKING_DIRECTORY ${msh_folder})
add_test(NAME msh_exe_describes_a_non_ascii_name COMMAND msh info ${non_ascii_name} WORKING_DIRECTORY ${msh_folder})
# The name that reaches this system's file system is the one given.
add_test(NAME msh_exe_wrote_the_named_file COMMAND ${CMAKE_COMMAND} -E md5sum ${non_ascii_name}
         WORKING_DIRECTORY ${msh_folder})
set_tests_properties(msh_exe_writes_a_non_ascii_name PROPERTIES FIXTURES_SETUP msh_exe_file)
set_tests_properties(msh_exe_wrote_the_named_file PROPERTIES FIXTURES_REQUIRED msh_exe_file)
set_tests_properties(msh_exe_describes_a_non_ascii_name PROPERTIES FIXTURES_REQUIRED msh_exe_file
                     PASS_REGULAR_EXPRESSION "whole records read: 288\n")
foreach(command convert view render)
  add_test(NAME msh_exe_${command}_runs_on_linux_only COMMAND msh ${command} model.obj)
  set_tests_properties(msh_exe_${command}_runs_on_linux_only PROPERTIES
                       PASS_REGULAR_EXPRESSION "^msh: '${command}' runs on Linux only for now\n$")
endforeach()
# Each run goes through the emulator, whose limit is 120 s (and 5 to end).
set_tests_properties(msh_exe_writes_a_non_ascii_name msh_exe_describes_a_non_ascii_name msh_exe_convert_runs_on_linux_only
                     msh_exe_view_runs_on_linux_only msh_exe_render_runs_on_linux_only PROPERTIES TIMEOUT ${default_timeout})
set_tests_properties(msh_exe_wrote_the_named_file PROPERTIES TIMEOUT 60)
