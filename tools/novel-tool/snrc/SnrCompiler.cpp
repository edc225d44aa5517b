/*
 * Compiles a line-based scenario script into a scenario file: a 16-byte magic, a header of counts,
 * a label table, 256 load-point tables and a command area of records. Compiler::Impl holds all
 * state; Source splits text into lines and Line routes each one to a label, a directive, a spoken
 * message or a command, whose parameters parse into Expr trees, are checked by CheckCommand and
 * are emitted as records. An error abandons only its line: Error throws LineError, and Source
 * records it and goes on. Label uses stay placeholders until Finish numbers the labels and writes
 * output, which it does only if no diagnostic was recorded.
 */
#include "snrc/SnrCompiler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "base/ByteIO.h"
#include "format/SnrCommandList.h"
#include "snrc/SnrRules.h"
#include "snrc/SnrText.h"

namespace snrc {

// Renders "file:line:column: message" and, when the source line is known, that line behind a
// gutter holding its number, with a caret line beneath it.
std::string FormatDiagnostic(const Diagnostic& d) {
    std::ostringstream s;
    s << d.file << ':' << d.line << ':' << d.column << ": " << d.message << '\n';
    if (!d.lineText.empty()) {
        const std::string num = std::to_string(d.line);
        s << ' ' << num << " | " << d.lineText << '\n';
        // The caret sits under the column, counting wide characters twice.
        size_t i = 0, col = 1;
        // Steps one code point per column, so for column 4 on "ab日x" i stops after a, b and the
        // 3-byte 日, at byte 5.
        while (i < d.lineText.size() && col < size_t(d.column)) {
            NextCodePoint(d.lineText, i);
            ++col;
        }
        const std::string before = d.lineText.substr(0, i);
        std::string pad;
        for (char c : before) pad += c == '\t' ? '\t' : ' ';
        pad.resize(0);
        // The padding is rebuilt as plain spaces, one per display column of the text before the
        // caret, so "ab日" gives four.
        for (size_t j = 0, w = DisplayWidth(before); j < w; ++j) pad += ' ';
        // Spaces as wide as the line number keep the caret line's '|' under the source line's.
        s << ' ' << std::string(num.size(), ' ') << " | " << pad << "^\n";
    }
    return s.str();
}

namespace {

// Commands the compiler writes or treats on its own.
constexpr uint16_t kLAYOUT = SnrCmd("LAYOUT");
constexpr uint16_t kIF = SnrCmd("IF");
constexpr uint16_t kMSG = SnrCmd("MSG");
constexpr uint16_t kMESVPLAY = SnrCmd("MESVPLAY");
constexpr uint16_t kMESVSTOP = SnrCmd("MESVSTOP");
constexpr uint16_t kSETCHARID = SnrCmd("SETCHARID");

// Sixteen characters with the padding; Finish writes exactly these 16 bytes, without the
// terminating zero.
constexpr char kMagic[] = "MSCENARIO FILE  ";
// Compared with fileStack, which already holds the top file, so at most 15 includes can be nested
// below it.
constexpr int kMaxIncludeDepth = 16;

struct Expr;
using ExprPtr = std::shared_ptr<Expr>;

// A parsed value: kind says which fields matter, and ParsePrimary has already replaced names of
// constants and variables with kNum, kText, kVar or kStr nodes.
struct Expr {
    enum Kind { kNum, kVar, kStr, kText, kLabel, kBin, kRaw, kRawExpr } kind = kNum;
    int32_t value = 0;   // kNum: value; kVar/kStr with constant index: the index
    ExprPtr index;       // kVar/kStr: index expression when not constant
    char op = 0;         // kBin: + - * / %
    // Operands of kBin; ParseUnary writes a negated non-literal as 0 minus the operand, with l a
    // zero kNum.
    ExprPtr l, r;
    std::string bytes;   // kText: compiled text; kRaw: raw bytes; kRawExpr: pairs
    std::string label;   // kLabel
    // Set on the copy made for a parenthesized value, so that "(5)" or "(var[3])" is compiled as a
    // calculation, type 4, rather than as a plain number or variable.
    bool paren = false;
    // One-based code-point column for error messages; a kBin takes its left operand's column.
    int col = 1;
};

// One comma-separated parameter as ParseArgs read it, before the command's rules decide how it is
// compiled.
struct Arg {
    ExprPtr e;
    bool hash = false;   // "#": an explicit read-text number or load point
    bool cond = false;   // IF condition: e, code, right
    // Comparison code from ParseArgs's table: equal 0, not equal 1, less 2, greater 3,
    // less-or-equal 4, greater-or-equal 5.
    int code = 0;
    ExprPtr right;
    int col = 1;
};

// One error for the line being compiled; the line is abandoned.
struct LineError {
    // One-based and never 0, because Error substitutes the current position when no column is
    // given.
    int col;
    std::string message;
};

// Where something was written, kept so that Finish can report it later; the line text is copied
// because the current line is only a view into a file's text, which an include releases when it
// ends.
struct Location {
    std::string file;
    int line;
    int col;
    std::string text;
};

// A name from define, var, str or speaker: value is the number, the variable's number or the
// name-plate number by kind, and text holds a text constant already compiled to CP932.
struct Symbol {
    enum Kind { kNumber, kText, kValueVar, kStringVar, kSpeaker } kind;
    explicit Symbol(Kind k = kNumber) : kind(k) {}
    int32_t value = 0;
    int32_t charId = -1;  // speakers: character number, -1 none
    std::string text;
};

// ASCII letters, underscore, and any non-ASCII code point except the ideographic space, the 【 and
// 】 brackets, the fullwidth comma and the ideographic comma, so Japanese names work while those
// marks still end a name.
bool IsIdentStart(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
           (c >= 0x80 && c != 0x3000 && c != 0x3010 && c != 0x3011 && c != 0xFF0C && c != 0x3001);
}
// Digits are allowed only after the first character: "3a" is not a name, and NumberLiteral rejects
// it as malformed.
bool IsIdentChar(char32_t c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

}  // namespace

// All compiler state, shared by the parsing, emitting and output steps below; symbols and labels
// are global across included files.
struct Compiler::Impl {
    std::vector<std::string> includeDirs;
    std::vector<Diagnostic> diags;
    // Converts code points to CP932 bytes; CompileText refuses to start when it is not usable.
    Cp932 cp932;

    // Output being built.
    std::vector<uint8_t> area;
    CSnrLineMap lineMap;  // record position -> file and line
    // One namespace for every file compiled, includes too; DefineSymbol refuses a second
    // definition.
    std::map<std::string, Symbol> symbols;
    // pos is the area offset; order is the definition index that numbers labels not named by
    // .labels.
    struct LabelDef {
        uint32_t pos;
        int order;
        Location loc;
    };
    std::map<std::string, LabelDef> labels;
    int labelOrder = 0;
    std::vector<std::string> labelList;  // ".labels"
    bool hasLabelList = false;
    // A label parameter written as a 4-byte zero placeholder and patched by Finish with the
    // label's number.
    struct LabelRef {
        std::string name;
        size_t offset;  // of the 4-byte value in the area
        Location loc;
    };
    std::vector<LabelRef> labelRefs;
    // A label parameter given as a plain number, checked by Finish against the number of labels.
    struct NumberRef {
        int32_t value;
        Location loc;
    };
    std::vector<NumberRef> labelNumbers;  // labels given as plain numbers
    // Record positions of LPT commands numbered automatically, in order; they become load-point
    // table 0.
    std::vector<uint32_t> autoLoadPoints;
    Location firstAutoLpt;
    std::map<int, std::vector<uint32_t>> loadTables;  // ".loadpoints"
    // The next automatic read-text number, raised after each auto-numbered command whose AutoKind
    // is 'K', except MESVPLAY.
    int readText = 0;
    int32_t narratorChar = -1;  // "narrator N": narration lines set this character
    // Copied into the header by Finish: unused16 at byte 16, and unused1048 at byte 1048 when it
    // holds 64 bytes, zeros otherwise.
    uint32_t unused16 = 0;
    std::string unused1048;
    // Canonical paths of the files being read, outermost first, used by Include to catch cycles
    // and limit depth.
    std::vector<std::string> fileStack;

