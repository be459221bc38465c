// The upload file of Export to Calvex: one progress report per student with a name and an
// ID, as the portal reads it (format "es_rpt_01"). Plain code, built in both trees.
#pragma once

#include "app/model/platform.h"

// The format name the portal knows the file by.
extern const char CALVEX_UPLOAD_FORMAT[];

// The lines before a student's report: class ID, first and last name, ID. 1 when a write
// failed (already reported).
int WriteCalvexReportHeader(OwnerWindow window, int student);
// The lines that close a report. 1 when a write failed (already reported).
int WriteCalvexReportTrailer(OwnerWindow window);
// Writes the whole file to the open gExportFile and finishes it. 1 when a write failed
// (already reported): the file is then left as it was before and must not be sent.
int WriteCalvexUploadFile(OwnerWindow window);
