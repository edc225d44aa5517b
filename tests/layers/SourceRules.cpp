/*
 * Implements the source checks behind the layering tests. Each check takes a path relative to src/
 * and the file's text, and returns findings as "src/path:line: message" strings. Text first goes
 * through Blank, which turns comments, and optionally literal contents, into spaces while keeping
 * every newline and offset; it often then goes through BlankDirectives, so an offset in the
 * blanked copy gives the original line. LayerMap::Parse reads the layer list that CheckIncludes
 * compares folders against, and FindIncludes feeds both include checks. FindTraceMisses walks
 * declarations with a small head parser and reports definitions whose first statement is not the
 * expected Trace call.
 */
#include "layers/SourceRules.h"

#include <algorithm>
#include <regex>
#include <cctype>
#include <set>
#include <sstream>

namespace layers {

namespace {

// The unsigned char cast keeps characters above 127 from reaching isalnum as negative values,
// which the C library does not accept.
bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b])) ++b;
    while (e > b && IsSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Gives the 1-based line of offset pos by counting the newlines before it. A pos past the end is
// clamped, so it gives the last line. The result is valid on blanked text because blanking keeps
// every newline.
int LineOf(const std::string& text, size_t pos) {
    return 1 + int(std::count(text.begin(), text.begin() + std::min(pos, text.size()), '\n'));
}

std::string Where(const std::string& path, int line) { return "src/" + path + ":" + std::to_string(line) + ": "; }

// Returns the first path component, e.g. "shell" for "shell/App.cpp". It is empty for a file
// directly in src/, and no layer can list that.
std::string FolderOf(const std::string& path) {
    size_t slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A quote that separates digits (1'000) is no literal.
bool IsDigitSeparator(const std::string& s, size_t i) {
    // The next character must be a hex digit, and the token holding the quote, walked back over
    // identifier characters and dots, must start with a digit. In 1'000 the walk stops at '1', so
    // the quote is a separator; in u8'a' it reaches 'u', so a character literal starts.
    if (i == 0 || i + 1 >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i + 1]))) return false;
    size_t b = i;
    while (b > 0 && (IsIdent(s[b - 1]) || s[b - 1] == '.')) --b;
    return b < i && std::isdigit(static_cast<unsigned char>(s[b]));
}

// Blanks preprocessor lines (with their continuations) of a comment-free text.
std::string BlankDirectives(std::string s) {
    // Each pass handles one physical line, from i to its newline e. Only a line whose first
    // non-blank character is '#' is overwritten with spaces; newlines stay, so line numbers are
    // kept.
    size_t i = 0;
    while (i < s.size()) {
        size_t b = i;
        while (b < s.size() && (s[b] == ' ' || s[b] == '\t')) ++b;
        size_t e = s.find('\n', i);
        if (e == std::string::npos) e = s.size();
        if (b < s.size() && s[b] == '#') {
            for (;;) {
                const bool continued = e > i && s[e - 1] == '\\';
                for (size_t k = i; k < e; ++k) s[k] = ' ';
                // Blanking stops at the first line without a trailing backslash, or at the end of
                // the text when the last line continues.
                if (!continued || e >= s.size()) break;
                i = e + 1;
                e = s.find('\n', i);
                if (e == std::string::npos) e = s.size();
            }
        }
        i = e + 1;
    }
    return s;
}

size_t SkipSpace(const std::string& s, size_t i) {
    while (i < s.size() && IsSpace(s[i])) ++i;
    return i;
}

// Position of the bracket matching the one at `open`, or npos.
size_t Match(const std::string& s, size_t open) {
    // Only the bracket kind found at open is counted, so other kinds in between are ignored; any
    // character other than '(', '{' or '[' is paired with '>'. Depth reaches 1 on the opening
    // bracket itself, e.g. in "(a(b))" from 0 it returns 5.
    const char o = s[open];
    const char c = o == '(' ? ')' : o == '{' ? '}' : o == '[' ? ']' : '>';
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        if (s[i] == o) ++depth;
        else if (s[i] == c && --depth == 0) return i;
    }
    return std::string::npos;
}

// Identifier ending just before `end` (exclusive), skipping spaces.
std::string IdentBefore(const std::string& s, size_t end, size_t* start = nullptr) {
    // Spaces before end are skipped first, so "foo  (" with end at '(' yields "foo". The result is
    // empty when the character before those spaces is no identifier character, and start then
    // points there.
    size_t e = end;
    while (e > 0 && IsSpace(s[e - 1])) --e;
    size_t b = e;
    while (b > 0 && IsIdent(s[b - 1])) --b;
    if (start) *start = b;
    return s.substr(b, e - b);
}

// ---- function heads --------------------------------------------------------

struct Head {
    // Set only when a parameter list followed by an allowed tail was found; the other fields mean
    // nothing otherwise.
    bool function = false;
    std::string name;       // as written: "CFoo::Bar", "CFoo::~CFoo", "Helper"
    bool initList = false;  // a constructor's member initialisers follow the parameters
    bool internal = false;  // static or inline free function: a file-local helper
};

