// The grid's geometry as the tests work it out from the layout: the names of the layout's
// measures (L, T left and top margin, W left column, H header band, R row, K column, a, d, h
// the report font's average width, descent and line height) and where rows, columns and
// seats start for the scroll position in force.
#pragma once

#include "app/ui/grid_layout.h"

struct GridGeometry {
    int L, T, W, H, R, K, a, d, h;
    int firstRow, firstColumn;

    int RowTop(int row) const { return T + H + (row - firstRow + 1) * R; }
    int ColumnLeft(int column) const { return L + W + (column - firstColumn) * K; }
    int SeatLeft(int column) const { return L + (column - firstColumn) * gSeatWidth; }
    int SeatTop(int row) const
    {
        return T + gSeatingHeaderHeight + (row - firstRow) * gSeatHeight;
    }
};

inline GridGeometry CurrentGrid()
{
    const GridLayout& g = gGridLayout;
    return GridGeometry{g.leftMargin,   g.topMargin,   g.leftColumnWidth,
                        g.headerHeight, g.rowHeight,   g.columnWidth,
                        g.averageCharWidth, g.descent, g.lineHeight,
                        gScrollState.firstRow, gScrollState.firstColumn};
}
