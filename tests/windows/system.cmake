# The whole-program tests on Windows. The log's stamps need runs started in
# a locale and at a moment of their own, from Linux; they run alone, since
# they change the user's regional settings for a while.
add_test(NAME WindowsTimestamps
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/timestamps_test.sh
                 $<TARGET_FILE:tarvex> $<TARGET_FILE:passwd>)
set_tests_properties(WindowsTimestamps PROPERTIES RUN_SERIAL ON SKIP_RETURN_CODE 77 TIMEOUT 600)