// Words that stand before '(' without naming a function. ParseHead passes over a parenthesis group
// that follows one of them when it looks for the parameter list.
const std::set<std::string> kNotNames = {"decltype", "alignas", "sizeof", "noexcept", "__attribute__",
                                          "if", "for", "while", "switch", "return", "alignof", "requires"};

// Reads the qualified name ending just before `end` ("A::B<int>::C", "~C",
// "operator=="). Empty when there is none.
std::string QualifiedNameBefore(const std::string& s, size_t end) {
    // Works backward from end. First it reads the last name, which is an operator keyword with its
    // symbols, or an identifier with an optional '~'. Then it reads each preceding "X::" or
    // "X<...>::" qualifier. For "int CFoo<T>::Bar" it takes Bar, steps over "::", jumps back over
    // "<T>" to CFoo, stops at "int", and returns "CFoo<T>::Bar" with spaces removed.
    size_t e = end;
    while (e > 0 && IsSpace(s[e - 1])) --e;
    size_t b = e;
    // operator symbols: walk back over punctuation to the keyword.
    {
        size_t p = e;
        while (p > 0 && !IsIdent(s[p - 1]) && !IsSpace(s[p - 1]) && s[p - 1] != ')') --p;
        if (p < e) {
            size_t kb;
            if (IdentBefore(s, p, &kb) == "operator") b = kb;
        }
    }
    if (b == e) {
        size_t kb;
        std::string id = IdentBefore(s, e, &kb);
        if (id.empty()) return {};
        b = kb;
        if (b > 0 && s[b - 1] == '~') --b;
    }
    // qualifiers: "X::" or "X<...>::" repeated.
    for (;;) {
        size_t p = b;
        while (p > 0 && IsSpace(s[p - 1])) --p;
        if (p < 2 || s[p - 1] != ':' || s[p - 2] != ':') break;
        p -= 2;
        while (p > 0 && IsSpace(s[p - 1])) --p;
        if (p > 0 && s[p - 1] == '>') {  // template arguments of the class
            int depth = 0;
            size_t q = p;
            // Steps back to the '<' that balances this '>', counting nested template arguments on
            // the way.
            while (q > 0) {
                --q;
                if (s[q] == '>') ++depth;
                else if (s[q] == '<' && --depth == 0) break;
            }
            p = q;
        }
        size_t kb;
        std::string id = IdentBefore(s, p, &kb);
        if (id.empty()) {  // leading "::"
            b = p;
            break;
        }
        b = kb;
    }
    std::string name;
    for (size_t i = b; i < e; ++i)
        if (!IsSpace(s[i])) name += s[i];
    return name;
}

// Whether the text after a parameter list is what may stand between it and a
// body: qualifiers, a trailing return type, and member initialisers.
bool TailIsQualifiers(const std::string& tail, bool& initList) {
    // Scans word by word. A single ':' starts the member initialisers and ends the scan as a
    // function, and '&' and '&&' ref-qualifiers are skipped. After "->" the rest is accepted
    // unless it holds '=' or ';', and otherwise only the listed words pass. E.g. " const
    // noexcept(true) " passes, while the tail " void f()" after a macro group fails at "void".
    initList = false;
    size_t i = 0;
    while (i < tail.size()) {
        i = SkipSpace(tail, i);
        if (i >= tail.size()) break;
        if (tail[i] == ':' && (i + 1 >= tail.size() || tail[i + 1] != ':')) {
            initList = true;
            return true;
        }
        if (tail[i] == '&') {
            ++i;
            continue;
        }
        if (tail.compare(i, 2, "->") == 0) {  // trailing return type: anything up to the body
            return tail.find('=', i) == std::string::npos && tail.find(';', i) == std::string::npos;
        }
        if (!IsIdent(tail[i])) return false;
        size_t b = i;
        while (i < tail.size() && IsIdent(tail[i])) ++i;
        const std::string word = tail.substr(b, i - b);
        if (word != "const" && word != "noexcept" && word != "override" && word != "final" && word != "volatile" &&
            word != "try")
            return false;
        i = SkipSpace(tail, i);
        // noexcept(expr) skips its parenthesised condition; an unbalanced one makes the whole tail
        // invalid.
        if (word == "noexcept" && i < tail.size() && tail[i] == '(') {
            size_t m = Match(tail, i);
            if (m == std::string::npos) return false;
            i = m + 1;
        }
    }
    return true;
}

