// The talk engine: labels, the driver's frame timings and keys, the script's
// commands and limits, the speaker table, portraits and the text layout.
#include <gtest/gtest.h>

#include <cstring>

#include "enemy/enemy_slot.h"
#include "frame/draw.h"
#include "frame/pacing.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "talk_fixture.h"

namespace {

class TalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareHeadless();
    WriteTalkFixtures();
    ASSERT_EQ(StartPreparedGame(), 0);
    RunPasses(1);
    DrawSkipFlag = 0;
    StoryMode = 1;
    PlayerRecord.Facing = 1;
    ResetTalkEngine();
  }
  void TearDown() override {
    ResetTalkEngine();
    StoryMode = 0;
    StopHeadlessGame();
  }
  // Requests the talk and runs its load frame.
  uint8_t Begin(int id) {
    EXPECT_EQ(RequestTalk(id), 1);
    return TalkFrame();
  }
  // Frames until the state is the given one (at most limit); the frames run.
  int RunUntilState(int state, int limit = 200) {
    int n = 0;
    while (TalkState != state && n < limit) {
      TalkFrame();
      n++;
    }
    return n;
  }
  // Frames until the script has run its first token.
  void RunUntilSpoken() {
    for (int n = 0; n < 100 && TalkPosition == 0; n++) TalkFrame();
  }
  // Frames until the talk is over; -1 when it is not within limit.
  int RunToEnd(int limit = 400, int ok = ButtonStateUp, int cancel = ButtonStateUp) {
    for (int n = 1; n <= limit; n++) {
      if (TalkFrame(ok, cancel)) return n;
    }
    return -1;
  }
};

TEST_F(TalkTest, ExactlyTheSeventyEightIdsHaveLabels) {
  int count = 0;
  char label[128];
  for (int id = -5; id <= 30000; id++) count += GetTalkLabel(id, label, sizeof label) ? 1 : 0;
  EXPECT_EQ(count, 78);
  const struct {
    int Id;
    const char *Label;
  } cases[] = {
      {1, "*OPボス前"},           {3, "*ツォルネボス前"},        {23, "*ツォルネBボス前"},
      {101, "*OP戦闘後"},         {102, "*OPリリィ"},            {1020, "*フロイ戦闘後"},
      {1130, "*ゼッペリン4戦闘後1"}, {1132, "*ゼッペリン4戦闘後3"}, {2070, "*ズィヒテB戦闘後"},
      {3010, "*OPゲームオーバー"}, {3121, "*ゼッペリン3ゲームオーバー2"}, {3170, "*イーリス4ゲームオーバー1"},
      {4060, "*グローラBゲームオーバー"}, {10011, "*プロローグ開始時"}, {10014, "*プロローグ開始時4"},
      {10100, "*エピローグ"},     {20000, "*リリィ入手"},        {20002, "*ドラゴン2"},
  };
  for (const auto &c : cases) {
    ASSERT_TRUE(GetTalkLabel(c.Id, label, sizeof label)) << c.Id;
    EXPECT_STREQ(label, c.Label) << c.Id;
  }
  for (int id : {25, 3122, 1133, 1000, 1010, 3122, 0, 5000}) {
    EXPECT_FALSE(GetTalkLabel(id, label, sizeof label)) << id;
  }
}

TEST_F(TalkTest, OpeningPageChangeAndClosingTakeTheirFrames) {
  EXPECT_EQ(Begin(1), 0);  // load frame
  EXPECT_EQ(TalkState, 3);
  for (int frame = 2; frame <= 26; frame++) TalkFrame();
  EXPECT_EQ(TalkState, 3);
  TalkFrame();  // the 27th frame finds the counter above 75
  EXPECT_EQ(TalkState, 102);
  EXPECT_EQ(TalkPosition, 0);
  TalkFrame();  // the script runs: "あ @p" ends the page
  EXPECT_EQ(TalkPosition, 2);
  EXPECT_EQ(TalkState, 104);
  for (int frame = 2; frame <= 11; frame++) TalkFrame();
  EXPECT_EQ(TalkState, 104);
  TalkFrame();  // the 12th frame of the page change
  EXPECT_EQ(TalkState, 102);
  TalkFrame();  // "い @end"
  EXPECT_EQ(TalkState, 104);
  EXPECT_EQ(TalkStopCode, -1);
  for (int frame = 2; frame <= 12; frame++) TalkFrame();
  EXPECT_EQ(TalkState, 103);
  for (int frame = 1; frame <= 25; frame++) ASSERT_EQ(TalkFrame(), 0) << frame;
  EXPECT_EQ(TalkFrame(), 1);  // the 26th frame of the closing
  EXPECT_EQ(TalkActiveFlag, 0);
  EXPECT_EQ(TalkState, 0);
  EXPECT_EQ(GetPendingTalk(), -1);
  EXPECT_EQ(TalkWindowLoaded, 0);
}

