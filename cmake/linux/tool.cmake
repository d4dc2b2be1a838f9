# The tool's executable on POSIX: a run path that finds the password library
# beside the executable, so that a site can put its own there.
set_target_properties(tarvex PROPERTIES INSTALL_RPATH "\$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
# The run path in DT_RPATH, not DT_RUNPATH: the library beside the tool then
# wins over LD_LIBRARY_PATH too.
target_link_options(tarvex PRIVATE -Wl,--disable-new-dtags)
