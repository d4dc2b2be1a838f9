/* Edits an INI file through the Windows profile functions, one call per key,
 * as a program built on them does:
 *   profile_edit FILE SECTION KEY VALUE [KEY VALUE]...   writes the keys
 *   profile_edit FILE SECTION                            deletes the section
 * FILE is a Windows path (under wine, Z: is the root of the file system).
 * Exits 1 when a call fails. */
#include <stdio.h>
#include <windows.h>

int main(int argc, char **argv) {
  if (argc < 3 || argc % 2 == 0) {
    fprintf(stderr, "usage: profile_edit FILE SECTION [KEY VALUE]...\n");
    return 2;
  }
  if (argc == 3) return WritePrivateProfileStringA(argv[2], NULL, NULL, argv[1]) ? 0 : 1;
  for (int i = 3; i < argc; i += 2)
    if (!WritePrivateProfileStringA(argv[2], argv[i], argv[i + 1], argv[1])) return 1;
  return 0;
}
