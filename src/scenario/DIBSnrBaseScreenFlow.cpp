// Flow and variable commands of the interpreter: load points, scenario files,
// jumps, branches, variables, random numbers, timed waits and the end.

#include <algorithm>
#include <cstring>

#include "platform/Random.h"
#include "platform/Sjis.h"
#include "save/SaveData.h"
#include "scenario/DIBSnrBaseScreen.h"
#include "base/Trace.h"

namespace {

// Operator texts of IF (the scenario's Shift-JIS bytes) and their codes.
struct OpText {
    const char* text;
    int32_t code;
};
constexpr OpText kOpTexts[] = {
    {"\x81\x81", 0}, {"=", 0}, {"==", 0},   // ＝
    {"\x81\x82", 1}, {"!=", 1}, {"<>", 1},  // ≠
    {"\x81\x83", 2}, {"<", 2},              // ＜
    {"\x81\x84", 3}, {">", 3},              // ＞
    {"\x81\x85", 4}, {"<=", 4},             // ≦
    {"\x81\x86", 5}, {">=", 5},             // ≧
};

// Compares as signed 32-bit numbers under the codes of kOpTexts: 0 equal, 1 unequal, 2 less, 3
// greater, 4 at most, 5 at least. For example, Holds(-1, 2, 0) is true.
bool Holds(int32_t left, int32_t op, int32_t right) {
    switch (op) {
    case 0: return left == right;
    case 1: return left != right;
    case 2: return left < right;
    case 3: return left > right;
    case 4: return left <= right;
    case 5: return left >= right;
    default: return false;  // an unknown code never holds
    }
}

// Lowers only the ASCII letters A to Z by adding 32, so 'A' (65) becomes 'a' (97). Every other
// byte, high bytes included, stays as it is.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

// Equal length and equal text without regard to letter case. Only single-byte
// letters fold: the second byte of a double-byte character is compared as it
// is, so two different kanji never compare equal.
bool EqualNoCase(const std::string& a, const std::string& b) {
    // Lengths are checked first, so the loop can index b at every position of a.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The lead test looks at a only; both bytes of the pair must then match exactly in b. A
        // lead byte in the last position has no partner and falls through to the single-byte
        // compare.
        if (plat::Sjis::IsLeadByte(uint8_t(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (Fold(a[i]) != Fold(b[i])) return false;
    }
    return true;
}

}  // namespace

void CDIBSnrBaseScreen::MoveCmdLPT() {
    Trace("CDIBSnrBaseScreen::MoveCmdLPT");
    GoOn();
}

void CDIBSnrBaseScreen::MoveCmdLS() {
    Trace("CDIBSnrBaseScreen::MoveCmdLS");
    // Exactly one parameter, the scenario file name.
    if (!CheckCount("LS", 1, 1)) return;
    SnrParam p = mpBuffer->GetParam();
    std::string file;
    if (!ReadText("LS", p, 1, file)) return;
    // Without the named file there is nothing left to run.
    if (!ReadScenario(file.c_str())) {
        ErrorRead("LS", file.c_str(), true);
        return;
    }
    // On success, as after every jump in this file, the command ends by setting mCmdContinue
    // instead of calling GoOn.
    mCmdContinue = true;
}

void CDIBSnrBaseScreen::MoveCmdJP() {
    Trace("CDIBSnrBaseScreen::MoveCmdJP");
    if (!CheckCount("JP", 1, 1)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t label;
    // Either failure returns at once and leaves mCmdContinue unset. Jump gets parameter number 1
    // so that its failure can name that parameter.
    if (!ReadNum("JP", p, 1, label) || !Jump("JP", 1, label)) return;
    mCmdContinue = true;
}

void CDIBSnrBaseScreen::MoveCmdONJP() {
    Trace("CDIBSnrBaseScreen::MoveCmdONJP");
    const int count = mpBuffer->GetNumParam();
    // At least the index and one label.
    if (count < 2) {
        ErrorNumParam("ONJP", count);
        return;
    }
    SnrParam p = mpBuffer->GetParam();
    // label starts at 0 and keeps that value only when the index selects no label.
    int32_t index, label = 0;
    if (!ReadNum("ONJP", p, 1, index)) return;
    const int labels = count - 1;
    // Every label is read, even those past the chosen one, so a bad parameter anywhere stops the
    // command. For ONJP 1,10,20,30 the count is 4, labels is 3, and i == 1 keeps 20, the value of
    // parameter 3.
    for (int i = 0; i < labels; ++i) {
        int32_t value;
        if (!ReadNum("ONJP", p, i + 2, value)) return;
        if (i == index) label = value;
    }
    // An index that is negative or not below labels is no error: there is no jump and the command
    // goes on. For example, index 3 with three labels simply continues.
    if (index >= 0 && index < labels) {
        if (!Jump("ONJP", index + 2, label)) return;
        mCmdContinue = true;
        return;
    }
    GoOn();
}

void CDIBSnrBaseScreen::MoveCmdMOV() {
    Trace("CDIBSnrBaseScreen::MoveCmdMOV");
    if (!CheckCount("MOVE", 2, 2)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t var, value;
    if (!ReadNum("MOV", p, 1, var) || !ReadNum("MOV", p, 2, value)) return;
    // The variable number is checked only after both numbers have been read, so a read error is
    // reported first.
    if (!CheckVar("MOV", 1, var)) return;
    SetValue(var, value);
    GoOn();
}

void CDIBSnrBaseScreen::MoveCmdIF() {
    Trace("CDIBSnrBaseScreen::MoveCmdIF");
    // A count of 4 gives one condition, 4n-1 gives n (at least 2) conditions, and every other
    // count is an error. For example, a count of 7 gives (7+1)/4 = 2 conditions on parameters 1 to
    // 6, with the label at parameter 3*2+1 = 7.
    const int count = mpBuffer->GetNumParam();
    int conditions;
    if (count == 4)
        conditions = 1;
    else if (count >= 7 && (count + 1) % 4 == 0)
        conditions = (count + 1) / 4;
    else {
        ErrorNumParam("IF", count);
        return;
    }
    SnrParam p = mpBuffer->GetParam();
    for (int c = 0; c < conditions; ++c) {
        // Condition c uses parameters first, first+1 and first+2; for c = 1 these are 4, 5 and 6.
        const int first = 3 * c + 1;
        int32_t left, right, op;
        if (!ReadNum("IF", p, first, left)) return;
        // After ReadNum, p stands on the operator, which may be text or a number. The text branch
        // reads it without ReadNum, so it steps p past it with NextParam itself.
        if (mpBuffer->IsStringParam(p)) {
            const char* text = mpBuffer->GetStringParam(p);
            const OpText* found = nullptr;
            for (const OpText& t : kOpTexts)
                if (EqualNoCase(t.text, text)) found = &t;
            if (!found) {
                ErrorTypeParam("IF", first + 1);
                return;
            }
            op = found->code;
            p = mpBuffer->NextParam(p);
        } else if (!ReadNum("IF", p, first + 1, op)) {
            return;
        }
        if (!ReadNum("IF", p, first + 2, right)) return;
        // The conditions are joined by AND: the first false one ends the command with GoOn, and
        // the conditions after it are not read.
        if (!Holds(left, op, right)) {
            GoOn();
            return;
        }
    }
    int32_t label;
    if (!ReadNum("IF", p, 3 * conditions + 1, label) || !Jump("IF", 3 * conditions + 1, label)) return;
    mCmdContinue = true;
}

void CDIBSnrBaseScreen::MoveCmdATIMES() {
    Trace("CDIBSnrBaseScreen::MoveCmdATIMES");
    if (!CheckCount("ATIMES", 1, 1)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t time;
    if (!ReadNum("ATIMES", p, 1, time)) return;
    // A negative time means kNoLimit. A time of 0 gives a limit of 0, so the next AWAIT finds 0 <
    // 0 false and ends at once.
    mWaitLimit = time < 0 ? kNoLimit : uint32_t(time);
    mWaitElapsed = 0;
    // Clearing the triggers means AWAIT judges only triggers latched after this command.
    mInputTrigger.fill(0);
    NextFrame();
}

void CDIBSnrBaseScreen::MoveCmdAWAIT() {
    Trace("CDIBSnrBaseScreen::MoveCmdAWAIT");
    if (!CheckCount("AWAIT", 6, 6)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t byInput, vars[kLatchCount];
    if (!ReadNum("AWAIT", p, 1, byInput)) return;
    for (int i = 0; i < kLatchCount; ++i)
        if (!ReadNum("AWAIT", p, i + 2, vars[i])) return;
    // Every variable number is checked before any is written, so a bad one leaves all variables as
    // they were.
    for (int i = 0; i < kLatchCount; ++i)
        if (!CheckVar("AWAIT", i + 2, vars[i])) return;
    const bool latched = std::any_of(mInputTrigger.begin(), mInputTrigger.end(), [](uint8_t b) { return b != 0; });
    // The command stays while time remains, unless input is allowed (byInput nonzero) and some
    // trigger is latched. With byInput 0, input never ends the wait early.
    if (mWaitElapsed < mWaitLimit && !(byInput != 0 && latched)) {
        Stay();
        return;
    }
    // Each variable gets 1 if its trigger was latched and 0 otherwise, in parameter order.
    for (int i = 0; i < kLatchCount; ++i) SetValue(vars[i], mInputTrigger[size_t(i)] ? 1 : 0);
    // With the limit reset to 0, a later AWAIT without a new ATIMES ends on its first call.
    mWaitLimit = 0;
    mWaitElapsed = 0;
    mInputTrigger.fill(0);
    NextFrame();
}

void CDIBSnrBaseScreen::MoveCmdRANDOM() {
    Trace("CDIBSnrBaseScreen::MoveCmdRANDOM");
    if (!CheckCount("RANDOM", 3, 3)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t var, a, b;
    if (!ReadNum("RANDOM", p, 1, var) || !ReadNum("RANDOM", p, 2, a) || !ReadNum("RANDOM", p, 3, b)) return;
    if (!CheckVar("RANDOM", 1, var)) return;
    // The order of a and b does not matter: RANDOM v,6,1 and RANDOM v,1,6 use the same range.
    const int64_t lo = std::min(a, b), hi = std::max(a, b);
    // 64-bit: the span of two extreme values does not fit 32 bits.
    const int64_t value = a == b ? lo : lo + int64_t(plat::Random()) % (hi - lo + 1);
    SetValue(var, int32_t(value));
    GoOn();
}

void CDIBSnrBaseScreen::MoveCmdCMPSTR() {
    Trace("CDIBSnrBaseScreen::MoveCmdCMPSTR");
    if (!CheckCount("CMPSTR", 3, 3)) return;
    SnrParam p = mpBuffer->GetParam();
    std::string a, b;
    int32_t label;
    if (!ReadText("CMPSTR", p, 1, a) || !ReadText("CMPSTR", p, 2, b) || !ReadNum("CMPSTR", p, 3, label)) return;
    // Compared by EqualNoCase, so "abc" and "ABC" jump, while texts of different lengths never do.
    if (EqualNoCase(a, b)) {
        if (!Jump("CMPSTR", 3, label)) return;
        mCmdContinue = true;
        return;
    }
    GoOn();
}

void CDIBSnrBaseScreen::MoveCmdCHKSCEXEC() {
    Trace("CDIBSnrBaseScreen::MoveCmdCHKSCEXEC");
    if (!CheckCount("CHKSCEXEC", 1, 1)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t var;
    if (!ReadNum("CHKSCEXEC", p, 1, var) || !CheckVar("CHKSCEXEC", 1, var)) return;
    // Stores 1 while the save data's mReplay is set, and 0 otherwise.
    SetValue(var, mpSave->mReplay ? 1 : 0);
    GoOn();
}
