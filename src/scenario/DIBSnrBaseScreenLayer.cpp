// Image, layer, transition, camera and cursor commands of the interpreter.
// Layer commands change the hidden layer set: the scene being prepared stays
// invisible until OVERLAP shows it.

#include <cstring>
#include <string>
#include <vector>

#include "image/DIBCamera.h"
#include "base/ByteIO.h"
#include "resource/DIBSprite.h"
#include "resource/SpriteCache.h"
#include "save/SaveData.h"
#include "effect/DIBOverlap.h"
#include "scenario/DIBSnrBaseScreen.h"
#include "scenario/DIBSnrLayer.h"
#include "scenario/DIBSnrVVram.h"
#include "shell/MainWindow.h"
#include "scenario/DebugMonitor.h"
#include "scenario/DebugMonitor.h"
#include "base/Trace.h"

namespace {

// Every monitor hook in this file gets this set number, because every layer command here changes
// the hidden set.
constexpr int32_t kHiddenSet = 1;  // the set argument of the layer hooks

// A null result when the monitor is not loaded makes every command skip its hook calls.
// GetDebugMonitor itself is used without a null test.
CDebugMonitor* Monitor() {
    CDebugMonitor* m = gpMainWindow->GetDebugMonitor();
    return m->IsLoaded() ? m : nullptr;
}

// Hands the float's 4 bytes to the monitor as an int32; memcpy copies the bits without converting
// the value. For example, under IEEE 754, 1.0f gives 0x3F800000.
int32_t FloatBits(float f) {
    int32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

// Parameters of OVERLAP after the effect number, by effect: the letters are
// N (number) and S (picture name), with the record offset of each.
struct OverlapField {
    // 'N' fields go through SetInt and 'S' fields through SetName. A zero kind ends the list of
    // fields.
    char kind;
    // The byte offset in EffectParam where the value is stored.
    size_t offset;
};
struct OverlapForm {
    // These bounds include the effect number, so a form with one field needs a count of 2.
    int minCount, maxCount;  // whole command, effect number included
    OverlapField fields[5];
};
// Index = effect number. Film (13) may give its two pictures and three
// times; without them its record stays zero and it ends at once.
const OverlapForm* FindOverlapForm(int32_t effect) {
    // Entry 0 is empty, because script effects count from 0 and OVERLAP adds 1. Each name field is
    // followed by the next field 256 bytes later, for example S at 12 and N at 268. Effect 13
    // accepts any count from 1 up and reads only as many fields as are given.
    static const OverlapForm kForms[16] = {
        {},
        {2, 2, {{'N', 4}}},
        {2, 2, {{'N', 4}}},
        {4, 5, {{'N', 4}, {'N', 8}, {'S', 12}, {'N', 268}}},
        {4, 4, {{'N', 4}, {'N', 8}, {'S', 12}}},
        {3, 3, {{'N', 4}, {'N', 8}}},
        {6, 6, {{'N', 4}, {'S', 8}, {'N', 264}, {'N', 268}, {'N', 272}}},
        {3, 3, {{'N', 4}, {'N', 8}}},
        {6, 6, {{'N', 4}, {'N', 8}, {'N', 12}, {'N', 16}, {'N', 20}}},
        {3, 3, {{'N', 4}, {'N', 8}}},
        {3, 3, {{'N', 4}, {'N', 8}}},
        {2, 2, {{'N', 4}}},
        {2, 2, {{'N', 4}}},
        {1, 0x7FFF, {{'S', 4}, {'S', 260}, {'N', 516}, {'N', 520}, {'N', 524}}},
        {3, 3, {{'N', 4}, {'N', 8}}},
        {3, 3, {{'N', 4}, {'N', 8}}},
    };
    // Any effect outside 1 to 15 gets no form. OVERLAP then checks no count and reads no fields,
    // and the record carries only its kind.
    if (effect < 1 || effect > 15) return nullptr;
    return &kForms[effect];
}

}  // namespace

void CDIBSnrBaseScreen::MoveCmdIMREAD() {
    Trace("CDIBSnrBaseScreen::MoveCmdIMREAD");
    if (!CheckCount("IMREAD", 2, 2)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t slot;
    std::string file;
    if (!ReadNum("IMREAD", p, 1, slot) || !ReadText("IMREAD", p, 2, file)) return;
    // The slot is checked before the old picture is released, so a bad slot changes nothing.
    if (!CheckRange("IMREAD", 1, slot, 0, CSaveData::kTableCount - 1)) return;
    // The slot is emptied first, so a failed read leaves it empty rather than holding the old
    // picture.
    mpSave->SetImage(slot, nullptr);
    CDIBSprite* sprite = gpMainWindow->GetSpriteCache()->Read(file.c_str());
    // The read error passes false, unlike the true given for LS, and the command goes on in either
    // case.
    if (!sprite)
        ErrorRead("IMREAD", file.c_str(), false);
    else
        mpSave->SetImage(slot, sprite);
    GoOn();
}

void CDIBSnrBaseScreen::MoveCmdIMFREE() {
    Trace("CDIBSnrBaseScreen::MoveCmdIMFREE");
    if (!CheckCount("IMFREE", 1, 1)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t slot;
    if (!ReadNum("IMFREE", p, 1, slot) || !CheckRange("IMFREE", 1, slot, 0, CSaveData::kTableCount - 1)) return;
    mpSave->SetImage(slot, nullptr);
    GoOn();
}

void CDIBSnrBaseScreen::MoveCmdLYIMAGE() {
    Trace("CDIBSnrBaseScreen::MoveCmdLYIMAGE");
    if (!CheckCount("LYIMAGE", 2, 2)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t layer;
    // Layer numbers run from 0 to 15, the same check every layer command makes.
    if (!ReadNum("LYIMAGE", p, 1, layer) || !CheckRange("LYIMAGE", 1, layer, 0, 15)) return;
    std::string name;
    // p now stands on parameter 2, which is either a picture name or an IMREAD slot number. A slot
    // with no picture leaves the name empty.
    if (mpBuffer->IsStringParam(p)) {
        name = mpBuffer->GetStringParam(p);
    } else {
        // The value is taken directly with GetValueParam, not through ReadNum.
        const int32_t slot = mpBuffer->GetValueParam(p);
        if (!CheckRange("LYIMAGE", 2, slot, 0, CSaveData::kTableCount - 1)) return;
        if (const CDIBSprite* sprite = mpSave->GetImage(slot)) name = sprite->GetName();
    }
    CDIBSnrLayer* target = mpVVram->GetHiddenLayer(layer);
    if (!target->SetImage(name.c_str())) ErrorRead("LYIMAGE", name.c_str(), false);
    if (CDebugMonitor* m = Monitor()) {
        // The monitor is told what the layer holds after SetImage, not the name that was asked
        // for. With no picture it gets an empty name, zero size and null bits.
        const CDIBSprite* image = target->GetProp().image;
        m->OVDOnUpdateLayImage(kHiddenSet, layer, image ? image->GetName() : "", image ? image->GetWidth() : 0,
                               image ? image->GetHeight() : 0, image ? image->GetBits() : nullptr);
    }
    GoOn();
}

void CDIBSnrBaseScreen::MoveCmdLYPOS() {
    Trace("CDIBSnrBaseScreen::MoveCmdLYPOS");
    if (!CheckCount("LYPOS", 4, 4)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t v[4];
    for (int i = 0; i < 4; ++i)
        if (!ReadNum("LYPOS", p, i + 1, v[i])) return;
    if (!CheckRange("LYPOS", 1, v[0], 0, 15)) return;
    // Parameters 2 to 4 become the layer's three position values.
    mpVVram->GetHiddenLayer(v[0])->SetPos(v[1], v[2], v[3]);
    if (CDebugMonitor* m = Monitor()) m->OVDOnUpdateLayDrawPos(kHiddenSet, v[0], v[1], v[2], v[3]);
    GoOn();
}

void CDIBSnrBaseScreen::MoveCmdLYSIZE() {
    Trace("CDIBSnrBaseScreen::MoveCmdLYSIZE");
    if (!CheckCount("LYSIZE", 3, 3)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t v[3];
    for (int i = 0; i < 3; ++i)
        if (!ReadNum("LYSIZE", p, i + 1, v[i])) return;
    if (!CheckRange("LYSIZE", 1, v[0], 0, 15)) return;
    // Parameters 2 and 3 become the layer's base size.
    mpVVram->GetHiddenLayer(v[0])->SetBaseSize(v[1], v[2]);
    if (CDebugMonitor* m = Monitor()) m->OVDOnUpdateLayDrawSize(kHiddenSet, v[0], v[1], v[2]);
    GoOn();
}

void CDIBSnrBaseScreen::MoveCmdLYCOLOR() {
    Trace("CDIBSnrBaseScreen::MoveCmdLYCOLOR");
    if (!CheckCount("LYCOLOR", 5, 5)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t v[5];
    for (int i = 0; i < 5; ++i)
        if (!ReadNum("LYCOLOR", p, i + 1, v[i])) return;
    if (!CheckRange("LYCOLOR", 1, v[0], 0, 15)) return;
    CDIBSnrLayer* layer = mpVVram->GetHiddenLayer(v[0]);
    // Parameters 2 to 5 go to SetColor, and the monitor then gets the color the layer stores.
    layer->SetColor(v[1], v[2], v[3], v[4]);
    if (CDebugMonitor* m = Monitor()) m->OVDOnUpdateLayColor(kHiddenSet, v[0], layer->GetProp().color);
    GoOn();
}

void CDIBSnrBaseScreen::MoveCmdLYBLEND() {
    Trace("CDIBSnrBaseScreen::MoveCmdLYBLEND");
    if (!CheckCount("LYBLEND", 2, 2)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t layer, on;
    if (!ReadNum("LYBLEND", p, 1, layer) || !ReadNum("LYBLEND", p, 2, on)) return;
    if (!CheckRange("LYBLEND", 1, layer, 0, 15)) return;
    mpVVram->GetHiddenLayer(layer)->SetBlend(on != 0);
    if (CDebugMonitor* m = Monitor()) m->OVDOnUpdateLayBlend(kHiddenSet, layer, on != 0);
    GoOn();
}

void CDIBSnrBaseScreen::MoveCmdLYANTI() {
    Trace("CDIBSnrBaseScreen::MoveCmdLYANTI");
    if (!CheckCount("LYANTI", 2, 2)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t layer, on;
    if (!ReadNum("LYANTI", p, 1, layer) || !ReadNum("LYANTI", p, 2, on)) return;
    if (!CheckRange("LYANTI", 1, layer, 0, 15)) return;
    mpVVram->GetHiddenLayer(layer)->SetAnti(on != 0);
    if (CDebugMonitor* m = Monitor()) m->OVDOnUpdateLayAnti(kHiddenSet, layer, on != 0);
    GoOn();
}

void CDIBSnrBaseScreen::MoveCmdLYACTION() {
    Trace("CDIBSnrBaseScreen::MoveCmdLYACTION");
    if (!CheckCount("LYACTION", 2, 2)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t layer, action;
    if (!ReadNum("LYACTION", p, 1, layer) || !ReadNum("LYACTION", p, 2, action)) return;
    if (!CheckRange("LYACTION", 1, layer, 0, 15)) return;
    // Script actions count from 0, the table from 1; -1 is none.
    if (!CheckRange("LYACTION", 2, action, -1, CDIBSnrVVram::kActionCount - 1)) return;
    // For example, action -1 stores 0 (none), and action 0 stores table entry 1.
    mpVVram->GetHiddenLayer(layer)->SetAction(action + 1);
    if (CDebugMonitor* m = Monitor()) m->OVDOnUpdateLayActListNo(kHiddenSet, layer, action + 1);
    GoOn();
}

void CDIBSnrBaseScreen::MoveCmdLYCAMSTATE() {
    Trace("CDIBSnrBaseScreen::MoveCmdLYCAMSTATE");
    if (!CheckCount("LYCAMSTATE", 5, 5)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t v[5];
    for (int i = 0; i < 5; ++i)
        if (!ReadNum("LYCAMSTATE", p, i + 1, v[i])) return;
    if (!CheckRange("LYCAMSTATE", 1, v[0], 0, 15)) return;
    // The two rates are percentages: 150 becomes 1.5f. The product is computed in double, then
    // narrowed to float.
    const float xyRate = float(v[3] * 0.01), wRate = float(v[4] * 0.01);
    mpVVram->GetHiddenLayer(v[0])->SetCameraState(v[1] != 0, v[2] != 0, xyRate, wRate);
    if (CDebugMonitor* m = Monitor()) {
        m->OVDOnUpdateLayCamera(kHiddenSet, v[0], v[1] != 0);
        m->OVDOnUpdateLayCamBill(kHiddenSet, v[0], v[2] != 0);
        m->OVDOnUpdateLayCamXYRate(kHiddenSet, v[0], FloatBits(xyRate));
        m->OVDOnUpdateLayCamWRate(kHiddenSet, v[0], FloatBits(wRate));
    }
    GoOn();
}

void CDIBSnrBaseScreen::MoveCmdOVERLAP() {
    Trace("CDIBSnrBaseScreen::MoveCmdOVERLAP");
    CDIBOverlap* overlap = mpVVram->GetOverlap();
    // mStep runs 0, 1, 2: wait one frame, read the parameters and start the effect, then wait
    // until the effect ends. It returns to 0 only at the end, because the shared step must start
    // at 0 for the next command.
    if (mStep == 0) {
        // One frame for the virtual screen to compose the hidden set.
        mStep = 1;
        Stay();
        return;
    }
    if (mStep == 1) {
        const int count = mpBuffer->GetNumParam();
        if (count < 1) {
            ErrorNumParam("OVERLAP", count);
            return;
        }
        SnrParam p = mpBuffer->GetParam();
        int32_t effect;
        if (!ReadNum("OVERLAP", p, 1, effect)) return;
        // Script effect 0 becomes effect 1, the first entry of the form table.
        effect += 1;
        EffectParam record;
        record.SetKind(effect);
        if (const OverlapForm* form = FindOverlapForm(effect)) {
            // For example, effect 4 needs a count of exactly 4: the effect number and three
            // fields.
            if (count < form->minCount || count > form->maxCount) {
                ErrorNumParam("OVERLAP", count);
                return;
            }
            // Field i is parameter i+2. The loop stops at the given count, after five fields or at
            // the first empty kind. Effect 3 with a count of 4 reads offsets 4, 8 and 12 and
            // leaves 268 unset; a count of 5 also reads 268.
            for (int i = 0; i + 1 < count && i < 5 && form->fields[i].kind; ++i) {
                const OverlapField& f = form->fields[i];
                if (f.kind == 'S') {
                    std::string name;
                    if (!ReadText("OVERLAP", p, i + 2, name)) return;
                    record.SetName(f.offset, name.c_str());
                } else {
                    int32_t value;
                    if (!ReadNum("OVERLAP", p, i + 2, value)) return;
                    record.SetInt(f.offset, value);
                }
            }
            // Cut and Fade take the time less one from the script.
            if (effect == CDIBOverlap::kBlt || effect == CDIBOverlap::kFade) record.SetValue(record.Value() + 1);
            // The vague width of Alpha defaults to 255.
            if (effect == CDIBOverlap::kAlpha && count < 5) record.SetInt(268, 255);
        }
        // The effect starts only after the record is complete, from the shown image to the hidden
        // image.
        overlap->InitEffect(mpVVram->GetShownImage(), mpVVram->GetHiddenImage(), record);
        mStep = 2;
        Stay();
        return;
    }
    // Step 2 keeps the command on the same line each frame until the effect reports it is no
    // longer active.
    if (overlap->IsActive()) {
        Stay();
        return;
    }
    mStep = 0;
    NextFrame();
}

void CDIBSnrBaseScreen::MoveCmdCAMMOVE() {
    Trace("CDIBSnrBaseScreen::MoveCmdCAMMOVE");
    const int count = mpBuffer->GetNumParam();
    if (count < 6) {
        ErrorNumParam("CAMMOVE", count);
        return;
    }
    SnrParam p = mpBuffer->GetParam();
    int32_t set, time;
    if (!ReadNum("CAMMOVE", p, 1, set) || !ReadNum("CAMMOVE", p, 2, time)) return;
    // A nonzero set moves the hidden camera and 0 moves the shown camera. Both parameters are read
    // again in step 1 so that the same camera is checked.
    CDIBCamera* camera = set != 0 ? mpVVram->GetHiddenCamera() : mpVVram->GetShownCamera();
    if (mStep == 0) {
        // Only whole groups of four are used. A count of 10 gives 2 groups on parameters 3 to 10;
        // a count of 7 gives 1 group and leaves parameter 7 unread.
        const int groups = (count - 2) / 4;
        int32_t values[4];
        // Read every group first, so that a bad parameter leaves the camera untouched.
        std::vector<float> keys;
        for (int g = 0; g < groups; ++g) {
            for (int i = 0; i < 4; ++i)
                if (!ReadNum("CAMMOVE", p, 3 + 4 * g + i, values[i])) return;
            for (int32_t v : values) keys.push_back(float(v));
        }
        camera->ResetMove();
        for (size_t k = 0; k + 3 < keys.size(); k += 4) camera->AddMove(keys[k], keys[k + 1], keys[k + 2], keys[k + 3]);
        // The time is used only here in step 0, though it is read on every call.
        camera->StartMove(time);
        mStep = 1;
        // Setting step 1 with mCmdContinue means later calls take the wait branch below.
        mCmdContinue = true;
        return;
    }
    // Stays while the camera still moves, then resets the shared step to 0 and goes on.
    if (camera->mMoving) {
        Stay();
        return;
    }
    mStep = 0;
    GoOn();
}

void CDIBSnrBaseScreen::MoveCmdCURSOR() {
    Trace("CDIBSnrBaseScreen::MoveCmdCURSOR");
    if (!CheckCount("CURSOR", 2, 2)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t index;
    // After the index, p stands on parameter 2: a text goes to the cursor-file form of
    // SetCursorList and a number to the system-cursor form.
    if (!ReadNum("CURSOR", p, 1, index) || !CheckRange("CURSOR", 1, index, 0, 255)) return;
    if (mpBuffer->IsStringParam(p)) {
        const std::string file = mpBuffer->GetStringParam(p);
        gpMainWindow->SetCursorList(index, file.c_str());
    } else {
        const int32_t system = mpBuffer->GetValueParam(p);
        gpMainWindow->SetCursorList(index, system);
    }
    GoOn();
}