// Walks the head left to right, tracking template angle depth. Each '(' at depth 0 is tried as the
// parameter list. A group is passed over when it follows no name, a kNotNames word or a number, or
// when its tail is not qualifiers. E.g. for "DECLARE(x) static int Foo(int a) const", DECLARE's
// group is skipped because "static" is no qualifier, and Foo is returned as a function marked
// internal.
Head ParseHead(const std::string& head) {
    Head h;
    // The first parenthesis group at the top level that follows a name is the
    // parameter list ("operator()" names itself with one).
    int angle = 0;
    for (size_t i = 0; i < head.size(); ++i) {
        const char c = head[i];
        if (c == '=' && angle == 0) {
            // "operator=" and friends are names; any other '=' before the
            // parameters makes this a variable with an initialiser.
            size_t p = i;
            while (p > 0 && std::string("=!<>+-*/%&|^").find(head[p - 1]) != std::string::npos) --p;
            if (IdentBefore(head, p) != "operator") return h;
        }
        // A '<' right after a name, spaces allowed, opens template arguments, so the '(' inside
        // "std::function<void(int)>" is not taken as the parameter list. "operator<" is excluded
        // so that the operator's own parameter list still counts.
        if (c == '<' && !IdentBefore(head, i).empty() && IdentBefore(head, i) != "operator") ++angle;
        if (c == '>' && angle > 0) --angle;
        if (c != '(' || angle > 0) continue;
        size_t open = i;
        std::string name = QualifiedNameBefore(head, open);
        // An unqualified "operator" followed by "()" names the call operator: the parameters are
        // the next group, and the name gets "()" appended.
        if (name == "operator" && head.compare(SkipSpace(head, open), 2, "()") == 0) {
            open = head.find('(', SkipSpace(head, open) + 2);
            if (open == std::string::npos) return h;
            name += "()";
        }
        const size_t close = Match(head, open);
        if (close == std::string::npos) return h;
        // last is the part after the final ':', e.g. Bar for "CFoo::Bar". name.empty() is tested
        // first, so last[0] is never read on an empty name.
        const std::string last = name.substr(name.rfind(':') == std::string::npos ? 0 : name.rfind(':') + 1);
        if (name.empty() || kNotNames.count(last) || std::isdigit(static_cast<unsigned char>(last[0]))) {
            i = close;
            continue;
        }
        if (!TailIsQualifiers(head.substr(close + 1), h.initList)) {  // a macro use before the definition
            i = close;
            continue;
        }
        h.function = true;
        h.name = name;
        // internal comes from storage words before the name. A qualified name that does not start
        // with "::" resets it, so class members never count as file-local helpers.
        std::istringstream words(head.substr(0, open));
        std::string w;
        while (words >> w)
            if (w == "static" || w == "inline" || w == "constexpr" || w == "consteval") h.internal = true;
        if (name.find("::") != std::string::npos && name.rfind("::", 0) != 0) h.internal = false;
        return h;
    }
    return h;
}

// "CFoo::Bar" for "CFoo::Bar", "CFoo<T>::Bar" and "ns::CFoo::Bar"; the bare
// name for a free function.
std::string ExpectedTrace(const std::string& name) {
    // Drops template arguments, a leading "::" and all but the last two components. E.g.
    // "ns::CFoo<T>::Bar" becomes "ns::CFoo::Bar". last is then the "::" before Bar and prev the
    // one before CFoo, which gives "CFoo::Bar".
    std::string n;
    int depth = 0;
    for (char c : name) {  // drop template arguments
        if (c == '<') ++depth;
        if (depth == 0) n += c;
        if (c == '>' && depth > 0) --depth;
    }
    if (n.rfind("::", 0) == 0) n = n.substr(2);
    const size_t last = n.rfind("::");
    if (last == std::string::npos) return n;
    const size_t prev = n.rfind("::", last - 1);
    return prev == std::string::npos || last == 0 ? n : n.substr(prev + 2);
}

// The real main window traces under the name of the face it implements, so
// the crash log names the methods as every other part of the engine knows them.
bool TracedAsFace(const std::string& traced, const std::string& expected) {
    // E.g. expected "CMainWindowLocal::Show" accepts the traced name "CMainWindow::Show".
    static const std::string kLocal = "CMainWindowLocal::";
    return expected.compare(0, kLocal.size(), kLocal) == 0 &&
           traced == "CMainWindow::" + expected.substr(kLocal.size());
}