    // Current line.
    std::string file;
    // Line number, the line's text as a view into its file's text, and the byte position the
    // scanner has reached in it.
    int lineNo = 0;
    std::string_view line;
    size_t pos = 0;

    // ----- diagnostics -----
    int Col(size_t at) const { return int(CountCodePoints(line.substr(0, std::min(at, line.size())))) + 1; }
    Location Here(int col) const { return Location{file, lineNo, col, std::string(line)}; }
    void Report(const Location& loc, const std::string& message) {
        diags.push_back(Diagnostic{loc.file, loc.line, loc.col, message, loc.text});
    }
    // Throws so that the parsing unwinds out of the line at once; a column of 0 means the current
    // position.
    [[noreturn]] void Error(const std::string& message, int col = 0) {
        throw LineError{col ? col : Col(pos), message};
    }

    // ----- scanning -----
    void SkipWs() {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r')) ++pos;
    }
    // A ';' or '//' begins a comment, so either counts as the end; as a side effect, whitespace at
    // pos is skipped.
    bool AtEnd() {
        SkipWs();
        return pos >= line.size() || line[pos] == ';' || line.substr(pos, 2) == "//";
    }
    // Decodes from a copy of pos, so nothing is consumed; returns 0 at the end of the line.
    char32_t PeekCp() const {
        if (pos >= line.size()) return 0;
        size_t i = pos;
        return NextCodePoint(line, i);
    }
    // Consumes s only when it follows the whitespace exactly; on a mismatch only the whitespace is
    // consumed.
    bool Accept(std::string_view s) {
        SkipWs();
        if (line.substr(pos, s.size()) != s) return false;
        pos += s.size();
        return true;
    }
    void Expect(std::string_view s, const char* what) {
        if (!Accept(s)) Error(std::string("expected ") + what);
    }
    // Reads the longest run of name characters after whitespace and returns its UTF-8 bytes; a
    // line without one there is abandoned.
    std::string Ident() {
        SkipWs();
        const size_t start = pos;
        size_t i = pos;
        if (i >= line.size() || !IsIdentStart(NextCodePoint(line, i))) Error("expected a name");
        pos = i;
        while (pos < line.size()) {
            size_t j = pos;
            if (!IsIdentChar(NextCodePoint(line, j))) break;
            pos = j;
        }
        return std::string(line.substr(start, pos - start));
    }
    bool PeekIdent() {
        SkipWs();
        return pos < line.size() && IsIdentStart(PeekCp());
    }

    // Reads decimal or 0x hexadecimal digits into 64 bits, checking the limit at each digit so the
    // value cannot overflow.
    int64_t NumberLiteral() {
        SkipWs();
        const size_t start = pos;
        int64_t v = 0;
        if (line.substr(pos, 2) == "0x" || line.substr(pos, 2) == "0X") {
            pos += 2;
            const size_t digits = pos;
            while (pos < line.size() && std::isxdigit(static_cast<unsigned char>(line[pos]))) {
                v = v * 16 + std::stoi(std::string(1, line[pos]), nullptr, 16);
                if (v > 0xFFFFFFFFll) Error("number does not fit in 32 bits", Col(start));
                ++pos;
            }
            if (pos == digits) Error("expected hexadecimal digits");
            // Hexadecimal covers the whole 32-bit range, read as two's complement: 0xFFFFFFFF
            // gives -1, and 0x80000000 gives -2147483648.
            return v > 0x7FFFFFFF ? v - 0x100000000ll : v;
        }
        while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
            v = v * 10 + (line[pos] - '0');
            // 2147483648 is let through here so that "-2147483648" can be negated by ParseUnary;
            // ParsePrimary refuses it without the minus.
            if (v > 0x80000000ll) Error("number does not fit in 32 bits", Col(start));
            ++pos;
        }
        if (pos == start) Error("expected a number");
        // "12ab" is refused instead of splitting into a number and a name.
        if (pos < line.size() && IsIdentChar(PeekCp())) Error("malformed number", Col(start));
        return v;
    }

    // ----- texts -----
    // Compiles text content (UTF-8) with its escapes. `quoted`: stops at the
    // closing quote; otherwise takes the rest of the line.
    std::string TextContent(bool quoted) {
        // Output is CP932 bytes; escapes put raw bytes in, and braces splice in constants or
        // variable escapes.
        std::string out;
        const size_t startPos = pos;
        while (true) {
            // Unquoted text runs to the end of the line, so a ';' or '//' in it is text, not a
            // comment.
            if (pos >= line.size()) {
                if (quoted) Error("text is missing its closing \"", Col(startPos));
                break;
            }
            const size_t at = pos;
            const char c = line[pos];
            if (quoted && c == '"') {
                ++pos;
                break;
            }
            if (c == '\\') {
                const char n = pos + 1 < line.size() ? line[pos + 1] : 0;
                if (n == '\\' || n == '"') {
                    out += n;
                    pos += 2;
                } else if (n == 'x' && pos + 3 < line.size() + 0 &&
                           std::isxdigit(static_cast<unsigned char>(line[pos + 2])) &&
                           std::isxdigit(static_cast<unsigned char>(line[pos + 3]))) {
                    const int b = std::stoi(std::string(line.substr(pos + 2, 2)), nullptr, 16);
                    // Zero is refused because EmitArg ends every text parameter with a zero byte.
                    if (b == 0) Error("a text cannot hold a zero byte", Col(at));
                    out += char(b);
                    pos += 4;
                } else {
                    Error("unknown escape; write \\\\ for a backslash (also \\\" and \\xNN)", Col(at));
                }
                continue;
            }
            // "{{" is a literal brace; otherwise the name runs to the first '}', so a name cannot
            // hold one.
            if (c == '{') {
                if (line.substr(pos, 2) == "{{") {
                    out += '{';
                    pos += 2;
                    continue;
                }
                ++pos;
                const size_t close = line.find('}', pos);
                if (close == std::string_view::npos) Error("'{' without '}'; write {{ for a brace", Col(at));
                const std::string_view inner = line.substr(pos, close - pos);
                Interpolate(inner, Col(at), out);
                pos = close + 1;
                continue;
            }
            if (c == '}') {
                if (line.substr(pos, 2) != "}}") Error("'}' without '{'; write }} for a brace", Col(at));
                out += '}';
                pos += 2;
                continue;
            }
            // Anything else is one UTF-8 code point, checked and converted to CP932; a tab is the
            // only control character allowed.
            bool valid = false;
            size_t next = pos;
            const char32_t cp = NextCodePoint(line, next, &valid);
            if (!valid) Error("the source is not valid UTF-8 here", Col(at));
            if (cp < 0x20 && cp != '\t') Error("control character in a text", Col(at));
            std::string sjis;
            if (!cp932.Encode(cp, sjis))
                Error("the character '" + std::string(line.substr(at, next - at)) +
                          "' has no Shift-JIS (CP932) form", Col(at));
            for (char b : sjis) {
                out += b;
                if (b == '&') out += '&';  // a literal ampersand is written twice
            }
            pos = next;
        }
        return out;
    }

