/*
 * Reports the missing seam on standard error, then aborts the process.
 */
#include "app/model/seam_slot.h"

#include <cstdio>
#include <cstdlib>

void AbortWithoutSeam(const char* name)
{
    fprintf(stderr, "no %s installed\n", name);
    abort();
}
