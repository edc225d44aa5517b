// A game whose files are damaged says which file, instead of playing on with
// less (a scenario cut short) or falling back to the bare interpreter (an
// unreadable message-window picture).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message/MesWndLayout.h"
#include "message/SnrScreen.h"
#include "scenario/DIBSnrBaseScreen.h"
#include "support/Engine.h"

namespace {

class DamagedGameTest : public support::EngineFixture {
protected:
    void SetUp() override {
        support::EngineFixture::SetUp();
        MesWndLayoutFile().Load();  // this game's layout: the defaults
        gpMainWindow->ClearErrorLog();  // the empty game has no START to begin with
    }
    bool ErrorNames(const std::string& text) const {
        for (const std::string& e : Errors())
            if (e.find(text) != std::string::npos) return true;
        return false;
    }
    static snrtest::File Story() {
        snrtest::File f;
        for (int i = 0; i < 4; ++i) f.Cmd(SnrCmd("MOV"), snrtest::Params().Var(i).Num(i));
        f.Cmd(SnrCmd("END"));
        return f;
    }
};

}  // namespace

TEST_F(DamagedGameTest, AScenarioCutShortIsAReadError) {
    std::vector<uint8_t> bytes = Story().Bytes();
    bytes.resize(bytes.size() - 7);  // inside the last MOV
    AddFile("MSD/CUT.MSD", bytes);
    std::unique_ptr<CDIBBaseScreen> screen(CDIBSnrScreen::CreateForScenario("CUT"));
    EXPECT_EQ(screen, nullptr);
    EXPECT_TRUE(ErrorNames("FILE:CUT")) << (Errors().empty() ? "" : Errors().back());

    AddScenario("WHOLE", Story());
    screen = CDIBSnrScreen::CreateForScenario("WHOLE");
    EXPECT_NE(screen, nullptr);
}

TEST_F(DamagedGameTest, AnUnreadableMessageWindowPictureIsNamed) {
    AddScenario("START", Story());
    // Without the picture the scene is a bare one: the interpreter alone.
    std::unique_ptr<CDIBBaseScreen> screen(CDIBSnrScreen::CreateForScenario("START"));
    EXPECT_NE(screen, nullptr);
    EXPECT_TRUE(Errors().empty());
    screen.reset();

    AddFile("MGD/GAME_P.MGD", std::vector<uint8_t>(64, 0x5A));
    screen = CDIBSnrScreen::CreateForScenario("START");
    EXPECT_EQ(screen, nullptr);
    EXPECT_TRUE(ErrorNames("読み込みエラー\nOBJECT:CDIBMesWnd\nFILE:GAME_P.MGD"))
        << (Errors().empty() ? "" : Errors().back());
}