    // "{name}" inside a text: a string variable, or a text or number constant.
    void Interpolate(std::string_view inner, int col, std::string& out) {
        // Trims surrounding spaces, so "{ name }" equals "{name}".
        std::string name(inner);
        while (!name.empty() && name.front() == ' ') name.erase(name.begin());
        while (!name.empty() && name.back() == ' ') name.pop_back();
        int index = -1;
        if (name.rfind("str[", 0) == 0 && name.back() == ']') {
            const std::string num = name.substr(4, name.size() - 5);
            char* end = nullptr;
            // Base 0, so "{str[0x10]}" names variable 16.
            const long v = std::strtol(num.c_str(), &end, 0);
            if (num.empty() || *end) Error("write {str[N]} with a number N", col);
            index = int(v);
            if (v < 0 || v > 255) Error("string variable number must be 0 to 255", col);
        } else {
            auto it = symbols.find(name);
            if (it == symbols.end()) Error("unknown name '" + name + "' in a text", col);
            const Symbol& s = it->second;
            // Text constants are inlined as their compiled bytes and number constants as decimal
            // digits, e.g. a constant defined as 7 adds "7".
            if (s.kind == Symbol::kText) {
                out += s.text;
                return;
            }
            if (s.kind == Symbol::kNumber) {
                out += std::to_string(s.value);
                return;
            }
            // Value variables and speakers are refused; only a string variable reaches the escape
            // below.
            if (s.kind != Symbol::kStringVar) Error("'" + name + "' is not a string variable", col);
            index = s.value;
        }
        if (!StringVarEscape(index, out))
            Error("string variable " + std::to_string(index) +
                      " cannot be written inside a text (its escape would read back wrong); "
                      "pass it as its own parameter or use another variable",
                  col);
    }

    // ----- expressions -----
    ExprPtr Node(Expr::Kind k, int col) {
        auto e = std::make_shared<Expr>();
        e->kind = k;
        e->col = col;
        return e;
    }

    // Left-associative: "10 - 3 - 2" becomes (10 - 3) - 2 and evaluates to 5.
    ExprPtr ParseExpr() {
        ExprPtr l = ParseTerm();
        while (true) {
            SkipWs();
            if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) {
                const int col = Col(pos);
                const char op = line[pos++];
                auto b = Node(Expr::kBin, col);
                b->op = op;
                b->l = l;
                b->col = l->col;  // the calculation is reported from its start
                b->r = ParseTerm();
                l = b;
            } else {
                return l;
            }
        }
    }
    // '*', '/' and '%' bind tighter than '+' and '-' because ParseExpr takes whole terms as its
    // operands.
    ExprPtr ParseTerm() {
        ExprPtr l = ParseUnary();
        while (true) {
            SkipWs();
            // "*" starts a label only at the start of a parameter.
            if (pos < line.size() && (line[pos] == '*' || line[pos] == '/' || line[pos] == '%') &&
                line.substr(pos, 2) != "//") {
                const int col = Col(pos);
                const char op = line[pos++];
                auto b = Node(Expr::kBin, col);
                b->op = op;
                b->l = l;
                b->col = l->col;
                b->r = ParseUnary();
                l = b;
            } else {
                return l;
            }
        }
    }
    // A minus before a digit folds into the literal, so "-2147483648" fits in 32 bits; before
    // anything else it builds 0 - operand, which is compiled as a calculation.
    ExprPtr ParseUnary() {
        SkipWs();
        const int col = Col(pos);
        if (Accept("-")) {
            SkipWs();
            if (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
                auto n = Node(Expr::kNum, col);
                n->value = int32_t(-NumberLiteral());
                return n;
            }
            auto b = Node(Expr::kBin, col);
            b->op = '-';
            b->l = Node(Expr::kNum, col);
            b->r = ParseUnary();
            return b;
        }
        if (Accept("+")) return ParseUnary();
        return ParsePrimary();
    }
    ExprPtr ParsePrimary() {
        SkipWs();
        const int col = Col(pos);
        if (pos >= line.size()) Error("expected a value");
        const char c = line[pos];
        if (c >= '0' && c <= '9') {
            auto n = Node(Expr::kNum, col);
            const int64_t v = NumberLiteral();
            // A bare 2147483648, allowed by NumberLiteral for negation, does not fit as a positive
            // value.
            if (v > 0x7FFFFFFF) Error("number does not fit in 32 bits", col);
            n->value = int32_t(v);
            return n;
        }
        if (c == '(') {
            ++pos;
            ExprPtr e = ParseExpr();
            Expect(")", "')'");
            if (e->kind == Expr::kText || e->kind == Expr::kStr || e->kind == Expr::kLabel)
                Error("only numbers can stand in parentheses", col);
            // A copy, so that shared constants are not marked.
            auto p = std::make_shared<Expr>(*e);
            // paren makes EmitNumber and Provisional treat even a plain number as a calculation.
            p->paren = true;
            return p;
        }
        if (c == '"') {
            ++pos;
            auto t = Node(Expr::kText, col);
            t->bytes = TextContent(true);
            return t;
        }
        if (c == '*') {
            ++pos;
            auto l = Node(Expr::kLabel, col);
            l->label = Ident();
            return l;
        }
        if (!PeekIdent()) Error("expected a value");
        const std::string name = Ident();
        SkipWs();
        // "var" and "str" act as index forms only before '['; alone they find no symbol, since
        // DefineSymbol never accepts them as names.
        if ((name == "var" || name == "str") && Accept("[")) {
            auto v = Node(name == "var" ? Expr::kVar : Expr::kStr, col);
            ExprPtr idx = ParseExpr();
            Expect("]", "']'");
            // A constant index is range-checked now (var 0 to 1999, str 0 to 255); a computed or
            // parenthesized one is kept in index, which only var allows.
            if (idx->kind == Expr::kNum && !idx->paren) {
                v->value = idx->value;
                const int limit = name == "var" ? 1999 : 255;
                if (v->value < 0 || v->value > limit)
                    Error(name + " number must be 0 to " + std::to_string(limit), col);
            } else {
                if (name == "str") Error("str[...] needs a constant number", col);
                v->index = idx;
            }
            return v;
        }
        if (name == "bytes" && Accept("(")) {
            auto r = Node(Expr::kRaw, col);
            while (!Accept(")")) {
                SkipWs();
                // Each byte is exactly two hex digits, with blanks allowed between bytes:
                // "bytes(01 ff)" and "bytes(01ff)" both give two bytes.
                if (pos + 1 >= line.size() || !std::isxdigit(static_cast<unsigned char>(line[pos])) ||
                    !std::isxdigit(static_cast<unsigned char>(line[pos + 1])))
                    Error("bytes(...) holds two-digit hexadecimal bytes");
                r->bytes += char(std::stoi(std::string(line.substr(pos, 2)), nullptr, 16));
                pos += 2;
            }
            return r;
        }
        // Raw calculation pairs "operator:operand", each side an optionally negative number
        // written as a 32-bit value; "expr(0:5, 1:3)" writes 0, 5, 1, 3.
        if (name == "expr" && Accept("(")) {
            auto r = Node(Expr::kRawExpr, col);
            std::vector<uint8_t> pairs;
            byteio::Writer w(pairs);
            do {
                const bool negOp = Accept("-");
                const int64_t op = NumberLiteral();
                Expect(":", "':' between operator and operand");
                const bool neg = Accept("-");
                const int64_t v = NumberLiteral();
                w.U32(uint32_t(int32_t(negOp ? -op : op)));
                w.U32(uint32_t(int32_t(neg ? -v : v)));
            } while (Accept(","));
            Expect(")", "')'");
            // These bytes are copied verbatim after the type byte 4, with no end pair added,
            // unlike a parsed calculation.
            r->bytes.assign(pairs.begin(), pairs.end());
            return r;
        }
        // Any other name must be a symbol; a speaker stands for its name-plate number.
        auto it = symbols.find(name);
        if (it == symbols.end()) Error("unknown name '" + name + "'", col);
        const Symbol& s = it->second;
        switch (s.kind) {
        case Symbol::kNumber:
        case Symbol::kSpeaker: {
            auto n = Node(Expr::kNum, col);
            n->value = s.value;
            return n;
        }
        case Symbol::kText: {
            auto t = Node(Expr::kText, col);
            t->bytes = s.text;
            return t;
        }
        case Symbol::kValueVar: {
            auto v = Node(Expr::kVar, col);
            v->value = s.value;
            return v;
        }
        case Symbol::kStringVar: {
            auto v = Node(Expr::kStr, col);
            v->value = s.value;
            return v;
        }
        }
        Error("unknown name", col);
    }

