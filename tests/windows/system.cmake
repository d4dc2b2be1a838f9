# The whole-program tests on Windows. The log's stamps need runs started in
# a locale and at a moment of their own, from Linux; they run alone, since
# they change the user's regional settings for a while.
add_test(NAME WindowsTimestamps
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/timestamps_test.sh
                 $<TARGET_FILE:tarvex> $<TARGET_FILE:passwd>)
set_tests_properties(WindowsTimestamps PROPERTIES RUN_SERIAL ON SKIP_RETURN_CODE 77 TIMEOUT 900)

# Test tools for Windows builds. launch.exe starts a program with an exact
# raw command line (what the tool's command-line cases need under wine);
# echo_command_line.exe is what its test starts.
add_executable(launch ${CMAKE_CURRENT_LIST_DIR}/launch.cc)
add_executable(echo_command_line ${CMAKE_CURRENT_LIST_DIR}/echo_command_line.cc)
add_test(NAME LaunchTest.PassesTheRawCommandLine
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/launch_test.sh
                 $<TARGET_FILE:launch> $<TARGET_FILE:echo_command_line>)
set_tests_properties(LaunchTest.PassesTheRawCommandLine PROPERTIES TIMEOUT 300)
