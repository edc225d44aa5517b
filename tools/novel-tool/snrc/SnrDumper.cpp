/*
 * Turns a compiled scenario back into script text, one line per command record, with labels,
 * load-point tables and leftover bytes written as directives. DumpScenario loads the bytes into a
 * CSnrBuffer, walks the records in the order the engine steps through them, and cuts each record's
 * parameter bytes into ParamView slices with SplitParams. Dumper prints those slices. A named
 * command whose arguments pass CheckCommand gets typed forms such as labels and variables; any
 * other record falls back to an "@id" line with plain values or bytes(...). The .labels and
 * table-0 .loadpoints directives are written only where the file differs from automatic numbering.
 */
#include "snrc/SnrDumper.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "base/ByteIO.h"
#include "format/SnrBuffer.h"
#include "format/SnrCommandList.h"
#include "snrc/SnrRules.h"
#include "snrc/SnrText.h"

namespace snrc {

namespace {

// One parameter slice of a record: p points at its type byte, and size counts that byte. When
// complete is false, size is only what was left of the record, so decoders must not read the
// expected payload.
struct ParamView {
    const uint8_t* p;
    size_t size;
    bool complete;  // the parameter's own length fits inside the record
    // Reads the first byte, so a view needs size of at least 1; SplitParams never makes an empty
    // view.
    uint8_t Type() const { return p[0]; }
};

// Renders n bytes as lowercase hex pairs separated by spaces, e.g. 0x0a, 0xff gives "bytes(0a
// ff)"; used for undecodable parameters and for nonzero header and tail areas.
std::string Hex(const uint8_t* p, size_t n) {
    static const char kHex[] = "0123456789abcdef";
    std::string s = "bytes(";
    for (size_t i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += kHex[p[i] >> 4];
        s += kHex[p[i] & 15];
    }
    return s + ")";
}

class Dumper {
public:
    Dumper(const CSnrBuffer& buf) : mBuf(buf) {}

    // Quotes n bytes of parameter text with escapes for bytes that cannot be shown directly; it
    // always returns true.
    bool PrintText(const uint8_t* t, size_t n, std::string& out) {
        out = "\"";
        char esc[8];
        for (size_t i = 0; i < n;) {
            const uint8_t c = t[i];
            if (c == '&') {
                // A doubled ampersand prints as a single '&'.
                if (i + 1 < n && t[i + 1] == '&') {
                    out += '&';
                    i += 2;
                    continue;
                }
                // The two bytes after '&' give a code from their low 15 bits. It is shown as
                // {str[code - 1]} only when StringVarEscape re-encodes that index to exactly these
                // three bytes.
                if (i + 2 < n) {
                    const int code = (t[i + 1] | (t[i + 2] << 8)) & 0x7FFF;
                    std::string canon;
                    if (StringVarEscape(code - 1, canon) &&
                        std::memcmp(canon.data(), t + i, 3) == 0) {
                        out += "{str[" + std::to_string(code - 1) + "]}";
                        i += 3;
                        continue;
                    }
                }
                // A lone ampersand, or one whose bytes do not match that encoding, becomes a hex
                // escape instead of a bare '&'.
                out += "\\x26";
                ++i;
                continue;
            }
            // Printable ASCII passes through. Quote and backslash get a backslash, and braces are
            // doubled so they cannot be confused with a {str[n]} placeholder.
            if (c >= 0x20 && c < 0x7F) {
                if (c == '"' || c == '\\') out += '\\';
                out += char(c);
                if (c == '{' || c == '}') out += char(c);
                ++i;
                continue;
            }
            // A byte for which IsSjisLead holds and that has a follower is tried as a two-byte
            // Cp932 character. Control bytes and undecodable bytes fall through to \xNN, one byte
            // at a time.
            const size_t w = (IsSjisLead(c) && i + 1 < n) ? 2 : 1;
            if (c >= 0x80 && mCp932.Decode(t + i, w, out)) {
                i += w;
                continue;
            }
            std::snprintf(esc, sizeof esc, "\\x%02x", c);
            out += esc;
            ++i;
        }
        out += '"';
        return true;
    }

