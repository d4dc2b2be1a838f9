# The POSIX bindings' build settings: the dynamic loader's library (dladdr
# locates the run-time error in the image).
target_link_libraries(tarvex_platform PUBLIC ${CMAKE_DL_LIBS})
