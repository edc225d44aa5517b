// Save-data commands of the interpreter: the sub-title shown in the save
// slots, the picture and scene unlock flags, and how the next save's
// thumbnail is made. They only store into the save data and go on at once.

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "save/SaveData.h"
#include "scenario/DIBSnrBaseScreen.h"
#include "base/Trace.h"

namespace {

// 0xFFrrggbb from three script numbers, each cut to its low byte.
uint32_t ThumbColour(int32_t red, int32_t green, int32_t blue) {
    return 0xFF000000u | (uint32_t(red) & 0xFFu) << 16 | (uint32_t(green) & 0xFFu) << 8 | (uint32_t(blue) & 0xFFu);
}

}  // namespace

void CDIBSnrBaseScreen::MoveCmdSUBTITLE() {
    Trace("CDIBSnrBaseScreen::MoveCmdSUBTITLE");
    if (!CheckCount("SUBTITLE", 1, 1)) return;
    SnrParam p = mpBuffer->GetParam();
    std::string text;
    if (!ReadText("SUBTITLE", p, 1, text)) return;
    mpSave->SetSubTitle(text.c_str());
    GoOn();
}

void CDIBSnrBaseScreen::MoveCmdSETCGFLAG() {
    Trace("CDIBSnrBaseScreen::MoveCmdSETCGFLAG");
    if (!CheckCount("SETCGFLAG", 1, 1)) return;
    SnrParam p = mpBuffer->GetParam();
    std::string name;
    if (!ReadText("SETCGFLAG", p, 1, name)) return;
    mpSave->SetCGFlag(name.c_str());
    GoOn();
}

void CDIBSnrBaseScreen::MoveCmdSETSCENEFLAG() {
    Trace("CDIBSnrBaseScreen::MoveCmdSETSCENEFLAG");
    if (!CheckCount("SETSCENEFLAG", 1, 1)) return;
    SnrParam p = mpBuffer->GetParam();
    std::string name;
    if (!ReadText("SETSCENEFLAG", p, 1, name)) return;
    mpSave->SetSceneFlag(name.c_str());
    GoOn();
}

void CDIBSnrBaseScreen::MoveCmdSAVESAM() {
    Trace("CDIBSnrBaseScreen::MoveCmdSAVESAM");
    // The count depends on the mode, so the mode is read first.
    if (!CheckCount("SAVESAM", 1, std::numeric_limits<int>::max())) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t mode;
    if (!ReadNum("SAVESAM", p, 1, mode)) return;
    switch (mode) {
    case 0:
    case 30: {
        if (!CheckCount("SAVESAM", 4, 4)) return;
        int32_t red, green, blue;
        if (!ReadNum("SAVESAM", p, 2, red) || !ReadNum("SAVESAM", p, 3, green) || !ReadNum("SAVESAM", p, 4, blue))
            return;
        mpSave->SetThumbMode(mode, ThumbColour(red, green, blue));
        break;
    }
    case 10:
    case 20: {
        if (!CheckCount("SAVESAM", 2, 2)) return;
        int32_t value;
        if (!ReadNum("SAVESAM", p, 2, value)) return;
        mpSave->SetThumbMode(mode, uint32_t(value));
        break;
    }
    case 40: {
        if (!CheckCount("SAVESAM", 2, 2)) return;
        std::string name;
        if (!ReadText("SAVESAM", p, 2, name)) return;
        mpSave->SetThumbFile(name.c_str());
        break;
    }
    default:
        break;  // unknown modes leave the thumbnail as it is
    }
    GoOn();
}

// One item of the select screen's table in the save data (the select screen
// reads it when SELECT shows the choice).
void CDIBSnrBaseScreen::MoveCmdSELITEM() {
    Trace("CDIBSnrBaseScreen::MoveCmdSELITEM");
    if (!CheckCount("SELITEM", 17, 17)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t item;
    SelItem rec;
    std::string parts, hit;
    if (!ReadNum("SELITEM", p, 1, item) || !ReadText("SELITEM", p, 2, parts)) return;
    for (int k = 0; k < 5; ++k)
        if (!ReadNum("SELITEM", p, 3 + k, rec.parts[size_t(k)])) return;
    int32_t enabled;
    if (!ReadText("SELITEM", p, 8, hit) || !ReadNum("SELITEM", p, 9, rec.region) || !ReadNum("SELITEM", p, 10, rec.x) ||
        !ReadNum("SELITEM", p, 11, rec.y) || !ReadNum("SELITEM", p, 12, enabled))
        return;
    for (int k = 0; k < 5; ++k)
        if (!ReadNum("SELITEM", p, 13 + k, rec.nav[size_t(k)])) return;
    if (!CheckRange("SELITEM", 1, item, 0, CSaveData::kSelItemCount - 1)) return;
    std::strncpy(rec.partsName.data(), parts.c_str(), rec.partsName.size() - 1);
    std::strncpy(rec.hitName.data(), hit.c_str(), rec.hitName.size() - 1);
    rec.enabled = enabled != 0 ? 1 : 0;
    mpSave->SetSelItem(item, rec);
    GoOn();
}
