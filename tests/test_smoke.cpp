/*
 * Checks that the simulator runs a three-frame script, exits 0 and traces frame 3.
 */
#include <gtest/gtest.h>

#include "support.h"

TEST(Smoke, SimulatorRunsTheTitle) {
    std::string out, err;
    EXPECT_EQ(RunSimProcess("--trace -", "frames 3\n", &out, &err), 0) << err;
    EXPECT_NE(out.find("\"frame\":3"), std::string::npos) << out;
}