TEST_F(TalkTest, ABlockThatStartsWithEndClosesOnItsLoadFrame) {
  EXPECT_EQ(Begin(2), 1);
  EXPECT_EQ(TalkState, 0);
  EXPECT_EQ(TalkActiveFlag, 0);
  EXPECT_EQ(GetPendingTalk(), -1);
}

TEST_F(TalkTest, WaitHoldsThirtyOneFramesAndStopWaitsForItsFlag) {
  Begin(3);
  RunUntilState(105);
  int held = 0;
  while (TalkState == 105 && held < 100) {
    TalkFrame();
    held++;
  }
  EXPECT_EQ(held, 31);

  ResetTalkEngine();
  Begin(4);
  RunUntilState(107);
  ASSERT_EQ(TalkState, 107);
  int position = TalkPosition;
  for (int i = 0; i < 50; i++) TalkFrame();
  EXPECT_EQ(TalkState, 107);
  EXPECT_EQ(TalkPosition, position);
  TalkFlags[3] = 1;
  TalkFrame();  // the script goes on in this frame
  EXPECT_NE(TalkState, 107);
  EXPECT_GT(TalkPosition, position);
  EXPECT_EQ(TalkStopWaiting[3], -1);

  ResetTalkEngine();  // a flag index outside the table is not waited on
  Begin(6);
  for (int i = 0; i < 120; i++) {
    TalkFrame();
    ASSERT_NE(TalkState, 107) << i;
  }
}

TEST_F(TalkTest, OkShowsTheRestOfASegmentAndTheNextOkGoesOn) {
  Begin(5);
  RunUntilState(101);
  TalkFrame();  // speed 1: one cell a frame, from the start (no name line)
  EXPECT_EQ(TalkState, 101);
  EXPECT_EQ(RevealPosition, 2);
  EXPECT_EQ(RevealLine, 0);
  EXPECT_EQ(RevealColumn, 1);
  TalkFrame(ButtonStatePressed);
  EXPECT_EQ(TalkState, 1);
  EXPECT_EQ(RevealPosition, 2 * RevealLength);
  EXPECT_EQ(RevealLine, 1);      // the second row ("かきくけこ")
  EXPECT_EQ(RevealColumn, 5);
  for (int i = 0; i < 5; i++) TalkFrame();
  EXPECT_EQ(TalkState, 1);
  TalkFrame(ButtonStatePressed);
  EXPECT_EQ(TalkState, 102);
}

TEST_F(TalkTest, CancelHeldFromBeforeSkipsOnlyAfterARelease) {
  FrameButtons[ButtonCancel] = ButtonStateHeld;
  RequestTalk(5);
  TalkFrame(ButtonStateUp, ButtonStateHeld);
  EXPECT_EQ(CancelHeldAtStart, 1);
  for (int i = 0; i < 20; i++) TalkFrame(ButtonStateUp, ButtonStateHeld);
  EXPECT_EQ(TalkState, 3);
  EXPECT_EQ(TalkSkipFlag, 0);
  TalkFrame(ButtonStateUp, ButtonStateUp);
  EXPECT_EQ(CancelHeldAtStart, 0);
  TalkFrame(ButtonStateUp, ButtonStatePressed);
  EXPECT_EQ(TalkSkipFlag, 1);
  EXPECT_EQ(TalkState, 102);  // the opening completes at once
  // Skipping: the colour stop (page laid out), the first segment's stop,
  // shown whole, its prompt, the second segment's stop, shown whole, its
  // prompt, "@end" (the page change passed at once), the close at once.
  int frames = RunToEnd(40, ButtonStateUp, ButtonStateHeld);
  EXPECT_EQ(frames, 9);
  EXPECT_FLOAT_EQ(TalkTextAlpha, 1.0f);
}

