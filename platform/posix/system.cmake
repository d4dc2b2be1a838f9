# The POSIX bindings' build settings: the dynamic loader's library (dladdr
# locates the run-time error in the image), and a run path that finds the
# password library beside the executable, so that a site can put its own
# there.
target_link_libraries(tarvex_platform PUBLIC ${CMAKE_DL_LIBS})
set_target_properties(tarvex PROPERTIES INSTALL_RPATH "\$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
# The run path in DT_RPATH, not DT_RUNPATH: the library beside the tool then
# wins over LD_LIBRARY_PATH too.
target_link_options(tarvex PRIVATE -Wl,--disable-new-dtags)
