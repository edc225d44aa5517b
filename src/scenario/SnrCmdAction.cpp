// The action commands of the interpreter: ACTMAKE builds an action's setup
// record from the script and sets it up; ACTFREE, ACTPLAY and ACTSTOP free,
// play and stop actions; SCREENACT draws the whole screen through one.
// Script action numbers count from 0; the table counts from 1.

#include <array>
#include <cstring>
#include <string>

#include "base/ByteIO.h"
#include "scenario/DIBSnrAction.h"
#include "scenario/DIBSnrBaseScreen.h"
#include "scenario/DIBSnrLayer.h"
#include "scenario/DIBSnrVVram.h"
#include "format/SnrBuffer.h"
#include "base/Trace.h"

void CDIBSnrBaseScreen::MoveCmdACTMAKE() {
    Trace("CDIBSnrBaseScreen::MoveCmdACTMAKE");
    const char* name = "ACTMAKE";
    const int count = mpBuffer->GetNumParam();
    if (count < 2) {
        ErrorNumParam(name, count);
        return;
    }
    SnrParam p = mpBuffer->GetParam();
    int32_t action, kind;
    if (!ReadNum(name, p, 1, action) || !ReadNum(name, p, 2, kind)) return;
    if (kind < 0 || kind > 4) {  // no action of that kind: nothing happens
        GoOn();
        return;
    }
    if (!CheckRange(name, 1, action, 0, CDIBSnrVVram::kActionCount - 1)) return;
    std::array<int32_t, CDIBSnrAction::kParamCount> record {};
    record[0] = kind + 1;
    int32_t v[6] = {};
    switch (kind) {
        case 0: {  // rotation: period, turns, direction
            if (!CheckCount(name, 5, 5)) return;
            for (int i = 0; i < 3; ++i)
                if (!ReadNum(name, p, i + 3, record[size_t(i + 1)])) return;
            break;
        }
        case 1: {  // scroll: time, loop, smooth, then x, y, z triplets
            // Only whole triplets count; more than 16 points are refused.
            const int points = (count - 5) / 3;
            if (count < 8 || points > CDIBSnrAction::kMaxPoints) {
                ErrorNumParam(name, count);
                return;
            }
            for (int i = 0; i < 3; ++i)
                if (!ReadNum(name, p, i + 3, v[i])) return;
            record[1] = v[0];
            record[2] = (v[1] != 0 ? 1 : 0) | (v[2] != 0 ? 0x100 : 0);
            record[3] = points;
            for (int i = 0; i < points; ++i)
                for (int axis = 0; axis < 3; ++axis)
                    if (!ReadNum(name, p, 6 + i * 3 + axis, record[size_t(4 + axis * 16 + i)])) return;
            break;
        }
        case 2: {  // raster: the script gives the period first
            if (!CheckCount(name, 7, 7)) return;
            for (int i = 0; i < 5; ++i)
                if (!ReadNum(name, p, i + 3, v[i])) return;
            record[1] = v[1], record[2] = v[2], record[3] = v[0], record[4] = v[3], record[5] = v[4];
            break;
        }
        case 3: {  // rain: period, drops, sway, wind, drop picture
            if (!CheckCount(name, 7, 7)) return;
            for (int i = 0; i < 4; ++i)
                if (!ReadNum(name, p, i + 3, record[size_t(i + 1)])) return;
            std::string file;
            if (!ReadText(name, p, 7, file)) return;
            uint8_t text[(CDIBSnrAction::kParamCount - 5) * 4] = {};
            std::memcpy(text, file.data(), std::min(file.size(), sizeof(text) - 1));
            for (int i = 5; i < CDIBSnrAction::kParamCount; ++i)
                record[size_t(i)] = byteio::S32(text + (i - 5) * 4);
            break;
        }
        default: {  // fire: heat, centre, base width, in front (or the defaults)
            if (count != 2 && count != 6) {
                ErrorNumParam(name, count);
                return;
            }
            if (count == 2) {
                record[1] = 10000, record[2] = 400, record[3] = 800, record[4] = 1;
            } else {
                for (int i = 0; i < 4; ++i)
                    if (!ReadNum(name, p, i + 3, record[size_t(i + 1)])) return;
            }
            break;
        }
    }
    // A rain whose drop picture cannot be read stays unset; nothing more is reported.
    if (CDIBSnrAction* a = mpVVram->GetAction(action + 1)) a->Setup(record);
    GoOn();
}

void CDIBSnrBaseScreen::MoveCmdACTFREE() {
    Trace("CDIBSnrBaseScreen::MoveCmdACTFREE");
    if (!CheckCount("ACTFREE", 1, 1)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t action;
    if (!ReadNum("ACTFREE", p, 1, action)) return;
    if (!CheckRange("ACTFREE", 1, action, 0, CDIBSnrVVram::kActionCount - 1)) return;
    CDIBSnrAction* a = mpVVram->GetAction(action + 1);
    if (a && a->IsSetup()) {
        a->Release();
        for (int i = 0; i < CDIBSnrVVram::kLayerCount; ++i)
            if (CDIBSnrLayer* layer = mpVVram->GetShownLayer(i); layer && layer->GetProp().action == action + 1)
                layer->SetAction(0);
        if (mpVVram->GetScreenAction() == action + 1) mpVVram->SetScreenAction(0);
    }
    NextFrame();
}

void CDIBSnrBaseScreen::MoveCmdACTPLAY() {
    Trace("CDIBSnrBaseScreen::MoveCmdACTPLAY");
    if (!CheckCount("ACTPLAY", 1, 10)) return;
    SnrParam p = mpBuffer->GetParam();
    const int count = mpBuffer->GetNumParam();
    for (int i = 1; i <= count; ++i) {
        int32_t action;
        if (!ReadNum("ACTPLAY", p, i, action)) return;
        if (!CheckRange("ACTPLAY", i, action, 0, CDIBSnrVVram::kActionCount - 1)) return;
        if (CDIBSnrAction* a = mpVVram->GetAction(action + 1); a && a->IsSetup()) a->Play();
    }
    PassOver();
}

void CDIBSnrBaseScreen::MoveCmdACTSTOP() {
    Trace("CDIBSnrBaseScreen::MoveCmdACTSTOP");
    if (!CheckCount("ACTSTOP", 1, 10)) return;
    SnrParam p = mpBuffer->GetParam();
    const int count = mpBuffer->GetNumParam();
    for (int i = 1; i <= count; ++i) {
        int32_t action;
        if (!ReadNum("ACTSTOP", p, i, action)) return;
        if (!CheckRange("ACTSTOP", i, action, 0, CDIBSnrVVram::kActionCount - 1)) return;
        if (CDIBSnrAction* a = mpVVram->GetAction(action + 1); a && a->IsSetup()) a->Stop();
    }
    PassOver();
}

void CDIBSnrBaseScreen::MoveCmdSCREENACT() {
    Trace("CDIBSnrBaseScreen::MoveCmdSCREENACT");
    if (!CheckCount("SCREENACT", 1, 1)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t action;
    if (!ReadNum("SCREENACT", p, 1, action)) return;
    if (!CheckRange("SCREENACT", 1, action, -1 - 0x7FFFFFFF, CDIBSnrVVram::kActionCount - 1)) return;
    mpVVram->SetScreenAction(action < 0 ? 0 : action + 1);
    NextFrame();
}
