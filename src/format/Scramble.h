#pragma once
// Block scrambling shared by compiled scenario files and the scene state of
// saved games: byte j of 32-byte block k is combined by exclusive-or with
// character j of the hexadecimal MD5 digest of the key text followed by k in
// decimal. The operation undoes itself. Files are obscured, not protected:
// the key is not a secret.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The key text the engine and novel-tool use unless a setting replaces it.
inline constexpr std::string_view kScrambleKeyDefault = "novel-scenario-key";
// Settings file ("Novel.ini") place of the override, read at start-up.
inline constexpr const char* kScrambleKeySection = "Scenario";
inline constexpr const char* kScrambleKeyName = "ScrambleKey";

// The key in force (the default until SetScrambleKey is called).
const std::string& GetScrambleKey();
// Replaces the key for the rest of the run; an empty text restores the default.
void SetScrambleKey(std::string_view key);

// Scrambles or unscrambles `data` in place with `key`.
void ScrambleBlocks(std::span<uint8_t> data, std::string_view key);
