// The ten playable stages: items, descent and clear count of each.
#pragma once

struct StageItem {
    int slot;
    int x, y;         // start position; y in field coordinates
    int releaseCell;  // the item falls once this cell of bricks is empty
};

struct StageInfo {
    bool descends;        // false: wallSpeed 0, the field never moves
    double wallSpeedAdd;  // added to wallSpeedBase when it descends
    int itemCount;
    StageItem items[4];   // in ascending slot order, the order of release
    int clearCount;       // coloured bricks of the stage's layout
};

// Index stage - 1. Each item starts inside its release cell, under the brick.
inline constexpr StageInfo stageTable[10] = {
    {true, 0.0, 3, {{0, 183, 38, 22}, {1, 40, 23, 9}, {2, 128, 23, 12}}, 32},
    {false, 0.0, 3, {{0, 155, 38, 21}, {1, 40, 53, 25}, {4, 96, 70, 35}}, 30},
    {true, 0.03, 3, {{1, 68, 38, 18}, {2, 213, 115, 63}, {4, 11, 70, 32}}, 36},
    {false, 0.0, 4, {{0, 155, 23, 13}, {1, 155, 85, 45}, {2, 213, 85, 47}, {4, 40, 23, 9}}, 42},
    {true, 0.05, 4, {{0, 40, 100, 49}, {1, 96, 23, 11}, {2, 183, 7, 6}, {4, 155, 115, 61}}, 46},
    {false, 0.0, 2, {{1, 68, 38, 18}, {4, 183, 38, 22}}, 28},
    {false, 0.0, 3, {{0, 40, 100, 49}, {1, 183, 23, 14}, {4, 96, 70, 35}}, 24},
    {false, 0.0, 4, {{0, 40, 115, 57}, {1, 96, 100, 51}, {2, 155, 85, 45}, {4, 68, 38, 18}}, 34},
    {false, 0.0, 4, {{0, 68, 23, 10}, {1, 213, 23, 15}, {2, 183, 85, 46}, {4, 128, 53, 28}}, 44},
    {true, 0.07, 4, {{0, 68, 115, 58}, {1, 11, 23, 8}, {2, 128, 38, 20}, {3, 40, 85, 41}}, 41},
};
