# What the build finds on Windows before the folders that use it: nothing;
# the system's libraries (kernel32, advapi32, bcrypt) come with the compiler.