// The traced name may carry the enclosing namespaces ("archive::OpenPath").
bool TracedRight(const std::string& traced, const std::string& expected, const std::string& ns) {
    // Besides an exact match, traced may be expected with a prefix, accepted only when that prefix
    // is the enclosing namespace or a trailing part of it. With expected OpenPath and ns
    // "engine::archive", both "archive::OpenPath" and "engine::archive::OpenPath" pass, while
    // "io::OpenPath" does not.
    if (traced == expected || TracedAsFace(traced, expected)) return true;
    const std::string tail = "::" + expected;
    if (traced.size() <= tail.size() || traced.compare(traced.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string prefix = traced.substr(0, traced.size() - tail.size());
    return ns == prefix || (ns.size() > prefix.size() + 2 &&
                            ns.compare(ns.size() - prefix.size() - 2, prefix.size() + 2, "::" + prefix) == 0);
}

// A body of one statement that returns or stores a member: "return mX;",
// "return mpImage.get();", "mX = x;", or reads or writes one field of a byte
// record through byteio. Any other call makes it more than an accessor.
bool IsSimpleAccessor(const std::string& body) {
    // Accepts exactly one statement with no braces. A byteio:: call with a single '(' passes at
    // once. Otherwise the listed read-only member calls are erased, and any '(' left means a call.
    // E.g. "return mpImage.get();" becomes "return mpImage;" and passes, "return Load();" fails,
    // "mX = x;" passes as a store, and "mX == x;" fails.
    std::string b = Trim(body);
    if (b.empty() || b.back() != ';' || std::count(b.begin(), b.end(), ';') != 1) return false;
    if (b.find('{') != std::string::npos) return false;
    if (b.find("byteio::") != std::string::npos && std::count(b.begin(), b.end(), '(') == 1) return true;
    for (const char* read : {".get()", ".size()", ".empty()", ".c_str()", ".data()"}) {
        for (size_t p; (p = b.find(read)) != std::string::npos;) b.erase(p, std::string(read).size());
    }
    if (b.find('(') != std::string::npos) return false;
    if (b.compare(0, 6, "return") == 0 && b.size() > 6 && !IsIdent(b[6])) return true;
    const size_t eq = b.find('=');
    return eq != std::string::npos && eq + 1 < b.size() && b[eq + 1] != '=';
}

}  // namespace

// ---- blanking ----------------------------------------------------------------

std::string Blank(const std::string& s, bool literals) {
    // A single left-to-right state machine over code, comments, strings, characters and raw
    // strings. out starts as a copy, and only characters are replaced by spaces, so length and
    // offsets never change. Comment text and markers always become spaces. With literals set,
    // literal contents do too while the quotes stay, so "a\"b" becomes a quote, four spaces and a
    // quote.
    std::string out = s;
    enum { Code, LineComment, BlockComment, String, Char, Raw } state = Code;
    std::string rawEnd;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const char n = i + 1 < s.size() ? s[i + 1] : '\0';
        switch (state) {
            case Code:
                if (c == '/' && n == '/') {
                    state = LineComment;
                    out[i] = out[i + 1] = ' ';
                    ++i;
                } else if (c == '/' && n == '*') {
                    state = BlockComment;
                    out[i] = out[i + 1] = ' ';
                    ++i;
                } else if (c == '"') {
                    // The identifier run before the quote decides whether a raw string starts.
                    // Only R, u8R, uR, UR and LR qualify, so a name such as fooR right before a
                    // quote starts an ordinary string.
                    size_t b = i;
                    while (b > 0 && IsIdent(s[b - 1])) --b;
                    const std::string prefix = s.substr(b, i - b);
                    if (!prefix.empty() && prefix.back() == 'R' &&
                        (prefix == "R" || prefix == "u8R" || prefix == "uR" || prefix == "UR" || prefix == "LR")) {
                        // The delimiter is the text between the quote and '(', and the literal
                        // ends at ')' + delimiter + quote, e.g. R"x(...)x" ends at )x". The prefix
                        // and the opening quote stay in out.
                        const size_t paren = s.find('(', i);
                        if (paren == std::string::npos) break;
                        rawEnd = ")" + s.substr(i + 1, paren - i - 1) + "\"";
                        if (literals)
                            for (size_t k = i + 1; k <= paren; ++k) out[k] = ' ';
                        i = paren;
                        state = Raw;
                    } else {
                        state = String;
                    }
                } else if (c == '\'' && !IsDigitSeparator(s, i)) {
                    state = Char;
                }
                break;
            case LineComment:
                if (c == '\n') {
                    state = Code;
                } else {
                    // A backslash before the newline splices the next line into the comment.
                    // Skipping that newline keeps the state at LineComment, and the newline itself
                    // stays in out.
                    if (c == '\\' && n == '\n') ++i;  // the comment goes on
                    else out[i] = ' ';
                }
                break;
            case BlockComment:
                if (c == '*' && n == '/') {
                    out[i] = out[i + 1] = ' ';
                    ++i;
                    state = Code;
                } else if (c != '\n') {
                    out[i] = ' ';
                }
                break;
            case String:
            case Char: {
                const char quote = state == String ? '"' : '\'';
                // An escape consumes the next character, so an escaped quote does not end the
                // literal. A backslash before a newline or at the end of the text is not an
                // escape.
                if (c == '\\' && n != '\n' && n != '\0') {
                    if (literals) out[i] = out[i + 1] = ' ';
                    ++i;
                } else if (c == quote || c == '\n') {
                    state = Code;
                } else if (literals) {
                    out[i] = ' ';
                }
                break;
            }
            case Raw:
                // On the terminator, ')' and the delimiter are blanked, and the closing quote
                // stays to match the opening one.
                if (s.compare(i, rawEnd.size(), rawEnd) == 0) {
                    if (literals)
                        for (size_t k = i; k + 1 < i + rawEnd.size(); ++k) out[k] = ' ';
                    i += rawEnd.size() - 1;
                    state = Code;
                } else if (literals && c != '\n') {
                    out[i] = ' ';
                }
                break;
        }
    }
    return out;
}

