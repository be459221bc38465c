// A test fixture that gives back, when the test ends, the handles the test kept.
#pragma once

#include "mail/api/quelto.h"

#include <gtest/gtest.h>

#include <vector>

class KeptHandles : public testing::Test {
protected:
    void TearDown() override
    {
        for (QuelHandle handle : handles_)
            QuelObjectRelease(handle);
    }
    QuelHandle Keep(QuelHandle handle)
    {
        handles_.push_back(handle);
        return handle;
    }

private:
    std::vector<QuelHandle> handles_;
};
