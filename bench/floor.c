/* The C floor: dodeca's dialogue for a valid row, through stdio and nothing
 * else. It reads the twelve notes, checks each, and writes exactly what
 * dodeca writes, so that bench/run can compare what the two cost for the
 * same bytes in and out. */
#include <stdio.h>

int main(void) {
  int row[12];
  int n = 0;
  fputs("Entre la serie: ", stdout);
  while (n < 12) {
    int note;
    int taken = 0;
    if (scanf("%d", &note) != 1) return 1;
    for (int k = 0; k < n; ++k) taken |= row[k] == note;
    if (note < 0 || note > 11 || taken) return 1;
    row[n++] = note;
  }
  fputs("\nLa serie propuesta es: \n\n", stdout);
  for (int j = 0; j < 12; ++j) printf("%2d ", row[j]);
  fputs("\n\nLa matriz es:\n\n", stdout);
  for (int i = 0; i < 12; ++i) {
    for (int j = 0; j < 12; ++j) printf("%2d ", (row[j] - row[i] + 12) % 12);
    putchar('\n');
  }
  fputs("\nPresione enter para terminar: ", stdout);
  fflush(stdout);
  getchar();
  getchar();
  return 0;
}
