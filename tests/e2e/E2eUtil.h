#pragma once
// Shared by the end-to-end tests: the demo game the build made, copied before
// a run (a run may write settings and saves), and screenshots compared with
// the reviewed reference pictures in tests/e2e/ref/.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestUtil.h"

namespace e2e {

// The demo game's installation folder made by the build (never played in place).
std::string DemoGameDir();

// Copies the demo game into `dir` + "game/" and returns that folder, ending in '/'.
// Only what a game ships is copied (CopyShippedGame): a player's saves,
// screenshots or crash log in the build's game folder stay behind.
std::string CopyDemoGame(const testutil::TempDir& dir);

// Copies the files a game ships from the game folder `from` into `to` (both
// ending in '/'): its six archives, "Novel.ini" and "ICON.ICO" where present.
// False when an archive is missing or a copy fails.
bool CopyShippedGame(const std::string& from, const std::string& to);

// The story run's scripted input (StoryRunTest, the web build's test): clicks
// every 20 frames on the first in-window choice, then on the second button of
// the select screen, through both choices to the ending within 1400 frames
// from --start-scenario START.
std::string StoryRunInput();
constexpr int kStoryRunFrames = 1400;

// Compares the picture at `shotPath` with tests/e2e/ref/`refName`.png pixel for
// pixel. On a difference the shot and a diff picture (differing pixels red over
// a dimmed copy of the reference) are kept in the build's test-output/e2e/
// folder and the failure names them with the count of differing pixels.
// With NOVEL_UPDATE_REFS=1 in the environment the shot replaces the reference.
::testing::AssertionResult MatchesReference(const std::string& shotPath, const std::string& refName);

// Whether two screenshots of this run are the same picture, pixel for pixel;
// the failure gives the count of differing pixels.
::testing::AssertionResult SamePicture(const std::string& pathA, const std::string& pathB);

// The RGBA bytes of the rectangle [left, right) x [top, bottom) of a
// screenshot, row by row; empty when the picture cannot be read or is smaller.
std::vector<uint8_t> ShotArea(const std::string& path, int left, int top, int right, int bottom);

}  // namespace e2e
