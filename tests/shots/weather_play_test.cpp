// The weather of the background events met in a running stage: the event in
// the stage's first cell starts its group when the player drops in, and the
// flakes, bats and ghosts of the group stay with the view while it lasts; on
// stage 2 the laser segments stay while it snows.
#include <gtest/gtest.h>

#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/stage_globals.h"
#include "support/trace.h"
#include "shots_test_util.h"

namespace {

class WeatherPlayTest : public ::testing::Test {
 protected:
  void TearDown() override { StopTraceStage(); }
};

// A flat stage whose first cell (the view's cell at the start: row 0,
// column 0) runs the background event: code -(event × 1000), picture 0.
StageDescription WeatherStage(int event) {
  StageDescription stage = FlatStage(40);
  stage.Events0 = {{0, 0, -event * 1000}};
  return stage;
}

// Snow (201) and bats (397) start 60 + 30 + 15 + 5 = 110 of their kind, the
// ghosts (299) 15 + 10 = 25. While the group is on, none of them is removed:
// the flakes restart at the top and wrap sideways, the bats and ghosts wrap,
// and the ghosts rise again from below the view; 600 frames later all are
// there.
TEST_F(WeatherPlayTest, EachEventsWeatherStaysWholeWhileItsGroupLasts) {
  struct Case {
    int Event, Kind, Count;
  } cases[] = {{201, 107, 110}, {397, 109, 110}, {299, 110, 25}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Event);
    ASSERT_GT(StartTraceStage(WeatherStage(c.Event)), 0);
    RunTraceHeld(0, 600);
    EXPECT_EQ(CountLiveEffects(c.Kind), c.Count);
    StopTraceStage();
  }
}

// Event 298 starts the ghosts with their level at the top alpha of their
// class (0.6 for class 0, 0.7 for class 1), where it stays; those of 299
// start at 0 and climb 0.001 a frame, still far below it when the player
// lands after the ready drop (about a hundred frames).
TEST_F(WeatherPlayTest, EventTwoNinetyEightStartsTheGhostsAtTheirTopAlpha) {
  for (int event : {298, 299}) {
    SCOPED_TRACE(event);
    ASSERT_GT(StartTraceStage(WeatherStage(event)), 0);
    RunTraceFrame(0);
    int ghosts = 0, atTop = 0;
    for (const EffectSlot &e : EffectTable) {
      if (e.FreeFlag != 0 || e.Kind != 110) continue;
      ghosts++;
      float top = e.Param % 100 == 0 ? 0.6f : 0.7f;
      atTop += e.Angle == top;
    }
    EXPECT_EQ(ghosts, 25);
    EXPECT_EQ(atTop, event == 298 ? 25 : 0);
    StopTraceStage();
  }
}

// On stage 2 a laser segment leaves while no snow falls; while the snow of
// event 201 is on, the segments stay in phase 1. The head waits
// (95000 / 10) mod 1000 = 500 frames before it fires, well after the drop.
TEST_F(WeatherPlayTest, OnStageTwoTheLaserSegmentsStayWhileItSnows) {
  StageDescription stage = WeatherStage(201);
  stage.ObjectCells = {{5, 4, 95000}};
  ASSERT_GT(StartTraceStage(stage, 2), 0);
  int first = -1;
  for (int frame = 0; frame < 600 && first < 0; frame++) {
    RunTraceFrame(0);
    for (int i = 0; i < HazardTableSize && first < 0; i++)
      if (HazardTable[i].FreeFlag == 0 && HazardTable[i].Kind == 90000) first = i;
  }
  ASSERT_GE(first, 0);
  RunTraceHeld(0, 30);
  const HazardSlot &h = HazardTable[first];
  EXPECT_EQ(h.FreeFlag, 0);
  EXPECT_EQ(h.Kind, 90000);
  EXPECT_EQ(h.Phase, 1);
}

}  // namespace
