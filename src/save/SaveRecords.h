#pragma once
// The small records the save data keeps: the player's configuration (stored
// in "CONFIG.SAV"), the extended settings (stored in "Novel.ini"), the item
// records of the select screen and the read-text entries.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

// The player's settings, 32 bytes in "CONFIG.SAV".
struct GameConfig {
    static constexpr size_t kSize = 32;

    uint8_t fullScreen = 0;   // stored as 32 bits, low byte used
    int32_t skipMode = 1;     // 1: skipping stops at unread text
    int32_t textSpeed = 128;  // 0..255
    int32_t autoSpeed = 128;  // 0..255
    uint8_t bgmOn = 1;
    uint8_t seOn = 1;
    uint8_t voiceOn = 1;
    int32_t bgmVolume = 128;  // 0..255
    int32_t seVolume = 128;
    int32_t voiceVolume = 128;

    void Write(uint8_t* p) const;
    // Reads the record; numbers outside their ranges are clamped so that no
    // reader of the settings ever indexes a table with a value from a file.
    void Read(const uint8_t* p);
};

// One character's settings in "Novel.ini" section "char%03d".
struct CharConfig {
    uint8_t voice = 1;
    std::array<uint8_t, 4> color {255, 255, 255, 255};
    // The colour packed first byte to last into bits 31..24 .. 7..0.
    uint32_t PackedColor() const {
        return (uint32_t(color[0]) << 24) | (uint32_t(color[1]) << 16) | (uint32_t(color[2]) << 8) |
               uint32_t(color[3]);
    }
};

// The extended settings; the option screen copies the record and writes it
// back whole.
struct GameConfigEx {
    static constexpr int kCharCount = 256;

    uint8_t noneEffect = 0;
    int32_t frameSpeed = 1;  // never below 1 after reading
    uint8_t altAndEnter = 0;
    uint8_t systemSE = 1;
    uint8_t nonePause = 0;
    uint8_t bgmSmallVolume = 0;
    std::array<CharConfig, kCharCount> chars {};
};

// One button of the select screen, 184 bytes, written by the scenario's
// SELITEM command.
struct SelItem {
    static constexpr size_t kSize = 184;
    static constexpr size_t kNameSize = 64;

    std::array<char, kNameSize> partsName {};
    std::array<int32_t, 5> parts {};
    std::array<char, kNameSize> hitName {};
    int32_t region = 0;  // also the button's control id
    int32_t x = 0;
    int32_t y = 0;
    uint8_t enabled = 0;
    std::array<int32_t, 5> nav {};  // up, down, left, right, Tab

    void Write(uint8_t* p) const;
    void Read(const uint8_t* p);
};

// The read-text flags of one scenario file.
struct KidokuEntry {
    static constexpr size_t kNameSize = 64;
    std::array<char, kNameSize> name {};  // scenario file name without extension
    std::unique_ptr<uint8_t[]> pData;     // flag bits, bit n % 8 of byte n / 8
    int32_t size = 0;                     // bytes in pData
};