TEST_F(TalkTest, TheDriverUsesOkAndCancelAndLeavesThemOnFramesItReturnsEarly) {
  Begin(5);
  TalkFrame(ButtonStatePressed, ButtonStatePressed);
  EXPECT_EQ(FrameButtons[ButtonOk], ButtonStateUp);
  EXPECT_EQ(FrameButtons[ButtonCancel], ButtonStateUp);
  EXPECT_EQ(StartBlocked, 1);

  ResetTalkEngine();  // the end frame returns before the buttons are used
  RequestTalk(2);
  EXPECT_EQ(TalkFrame(ButtonStatePressed, ButtonStateUp), 1);
  EXPECT_EQ(FrameButtons[ButtonOk], ButtonStatePressed);

  RequestTalk(25);  // an id without a label: the load fails
  EXPECT_EQ(TalkFrame(ButtonStatePressed, ButtonStatePressed), 1);
  EXPECT_EQ(FrameButtons[ButtonOk], ButtonStatePressed);
  EXPECT_EQ(GetPendingTalk(), -1);

  RequestTalk(5);
  StoryMode = 0;
  EXPECT_EQ(TalkFrame(ButtonStatePressed, ButtonStatePressed), 1);
  EXPECT_EQ(FrameButtons[ButtonCancel], ButtonStatePressed);
  EXPECT_EQ(GetPendingTalk(), -1);
  EXPECT_EQ(RequestTalk(5), 0);
  EXPECT_EQ(GetPendingTalk(), -1);
}

TEST_F(TalkTest, CancellingMidTalkHidesTheWindowAndKeepsTheState) {
  Begin(5);
  RunUntilState(101);
  RequestTalk(-1);
  EXPECT_EQ(TalkActiveFlag, 0);
  EXPECT_EQ(TalkState, 101);
  EXPECT_EQ(GetPendingTalk(), -1);
}

TEST_F(TalkTest, PromptBlinksWithAPeriodOfForty) {
  for (int counter = 1; counter <= 6; counter++) EXPECT_LE(TalkPromptAlpha(counter), 0.0) << counter;
  EXPECT_GT(TalkPromptAlpha(7), 0.0);
  for (int counter = 16; counter <= 26; counter++) EXPECT_DOUBLE_EQ(TalkPromptAlpha(counter), 1.0) << counter;
  EXPECT_LT(TalkPromptAlpha(15), 1.0);
  EXPECT_LT(TalkPromptAlpha(27), 1.0);
  EXPECT_DOUBLE_EQ(TalkPromptAlpha(27), 14 / 10.0 - 0.5);
  for (int counter = 1; counter <= 40; counter++) {
    EXPECT_DOUBLE_EQ(TalkPromptAlpha(counter), TalkPromptAlpha(counter + 40));
  }
}

TEST_F(TalkTest, APortraitFadesInInSeventeenFramesAndTheSamePictureDoesNotFadeAgain) {
  PortraitRequest[0] = 1;
  PortraitShown[0] = 0;
  PortraitAlpha[0] = 0;
  PortraitRequest[1] = 0;
  int frames = 1;
  while (!FadeTalkPortraits(0, 0) && frames < 40) frames++;
  EXPECT_EQ(frames, 17);
  EXPECT_EQ(PortraitAlpha[0], 255);

  ResetTalkEngine();
  Begin(7);
  RunUntilSpoken();
  // "ミナ" on the left (the player faces right): a new picture to fade in.
  EXPECT_EQ(SpeakerSide, 0);
  EXPECT_STREQ(PortraitPath[0], "data/graphic/talk/mina.bmp");
  ASSERT_EQ(PortraitsSettledFlag, 0);  // the new picture fades in
  int position = TalkPosition;
  FrameButtons[ButtonOk] = ButtonStatePressed;
  EXPECT_EQ(UpdateTalk(0, 0), 0);  // returns at the portrait wait
  EXPECT_EQ(FrameButtons[ButtonOk], ButtonStatePressed);
  EXPECT_EQ(TalkPosition, position);
  while (TalkState != 1) ASSERT_EQ(TalkFrame(), 0);
  // The speaking portrait at full alpha beside the window, the window over it.
  ClearScreen();
  DrawTalkWindow();
  EXPECT_EQ(BackBufferPixel(20, 300), 0x4060A0u);
  EXPECT_NE(BackBufferPixel(300, 100), 0x4060A0u);
  EXPECT_NE(BackBufferPixel(300, 100), 0u);
  // "レン" takes the right side: the left one dims towards 180.
  TalkFrame(ButtonStatePressed);
  for (int i = 0; i < 30 && TalkState != 1; i++) TalkFrame();
  EXPECT_EQ(SpeakerSide, 1);
  EXPECT_EQ(PortraitAlpha[0], 180);
  EXPECT_EQ(PortraitAlpha[1], 255);
  EXPECT_EQ(PortraitMirror[1], 1);
  // "ミラー" shows the same picture on the left again: no new fade.
  TalkFrame(ButtonStatePressed);
  RunUntilState(102, 5);
  for (int i = 0; i < 30 && PortraitRequest[0] != 2; i++) TalkFrame();
  int settledFrames = 0;
  while (TalkState != 1 && settledFrames < 40) {
    TalkFrame();
    settledFrames++;
    EXPECT_EQ(PortraitsSettledFlag, 1);
  }
  EXPECT_EQ(PortraitRequest[0], 2);
  RunToEnd(400, ButtonStatePressed);
  ResetTalkEngine();
}

