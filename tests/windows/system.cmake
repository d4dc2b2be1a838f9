# The whole-program tests on Windows.