// ---- the layer list ------------------------------------------------------------

bool LayerMap::Parse(const std::string& text, std::string& error) {
    // All three members are cleared first, so a reused map holds only this text. Each line is cut
    // at '#' and split into words. "door X" adds a header that CheckIncludes accepts from any
    // layer. Any other line lists folders that share the next layer number. E.g. the lines "base",
    // "image format" and "shell" give base 0, image and format 1, and shell 2.
    level.clear();
    layerNames.clear();
    doors.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> list;
        for (std::string w; words >> w;) list.push_back(w);
        if (list.empty()) continue;
        if (list[0] == "door") {
            if (list.size() != 2) {
                error = "line " + std::to_string(number) + ": a door line names one header";
                return false;
            }
            doors.push_back(list[1]);
            continue;
        }
        // The layer number is the count of folder lines before this one, so later lines are higher
        // layers. Door lines and blank lines do not advance it.
        const int lv = int(layerNames.size());
        std::string names;
        for (const std::string& folder : list) {
            // emplace fails on a folder already present, in this line or an earlier one, and that
            // ends the parse with the 1-based line number.
            if (!level.emplace(folder, lv).second) {
                error = "line " + std::to_string(number) + ": folder " + folder + " listed twice";
                return false;
            }
            names += (names.empty() ? "" : " ") + folder;
        }
        layerNames.push_back(names);
    }
    // An input with only doors, comments or blank lines is rejected.
    if (layerNames.empty()) {
        error = "no layers";
        return false;
    }
    return true;
}

// ---- includes ------------------------------------------------------------------

std::vector<Include> FindIncludes(const std::string& text) {
    // Comments are blanked but literals kept, so a commented-out include is ignored and the quoted
    // path stays readable. Because newlines survive, the getline count is the original line
    // number. Both "#include" and "# include" are read.
    const std::string code = Blank(text, false);
    std::vector<Include> out;
    std::istringstream lines(code);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        size_t i = SkipSpace(line, 0);
        if (i >= line.size() || line[i] != '#') continue;
        i = SkipSpace(line, i + 1);
        if (line.compare(i, 7, "include") != 0) continue;
        i = SkipSpace(line, i + 7);
        // Only a literal path is taken; an include of a macro name has neither a quote nor '<' and
        // is skipped.
        if (i >= line.size() || (line[i] != '"' && line[i] != '<')) continue;
        const char close = line[i] == '"' ? '"' : '>';
        const size_t e = line.find(close, i + 1);
        if (e == std::string::npos) continue;
        out.push_back({number, line[i] == '<', line.substr(i + 1, e - i - 1)});
    }
    return out;
}

// A file may include from its own layer or any lower one. Doors, and includes whose first
// component is no listed folder, such as system headers or a bare file name, are passed over. With
// the layers above, image/X.cpp including "shell/Y.h" is reported as layer 1 including from layer
// 2.
std::vector<std::string> CheckIncludes(const LayerMap& layers, const std::string& path, const std::string& text) {
    std::vector<std::string> out;
    const std::string folder = FolderOf(path);
    const auto own = layers.level.find(folder);
    if (own == layers.level.end()) {
        out.push_back(Where(path, 1) + "folder " + folder + "/ is not in scripts/layers");
        return out;
    }
    auto describe = [](const std::string& f, int lv) { return f + " (layer " + std::to_string(lv) + ")"; };
    for (const Include& inc : FindIncludes(text)) {
        if (std::find(layers.doors.begin(), layers.doors.end(), inc.path) != layers.doors.end()) continue;
        const std::string target = FolderOf(inc.path);
        const auto it = layers.level.find(target);
        if (it == layers.level.end() || it->second <= own->second) continue;
        out.push_back(Where(path, inc.line) + "includes \"" + inc.path + "\": " + describe(folder, own->second) +
                      " may not include from " + describe(target, it->second) +
                      ", a higher layer");
    }
    return out;
}