    // Infix form of an expression that compiles back to the same pairs;
    // expr(...) when no infix form does.
    std::string PrintExpr(const uint8_t* pairs, size_t size) {
        // Evaluates the postfix (op, value) pairs with a stack of infix strings; depth records the
        // largest stack seen.
        std::vector<std::string> stack;
        int depth = 0;
        bool canonical = true;
        size_t i = 0;
        // Example: (0,3) (1,7) (2,0) (-1,0) pushes "3", then "var[7]", joins them into "(3 +
        // var[7])" and stops at the terminator with one entry left.
        for (; i + 8 <= size; i += 8) {
            const int32_t op = byteio::S32(pairs + i), v = byteio::S32(pairs + i + 4);
            if (op == -1) {
                // The terminator must carry 0 and leave exactly one operand, or the expr(...)
                // fallback is used.
                canonical = canonical && v == 0 && stack.size() == 1;
                break;
            }
            if (op == 0) {
                stack.push_back(std::to_string(v));
            } else if (op == 1 && v >= 0 && v < 2000) {
                stack.push_back("var[" + std::to_string(v) + "]");
            } else if (op >= 2 && op <= 6 && v == 0 && stack.size() >= 2) {
                std::string r = stack.back();
                stack.pop_back();
                stack.back() = "(" + stack.back() + " " + "+-*/%"[op - 2] + " " + r + ")";
            } else {
                canonical = false;
                break;
            }
            depth = std::max(depth, int(stack.size()));
        }
        // Stacks deeper than 50 also fall back. A lone operand is wrapped, so "5" becomes "(5)".
        if (canonical && depth <= 50) {
            const std::string& s = stack.back();
            return s[0] == '(' ? s : "(" + s + ")";
        }
        // The fallback lists every whole pair as op:value, terminator included, e.g. expr(0:3,
        // 9:0, -1:0).
        std::string out = "expr(";
        for (size_t j = 0; j + 8 <= size; j += 8) {
            if (j) out += ", ";
            out += std::to_string(byteio::S32(pairs + j)) + ":" + std::to_string(byteio::S32(pairs + j + 4));
        }
        return out + ")";
    }

    // A parameter without regard to its kind; false when only bytes(...) fits.
    bool PrintPlain(const ParamView& v, std::string& out) {
        // Incomplete parameters are never decoded, since their payload may be cut short.
        if (!v.complete) return false;
        switch (v.Type()) {
        // Payloads start after the type byte. Types 1, 2 and 5 hold one 32-bit value, type 3 is
        // text whose size includes a trailing zero (hence size - 2), and type 4 holds expression
        // pairs.
        case 1: out = std::to_string(byteio::S32(v.p + 1)); return true;
        case 2: {
            const uint32_t n = byteio::U32(v.p + 1);
            // Variable indices from 2000 and string indices from 256 return false, so the caller
            // prints bytes(...).
            if (n >= 2000) return false;
            out = "var[" + std::to_string(n) + "]";
            return true;
        }
        case 3: return PrintText(v.p + 1, v.size - 2, out);
        case 4: out = PrintExpr(v.p + 1, v.size - 1); return true;
        case 5: {
            const uint32_t n = byteio::U32(v.p + 1);
            if (n >= 256) return false;
            out = "str[" + std::to_string(n) + "]";
            return true;
        }
        default: return false;
        }
    }