TEST_F(TalkTest, SpeakerSidesMirrorByThePlayersFacingAndByTheBossAtAGameOver) {
  PlayerRecord.Facing = 0;
  RequestTalk(7);
  EXPECT_EQ(IsTalkMirrored(), 1);
  PlayerRecord.Facing = 1;
  EXPECT_EQ(IsTalkMirrored(), 0);
  RequestTalk(1130);
  PlayerRecord.Facing = 0;
  EXPECT_EQ(IsTalkMirrored(), 0);
  RequestTalk(3010);
  BossSlotIndex = 3;
  EnemyTable[3].FreeFlag = 0;
  EnemyTable[3].Facing = 1;
  EnemyTable[3].SpriteUnmirrored = 0;
  EXPECT_EQ(IsTalkMirrored(), IsBossPresent() ? 1 : 0);
  EnemyTable[3].Facing = 0;
  EXPECT_EQ(IsTalkMirrored(), 0);
  BossSlotIndex = -1;
  EXPECT_EQ(IsTalkMirrored(), 0);
  EnemyTable[3] = EnemySlot{};

  // Facing left, the left speaker stands on the right, mirrored the other way.
  ResetTalkEngine();
  PlayerRecord.Facing = 0;
  Begin(7);
  RunUntilSpoken();
  EXPECT_EQ(SpeakerSide, 1);
  EXPECT_EQ(PortraitNextMirror[1], 1);
  EXPECT_STREQ(PortraitPath[1], "data/graphic/talk/mina.bmp");
}

TEST_F(TalkTest, SpeakerTableFieldsAreReadAndLimited) {
  ASSERT_EQ(TalkSpeakerCount, 6);
  EXPECT_STREQ(TalkLines[0].SpeakerName, "ミナ");
  EXPECT_EQ(TalkLines[1].Side, 1);
  EXPECT_EQ(TalkLines[1].Mirror, 1);
  EXPECT_EQ(TalkLines[4].Side, 1);  // side 7 counts as the right
  EXPECT_EQ(TalkLines[4].R, 255);
  EXPECT_EQ(TalkLines[4].G, 0);
  EXPECT_EQ(TalkLines[4].B, 0);     // no digits: 0
  EXPECT_EQ(TalkLines[4].Mirror, 0);  // reading went on
  EXPECT_STREQ(TalkLines[5].Portrait, "dummy");  // its path would not fit
  EXPECT_EQ(TalkLines[5].R, 1);
}