    // Compile-time value of a constant expression.
    int32_t Evaluate(const ExprPtr& e) {
        if (e->kind == Expr::kNum) return e->value;
        // Only numbers and calculations of them qualify; names of number constants are already
        // kNum by now.
        if (e->kind != Expr::kBin) Error("a constant number is needed here", e->col);
        // Works in unsigned 32 bits, so overflow wraps: 2147483647 + 1 evaluates to -2147483648.
        const uint32_t l = uint32_t(Evaluate(e->l)), r = uint32_t(Evaluate(e->r));
        switch (e->op) {
        case '+': return int32_t(l + r);
        case '-': return int32_t(l - r);
        case '*': return int32_t(l * r);
        default:
            if (r == 0) Error("division by zero", e->col);
            // A divisor of -1 is handled by negation because dividing INT32_MIN by -1 overflows
            // signed division; the remainder is then always 0.
            if (int32_t(r) == -1) return e->op == '/' ? int32_t(0u - l) : 0;
            return e->op == '/' ? int32_t(l) / int32_t(r) : int32_t(l) % int32_t(r);
        }
    }

    // ----- parameters -----
    // Postfix pairs of an arithmetic expression; returns the stack depth used.
    int EmitPairs(const ExprPtr& e, byteio::Writer& w) {
        // Each pair is an operator code and an operand: 0 pushes a constant, 1 a value variable,
        // and 2 to 6 combine the top two with + - * / %. A leaf needs one slot and a binary node
        // max(left, right + 1), since the left result waits while the right is computed: 1 + 2 * 3
        // needs max(1, 2 + 1) = 3.
        switch (e->kind) {
        case Expr::kNum:
            w.U32(0), w.U32(uint32_t(e->value));
            return 1;
        case Expr::kVar:
            if (e->index) Error("var[...] inside a calculation needs a constant number", e->col);
            w.U32(1), w.U32(uint32_t(e->value));
            return 1;
        case Expr::kBin: {
            const int dl = EmitPairs(e->l, w);
            const int dr = EmitPairs(e->r, w);
            const uint32_t code = e->op == '+' ? 2 : e->op == '-' ? 3 : e->op == '*' ? 4 : e->op == '/' ? 5 : 6;
            w.U32(code), w.U32(0);
            return std::max(dl, dr + 1);
        }
        default:
            Error("only numbers and value variables can be calculated with", e->col);
        }
    }

    // Type 1 is a constant, 2 a value variable, and 4 a calculation of pairs ended by the pair -1,
    // 0; the type and value also go into info for CheckCommand.
    void EmitNumber(const ExprPtr& e, std::vector<uint8_t>& out, ArgInfo& info) {
        byteio::Writer w(out);
        if (e->kind == Expr::kNum && !e->paren) {
            w.U8(1), w.U32(uint32_t(e->value));
            info.type = 1;
            info.value = e->value;
        } else if (e->kind == Expr::kVar && !e->paren && !e->index) {
            w.U8(2), w.U32(uint32_t(e->value));
            info.type = 2;
            info.value = e->value;
        } else if (e->kind == Expr::kRawExpr) {
            w.U8(4);
            out.insert(out.end(), e->bytes.begin(), e->bytes.end());
            info.type = 4;
        } else {
            w.U8(4);
            if (EmitPairs(e, w) > 50) Error("calculation too deep (the engine keeps 50 values)", e->col);
            w.U32(uint32_t(-1)), w.U32(0);
            info.type = 4;
        }
    }

