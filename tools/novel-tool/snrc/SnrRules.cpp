/*
 * Decides whether a command's parameter list fits its rule from the command list, and gives each
 * parameter a kind letter. CheckCommand first finds the shape: the IF condition layout, one of the
 * list's '|'-separated forms, or a form picked by the constant value at parameter 0 or 1. It then
 * checks text lengths and the ranges of constant values by kind, and finally a few single-command
 * rules. Every failure comes back through Fail with a message and, where one parameter is at
 * fault, its index.
 */
#include "snrc/SnrRules.h"

#include "format/SnrCommandList.h"

namespace snrc {

namespace {

constexpr uint16_t kIF = SnrCmd("IF");
constexpr uint16_t kOVERLAP = SnrCmd("OVERLAP");
constexpr uint16_t kACTMAKE = SnrCmd("ACTMAKE");
constexpr uint16_t kSAVESAM = SnrCmd("SAVESAM");

// S and F take only texts (types 3 and 5), A takes a number or a text, and every other letter
// takes only numbers.
bool KindAccepts(char kind, const ArgInfo& a) {
    switch (kind) {
    case 'S':
    case 'F': return a.IsStr();
    case 'A': return a.IsNum() || a.IsStr();
    default: return a.IsNum();
    }
}

// Matches one form; fills kinds.
bool MatchForm(std::string_view form, const std::vector<ArgInfo>& args, std::string& kinds) {
    // A trailing '*' or '+' repeats the letter before it, zero or more times or at least once:
    // "NNNNNN+" leaves fixed "NNNNN" with repeat 'N', so it needs six or more numbers.
    std::string fixed(form);
    char repeat = 0;
    size_t minRepeat = 0;
    if (!fixed.empty() && (fixed.back() == '*' || fixed.back() == '+')) {
        minRepeat = fixed.back() == '+' ? 1 : 0;
        fixed.pop_back();
        repeat = fixed.back();
        fixed.pop_back();
    }
    if (args.size() < fixed.size() + minRepeat || (!repeat && args.size() != fixed.size())) return false;
    kinds.clear();
    for (size_t i = 0; i < args.size(); ++i) {
        const char k = i < fixed.size() ? fixed[i] : repeat;
        if (!KindAccepts(k, args[i])) return false;
        kinds += k;
    }
    return true;
}

CheckResult Fail(std::string error, int arg = -1) {
    CheckResult r;
    r.error = std::move(error);
    r.arg = arg;
    return r;
}

std::string Name(uint16_t id) {
    const char* n = GetSnrCommandName(id);
    return n ? n : "@" + std::to_string(id);
}

CheckResult CountError(uint16_t id, size_t count) {
    return Fail(Name(id) + " cannot take " + std::to_string(count) + " parameter" +
                (count == 1 ? "" : "s") + " of these kinds; it takes: " + DescribeCommand(id));
}

// Kinds of IF: conditions (left, operator, right), the label, unused padding.
bool IfKinds(const std::vector<ArgInfo>& args, std::string& kinds) {
    // Four parameters hold one condition. Otherwise n must be at least 7 with n + 1 a multiple of
    // 4: 7 gives two conditions "NANNANL", and 11 gives three plus one trailing 'A'.
    const size_t n = args.size();
    size_t conds;
    if (n == 4)
        conds = 1;
    else if (n >= 7 && (n + 1) % 4 == 0)
        conds = (n + 1) / 4;
    else
        return false;
    kinds.clear();
    for (size_t c = 0; c < conds; ++c) kinds += "NAN";
    kinds += 'L';
    while (kinds.size() < n) kinds += 'A';
    for (size_t i = 0; i < n; ++i)
        if (!KindAccepts(kinds[i], args[i])) return false;
    return true;
}

// Counts and kinds of OVERLAP by its effect (first parameter + 1).
const char* OverlapForm(int effect) {
    switch (effect) {
    case 1: case 2: case 11: case 12: return "NN";
    case 3: return "NNNF|NNNFN";
    case 4: return "NNNF";
    case 5: case 7: case 9: case 10: case 14: case 15: return "NNN";
    case 6: return "NNFNNN";
    case 8: return "NNNNNN";
    case 13: return "N|NFFNNN";  // Film: nothing, or its two pictures and three times
    default: return nullptr;
    }
}

const char* ActMakeForm(int kind) {
    switch (kind) {
    case 0: return "NNNNN";
    case 1: return "NNNNNN+";
    case 2: return "NNNNNNN";
    case 3: return "NNNNNNF";
    case 4: return "NN|NNNNNN";
    default: return nullptr;
    }
}

const char* SaveSamForm(int mode) {
    switch (mode) {
    case 0: case 30: return "NNNN";
    case 10: case 20: return "NN";
    case 40: return "NF";
    default: return nullptr;
    }
}

// The operator texts IF accepts (Shift-JIS), compared without letter case.
bool IsComparisonText(const std::string& t) {
    static const char* const kOps[] = {"\x81\x81", "=", "==", "\x81\x82", "!=", "<>", "\x81\x83", "<",
                                       "\x81\x84", ">", "\x81\x85", "<=", "\x81\x86", ">="};
    for (const char* op : kOps)
        if (t == op) return true;
    return false;
}

// The form of a command whose shape a value picks, or null.
const char* SelectedForm(uint16_t id, int32_t v) {
    switch (id) {
    // The script gives the effect number minus 1, so a value of 0 selects effect 1.
    case kOVERLAP: return OverlapForm(v + 1);
    case kACTMAKE: return ActMakeForm(v);
    case kSAVESAM: return SaveSamForm(v);
    default: return nullptr;
    }
}

// Tries each '|'-separated alternative in turn and stops at the first that fits; `kinds` then
// holds that alternative's letters.
bool MatchForms(std::string_view forms, const std::vector<ArgInfo>& args, std::string& kinds) {
    for (size_t start = 0;;) {
        const size_t bar = forms.find('|', start);
        if (MatchForm(forms.substr(start, bar - start), args, kinds)) return true;
        if (bar == std::string_view::npos) return false;
        start = bar + 1;
    }
}

}  // namespace

char AutoKind(uint16_t id) {
    const SnrCommandInfo* r = FindSnrCommand(id);
    if (!r || r->forms.empty()) return 0;
    // Only a form starting with K or P counts; commands missing from the table, or with empty
    // forms, give 0.
    return (r->forms[0] == 'K' || r->forms[0] == 'P') ? r->forms[0] : 0;
}

std::string DescribeCommand(uint16_t id) {
    const SnrCommandInfo* r = FindSnrCommand(id);
    return r ? std::string(r->help) : "any parameters";
}

CheckResult CheckCommand(uint16_t id, const std::vector<ArgInfo>& args) {
    const SnrCommandInfo* rule = FindSnrCommand(id);
    if (!rule) return Fail("unknown command id " + std::to_string(id));
    std::string kinds;
    const std::string name = Name(id);
    const int count = int(args.size());

    // The shape: count and kinds.
    bool shaped = false;
    if (rule->shape == SnrShape::kConditions) {
        shaped = IfKinds(args, kinds);
    } else if (rule->shape != SnrShape::kForms) {
        // Shapes other than conditions and forms are picked by a value: at parameter 1 for
        // kBySecond, at parameter 0 otherwise. The selector must exist and be numeric.
        const size_t sel = rule->shape == SnrShape::kBySecond ? 1 : 0;
        if (args.size() <= sel || !args[sel].IsNum())
            return CountError(id, args.size());
        // The form is unknown here, so every parameter becomes 'A' except the selector, and
        // parameter 0 when the selector is second, which must be numbers; the count goes
        // unchecked.
        if (!args[sel].IsConst()) {
            // Chosen at run time: only the kinds can be checked here.
            kinds.assign(args.size(), 'A');
            kinds[sel] = 'N';
            if (sel == 1) kinds[0] = 'N';
            shaped = true;
        } else {
            const int v = args[sel].value;
            const char* form = SelectedForm(id, v);
            if (!form)
                return Fail(id == kOVERLAP ? "OVERLAP: there is no transition effect " + std::to_string(v + 1) +
                                                 " (the first parameter is the effect number minus 1: 0 to 14)"
                            : id == kACTMAKE ? "ACTMAKE: action kind must be 0 to 4"
                                             : "SAVESAM: mode must be 0, 10, 20, 30 or 40",
                            int(sel));
            shaped = MatchForms(form, args, kinds);
            if (!shaped)
                return Fail(name + ": " + std::to_string(args.size()) +
                            " parameters do not fit this effect, kind or mode (its form is " + form +
                            ": N number, F file name)");
        }
    } else {
        shaped = MatchForms(rule->forms, args, kinds);
        // A nonzero maxCount caps the count even when a repeating form matched.
        if (shaped && rule->maxCount && count > rule->maxCount) shaped = false;
    }
    if (!shaped) return CountError(id, args.size());

    // Values that can be judged now.
    for (size_t i = 0; i < args.size(); ++i) {
        const ArgInfo& a = args[i];
        const int n = int(i);
        const char k = kinds[i];
        // File-name kinds of type 3 are capped at 63 bytes and any text at 511; only literal
        // numbers (type 1) go on to the range checks.
        if (a.type == 3 && k == 'F' && a.textLen > 63)
            return Fail("this name is longer than 63 bytes", n);
        if (a.type == 3 && a.textLen > 511) return Fail("a text may hold at most 511 bytes", n);
        if (!a.IsConst()) continue;
        const int32_t v = a.value;
        if (k == 'V' && (v < 0 || v > 1999)) return Fail("variable number must be 0 to 1999", n);
        if (k == 'Y' && (v < 0 || v > 15)) return Fail("layer must be 0 to 15", n);
        if (k == 'I' && (v < 0 || v > 255)) return Fail("number must be 0 to 255", n);
        if ((k == 'L' || k == 'K' || k == 'P') && v < 0) return Fail("number must not be negative", n);
    }
    // Rules of single commands.
    auto constAt = [&](size_t i, int32_t& v) {
        if (i >= args.size() || !args[i].IsConst()) return false;
        v = args[i].value;
        return true;
    };
    int32_t v = 0;
    switch (id) {
    case kIF:  // operators
        // Walks the operator slots 1, 4, 7, … and stops at the label: with 15 parameters, slot 13
        // follows the 'L' at 12 and is padding, not an operator.
        for (size_t i = 1; i + 1 < kinds.size() && kinds[i - 1] != 'L'; i += 3) {
            if (kinds[i] != 'A') break;
            // A number must be a comparison code from 0 to 5; a text must be one of the listed
            // operator spellings.
            if (constAt(i, v) && (v < 0 || v > 5))
                return Fail("comparison code must be 0 to 5", int(i));
            if (args[i].type == 3 && !IsComparisonText(args[i].text))
                return Fail("unknown comparison; use = == != <> < > <= >= or ＝ ≠ ＜ ＞ ≦ ≧", int(i));
        }
        break;
    case SnrCmd("CAMMOVE"):
        if ((args.size() - 2) % 4 != 0) return Fail("CAMMOVE takes set, time, then groups of four values");
        break;
    case SnrCmd("BGMWAIT"):
        if (constAt(0, v) && v != 0 && v != 1) return Fail("BGMWAIT kind must be 0 or 1", 0);
        break;
    case SnrCmd("SEWAIT"):
        if (constAt(1, v) && (v < 0 || v > 2)) return Fail("SEWAIT kind must be 0, 1 or 2", 1);
        break;
    case SnrCmd("SELECT"):
        // Unlike the other rules, this one also fails when the count is not a literal: with 6
        // parameters, the third must be the literal 3.
        if (!constAt(2, v) || v != count - 3)
            return Fail("SELECT: the count must be the number of item numbers that follow", 2);
        break;
    case SnrCmd("MESFTCOLOR"):
        if (constAt(0, v) && v != 0 && v != 1) return Fail("colour index must be 0 (text) or 1 (shadow)", 0);
        break;
    case kACTMAKE:
        // Kind 1 is a scroll: after five leading values the rest come in x, y, z triples, so 11
        // parameters give 2 points and 56 would give 17, too many.
        if (constAt(1, v) && v == 1 && (args.size() - 5) % 3 != 0)
            return Fail("a scroll action takes action, 1, time, loop, smooth, then x, y, z per point");
        if (constAt(1, v) && v == 1 && (args.size() - 5) / 3 > 16)
            return Fail("a scroll action has at most 16 points");
        break;
    default:
        break;
    }
    CheckResult r;
    r.ok = true;
    r.kinds = kinds;
    return r;
}

}  // namespace snrc
