// What the report e-mail tests share: the HTML document that every report e-mail body is,
// around the report of its kind, and a student whose report cannot fit the e-mail buffer.
#pragma once

#include <cstring>

#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"

const char REPORT_EMAIL_HEAD[] =
    "\r\n<html>\r\n<head>\r\n\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\r\n\r\n"
    "<style type=\"text/css\">\r\n"
    "   body {font-family: \"Verdana\", \"Arial\", \"Helvetica\", sans-serif; font-size: small}\r\n"
    "   th   {color: #000000; background-color:#EEEEEE}\r\n"
    "</style>\r\n\r\n</head>\r\n\r\n<body bgcolor=white>\r\n\r\n";
const char REPORT_EMAIL_TAIL[] = "</body>\r\n\r\n</html>\r\n\r\n";

// Scores the student in all 150 assignments of the current term, each named with slashes
// only, which the report writes as entities of seven characters: far more than 64 KB.
inline void GiveOversizedReport(int student)
{
    for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
        Assignment& assignment = gAssignments[gCurrentTerm][a];
        memset(assignment.name, '/', sizeof assignment.name - 1);
        assignment.name[sizeof assignment.name - 1] = 0;
        assignment.category = 0;
        assignment.pointsPossible = 10;
        gScores[student][gCurrentTerm][a] = 50;
    }
    RecountScoresAndGrades();
}
