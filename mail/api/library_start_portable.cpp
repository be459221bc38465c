/*
 * Does nothing: the host tree needs no start-up before exports.
 */
#include "mail/api/library_start.h"

void StartLibrary() {}