    // Applies the kind CheckCommand chose. 'L' turns an integer below the label count into *Ln.
    // 'V' wraps the value, so integer 3 gives var[3] and a type-2 reference to variable 3 gives
    // var[var[3]]. Other kinds, and a non-integer 'L', print as PrintPlain does.
    bool PrintKind(char kind, const ParamView& v, std::string& out) {
        if (kind == 'L' && v.Type() == 1) {
            const uint32_t n = byteio::U32(v.p + 1);
            if (n >= mBuf.GetLabelCount()) return false;
            out = "*L" + std::to_string(n);
            return true;
        }
        if (kind == 'V') {
            std::string inner;
            if (v.Type() == 1) {
                const int32_t n = byteio::S32(v.p + 1);
                if (n < 0 || n >= 2000) return false;
                out = "var[" + std::to_string(n) + "]";
                return true;
            }
            if (v.Type() == 4) {
                out = "var[" + PrintExpr(v.p + 1, v.size - 1) + "]";
                return true;
            }
            if (!PrintPlain(v, inner)) return false;
            out = "var[" + inner + "]";
            return true;
        }
        return PrintPlain(v, out);
    }

    // Summarises a parameter for CheckCommand. Incomplete or unknown types leave a default
    // ArgInfo, whose type 0 the caller treats as undecodable; text keeps its bytes without the
    // trailing zero, plus its decoded length.
    static ArgInfo Info(const ParamView& v) {
        ArgInfo a;
        if (!v.complete || v.Type() < 1 || v.Type() > 5) return a;
        a.type = v.Type();
        if (a.type == 1 || a.type == 2 || a.type == 5) a.value = byteio::S32(v.p + 1);
        if (a.type == 3) {
            a.text.assign(reinterpret_cast<const char*>(v.p + 1), v.size - 2);
            a.textLen = TextDecodedLength(std::span<const uint8_t>(v.p + 1, v.size - 2));
        }
        return a;
    }

