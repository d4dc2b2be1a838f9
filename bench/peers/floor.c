/* The floor of any tool that replaces a file atomically: copy it once beside
 * itself, flush the copy to disk, rename it over the original.
 *   floor FILE */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: floor FILE\n");
    return 2;
  }
  char temp[4096];
  snprintf(temp, sizeof temp, "%s.floor-new", argv[1]);
  int in = open(argv[1], O_RDONLY);
  int out = open(temp, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || out < 0) {
    perror("open");
    return 1;
  }
  static char buffer[1 << 16];
  ssize_t got;
  while ((got = read(in, buffer, sizeof buffer)) > 0)
    if (write(out, buffer, (size_t)got) != got) {
      perror("write");
      return 1;
    }
  if (got < 0 || fsync(out) != 0 || close(out) != 0 || rename(temp, argv[1]) != 0) {
    perror("floor");
    return 1;
  }
  close(in);
  return 0;
}
