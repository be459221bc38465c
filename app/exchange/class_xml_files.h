// The class files of the school web services, written from the current term of the open
// class: the Lessonvault class file (sent by the connector library), the School Center and
// the Online Grades / SchoolFusion class files (saved by the teacher) and the SchoolSpeak
// grades file (handed to its upload tool). Plain code over the export writer, built in both
// trees.
//
// The class's texts are code page 1252; every file is written in UTF-8 (the two with a
// declaration say so, XML's default holds for the others), with & < > " ' escaped, "]]>"
// split across two CDATA sections, and the control bytes XML 1.0 forbids written as blanks,
// so that an XML reader gets back exactly what the class holds.
//
// Each writer returns 0 when the file was written and put in place, 1 after a failure that it
// reported itself (the file is then as it was before the export).
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/model/class_tables.h"
#include "app/model/platform.h"

// "UPDATELASTREPORT" as the SchoolSpeak report name instead of a dated progress report; the
// SPEAK dialog's check box, never saved.
extern uint32_t gSchoolSpeakUpdateLastReport;

// Into gExportFile, which the caller has opened.
int WriteLessonvaultXml(OwnerWindow window);
int WriteSchoolSpeakXml(OwnerWindow window);
// Create gExportPath themselves. The Online Grades file carries the teacher's service
// password, which the class keeps in the credential store, not in its settings.
int WriteSchoolCenterXml(OwnerWindow window);
int WriteOnlineGradesXml(OwnerWindow window, const char* password);

// The parts of the Lessonvault and School Center files; a student's scores are those of the
// assignment slots given.
int WriteLessonvaultHeader(OwnerWindow window);
int WriteLessonvaultAssignment(OwnerWindow window, int slot);
int WriteLessonvaultStudentInfo(OwnerWindow window, int student, const int* slots, int count);
int WriteLessonvaultSemesterInfo(OwnerWindow window);
int WriteLessonvaultYearInfo(OwnerWindow window);
int WriteSchoolCenterHeader(OwnerWindow window);
int WriteSchoolCenterAssignment(OwnerWindow window, int slot);
int WriteSchoolCenterStudentInfo(OwnerWindow window, int student, const int* slots, int count);

// "MMDDYYYY" and "YYYY-MM-DD"; text holds size bytes with the terminator.
void FormatXmlDate(Date1904 date, char* text, size_t size);
void FormatIsoDate(Date1904 date, char* text, size_t size);

// A text of the class (at most maxLength bytes of it) as UTF-8 element text or attribute
// value, and as CDATA sections.
int WriteXmlText(OwnerWindow window, const char* text, size_t maxLength = 255);
int WriteXmlCData(OwnerWindow window, const char* text, size_t maxLength = 255);