    // One parameter compiled for its kind (0 for the raw "@id" form).
    void EmitArg(char kind, const ExprPtr& e, std::vector<uint8_t>& out, ArgInfo& info) {
        // Texts go out as type 3 with a zero terminator, string variables as type 5, and a label
        // as type 1 with a 4-byte placeholder whose offset is counted in out; Command shifts it to
        // an area offset.
        byteio::Writer w(out);
        switch (e->kind) {
        case Expr::kText:
            w.U8(3);
            out.insert(out.end(), e->bytes.begin(), e->bytes.end());
            w.U8(0);
            info.type = 3;
            info.text = e->bytes;
            info.textLen = TextDecodedLength(
                std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(e->bytes.data()), e->bytes.size()));
            return;
        case Expr::kStr:
            if (e->paren) break;
            w.U8(5), w.U32(uint32_t(e->value));
            info.type = 5;
            info.value = e->value;
            return;
        case Expr::kLabel: {
            w.U8(1);
            labelRefs.push_back(LabelRef{e->label, out.size(), Here(e->col)});
            w.U32(0);
            info.type = 1;
            return;
        }
        case Expr::kRaw:
            // The raw bytes carry no type byte, so they fit only where no rules apply.
            if (kind != 0) Error("bytes(...) is only for the raw @id form", e->col);
            out.insert(out.end(), e->bytes.begin(), e->bytes.end());
            info.type = 0;
            return;
        default:
            break;
        }
        // A parenthesized string variable reaches this point and is refused.
        if (e->kind == Expr::kStr) Error("a string variable cannot be calculated with", e->col);
        if (kind == 'V') {
            // A variable parameter takes the variable's number.
            if (e->kind == Expr::kVar && !e->paren) {
                if (!e->index) {
                    w.U8(1), w.U32(uint32_t(e->value));
                    info.type = 1;
                    info.value = e->value;
                } else {
                    // With a computed index, the index itself is compiled as a number, a variable
                    // or a calculation.
                    EmitNumber(e->index, out, info);
                }
                return;
            }
            // A plain number is also taken as a variable's number; anything else is refused.
            if (e->kind != Expr::kNum || e->paren)
                Error("a variable is expected here: a variable name or var[N]", e->col);
        }
        EmitNumber(e, out, info);
        // A constant in a label parameter is a label number, checked in Finish against the labels
        // defined.
        if (kind == 'L' && info.type == 1) labelNumbers.push_back(NumberRef{info.value, Here(e->col)});
    }

    // Kind-free view of a parameter for choosing the command's form.
    ArgInfo Provisional(const ExprPtr& e) {
        // Predicts the type EmitArg would give without knowing the parameter's kind: a label
        // counts as a constant, and a parenthesized or indexed value as a calculation.
        ArgInfo a;
        switch (e->kind) {
        case Expr::kText:
            a.type = 3;
            a.text = e->bytes;
            a.textLen = TextDecodedLength(
                std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(e->bytes.data()), e->bytes.size()));
            break;
        case Expr::kStr: a.type = 5; a.value = e->value; break;
        case Expr::kLabel: a.type = 1; break;
        case Expr::kNum: a.type = e->paren ? 4 : 1; a.value = e->value; break;
        case Expr::kVar: a.type = (e->paren || e->index) ? 4 : 2; a.value = e->value; break;
        default: a.type = 4; break;
        }
        return a;
    }

    // A record is a 16-bit id, a 16-bit parameter length and the parameters, so parameters start 4
    // bytes after the record; the line map entry is taken at the record's position before it is
    // written.
    void AppendRecord(uint16_t id, const std::vector<uint8_t>& params, int col) {
        if (params.size() > 0xFFFF) Error("the parameters of one command may take at most 65535 bytes", col);
        lineMap.Add(uint32_t(area.size()), lineMap.AddFile(file), uint32_t(lineNo));
        byteio::Writer w(area);
        w.U16(id);
        w.U16(uint16_t(params.size()));
        w.Bytes(params);
    }

    // A command by name (or "@id" when raw) with its parameters.
    void Command(int id, bool raw, std::vector<Arg> args, int col) {
        // Raw "@id" commands skip the rules: every parameter is emitted with kind 0, as written.
        std::vector<uint8_t> params;
        const size_t recordPos = area.size();
        if (raw) {
            for (const Arg& a : args) {
                if (a.hash || a.cond) Error("'#' and comparisons are not used in the @id form", a.col);
                ArgInfo info;
                const size_t before = labelRefs.size();
                EmitArg(0, a.e, params, info);
                // Placeholder offsets were counted in params; adding the record position plus the
                // 4 header bytes makes them offsets into area, e.g. a record at 100 with a label
                // as its first parameter gives 105, just after its type byte.
                for (size_t i = before; i < labelRefs.size(); ++i) labelRefs[i].offset += recordPos + 4;
            }
            AppendRecord(uint16_t(id), params, col);
            return;
        }
        const std::string name = GetSnrCommandName(uint16_t(id));
        // IF conditions become left, comparison code, right.
        std::vector<ExprPtr> exprs;
        std::vector<int> cols;
        bool explicitFirst = false;
        for (size_t i = 0; i < args.size(); ++i) {
            const Arg& a = args[i];
            if (a.cond && id != kIF) Error("comparisons are only written in IF", a.col);
            if (a.hash) {
                // '#' is only valid first, and only for commands that number their first parameter
                // automatically.
                if (i != 0 || !AutoKind(uint16_t(id)))
                    Error("'#' marks the read-text number of MSG, MESRUN or MESVPLAY or the load point "
                          "of LPT, as their first parameter", a.col);
                explicitFirst = true;
            }
            exprs.push_back(a.e);
            cols.push_back(a.col);
            // A condition becomes three parameters, left, code and right: "x < 3" gives x, 2, 3.
            if (a.cond) {
                auto code = Node(Expr::kNum, a.col);
                code->value = a.code;
                exprs.push_back(code);
                exprs.push_back(a.right);
                cols.push_back(a.col);
                cols.push_back(a.right->col);
            }
        }
        if (id == kIF && exprs.size() >= 10 && (exprs.size() - 1) % 3 == 0) {
            // Three or more conditions: the engine wants 4n - 1 parameters.
            while ((exprs.size() + 1) % 4 != 0) {
                exprs.push_back(Node(Expr::kNum, col));
                cols.push_back(col);
            }
        }
        // Without '#', a first parameter is inserted: for 'P' the count of automatic load points
        // so far, for the other kinds the current readText.
        const char autoKind = AutoKind(uint16_t(id));
        bool autoLpt = false;
        if (autoKind && !explicitFirst) {
            auto n = Node(Expr::kNum, col);
            if (autoKind == 'P') {
                // Automatic numbering and an explicit table 0 would both fill table 0, so each is
                // refused after the other.
                if (loadTables.count(0)) Error("load points are numbered by .loadpoints 0; write LPT #N", col);
                n->value = int32_t(autoLoadPoints.size());
                autoLpt = true;
            } else {
                n->value = readText;
            }
            exprs.insert(exprs.begin(), n);
            cols.insert(cols.begin(), col);
        }
        std::vector<ArgInfo> infos;
        for (const ExprPtr& e : exprs) infos.push_back(Provisional(e));
        // The first check, on predicted types, chooses each parameter's kind; the second, on what
        // was emitted, confirms the result.
        CheckResult shape = CheckCommand(uint16_t(id), infos);
        const int shift = (autoKind && !explicitFirst) ? 1 : 0;
        // Maps a rule's parameter index to its column, inserted parameters included, since cols
        // was shifted along with exprs; an index outside the range gives the command's column.
        auto argCol = [&](int arg) { return arg >= 0 && size_t(arg) < cols.size() ? cols[arg] : col; };
        if (!shape.ok) Error(shape.error, argCol(shape.arg));
        infos.clear();
        const size_t before = labelRefs.size();
        const size_t beforeNums = labelNumbers.size();
        for (size_t i = 0; i < exprs.size(); ++i) {
            ArgInfo info;
            EmitArg(shape.kinds[i], exprs[i], params, info);
            infos.push_back(info);
        }
        for (size_t i = before; i < labelRefs.size(); ++i) labelRefs[i].offset += recordPos + 4;
        CheckResult final = CheckCommand(uint16_t(id), infos);
        if (!final.ok) {
            // The references this command added are dropped so that Finish does not patch offsets
            // of a record that was never written.
            labelRefs.resize(before);
            labelNumbers.resize(beforeNums);
            Error(final.error, argCol(final.arg));
        }
        (void)shift;
        AppendRecord(uint16_t(id), params, col);
        // MESVPLAY shares its number with the MSG after it: with readText at 5, both get 5 and the
        // next message gets 6.
        if (autoKind == 'K' && !explicitFirst && id != kMESVPLAY) ++readText;
        if (autoLpt) {
            if (autoLoadPoints.empty()) firstAutoLpt = Here(col);
            // The load point is the record's start in area.
            autoLoadPoints.push_back(uint32_t(recordPos));
        }
    }

    // Comma-separated parameters, each with an optional leading '#' and, after its expression, an
    // optional comparison with a right side.
    std::vector<Arg> ParseArgs() {
        std::vector<Arg> args;
        if (AtEnd()) return args;
        do {
            SkipWs();
            Arg a;
            a.col = Col(pos);
            if (Accept("#")) a.hash = true;
            a.e = ParseExpr();
            SkipWs();
            static const std::pair<const char*, int> kCmp[] = {
                {"==", 0}, {"!=", 1}, {"<>", 1}, {"<=", 4}, {">=", 5}, {"=", 0}, {"<", 2}, {">", 3}};
            // Two-character operators come first in the table so that "<=" is not read as "<"
            // followed by "=...".
            for (auto [text, code] : kCmp) {
                if (line.substr(pos, std::strlen(text)) == text) {
                    pos += std::strlen(text);
                    a.cond = true;
                    a.code = code;
                    a.right = ParseExpr();
                    break;
                }
            }
            args.push_back(std::move(a));
        } while (Accept(","));
        // Anything left that is neither a comma nor a comment abandons the line.
        if (!AtEnd()) Error("expected ',' or the end of the line");
        return args;
    }

    // ----- lines -----
    void DefineSymbol(const std::string& name, Symbol s, int col) {
        // Names that would be read as index forms, raw forms or commands are refused, as are
        // duplicates, since Line tries command names before directives and ParsePrimary tries the
        // special forms before symbols.
        if (name == "var" || name == "str" || name == "bytes" || name == "expr")
            Error("'" + name + "' is a reserved word", col);
        if (FindSnrCommandId(name) >= 0) Error("'" + name + "' is the name of a command", col);
        if (!symbols.emplace(name, std::move(s)).second) Error("'" + name + "' is already defined", col);
    }

    // Texts are refused here and other non-numbers by Evaluate, so the value is known now.
    int32_t ConstNumber(const char* what) {
        ExprPtr e = ParseExpr();
        if (e->kind == Expr::kText) Error(std::string(what) + " must be a number", e->col);
        return Evaluate(e);
    }

    // define, var, str, speaker and narrator give names or settings; EndOfLine runs before
    // DefineSymbol, so a line with trailing text defines nothing.
    void Directive(const std::string& word, int col) {
        if (word == "define") {
            const int ncol = Col(pos);
            const std::string name = Ident();
            Expect("=", "'='");
            ExprPtr e = ParseExpr();
            Symbol s{Symbol::kNumber};
            // A text constant keeps its compiled bytes; a number is evaluated once, here.
            if (e->kind == Expr::kText) {
                s.kind = Symbol::kText;
                s.text = e->bytes;
            } else {
                s.value = Evaluate(e);
            }
            EndOfLine();
            DefineSymbol(name, s, ncol);
        } else if (word == "var" || word == "str") {
            const int ncol = Col(pos);
            const std::string name = Ident();
            Expect("=", "'='");
            const int vcol = Col(pos);
            const int32_t v = ConstNumber("a variable number");
            const int32_t limit = word == "var" ? 1999 : 255;
            if (v < 0 || v > limit) Error(word + " number must be 0 to " + std::to_string(limit), vcol);
            EndOfLine();
            Symbol s{word == "var" ? Symbol::kValueVar : Symbol::kStringVar};
            s.value = v;
            DefineSymbol(name, s, ncol);
        } else if (word == "speaker") {
            const int ncol = Col(pos);
            const std::string name = Ident();
            Expect("=", "'='");
            Symbol s{Symbol::kSpeaker};
            s.value = ConstNumber("a name-plate number");
            // An optional character number after a comma makes Message emit SETCHARID for this
            // speaker.
            if (Accept(",")) {
                const int ccol = Col(pos);
                s.charId = ConstNumber("a character number");
                if (s.charId < 0 || s.charId > 255) Error("character number must be 0 to 255", ccol);
            }
            EndOfLine();
            DefineSymbol(name, s, ncol);
        } else if (word == "narrator") {
            const int ccol = Col(pos);
            // Used by Message for lines with no speaker written.
            narratorChar = ConstNumber("a character number");
            if (narratorChar < 0 || narratorChar > 255) Error("character number must be 0 to 255", ccol);
            EndOfLine();
        } else if (word == "include") {
            SkipWs();
            if (!Accept("\"")) Error("include needs a file name in quotes");
            // The name is taken verbatim up to the next quote, without escapes.
            const size_t close = line.find('"', pos);
            if (close == std::string_view::npos) Error("file name is missing its closing \"");
            const std::string target(line.substr(pos, close - pos));
            pos = close + 1;
            EndOfLine();
            Include(target, col);
        } else if (word == "cgrow" || word == "scene") {
            std::vector<Arg> args = ParseArgs();
            const bool cg = word == "cgrow";
            if (args.size() < 2 || (!cg && args.size() != 2))
                Error(cg ? "cgrow takes a group and 1 to 20 picture names" : "scene takes a group and a scene name", col);
            if (cg && args.size() > 21) Error("a gallery row holds at most 20 pictures", col);
            // The group must be a constant, since Evaluate refuses anything else.
            const int32_t group = Evaluate(args[0].e);
            if (group < 0 || group > 19) Error("group must be 0 to 19", args[0].col);
            std::vector<Arg> full;
            auto num = [&](int32_t v) {
                Arg a;
                a.e = Node(Expr::kNum, col);
                a.e->value = v;
                a.col = col;
                return a;
            };
            // Both become one LAYOUT command: cgrow 2, "a", "b" gives LAYOUT 100, 0, 2, 2, "a",
            // "b" (code, 0, picture count, group, names), and scene leaves out the count.
            full.push_back(num(cg ? 100 : 101));
            full.push_back(num(0));
            if (cg) full.push_back(num(int32_t(args.size() - 1)));
            full.push_back(num(group));
            for (size_t i = 1; i < args.size(); ++i) {
                if (args[i].e->kind != Expr::kText) Error("a name in quotes is expected", args[i].col);
                // The limit is on compiled bytes, so each '&' counts twice, and so does a CP932
                // double-byte character.
                if (args[i].e->bytes.size() > 63) Error("names are at most 63 bytes", args[i].col);
                full.push_back(args[i]);
            }
            Command(kLAYOUT, false, full, col);
        } else {
            Error("unknown word '" + word + "'", col);
        }
    }

    void EndOfLine() {
        if (!AtEnd()) Error("unexpected text at the end of the line");
    }

    void DotDirective(int col) {
        const std::string word = Ident();
        // .labels gives the listed labels the first numbers, in the order listed.
        if (word == "labels") {
            if (hasLabelList) Error(".labels may be given once", col);
            hasLabelList = true;
            do {
                Expect("*", "'*' before a label name");
                labelList.push_back(Ident());
            } while (Accept(","));
            EndOfLine();
        } else if (word == "label") {
            // .label defines a label at an explicit area position, with no command there.
            Expect("*", "'*' before a label name");
            const std::string name = Ident();
            Expect("=", "'='");
            const int64_t v = NumberLiteral();
            EndOfLine();
            DefineLabel(name, uint32_t(v), col);
        } else if (word == "loadpoints") {
            const int tcol = Col(pos);
            const int64_t table = NumberLiteral();
            if (table < 0 || table > 255) Error("load-point table must be 0 to 255", tcol);
            if (loadTables.count(int(table))) Error("this table was given before", tcol);
            if (table == 0 && !autoLoadPoints.empty())
                Error(".loadpoints 0 cannot follow a plain LPT (numbered automatically)", tcol);
            Expect(":", "':'");
            std::vector<uint32_t>& t = loadTables[int(table)];
            // An empty list after ':' is allowed and gives the table no entries.
            if (!AtEnd()) {
                do {
                    const int64_t v = NumberLiteral();
                    // Hexadecimal above 0x7FFFFFFF comes back negative from NumberLiteral, and the
                    // cast restores its 32-bit value.
                    if (v > 0xFFFFFFFFll) Error("position too large");
                    t.push_back(uint32_t(v));
                } while (Accept(","));
            }
            EndOfLine();
        } else if (word == "raw") {
            ExprPtr e = ParsePrimary();
            if (e->kind != Expr::kRaw) Error(".raw takes bytes(...)", col);
            EndOfLine();
            // Raw bytes go into the area with no record header and no line map entry, moving every
            // later position by their length.
            area.insert(area.end(), e->bytes.begin(), e->bytes.end());
        } else if (word == "unused16") {
            const int64_t v = NumberLiteral();
            unused16 = uint32_t(v);
            EndOfLine();
        } else if (word == "unused1048") {
            ExprPtr e = ParsePrimary();
            if (e->kind != Expr::kRaw || e->bytes.size() != 64) Error(".unused1048 takes bytes(...) of 64 bytes", col);
            unused1048 = e->bytes;
            EndOfLine();
        } else {
            Error("unknown directive '." + word + "'", col);
        }
    }

    void DefineLabel(const std::string& name, uint32_t position, int col) {
        // The message names the earlier line, and its file when that differs from the current one.
        if (labels.count(name)) {
            const Location& prev = labels[name].loc;
            Error("label *" + name + " is already defined at line " + std::to_string(prev.line) +
                      (prev.file != file ? " of " + prev.file : ""),
                  col);
        }
        labels[name] = LabelDef{position, labelOrder++, Here(col)};
    }

    // A spoken line: 【speaker】text, 【speaker:voice】text, or narration.
    void Message() {
        // speaker stays -1 when no speaker is written; charId starts as the narrator's character
        // and is replaced when a speaker is given.
        int32_t speaker = -1;
        int32_t charId = narratorChar;
        std::string voice;
        const int col = Col(pos);
        if (line.substr(pos, 3) == "\xE3\x80\x90") {  // 【
            pos += 3;
            const size_t close = line.find("\xE3\x80\x91", pos);  // 】
            if (close == std::string_view::npos) Error("'【' without '】'", col);
            std::string_view inside = line.substr(pos, close - pos);
            // The first ':' or fullwidth '：', whichever comes earlier, splits the speaker from the
            // voice.
            size_t sep = inside.find(':');
            size_t sepLen = 1;
            const size_t wide = inside.find("\xEF\xBC\x9A");  // ：
            if (wide != std::string_view::npos && wide < sep) {
                sep = wide;
                sepLen = 3;
            }
            const std::string_view who = inside.substr(0, sep);
            const size_t whoEnd = pos + who.size();
            SkipWs();
            // pos below whoEnd means the speaker part holds more than blanks.
            if (pos < whoEnd) {
                charId = -1;
                const std::string_view saved = line;
                // Parse the speaker on its own so that the rest of the line is not touched.
                const size_t savedPos = pos;
                line = saved.substr(0, whoEnd);
                ExprPtr e = ParseExpr();
                if (!AtEnd()) Error("the speaker must be a name or number");
                line = saved;
                pos = savedPos;
                // A plain number or a name: when the trimmed text names a speaker, its character
                // is used; a calculation is evaluated as a constant and sets no character.
                if (e->kind == Expr::kNum && !e->paren) {
                    speaker = e->value;
                    auto it = symbols.end();
                    if (e->kind == Expr::kNum) {
                        std::string n(who);
                        while (!n.empty() && n.back() == ' ') n.pop_back();
                        while (!n.empty() && n.front() == ' ') n.erase(n.begin());
                        it = symbols.find(n);
                    }
                    if (it != symbols.end() && it->second.kind == Symbol::kSpeaker) charId = it->second.charId;
                } else {
                    speaker = Evaluate(e);
                }
            }
            if (sep != std::string_view::npos) {
                // close minus the inside's length is where the inside starts, so pos lands just
                // after the separator.
                const size_t vstart = pos = (close - inside.size()) + sep + sepLen;
                (void)vstart;
                const std::string_view saved = line;
                line = saved.substr(0, close);
                SkipWs();
                size_t end = close;
                while (end > pos && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
                line = saved.substr(0, end);
                voice = TextContent(false);
                line = saved;
            }
            pos = close + 3;
        }
        SkipWs();
        const int tcol = Col(pos);
        const std::string_view saved = line;
        size_t end = line.size();
        while (end > pos && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r')) --end;
        line = saved.substr(0, end);
        const std::string text = TextContent(false);
        line = saved;
        // SETCHARID goes first whenever a character is known, from the speaker or from the
        // narrator setting.
        if (charId >= 0) {
            Arg a;
            a.e = Node(Expr::kNum, col);
            a.e->value = charId;
            a.col = col;
            Command(kSETCHARID, false, {a}, col);
        }
        // A voiced line plays its voice (MESVPLAY takes the number of the
        // message that follows) and, once passed, lets it go again: a click
        // cuts it, auto mode waits for its end, the music comes back up.
        if (!voice.empty()) {
            Arg v;
            v.e = Node(Expr::kText, col);
            v.e->bytes = voice;
            v.col = col;
            Command(kMESVPLAY, false, {v}, col);
        }
        // MSG takes the speaker, the voice text (empty when none) and the text; Command inserts
        // its read-text number.
        std::vector<Arg> args(3);
        args[0].e = Node(Expr::kNum, col);
        args[0].e->value = speaker;
        args[0].col = col;
        args[1].e = Node(Expr::kText, col);
        args[1].e->bytes = voice;
        args[1].col = col;
        args[2].e = Node(Expr::kText, tcol);
        args[2].e->bytes = text;
        args[2].col = tcol;
        Command(kMSG, false, args, col);
        if (!voice.empty()) Command(kMESVSTOP, false, {}, col);
    }

    void Line() {
        pos = 0;
        SkipWs();
        if (AtEnd()) return;
        const int col = Col(pos);
        const char c = line[pos];
        // A line whose first non-blank byte is non-ASCII, such as '【' or a Japanese character, is
        // a message; narration therefore must not start with an ASCII character.
        if (uint8_t(c) >= 0x80) {
            Message();
            return;
        }
        // "*name" defines a label at the current area size, which is the position of the next
        // record.
        if (c == '*') {
            ++pos;
            const std::string name = Ident();
            EndOfLine();
            DefineLabel(name, uint32_t(area.size()), col);
            return;
        }
        if (c == '.') {
            ++pos;
            DotDirective(col);
            return;
        }
        int dumpId = -1;
        if (c >= '0' && c <= '9') {
            // "POSITION ID NAME ..." as snr-dump prints it: the position is
            // informative, the id must agree with the name.
            NumberLiteral();
            const int idCol = Col(pos);
            const int64_t id = NumberLiteral();
            if (id > 0xFFFF) Error("command id must be 0 to 65535", idCol);
            dumpId = int(id);
            SkipWs();
        }
        const int ccol = Col(pos);
        // "@id" writes a raw command; its id must agree with a dump id when both are given, and a
        // space must follow it.
        if (Accept("@")) {
            const int64_t id = NumberLiteral();
            if (id > 0xFFFF) Error("command id must be 0 to 65535", ccol);
            if (dumpId >= 0 && dumpId != id) Error("the id does not match @" + std::to_string(id), ccol);
            if (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' && !AtEnd())
                Error("expected a space after the command");
            Command(int(id), true, ParseArgs(), ccol);
            return;
        }
        const std::string word = Ident();
        const int id = FindSnrCommandId(word);
        // Words that are not commands are directives, except in the dump form, which always names
        // a command.
        if (id < 0) {
            if (dumpId >= 0) Error("unknown command '" + word + "'", ccol);
            Directive(word, ccol);
            return;
        }
        if (dumpId >= 0 && dumpId != id)
            Error("id " + std::to_string(dumpId) + " is not the id of " + word + " (" + std::to_string(id) + ")", ccol);
        Command(id, false, ParseArgs(), ccol);
    }

    // ----- files -----
    bool ReadFile(const std::string& path, std::string& text) {
        // Binary mode keeps the bytes unchanged; Source drops a trailing CR from each line.
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        std::ostringstream s;
        s << in.rdbuf();
        text = s.str();
        return true;
    }

    void Include(const std::string& target, int col) {
        namespace fs = std::filesystem;
        // Tried in order: the including file's folder, then each include folder; the first regular
        // file wins.
        std::vector<fs::path> candidates;
        candidates.push_back(fs::path(file).parent_path() / target);
        for (const std::string& dir : includeDirs) candidates.push_back(fs::path(dir) / target);
        for (const fs::path& p : candidates) {
            std::error_code ec;
            if (!fs::is_regular_file(p, ec)) continue;
            // The canonical path identifies the file however it was reached, for the cycle check.
            const std::string canon = fs::weakly_canonical(p, ec).string();
            for (const std::string& open : fileStack)
                if (open == canon) Error("\"" + target + "\" includes itself", col);
            if (fileStack.size() >= size_t(kMaxIncludeDepth)) Error("includes nested too deeply", col);
            std::string text;
            if (!ReadFile(p.string(), text)) Error("cannot read \"" + target + "\"", col);
            // Save the line state: the included file has its own.
            const std::string savedFile = file;
            const int savedLine = lineNo;
            const std::string_view savedText = line;
            const size_t savedPos = pos;
            fileStack.push_back(canon);
            // Errors in the included file's lines are recorded by its own Source loop, so control
            // comes back here to restore the including line.
            Source(p.string(), text);
            fileStack.pop_back();
            file = savedFile;
            lineNo = savedLine;
            line = savedText;
            pos = savedPos;
            return;
        }
        Error("cannot find \"" + target + "\"", col);
    }

    void Source(const std::string& name, const std::string& text) {
        file = name;
        std::string_view rest(text);
        // A UTF-8 byte order mark is dropped.
        if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
        int number = 0;
        while (!rest.empty() || number == 0) {
            const size_t nl = rest.find('\n');
            std::string_view l = rest.substr(0, nl);
            rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
            if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
            file = name;
            lineNo = ++number;
            line = l;
            try {
                Line();
            } catch (const LineError& e) {
                // The diagnostic takes the line's own text, so that its caret can be drawn later.
                diags.push_back(Diagnostic{name, number, e.col, e.message, std::string(l)});
            }
            if (rest.empty()) break;
        }
    }

    // ----- output -----
    bool Finish(std::vector<uint8_t>& out) {
        // Label numbers: the ".labels" order first, then definition order.
        std::map<std::string, int> number;
        int next = 0;
        std::set<std::string> listed;
        for (const std::string& n : labelList) {
            if (!labels.count(n)) {
                diags.push_back(Diagnostic{file, 0, 0, ".labels names *" + n + ", which is not defined", ""});
                continue;
            }
            if (!listed.insert(n).second) continue;
            number[n] = next++;
        }
        std::vector<std::pair<int, std::string>> rest;
        for (const auto& [n, def] : labels)
            if (!number.count(n)) rest.emplace_back(def.order, n);
        std::sort(rest.begin(), rest.end());
        for (const auto& [order, n] : rest) number[n] = next++;
        // Indexed by label number, holding each label's area position.
        std::vector<uint32_t> table(size_t(next), 0);
        for (const auto& [n, i] : number) table[size_t(i)] = labels[n].pos;

        for (const LabelRef& r : labelRefs) {
            auto it = number.find(r.name);
            if (it == number.end()) {
                Report(r.loc, "label *" + r.name + " is not defined");
                continue;
            }
            // Each placeholder gets the label's number, an index into the table written below, not
            // its position.
            byteio::Put32(area.data() + r.offset, uint32_t(it->second));
        }
        for (const NumberRef& r : labelNumbers)
            if (r.value >= next) Report(r.loc, "there is no label number " + std::to_string(r.value));

        std::array<std::vector<uint32_t>, 256> loads;
        // Table 0 takes the automatic load points unless .loadpoints 0 replaced it; the two never
        // both have entries.
        loads[0] = autoLoadPoints;
        for (const auto& [t, entries] : loadTables) loads[size_t(t)] = entries;

        // Any diagnostic, from any line, stops here, with out untouched.
        if (!diags.empty()) return false;
        out.clear();
        byteio::Writer w(out);
        // Layout: 16-byte magic, unused16, label count, 256 load-table counts from byte 24, 64
        // bytes at byte 1048 (24 + 256 × 4), the label table, each load table in order, then the
        // area.
        w.Bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(kMagic), 16));
        w.U32(unused16);
        w.U32(uint32_t(table.size()));
        for (const auto& t : loads) w.U32(uint32_t(t.size()));
        if (unused1048.size() == 64)
            w.Bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(unused1048.data()), 64));
        else
            w.Zeros(64);
        for (uint32_t v : table) w.U32(v);
        for (const auto& t : loads)
            for (uint32_t v : t) w.U32(v);
        w.Bytes(area);
        return true;
    }
};

