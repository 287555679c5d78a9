// A native scroll bar's thumb drag, reported by track positions: what its
// release commits.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "forms/scroll_bar_behaviour.h"

namespace {

struct Drag {
    const char* name;
    std::vector<int> tracked; // the positions the control reported, the first as it took the thumb
    bool endedFirst;          // the control ended an earlier press at 40 without a release
    int released;
    std::optional<int> committed;
};

void PrintTo(const Drag& row, std::ostream* out)
{
    *out << row.name;
}

class NativeThumb : public testing::TestWithParam<Drag> {};

TEST_P(NativeThumb, ReleaseCommitsOnlyAThumbMovedFromWhereItWasTaken)
{
    const auto& row = GetParam();
    forms::NativeThumbDrag drag;
    if (row.endedFirst) {
        drag.tracked(40);
        drag.ended();
    }
    for (const int position : row.tracked)
        drag.tracked(position);
    EXPECT_EQ(drag.released(row.released), row.committed);
    // Every drag starts afresh: the next one taken at 40 and let go there
    // commits nothing.
    drag.tracked(40);
    EXPECT_EQ(drag.released(40), std::nullopt);
}

// The thumb of 113 is taken at 112, the place it lies at standing for 112.
INSTANTIATE_TEST_SUITE_P(
    Drags, NativeThumb,
    testing::Values(Drag{"let_go_where_taken", {112}, false, 112, std::nullopt},
                    Drag{"dragged_and_let_go", {112, 113, 115}, false, 115, 115},
                    Drag{"dragged_back_to_where_taken", {112, 125, 112}, false, 112, std::nullopt},
                    Drag{"after_a_press_ended_without_a_release", {112, 40}, true, 40, 40},
                    Drag{"released_with_no_position_tracked", {}, false, 112, 112}),
    [](const auto& instance) { return instance.param.name; });

} // namespace
