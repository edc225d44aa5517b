#pragma once
// Shared set-up of the save data tests: an installation folder of its own
// (gInstallPath, gIniPath) and the default scramble key.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "base/ByteIO.h"
#include "save/SaveData.h"
#include "format/Scramble.h"
#include "shell/MainWindowLocal.h"  // the installation path of this run

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        mOldInstall = gInstallPath;
        mOldIni = gIniPath;
        gInstallPath = mDir.Path();
        gIniPath = mDir / "Novel.ini";
        SetScrambleKey({});
    }
    void TearDown() override {
        gInstallPath = mOldInstall;
        gIniPath = mOldIni;
        SetScrambleKey({});
    }
    std::string SavePath(const std::string& name) const { return mDir / ("SAVE/" + name); }
    std::vector<uint8_t> ReadBytes(const std::string& path) const {
        const std::string s = testutil::ReadFile(path);
        return std::vector<uint8_t>(s.begin(), s.end());
    }
    static std::string Field(const std::vector<uint8_t>& file, size_t offset, size_t size) {
        std::string s(reinterpret_cast<const char*>(file.data() + offset), size);
        return s.substr(0, s.find('\0'));
    }

    testutil::TempDir mDir;
    std::string mOldInstall, mOldIni;
};
