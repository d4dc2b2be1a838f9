# The tool's executable on Windows needs nothing of its own: the system's
# search finds the password library beside the executable.