// Include folders are searched after the including file's own folder.
Compiler::Compiler(std::vector<std::string> includeDirs) : mpImpl(std::make_unique<Impl>()) {
    mpImpl->includeDirs = std::move(includeDirs);
}

Compiler::~Compiler() = default;

const std::vector<Diagnostic>& Compiler::GetDiagnostics() const { return mpImpl->diags; }

const CSnrLineMap& Compiler::GetLineMap() const { return mpImpl->lineMap; }

bool Compiler::CompileText(const std::string& name, std::string_view source, std::vector<uint8_t>& out) {
    Impl& m = *mpImpl;
    // Without a converter no text could be compiled, so nothing is attempted.
    if (!m.cp932.Ok()) {
        m.diags.push_back(Diagnostic{name, 0, 0, "the system has no CP932 converter (iconv)", ""});
        return false;
    }
    std::error_code ec;
    // The top file goes on the stack so that a file including it is seen as a cycle.
    m.fileStack.push_back(std::filesystem::weakly_canonical(name, ec).string());
    m.Source(name, std::string(source));
    m.fileStack.pop_back();
    // Finish returns false when any line produced a diagnostic; the diagnostics stay readable
    // through GetDiagnostics.
    return m.Finish(out);
}

bool Compiler::CompileFile(const std::string& path, std::vector<uint8_t>& out) {
    std::string text;
    if (!mpImpl->ReadFile(path, text)) {
        mpImpl->diags.push_back(Diagnostic{path, 0, 0, "cannot read the file", ""});
        return false;
    }
    return CompileText(path, text, out);
}

}  // namespace snrc
