// Saves cut off as if the program were killed at one of the steps that change the disk
// (creating, writing, flushing, moving or deleting a file): the fakes of the file seams ask
// a SaveCut before each such step. The step at the cut fails (a write first puts down half
// of its bytes, as a write stopped midway would) and so does every later one, so nothing
// more reaches the disk.
#pragma once

#include <gtest/gtest.h>

#include <string>

class SaveCut {
public:
    enum Outcome { GO_AHEAD, CUT_HERE, AFTER_CUT };

    // Lets every step through from now on, counting them from 0.
    void Uncut()
    {
        cutAt_ = -1;
        steps_ = 0;
    }

    // Cuts off the step numbered `step`, counted from 0 from now on, and every later one.
    void CutAt(int step)
    {
        cutAt_ = step;
        steps_ = 0;
    }

    Outcome Step()
    {
        int step = steps_++;
        if (cutAt_ < 0 || step < cutAt_)
            return GO_AHEAD;
        return step == cutAt_ ? CUT_HERE : AFTER_CUT;
    }

    int Steps() const { return steps_; }
    bool WasCut() const { return cutAt_ >= 0 && steps_ > cutAt_; }

private:
    int cutAt_ = -1;
    int steps_ = 0;
};

// Runs a save cut off at each of its steps in turn, then whole. prepare() puts the old
// state back before every run; save() runs the save and returns whether it reported
// success; check(wasCut) looks at what the run left. A first, whole run counts the steps.
// A cut save must report failure, and a whole one success.
template <typename Prepare, typename Save, typename Check>
void CutAtEveryStep(SaveCut& cut, Prepare prepare, Save save, Check check)
{
    prepare();
    cut.Uncut();
    ASSERT_TRUE(save());
    const int steps = cut.Steps();
    ASSERT_GT(steps, 0);
    for (int at = 0; at <= steps; at++) {
        SCOPED_TRACE("cut at step " + std::to_string(at) + " of " + std::to_string(steps));
        prepare();
        cut.CutAt(at);
        const bool saved = save();
        const bool wasCut = cut.WasCut();
        cut.Uncut();
        EXPECT_EQ(wasCut, at < steps);
        EXPECT_EQ(saved, !wasCut);
        check(wasCut);
    }
}