// Each include, quoted or angled, is lowercased and then matched against whole names and path
// prefixes. "sdl" is a bare prefix, so "SDL.h", "SDL2/SDL.h" and any other header starting with
// those letters are reported.
std::vector<std::string> CheckSystemHeaders(const std::string& path, const std::string& text) {
    std::vector<std::string> out;
    if (FolderOf(path) == "platform") return out;
    // Platform libraries and operating-system interfaces: only platform/ sees them.
    static const char* const kPrefixes[] = {"sdl", "freetype/", "freetype2/", "fontconfig/", "pixman", "libav",
                                             "libsw", "sys/", "x11/", "linux/", "arpa/", "netinet/", "asm/"};
    static const std::set<std::string> kHeaders = {
        "ft2build.h", "unistd.h",  "fcntl.h",    "dlfcn.h",  "pthread.h",  "signal.h",   "csignal",
        "iconv.h",    "dirent.h",  "poll.h",     "termios.h", "pwd.h",     "grp.h",      "semaphore.h",
        "sched.h",    "spawn.h",   "glob.h",     "syslog.h", "execinfo.h", "ucontext.h", "langinfo.h",
        "libgen.h",   "fnmatch.h", "netdb.h",    "malloc.h", "alloca.h",   "link.h",     "elf.h",
        "mqueue.h",   "aio.h",     "utime.h",    "wordexp.h"};
    for (const Include& inc : FindIncludes(text)) {
        std::string p = inc.path;
        std::transform(p.begin(), p.end(), p.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        bool bad = kHeaders.count(p) > 0;
        for (const char* prefix : kPrefixes) bad = bad || p.rfind(prefix, 0) == 0;
        if (bad)
            out.push_back(Where(path, inc.line) + "includes " + (inc.angled ? "<" : "\"") + inc.path +
                          (inc.angled ? ">" : "\"") + " outside src/platform/ (go through the platform layer)");
    }
    return out;
}

// ---- process calls ---------------------------------------------------------------

std::vector<std::string> CheckProcessCalls(const std::string& path, const std::string& text) {
    // Reads the text with comments, literal contents and preprocessor lines blanked, so names
    // inside strings or macros are not seen. Each identifier token from kCalls that is followed by
    // '(' is a finding, unless the code before it makes it a member, another scope's function or a
    // declaration.
    std::vector<std::string> out;
    const std::string folder = FolderOf(path);
    if (folder == "platform" || folder == "app") return out;
    // The clock, randomness, environment, standard streams and process exit
    // belong to the platform layer (repeatable runs, headless reports).
    static const std::set<std::string> kCalls = {
        "rand",   "srand",   "time",       "getenv", "secure_getenv", "setenv",    "exit",
        "_exit",  "_Exit",   "quick_exit", "abort",  "system",        "printf",    "fprintf",
        "vprintf", "vfprintf", "puts",     "fputs",  "putchar",       "perror",    "localtime",
        "gmtime", "clock"};
    // Words before a name that still make it a call rather than a declaration.
    static const std::set<std::string> kCallWords = {"return", "co_return", "else", "do", "case", "throw", "co_await"};
    const std::string code = BlankDirectives(Blank(text, true));
    for (size_t i = 0; i < code.size();) {
        // Starts only at the first character of an identifier, so "mytime(" is never read as
        // "time".
        if (!IsIdent(code[i]) || (i > 0 && IsIdent(code[i - 1]))) {
            ++i;
            continue;
        }
        size_t e = i;
        while (e < code.size() && IsIdent(code[e])) ++e;
        const std::string word = code.substr(i, e - i);
        const size_t after = SkipSpace(code, e);
        if (kCalls.count(word) && after < code.size() && code[after] == '(') {
            size_t p = i;
            while (p > 0 && IsSpace(code[p - 1])) --p;
            bool call = true;
            // A named scope other than std, e.g. "ns::time(", names some other function. For std::
            // the scan moves back before "std", so the word check below looks at what precedes it.
            if (p >= 2 && code[p - 1] == ':' && code[p - 2] == ':') {  // only std:: or the global one
                const std::string scope = IdentBefore(code, p - 2);
                call = scope.empty() || scope == "std";
                if (scope == "std") {
                    size_t q;
                    IdentBefore(code, p - 2, &q);
                    p = q;
                    while (p > 0 && IsSpace(code[p - 1])) --p;
                }
            } else if (p >= 1 && (code[p - 1] == '.' || (p >= 2 && code[p - 1] == '>' && code[p - 2] == '-'))) {
                call = false;  // a member of some object
            }
            // A word right before the name makes it a declaration unless it is in kCallWords. "int
            // time(" declares, "return time(" calls, and "x = time(0)" has '=' before the name, so
            // it counts as a call.
            if (call && p > 0 && IsIdent(code[p - 1])) {
                const std::string prev = IdentBefore(code, p);
                call = kCallWords.count(prev) > 0;  // "int time(...)" declares
            }
            if (call)
                out.push_back(Where(path, LineOf(code, i)) + "calls " + word +
                              "() outside src/platform/ and src/app/ (use the platform layer)");
        }
        i = e;
    }
    return out;
}

// ---- door results ------------------------------------------------------------------

std::vector<std::string> CheckDoorResultGuards(const std::string& path, const std::string& text) {
    // Finds code that tests a main-window getter's result for null. A call is
    // gpMainWindow->Getter(...) with no nested parentheses in its arguments, or a call to a
    // file-local wrapper found first. Each match is reported at its line in the blanked text.
    std::vector<std::string> out;
    if (FolderOf(path) == "platform") return out;
    const std::string code = BlankDirectives(Blank(text, true));
    // The getters of engine-wide objects; each answers with an object.
    static const std::string kGetters =
        "GetFileJoin|GetBackBuffer|GetInput|GetSpriteCache|GetSaveData|GetSEBuffer|GetBGMBuffer|GetVoiceBuffer|"
        "GetVideoPlayer|GetMesVoice|GetRootFlow|GetDebugMonitor|GetScreenTable";
    std::string call = "gpMainWindow\\s*->\\s*(?:" + kGetters + ")\\s*\\([^()]*\\)";
    // File-local wrappers: `Name() { return door; }`.
    const std::regex wrapper("(\\w+)\\s*\\(\\s*\\)\\s*(?:const\\s*)?\\{\\s*return\\s+" + call + "\\s*;\\s*\\}");
    std::string names;
    // A wrapper is a parameterless function whose whole body returns a getter call. Each wrapper
    // name adds the alternative \bName\s*\(\s*\) to call.
    for (std::sregex_iterator it(code.begin(), code.end(), wrapper), end; it != end; ++it)
        names += "|\\b" + (*it)[1].str() + "\\s*\\(\\s*\\)";
    call = "(?:" + call + names + ")";
    // notMember keeps "!gpMainWindow->GetInput()->IsDown()" from counting, since a '!' on a call
    // that is followed by ->, '.', '[' or '(' negates something else. test covers &&, ||, ?: and
    // comparisons with nullptr.
    const std::string notMember = "(?!\\s*(?:->|\\.|\\[|\\())";
    const std::string test = "(?:&&|\\|\\||\\?|[!=]=\\s*nullptr)";
    auto report = [&](size_t at, const std::string& what) {
        out.push_back(Where(path, LineOf(code, at)) + what + " (the main window's getters never return null)");
    };
    // On the call itself.
    const std::regex direct("!\\s*" + call + notMember + "|" + call + "\\s*" + test + "|(?:if|while)\\s*\\(\\s*" + call +
                            "\\s*\\)|if\\s*\\(\\s*(?:const\\s+)?[\\w:]+\\s*[*&]\\s*\\w+\\s*=\\s*" + call + "\\s*\\)");
    // Four direct forms are matched: a negated call, a call followed by a test, the call alone as
    // an if or while condition, and an if that declares a pointer or reference initialised from
    // the call.
    for (std::sregex_iterator it(code.begin(), code.end(), direct), end; it != end; ++it)
        report(size_t(it->position()), "tests a door result");
    // Locals initialised from a door result, tested within their block.
    const std::regex local("[\\w:>]\\s*[*&]?\\s*\\b(\\w+)\\s*=\\s*" + call + "\\s*;");
    // For each local such as "CInput* in = gpMainWindow->GetInput();", the rest of its block is
    // searched for the same forms on that variable, so a later "if (in)" is reported as testing
    // in.
    for (std::sregex_iterator it(code.begin(), code.end(), local), end; it != end; ++it) {
        const std::string var = (*it)[1].str();
        const size_t from = size_t(it->position() + it->length());
        // The end of the enclosing block.
        int depth = 0;
        size_t to = from;
        // The block ends at the first '}' that closes more braces than were opened after the
        // declaration, so nested blocks inside it are searched too.
        for (; to < code.size(); ++to) {
            if (code[to] == '{') ++depth;
            else if (code[to] == '}' && --depth < 0) break;
        }
        const std::regex use("!\\s*\\b" + var + "\\b" + notMember + "|\\b" + var + "\\s*" + test +
                             "|(?:if|while)\\s*\\(\\s*" + var + "\\s*\\)");
        const std::string body = code.substr(from, to - from);
        for (std::sregex_iterator u(body.begin(), body.end(), use), e2; u != e2; ++u)
            report(from + size_t(u->position()), "tests " + var + ", a door result");
    }
    return out;
}

// ---- trace lines -------------------------------------------------------------------

std::vector<TraceMiss> FindTraceMisses(const std::string& path, const std::string& text) {
    // Two blanked copies of equal length share every offset. code, with literal contents blanked,
    // drives the scan, so braces and parentheses inside strings are ignored. lit keeps literals,
    // so the name passed to Trace can be read.
    std::vector<TraceMiss> out;
    if (FolderOf(path) == "platform") return out;
    const std::string lit = BlankDirectives(Blank(text, false));  // literals kept
    const std::string code = BlankDirectives(Blank(text, true));

    // Holds one entry per open namespace or extern "C" block. Every other brace is skipped to its
    // match, so each '}' the loop sees closes one of these entries.
    struct Scope {
        enum Kind { Named, Anonymous, Other } kind;
        std::string name;
    };
    std::vector<Scope> scopes;
    // headStart marks where the current declaration's text begins: after the last ';' outside
    // parentheses, or after the last brace. paren keeps a ';' inside parentheses from cutting a
    // head.
    size_t headStart = 0;
    int paren = 0;

    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '(') {
            ++paren;
        } else if (c == ')') {
            paren = std::max(0, paren - 1);
        } else if (c == ';' && paren == 0) {
            headStart = i + 1;
        } else if (c == '}') {
            if (!scopes.empty()) scopes.pop_back();
            headStart = i + 1;
            paren = 0;
        } else if (c == '{') {
            const size_t close = Match(code, i);
            if (close == std::string::npos) break;
            if (paren > 0) {  // a braced initialiser inside parentheses
                i = close;
                continue;
            }
            // The head is all the text since the last ';' or brace, e.g. "template <class T> int
            // CFoo<T>::Bar(int a) const ".
            const std::string head = code.substr(headStart, i - headStart);
            const Head h = ParseHead(head);
            size_t end = i;
            while (end > headStart && IsSpace(code[end - 1])) --end;
            const char before = end > headStart ? code[end - 1] : '\0';
            // In "CFoo::CFoo() : mV{1}, mX(2) {" the first '{' follows the identifier mV, so it is
            // skipped. headStart is left alone, and at the body's '{' the same head, now ending in
            // ')', is parsed again.
            if (h.function && h.initList && (IsIdent(before) || before == '>')) {  // mX{...} among the initialisers
                i = close;
                continue;
            }
            if (h.function) {
                // ns joins the names of the enclosing named namespaces; extern "C" scopes add
                // nothing to it.
                bool anonymous = false;
                std::string ns;  // enclosing named namespaces, "a::b"
                for (const Scope& s : scopes) {
                    anonymous = anonymous || s.kind == Scope::Anonymous;
                    if (s.kind == Scope::Named) ns += (ns.empty() ? "" : "::") + s.name;
                }
                const std::string body = code.substr(i + 1, close - i - 1);
                const std::string expected = ExpectedTrace(h.name);
                const size_t sep = expected.find("::");
                const bool method = h.name.find("::") != std::string::npos;
                // special marks destructors, and constructors, whose expected name has the same
                // word on both sides of "::", e.g. "CFoo::CFoo".
                const bool special = expected.find('~') != std::string::npos ||
                                     (sep != std::string::npos && expected.substr(0, sep) == expected.substr(sep + 2));
                // Exempt are free functions that are static, inline, constexpr or consteval, or
                // that sit in an anonymous namespace. Constructors and destructors with an empty
                // body, and one-statement accessors, are exempt too. A method stays checked even
                // inside an anonymous namespace.
                const bool exempt = (!method && (h.internal || anonymous)) || (Trim(body).empty() && special) ||
                                    IsSimpleAccessor(body);
                if (!exempt) {
                    // The first statement, read where literals are kept.
                    const size_t s = SkipSpace(lit, i + 1);
                    TraceMiss miss;
                    bool traces = false;
                    if (lit.compare(s, 5, "Trace") == 0) {
                        size_t p = SkipSpace(lit, s + 5);
                        if (p < lit.size() && lit[p] == '(') {
                            p = SkipSpace(lit, p + 1);
                            if (p < lit.size() && lit[p] == '"') {
                                const size_t q = lit.find('"', p + 1);
                                if (q != std::string::npos) {
                                    miss.traced = lit.substr(p + 1, q - p - 1);
                                    traces = true;
                                }
                            }
                        }
                    }
                    // traced stays empty when no Trace call was read, and Describe picks its
                    // message from that. The brace offsets let a caller find the body.
                    if (!traces || !TracedRight(miss.traced, expected, ns)) {
                        miss.line = LineOf(code, i);
                        miss.open = i;
                        miss.close = close;
                        miss.name = h.name;
                        miss.expected = expected;
                        out.push_back(miss);
                    }
                }
                // The body is skipped whole, so lambdas and local classes inside it are never
                // examined as definitions.
                i = close;
                headStart = i + 1;
                continue;
            }
            // Not a function: a namespace opens a scope to look into; class
            // bodies, initialisers and everything else are skipped whole.
            std::istringstream words(head);
            std::string first, second, third;
            words >> first >> second >> third;
            // An inline namespace is read like a plain one, so its name joins ns.
            if (first == "inline" && second == "namespace") {
                first = second;
                second = third;
            }
            // Only namespaces and extern "C" blocks are entered. Any other brace, such as a class
            // body, an enum or an initialiser, is skipped to its match, so functions defined
            // inside class bodies are not checked.
            if (first == "namespace") {
                scopes.push_back({second.empty() ? Scope::Anonymous : Scope::Named, second});
                headStart = i + 1;
            } else if (first == "extern" && !second.empty() && second[0] == '"') {
                scopes.push_back({Scope::Other, {}});
                headStart = i + 1;
            } else {
                i = close;
                headStart = i + 1;
            }
        }
    }
    return out;
}

// Builds one of two messages. For a wrong name it shows what was traced and what was expected. For
// a missing call it names the Trace line that should open the body, e.g. "src/a/B.cpp:7: CB::Run
// does not begin with Trace("CB::Run")".
std::string Describe(const std::string& path, const TraceMiss& miss) {
    if (!miss.traced.empty())
        return Where(path, miss.line) + miss.name + " traces \"" + miss.traced + "\", expected \"" + miss.expected + "\"";
    return Where(path, miss.line) + miss.name + " does not begin with Trace(\"" + miss.expected + "\")";
}

}  // namespace layers
