/* Stands in for the browser: appends the address it was asked to open to a log file.
 *   browser_recorder LOG URL */
#include <stdio.h>

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    FILE* log = fopen(argv[1], "ab");
    if (!log) return 1;
    fprintf(log, "%s\n", argv[2]);
    fclose(log);
    return 0;
}
