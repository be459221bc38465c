// Which pages a print job sends, and in what order: the pages cut from the grids and the
// seating chart, the copies (collated or not), and the page numbers of the print dialog,
// which name the screen's pages, turned into the pages of the printout, whose breaks follow
// the printer's own metrics. Plain code, built in both trees.
#pragma once

#include <cstdint>
#include <functional>

#include "app/model/view_mode.h"
#include "app/reports/report_pages.h"

// Sends the pages first to last (0-based, inclusive) copies times: the whole range once per
// copy when collated, else each page copies times in a row. send returns false to stop the
// job (a failing spooler call); the result is false then.
bool ForEachPrintedPage(int first, int last, int copies, bool collate,
                        const std::function<bool(int page)>& send);

// A printout cut into blocks of rows and columns: page k shows row block k mod rowBlocks and
// column block k div rowBlocks.
struct PageBlocks {
    int rowsPerPage;
    int columnsPerPage;
    int rowBlocks;
    int columnBlocks;

    int Pages() const { return rowBlocks * columnBlocks; }
    int RowBlockOf(int page) const { return page % rowBlocks; }
    int ColumnBlockOf(int page) const { return page / rowBlocks; }
};

// Blocks of rows 0 to lastRow and columns 0 to lastColumn with the rows and columns that fit
// a page (each at least 1).
PageBlocks CutIntoPages(int lastRow, int lastColumn, int rowsPerPage, int columnsPerPage);

// Columns per page of the attendance grid: cut down to whole class weeks when more than one
// week fits.
int WholeWeekColumns(int columnsPerPage, int classDaysPerWeek);

// The last student slot with a name (-1 when none), and the current term's last assignment
// slot with a name (-1 when none): the grid printout ends there.
int LastNamedStudentSlot();
int LastNamedAssignmentSlot();

// The printout's pages (1-based, inclusive) that hold what the screen's pages from to to
// hold in a report view: the same students (with all their pages across), and the same rows
// of a student's or an assignment's pages; the same merged student's pages of the
// multiple-class report.
void MapScreenPagesToPrinter(ViewMode view, const ReportPageMetrics& screen,
                             const ReportPageMetrics& printer, int* from, int* to);
