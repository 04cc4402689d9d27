// The ten playable stages: items, descent and clear count of each.
#pragma once

#include "game/play/play.h"
#include "states.h"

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
inline constexpr StageInfo stageTable[StageCount] = {
    // stage 1
    {true, 0.0, 3,
     {{LongPaddleItem, 183, 38, 22}, {SpeedResetItem, 40, 23, 9},
      {ShortPaddleItem, 128, 23, 12}}, 32},
    // stage 2
    {false, 0.0, 3,
     {{LongPaddleItem, 155, 38, 21}, {SpeedResetItem, 40, 53, 25},
      {ThroughBallItem, 96, 70, 35}}, 30},
    // stage 3
    {true, 0.03, 3,
     {{SpeedResetItem, 68, 38, 18}, {ShortPaddleItem, 213, 115, 63},
      {ThroughBallItem, 11, 70, 32}}, 36},
    // stage 4
    {false, 0.0, 4,
     {{LongPaddleItem, 155, 23, 13}, {SpeedResetItem, 155, 85, 45},
      {ShortPaddleItem, 213, 85, 47}, {ThroughBallItem, 40, 23, 9}}, 42},
    // stage 5
    {true, 0.05, 4,
     {{LongPaddleItem, 40, 100, 49}, {SpeedResetItem, 96, 23, 11},
      {ShortPaddleItem, 183, 7, 6}, {ThroughBallItem, 155, 115, 61}}, 46},
    // stage 6
    {false, 0.0, 2,
     {{SpeedResetItem, 68, 38, 18}, {ThroughBallItem, 183, 38, 22}}, 28},
    // stage 7
    {false, 0.0, 3,
     {{LongPaddleItem, 40, 100, 49}, {SpeedResetItem, 183, 23, 14},
      {ThroughBallItem, 96, 70, 35}}, 24},
    // stage 8
    {false, 0.0, 4,
     {{LongPaddleItem, 40, 115, 57}, {SpeedResetItem, 96, 100, 51},
      {ShortPaddleItem, 155, 85, 45}, {ThroughBallItem, 68, 38, 18}}, 34},
    // stage 9
    {false, 0.0, 4,
     {{LongPaddleItem, 68, 23, 10}, {SpeedResetItem, 213, 23, 15},
      {ShortPaddleItem, 183, 85, 46}, {ThroughBallItem, 128, 53, 28}}, 44},
    // stage 10
    {true, 0.07, 4,
     {{LongPaddleItem, 68, 115, 58}, {SpeedResetItem, 11, 23, 8},
      {ShortPaddleItem, 128, 38, 20}, {WallFreezeItem, 40, 85, 41}}, 41},
};
