// The interpreter's dispatch: command id -> handler, drawn from the command
// list of format/SnrCommandList.h. Every listed command has a handler here or
// is named below as handled elsewhere, which the build checks.

#include <array>

#include "format/SnrCommandList.h"
#include "base/Trace.h"
#include "scenario/DIBSnrBaseScreen.h"

namespace {

using Handler = void (CDIBSnrBaseScreen::*)();

// Pairs a command id with its member handler.
struct HandlerRow {
    uint16_t id;
    Handler run;
};

using S = CDIBSnrBaseScreen;

// Row order does not matter: kDispatch places each row by its command-list index, and the
// static_assert below rejects a duplicate id.
constexpr HandlerRow kHandlers[] = {
    {SnrCmd("LPT"), &S::MoveCmdLPT},
    {SnrCmd("LS"), &S::MoveCmdLS},
    {SnrCmd("JP"), &S::MoveCmdJP},
    {SnrCmd("ONJP"), &S::MoveCmdONJP},
    {SnrCmd("MOV"), &S::MoveCmdMOV},
    {SnrCmd("IF"), &S::MoveCmdIF},
    {SnrCmd("ATIMES"), &S::MoveCmdATIMES},
    {SnrCmd("AWAIT"), &S::MoveCmdAWAIT},
    {SnrCmd("RANDOM"), &S::MoveCmdRANDOM},
    {SnrCmd("CMPSTR"), &S::MoveCmdCMPSTR},
    {SnrCmd("IMREAD"), &S::MoveCmdIMREAD},
    {SnrCmd("IMFREE"), &S::MoveCmdIMFREE},
    {SnrCmd("LYIMAGE"), &S::MoveCmdLYIMAGE},
    {SnrCmd("LYPOS"), &S::MoveCmdLYPOS},
    {SnrCmd("LYSIZE"), &S::MoveCmdLYSIZE},
    {SnrCmd("LYCOLOR"), &S::MoveCmdLYCOLOR},
    {SnrCmd("LYBLEND"), &S::MoveCmdLYBLEND},
    {SnrCmd("LYANTI"), &S::MoveCmdLYANTI},
    {SnrCmd("LYACTION"), &S::MoveCmdLYACTION},
    {SnrCmd("LYCAMSTATE"), &S::MoveCmdLYCAMSTATE},
    {SnrCmd("OVERLAP"), &S::MoveCmdOVERLAP},
    {SnrCmd("CAMMOVE"), &S::MoveCmdCAMMOVE},
    {SnrCmd("CURSOR"), &S::MoveCmdCURSOR},
    {SnrCmd("MOVIE"), &S::MoveCmdMOVIE},
    {SnrCmd("BGMLIST"), &S::MoveCmdBGMLIST},
    {SnrCmd("BGMPLAY"), &S::MoveCmdBGMPLAY},
    {SnrCmd("BGMSTOP"), &S::MoveCmdBGMSTOP},
    {SnrCmd("BGMWAIT"), &S::MoveCmdBGMWAIT},
    {SnrCmd("VOICELIST"), &S::MoveCmdVOICELIST},
    {SnrCmd("VOICEPLAY"), &S::MoveCmdVOICEPLAY},
    {SnrCmd("VOICESTOP"), &S::MoveCmdVOICESTOP},
    {SnrCmd("VOICEWAIT"), &S::MoveCmdVOICEWAIT},
    {SnrCmd("SEPLAY"), &S::MoveCmdSEPLAY},
    {SnrCmd("SESTOP"), &S::MoveCmdSESTOP},
    {SnrCmd("SEWAIT"), &S::MoveCmdSEWAIT},
    {SnrCmd("SEREAD"), &S::MoveCmdSEREAD},
    {SnrCmd("SEFREE"), &S::MoveCmdSEFREE},
    {SnrCmd("MSG"), &S::MoveCmdMSG},
    {SnrCmd("MWO"), &S::MoveCmdMWO},
    {SnrCmd("MWC"), &S::MoveCmdMWC},
    {SnrCmd("SELECT"), &S::MoveCmdSELECT},
    {SnrCmd("CHKSCEXEC"), &S::MoveCmdCHKSCEXEC},
    {SnrCmd("SUBTITLE"), &S::MoveCmdSUBTITLE},
    {SnrCmd("SETCGFLAG"), &S::MoveCmdSETCGFLAG},
    {SnrCmd("SETSCENEFLAG"), &S::MoveCmdSETSCENEFLAG},
    {SnrCmd("SETMESSKIP"), &S::MoveCmdSETMESSKIP},
    {SnrCmd("SELITEM"), &S::MoveCmdSELITEM},
    {SnrCmd("MESFTSIZE"), &S::MoveCmdMESFTSIZE},
    {SnrCmd("MESFTCOLOR"), &S::MoveCmdMESFTCOLOR},
    {SnrCmd("MESFTBLOD"), &S::MoveCmdMESFTBLOD},
    {SnrCmd("MESFTSHADOW"), &S::MoveCmdMESFTSHADOW},
    {SnrCmd("MESTXAREA"), &S::MoveCmdMESTXAREA},
    {SnrCmd("MESTXKINSOKU"), &S::MoveCmdMESTXKINSOKU},
    {SnrCmd("MESTXDOWN"), &S::MoveCmdMESTXDOWN},
    {SnrCmd("MESNAME"), &S::MoveCmdMESNAME},
    {SnrCmd("MESVPLAY"), &S::MoveCmdMESVPLAY},
    {SnrCmd("MESVSTOP"), &S::MoveCmdMESVSTOP},
    {SnrCmd("MESRUN"), &S::MoveCmdMESRUN},
    {SnrCmd("BLOGSAVEBEGIN"), &S::MoveCmdBLOGSAVEBEGIN},
    {SnrCmd("BLOGSAVEEND"), &S::MoveCmdBLOGSAVEEND},
    {SnrCmd("SELMAKE"), &S::MoveCmdSELMAKE},
    {SnrCmd("SELRUN"), &S::MoveCmdSELRUN},
    {SnrCmd("ACTMAKE"), &S::MoveCmdACTMAKE},
    {SnrCmd("ACTFREE"), &S::MoveCmdACTFREE},
    {SnrCmd("ACTPLAY"), &S::MoveCmdACTPLAY},
    {SnrCmd("ACTSTOP"), &S::MoveCmdACTSTOP},
    {SnrCmd("SCREENACT"), &S::MoveCmdSCREENACT},
    {SnrCmd("SAVESAM"), &S::MoveCmdSAVESAM},
    {SnrCmd("FACE"), &S::MoveCmdFACE},
    {SnrCmd("MOVIEPAUSE"), &S::MoveCmdMOVIEPAUSE},
    {SnrCmd("MOVIERATE"), &S::MoveCmdMOVIERATE},
    {SnrCmd("MOVIELOOP"), &S::MoveCmdMOVIELOOP},
    {SnrCmd("END"), &S::MoveCmdEND},
};

// Listed commands that are not run through this table: the layout record is
// only read by GetSetupParam (run as a command it is unknown), and SETCHARID
// belongs to the scenario screen, which catches it in its MoveCmdUnknow.
constexpr uint16_t kNotHandledHere[] = {SnrCmd("LAYOUT"), SnrCmd("SETCHARID")};

// Handlers by row of the command list; null runs MoveCmdUnknow.
constexpr auto kDispatch = [] {
    // Value-initialized, so every row without a handler stays null.
    std::array<Handler, kSnrCommandCount> table {};
    // An id missing from the command list would index out of range, which stops the constant
    // evaluation.
    for (const HandlerRow& h : kHandlers) table[size_t(SnrCommandIndex(h.id))] = h.run;
    return table;
}();

// Checked at compile time: each handler id appears exactly once, and each listed command has a
// handler here or appears in kNotHandledHere, never both and never neither.
static_assert([] {
    for (const HandlerRow& h : kHandlers) {
        int same = 0;
        // Counts the rows with this id, including h itself, so a unique id gives 1.
        for (const HandlerRow& g : kHandlers) same += g.id == h.id;
        if (same != 1) return false;  // one handler per command
    }
    for (int i = 0; i < kSnrCommandCount; ++i) {
        bool elsewhere = false;
        for (uint16_t id : kNotHandledHere) elsewhere = elsewhere || id == kSnrCommands[i].id;
        // Fails both for a listed command with no handler and no kNotHandledHere entry, and for
        // one that has both.
        if ((kDispatch[size_t(i)] != nullptr) == elsewhere) return false;
    }
    return true;
}(), "every listed command needs a handler here or a place in kNotHandledHere");

}  // namespace

void CDIBSnrBaseScreen::RunCommand(uint16_t id) {
    Trace("CDIBSnrBaseScreen::RunCommand");
    const int row = SnrCommandIndex(id);
    // Ids outside the command list (row below zero) and listed ids without a handler both end up
    // in MoveCmdUnknow.
    const Handler run = row < 0 ? nullptr : kDispatch[size_t(row)];
    // The handlers are virtual, so calling through the member pointer runs the derived screen's
    // override.
    if (run)
        (this->*run)();
    else
        MoveCmdUnknow();
}