TEST_F(TalkTest, EveryCommandRunsAndTheLimitsHold) {
  Begin(8);
  int frames = RunToEnd(3000, ButtonStatePressed);
  EXPECT_GT(frames, 0);
  EXPECT_EQ(TalkFlags[5], 7);
  EXPECT_EQ(TalkSoundIndex, 0);  // released at the end
  EXPECT_EQ(TalkSounds[0], -1);

  ResetTalkEngine();
  ASSERT_TRUE(LoadTalk(8));
  EXPECT_EQ(TalkSpeed, 1);
  EXPECT_EQ(RunTalkScript(0, 2), 5);  // "@speed -1"
  EXPECT_EQ(TalkSpeed, -1);
  EXPECT_EQ(RunTalkScript(0, 6), 5);  // "@speed 0"
  EXPECT_EQ(TalkSpeed, 1);
  EXPECT_EQ(RunTalkScript(0, 12), 6);
  EXPECT_EQ(TalkFlags[5], 7);
  EXPECT_EQ(RunTalkScript(0, 15), 7);  // "@flag 150 1" left out, then "@stop 5 = 7"
  EXPECT_EQ(TalkStopValue[5], 7);
  int longToken = -1;
  for (int k = 0; k < TalkLineCount; k++) {
    if (TalkLines[k].Token[0] == 'a') longToken = k;
  }
  ASSERT_GE(longToken, 0);
  EXPECT_EQ(std::strlen(TalkLines[longToken].Token), 511u);
}

TEST_F(TalkTest, HalfWidthTextAndLongPagesEndTheirTyping) {
  Begin(9);
  EXPECT_GT(RunToEnd(600, ButtonStatePressed), 0);

  ResetTalkEngine();
  Begin(10);
  RunUntilState(1, 2000);
  ASSERT_EQ(TalkState, 1);
  int feeds = 0;
  for (const char *p = TalkRevealText; *p; p++) feeds += *p == '\n' ? 1 : 0;
  EXPECT_EQ(feeds, 15);  // rows after the fifteenth are dropped
  EXPECT_EQ(RevealLine, 15);
  EXPECT_EQ(TalkScrollLine, 11);  // the last step shows the segment whole and leaves the scroll

  ResetTalkEngine();  // no "@end": the table ends the talk, the stop's arguments are empty
  Begin(23);
  EXPECT_GT(RunToEnd(3000, ButtonStatePressed), 0);
  EXPECT_EQ(std::strlen(TalkText) <= 1023, true);
}

// ---- layout -----------------------------------------------------------------------

std::string Cells(const char *cell, int count) {
  std::string s;
  for (int i = 0; i < count; i++) s += cell;
  return s;
}

void Layout(const std::string &text) {
  TalkNameLine[0] = 0;
  std::snprintf(TalkPageText, sizeof TalkPageText, "%s", text.c_str());
  FormatTalkLog(1);
}

std::vector<std::string> Rows() {
  std::vector<std::string> rows;
  char row[64];
  int pos = 0;
  for (int n = 0; n < 40; n++) {
    int next = TakeTalkDisplayLine(pos, row, sizeof row);
    rows.push_back(row);
    if (next == -1) break;
    pos = next;
  }
  return rows;
}

TEST_F(TalkTest, FormatTalkLogWrapsAtTwentyTwoCells) {
  Layout(Cells("あ", 22) + " \n" + Cells("い", 2));
  EXPECT_EQ(std::string(TalkPageLayout), Cells("あ", 22) + " \n" + Cells("い", 2));
  EXPECT_EQ(Rows(), (std::vector<std::string>{Cells("あ", 22), Cells("い", 2)}));

  Layout(Cells("あ", 22) + "。" + Cells("い", 2));
  EXPECT_EQ(std::string(TalkPageLayout), Cells("あ", 22) + "。 \n" + Cells("い", 2));
  EXPECT_EQ(Rows(), (std::vector<std::string>{Cells("あ", 22) + "。", Cells("い", 2)}));

  Layout(Cells("あ", 30) + " \n" + Cells("い", 3));
  EXPECT_EQ(std::string(TalkPageLayout), Cells("あ", 22) + " \n" + Cells("あ", 8) + " \n" + Cells("い", 3));
  std::snprintf(TalkText, sizeof TalkText, "%s", (Cells("あ", 30) + " \n" + Cells("い", 3)).c_str());
  FormatTalkLog(0);
  EXPECT_EQ(std::string(TalkRevealText), std::string(TalkPageLayout));

  std::string many;
  for (int row = 0; row < 20; row++) many += Cells("う", 3) + " \n";
  Layout(many);
  EXPECT_EQ(Rows().size(), 16u);  // fifteen rows and the empty rest
  EXPECT_EQ(RevealLength, 15 * 4);
}

}  // namespace
