// The talk fixtures: a talk script with one block per driver case and one
// that uses every command, a speaker table, the portraits and the window.
#pragma once
#include <filesystem>
#include <string>

#include "frame/input.h"
#include "scene/talk.h"
#include "scene_test_util.h"
#include "tools/sound_fixtures.h"

// The 90-byte portrait name of the speaker whose path does not fit.
inline std::string LongPortraitName() { return std::string(90, 'p'); }

inline std::string TalkSpeakerTableText() {
  return "ミナ 0 ミナ mina 255 0 0 0\n"
         "レン 1 レン ren 0 255 0 1\n"
         "ナナシ 0 ナナシ dummy 0 0 255 0\n"
         "ミラー 0 ミラー mina 10 20 30 1\n"
         "ナナ 7 ナナ nana 300 -5 x 0\n"
         "ロング 0 ロング " + LongPortraitName() + " 1 2 3 0\n";
}

// Blocks by id: 1 opening and a page change, 2 "@end" first, 3 "@wait 30",
// 4 "@stop 3 = 1", 5 typing with a segment to skip, 6 a bad "@stop",
// 7 speakers and portraits, 8 every command, 9 half-width text,
// 10 a 16-row page, 11 no "@end" (to the end of the file).
inline std::string TalkScriptText() {
  std::string s;
  s += "*OPボス前 あ @p い @end\n";
  s += "*フロイボス前 @end\n";
  s += "*ツォルネボス前 @color 1 2 3 あ @wait 30 い @c @end\n";
  s += "*トラウボス前 @color 1 2 3 あ @stop 3 = 1 い @c @end\n";
  s += "*ルステボス前 @color 1 2 3 あいうえお @n かきくけこ @c さ @c @end\n";
  s += "*グローラボス前 @color 1 2 3 あ @stop 150 = 1 い @c @end\n";
  s += "*ズィヒテボス前 ミナ あ @c レン い @c ミラー う @c ナナシ え @c @cls_left お @c @end\n";
  s += "*リーベアボス前 ミナ あ @speed -1 い @c @speed 0 う @n え @c @flag 5 7 @flag 150 1 "
       "@stop 5 = 7 @playsound snd @playbgm track @fadeoutbgm 500 @fadeout @stopbgm @effect 3 "
       "@wait 2 お @c ナナ か @c ロング き @c @cls @off @cls_right " + std::string(600, 'a') + " @c @p "
       "レン く @c @end\n";
  s += "*シュヴェーアボス前 ミナ abc あいう d @c @end\n";
  s += "*ゼッペリン1ボス前 @color 1 2 3";
  for (int row = 0; row < 16; row++) s += " あいうえお @n";
  s += " @c @end\n";
  s += "*ツォルネBボス前 @color 1 2 3 あ";
  for (int i = 0; i < 993; i++) s += " い";  // "@stop" is token 998
  s += " @stop 4 = 1\n";
  return s;
}

inline void WriteFixtureFile(const std::string &path, const std::string &bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteTestFile(path, bytes);
}

inline void WriteTalkFixtures() {
  std::filesystem::create_directories("data/sound");
  std::filesystem::create_directories("data/bgm");
  WriteFixtureFile("data/scenario/talk.txt", TalkScriptText());
  WriteFixtureFile("data/scenario/talk.ini", TalkSpeakerTableText());
  WriteSolidPicture("data/graphic/talk/mina.bmp", 512, 512, 0x4060A0u);
  WriteSolidPicture("data/graphic/talk/ren.bmp", 512, 512, 0xA06040u);
  WriteSolidPicture("data/graphic/talk/nana.bmp", 512, 512, 0x40A060u);
  WriteSolidPicture("data/graphic/system/talkwin.bmp", 375, 137, 0x303030u);
  std::vector<float> tone(800, 0.25f);
  WriteWavFixture("data/sound/snd.wav", 22050, 1, 16, tone);
  WriteOggFixture("data/bgm/track.ogg", 22050, 1, tone);
}

// Clears the engine's state between tests.
inline void ResetTalkEngine() {
  RequestTalk(-1);
  TalkState = 0;
  TalkCounter = 0;
  TalkActiveFlag = 0;
  PortraitsSettledFlag = 1;
  TalkImageReady = 0;
  for (int side = 0; side < 2; side++) {
    PortraitRequest[side] = 0;
    PortraitShown[side] = 0;
    PortraitAlpha[side] = 0;
    PortraitFadeDone[side] = 0;
  }
}

// One host frame: the buttons, the driver, the window.
inline uint8_t TalkFrame(int ok = ButtonStateUp, int cancel = ButtonStateUp) {
  FrameButtons[ButtonOk] = ok;
  FrameButtons[ButtonCancel] = cancel;
  uint8_t over = UpdateTalk(0, 0);
  if (TalkActiveFlag == 1 || TalkState == 3 || TalkState == 103) DrawTalkWindow();
  return over;
}
