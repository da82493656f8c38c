// Which screen cells a convex outline hides: no GL needed.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/gl/CoveredCells.h"

namespace vuvad::gl {
namespace {

int CountCovered(const CoveredCells& cells) {
    int n = 0;
    for (int r = 0; r < cells.rows(); ++r)
        for (int c = 0; c < cells.columns(); ++c) n += cells.Covered(c, r) ? 1 : 0;
    return n;
}

// Points are in screen units from -1 to 1. The triangle's slope is the line x + y = 0, and a cell
// lies wholly below it when column + row is at most 2, which leaves 3 + 2 + 1 = 6. In the margin
// case the square would hold exactly four cells, and drawing its edges in by 0.01 loses them all.
TEST(CoveredCellsTest, OnlyCellsWhollyInsideTheOutlineAreCovered) {
    struct Case {
        const char* name;
        std::vector<Vector2> points;
        float margin;
        int covered;
    };
    // A 4 x 4 grid: cells 0.5 wide.
    const Case cases[] = {
        {"the middle four, corners in any order, inner points ignored", {{0.5f, -0.5f}, {-0.5f, 0.5f}, {0, 0}, {-0.5f, -0.5f}, {0.5f, 0.5f}},
         0.0f, 4},
        {"a margin keeps cells that touch the edge out", {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}, 0.01f, 0},
        {"a triangle covers the cells its slope does not cut", {{-1, -1}, {1, -1}, {-1, 1}}, 0.0f, 6},
        {"reaching off screen", {{-3, -3}, {3, -3}, {3, 3}, {-3, 3}}, 0.0f, 16},
        {"a line covers nothing", {{-1, -1}, {0, 0}, {1, 1}}, 0.0f, 0},
        {"two points cover nothing", {{-1, -1}, {1, 1}}, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoveredCells cells(4, 4);
        cells.CoverHull(c.points, c.margin);
        EXPECT_EQ(CountCovered(cells), c.covered);
    }
}

// Cells here are 0.5 wide and 1 high. The first outline takes two columns of both rows, 4 cells,
// and the second adds the bottom cell of column 3, row 0, making 5.
TEST(CoveredCellsTest, OutlinesAddUpUntilCleared) {
    CoveredCells cells(4, 2);
    cells.CoverHull({{-1, -1}, {0, -1}, {0, 1}, {-1, 1}}, 0.0f);
    cells.CoverHull({{0.5f, -1}, {1, -1}, {1, 0}, {0.5f, 0}}, 0.0f);
    EXPECT_EQ(CountCovered(cells), 5);
    EXPECT_TRUE(cells.Covered(3, 0));
    EXPECT_FALSE(cells.Covered(3, 1));
    cells.Clear();
    EXPECT_EQ(CountCovered(cells), 0);
}

}  // namespace
}  // namespace vuvad::gl