    const CSnrBuffer& mBuf;
    Cp932 mCp932;
};

// Types 1, 2 and 5 take five bytes. Text runs through its zero byte, an expression runs through
// the 8-byte pair whose op is -1, and any other type byte is taken as a one-byte parameter.
std::vector<ParamView> SplitParams(std::span<const uint8_t> bytes) {
    std::vector<ParamView> out;
    const uint8_t* end = bytes.data() + bytes.size();
    for (const uint8_t* p = bytes.data(); p < end;) {
        size_t need;
        switch (*p) {
        case 1: case 2: case 5: need = 5; break;
        case 3: {
            const void* z = std::memchr(p + 1, 0, size_t(end - p - 1));
            // With no zero byte, need is set one past what remains, which marks the view
            // incomplete; expressions without a terminator work the same way.
            need = z ? size_t(static_cast<const uint8_t*>(z) - p) + 1 : size_t(end - p) + 1;
            break;
        }
        case 4: {
            need = size_t(end - p) + 1;
            for (const uint8_t* q = p + 1; end - q >= 8; q += 8)
                if (byteio::S32(q) == -1) {
                    need = size_t(q + 8 - p);
                    break;
                }
            break;
        }
        default: need = 1; break;
        }
        // An incomplete view takes every remaining byte, so it is always last. Example: 01 05 00
        // 00 00 03 41 00 splits into a 5-byte integer and a 3-byte text.
        const bool complete = need <= size_t(end - p);
        const size_t size = complete ? need : size_t(end - p);
        out.push_back(ParamView{p, size, complete});
        p += size;
    }
    return out;
}

}  // namespace

bool DumpScenario(const std::string& name, std::vector<uint8_t> bytes, std::string_view key,
                  std::string& out, std::string& error) {
    // Computed before the bytes are moved into the buffer: a file that does not start with the
    // magic is reported as scrambled.
    const bool scrambled =
        bytes.size() < 16 || std::memcmp(bytes.data(), CSnrBuffer::kMagic, CSnrBuffer::kMagicSize) != 0;
    const size_t fileSize = bytes.size();
    CSnrBuffer buf;
    if (!buf.ReadMemory("DUMP", std::move(bytes), key)) {
        error = "not a compiled scenario file (wrong magic, wrong key, or tables outside the file)";
        return false;
    }
    Dumper d(buf);
    const std::vector<uint8_t>& file = buf.GetFileBytes();
    const std::span<const uint8_t> area = buf.GetCommandArea();

    // Walk the records as the engine does.
    CSnrBuffer& walker = const_cast<CSnrBuffer&>(buf);
    std::vector<uint32_t> records;
    walker.SeekBegin(0);
    while (!walker.IsFinish()) {
        records.push_back(walker.GetPos());
        walker.NextCommand();
    }
    // walkEnd lies just past the last record, at its offset plus 4 plus its parameter byte count;
    // with no records it is 0.
    uint32_t walkEnd = records.empty() ? 0 : records.back();
    if (!records.empty()) {
        walker.SeekBegin(records.back());
        walkEnd = records.back() + 4 + uint32_t(walker.GetParamBytes().size());
    }
    // These are the positions where a label line can be printed between commands.
    std::set<uint32_t> boundaries(records.begin(), records.end());
    boundaries.insert(walkEnd);

    // Labels: at a record or the walk's end they are written in place, others
    // as directives; ".labels" keeps the numbering when the order differs.
    const uint32_t labelCount = buf.GetLabelCount();
    // A multimap, since several labels may share a position; labels at one position stay in
    // ascending number order.
    std::multimap<uint32_t, uint32_t> placed;  // position -> number
    std::vector<uint32_t> order, loose;
    for (uint32_t n = 0; n < labelCount; ++n) {
        if (boundaries.count(buf.GetLabel(n)))
            placed.emplace(buf.GetLabel(n), n);
        else
            loose.push_back(n);
    }
    // order numbers labels as they appear in the output, loose directives first, then placed
    // labels by position. Example: *L0 at 100 and *L1 at 40 gives order 1, 0, so .labels is
    // written.
    order = loose;
    for (const auto& [pos, n] : placed) order.push_back(n);
    bool natural = true;
    for (uint32_t i = 0; i < order.size(); ++i) natural = natural && order[i] == i;

    std::ostringstream s;
    s << "; " << name << ": " << fileSize << " bytes, " << (scrambled ? "scrambled" : "plain") << ", "
      << records.size() << " commands, " << labelCount << " labels\n";
    // The word at offset 16 and the 64 bytes at 1048 are echoed only when nonzero.
    if (const uint32_t u = byteio::U32(file.data() + 16)) s << ".unused16 " << u << '\n';
    if (std::any_of(file.begin() + 1048, file.begin() + 1112, [](uint8_t b) { return b != 0; }))
        s << ".unused1048 " << Hex(file.data() + 1048, 64) << '\n';
    if (!natural) {
        s << ".labels";
        for (uint32_t n = 0; n < labelCount; ++n) s << (n ? ", *L" : " *L") << n;
        s << '\n';
    }
    // Labels that are not at a boundary give their raw position.
    for (uint32_t n : loose) s << ".label *L" << n << " = " << buf.GetLabel(n) << '\n';

    // Load points: plain LPT when table 0 is exactly what automatic numbering makes.
    std::vector<uint32_t> lpts;
    for (uint32_t pos : records) {
        walker.SeekBegin(pos);
        if (walker.GetCmdID() == SnrCmd("LPT")) lpts.push_back(pos);
    }
    // Table 0 is automatic when it has one entry per LPT, the i-th LPT's only parameter is integer
    // i, and entry i is that record's offset. E.g. LPTs at 200 and 350 holding 0 and 1, with table
    // 0 = 200, 350.
    bool autoLpt = buf.GetLoadPointCount(0) == lpts.size();
    for (size_t i = 0; autoLpt && i < lpts.size(); ++i) {
        walker.SeekBegin(lpts[i]);
        const auto pb = walker.GetParamBytes();
        autoLpt = pb.size() == 5 && pb[0] == 1 && byteio::U32(pb.data() + 1) == i &&
                  buf.GetLoadPoint(0, uint32_t(i)) == lpts[i];
    }
    for (int t = 0; t < CSnrBuffer::kLoadTableCount; ++t) {
        const uint32_t count = buf.GetLoadPointCount(t);
        if (count == 0 || (t == 0 && autoLpt)) continue;
        s << ".loadpoints " << t << ":";
        for (uint32_t i = 0; i < count; ++i) s << (i ? ", " : " ") << buf.GetLoadPoint(t, i);
        s << '\n';
    }

    // readText is the value the automatic numbering expects next for non-'P' AutoKind commands.
    int readText = 0;
    auto labelsAt = [&](uint32_t pos) {
        auto [a, b] = placed.equal_range(pos);
        for (auto it = a; it != b; ++it) s << "*L" << it->second << '\n';
    };
    for (uint32_t pos : records) {
        labelsAt(pos);
        walker.SeekBegin(pos);
        const uint16_t id = walker.GetCmdID();
        const std::vector<ParamView> params = SplitParams(walker.GetParamBytes());
        std::vector<ArgInfo> infos;
        // Any parameter with a type-0 ArgInfo sends the record to the raw "@id" form.
        bool decodable = true;
        for (const ParamView& v : params) {
            infos.push_back(Dumper::Info(v));
            decodable = decodable && infos.back().type != 0;
        }
        std::string line;
        bool named = false;
        const char* cmdName = GetSnrCommandName(id);
        if (cmdName && decodable) {
            const CheckResult check = CheckCommand(id, infos);
            if (check.ok) {
                std::vector<std::string> parts;
                named = true;
                const char autoKind = AutoKind(id);
                for (size_t i = 0; named && i < params.size(); ++i) {
                    std::string text;
                    // The first argument of an AutoKind command is dropped when it is an integer
                    // equal to the automatic value; any other value is printed with a leading '#'.
                    if (i == 0 && autoKind) {
                        const bool isAuto = infos[0].type == 1 &&
                                            (autoKind == 'P' ? autoLpt : infos[0].value == readText);
                        if (isAuto) continue;
                        named = d.PrintPlain(params[0], text);
                        parts.push_back("#" + text);
                        continue;
                    }
                    named = d.PrintKind(check.kinds[i], params[i], text);
                    parts.push_back(text);
                }
                if (named) {
                    // E.g. with readText 4, a 'K' command holding 4 prints without it, and
                    // readText becomes 5; a 9 prints "#9" and leaves 4. MESVPLAY drops a matching
                    // value without advancing.
                    if (autoKind == 'K' && infos[0].type == 1 && infos[0].value == readText &&
                        id != SnrCmd("MESVPLAY"))
                        ++readText;
                    line = cmdName;
                    for (size_t i = 0; i < parts.size(); ++i) line += (i ? ", " : " ") + parts[i];
                }
            }
        }
        // Reached for an unknown name, an undecodable parameter, a failed check or an unprintable
        // kind.
        if (!named) {
            line = "@" + std::to_string(id);
            for (size_t i = 0; i < params.size(); ++i) {
                std::string text;
                if (!d.PrintPlain(params[i], text)) text = Hex(params[i].p, params[i].size);
                line += (i ? ", " : " ") + text;
            }
        }
        char head[32];
        // Each line starts with the record offset padded to six digits, then the command id.
        std::snprintf(head, sizeof head, "%06u %u ", pos, unsigned(id));
        s << head << line << '\n';
    }
    // Labels at walkEnd follow the last command, and any command-area bytes past it are kept in a
    // .raw line.
    labelsAt(walkEnd);
    if (walkEnd < area.size()) s << ".raw " << Hex(area.data() + walkEnd, area.size() - walkEnd) << '\n';
    out = s.str();
    return true;
}

}  // namespace snrc
