/*
 * Params collects one command's parameter bytes, each a type byte then its payload; File::Cmd
 * wraps them into a record appended to area, and Bytes writes the 16-byte tag, a zero word, the
 * label count, 256 table sizes, 64 zero bytes, the labels, the tables, then area.
 */
#pragma once
// Builds compiled scenario files byte by byte: commands with their typed
// parameters, the text and label areas, for the reader and interpreter tests.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/ByteIO.h"

namespace snrtest {

// Parameter bytes.
struct Params {
    std::vector<uint8_t> b;
    // Each typed value is its type byte then a four-byte word: Num(-1) gives 01 FF FF FF FF.
    Params& Num(int32_t v) { return Typed(1, uint32_t(v)); }
    Params& Var(uint32_t i) { return Typed(2, i); }
    Params& Str(uint32_t i) { return Typed(5, i); }
    Params& Text(const std::string& s) {
        b.push_back(3);
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
        return *this;
    }
    Params& Expr(std::initializer_list<std::pair<int32_t, int32_t>> pairs) {
        b.push_back(4);
        for (auto [op, v] : pairs) Word(uint32_t(op)), Word(uint32_t(v));
        return *this;
    }
    Params& Raw(std::initializer_list<uint8_t> bytes) {
        b.insert(b.end(), bytes);
        return *this;
    }
    Params& Typed(uint8_t t, uint32_t v) {
        b.push_back(t);
        return Word(v);
    }
    Params& Word(uint32_t v) {
        // Least significant byte first: 0x01020304 becomes 04 03 02 01.
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
};

struct File {
    std::vector<uint32_t> labels;
    std::vector<std::vector<uint32_t>> loadTables = std::vector<std::vector<uint32_t>>(256);
    std::vector<uint8_t> area;

    // Appends a record; returns its position.
    uint32_t Cmd(uint16_t id, const Params& p = {}) {
        // An offset within area, not within the file: Bytes puts at least 1112 header bytes (16 +
        // 4 + 4 + 256 × 4 + 64, with no labels or table entries) in front of it.
        const uint32_t pos = uint32_t(area.size());
        byteio::Writer w(area);
        w.U16(id);
        // The length counts the parameter bytes only and is cut to 16 bits.
        w.U16(uint16_t(p.b.size()));
        w.Bytes(p.b);
        return pos;
    }
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out;
        byteio::Writer w(out);
        w.Bytes({reinterpret_cast<const uint8_t*>("MSCENARIO FILE  "), 16});
        w.U32(0);
        w.U32(uint32_t(labels.size()));
        for (const auto& t : loadTables) w.U32(uint32_t(t.size()));
        w.Zeros(64);
        for (uint32_t l : labels) w.U32(l);
        for (const auto& t : loadTables)
            for (uint32_t v : t) w.U32(v);
        w.Bytes(area);
        return out;
    }
};

}  // namespace snrtest
