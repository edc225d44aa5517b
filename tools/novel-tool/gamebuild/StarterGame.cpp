#include "gamebuild/StarterGame.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "art/MessageArt.h"
#include "ogg/OggEncode.h"
#include "resource/Png.h"

namespace fs = std::filesystem;

namespace gamebuild {

namespace {

constexpr const char* kProject = R"(; The project file: read by novel-tool build (see docs/authoring.md).
[Project]
Name=はじまりの丘
; Scenario files are scrambled so that players do not read ahead.
Scramble=yes
; How PNG pictures are stored in the MGD archive: png, sgd or raw.
Pictures=png

; Every section below is written out as the game's Novel.ini.
[MainWindow]
DebugWndAttach=0
)";

constexpr const char* kReadme = R"(The starter game of novel-tool new.

  novel-tool build . ../game      make the game folder (six archives, Novel.ini)
  novel --game ../game            play it
  novel-tool check ../game        walk every route and check every name

game.ini                the project file
scenario/START.txt      the story (the game starts here)
scenario/MESWND.txt     the look of the message window
scenario/include/       names shared by the scripts
pictures/*.png          backgrounds, characters, the window parts (GAME_P.png
                        with its element list GAME_P.txt)
names/NAME_P.txt        the name plates, one name per line, drawn by the builder
choices/SEL_P.txt       the choice buttons, one label per line, drawn by the builder
hitmaps/SEL_HIT.txt     where the choice buttons are clicked
bgm/ se/ voice/         music, sound effects and voices (Ogg Vorbis)

docs/authoring.md in the engine's source explains every part.
)";

constexpr const char* kCommon = R"(; Names shared by every script: include "common.txt".

; OVERLAP's first parameter (effect number - 1)
define FX_CUT   = 0
define FX_FADE  = 1
define FX_MASK  = 2

; Layers: 0 is at the back.
define L_BG     = 0
define L_CHARA  = 1

; MESRUN function numbers
define MR_BACKLOG = 10

; Speakers: name plate number (line of names/NAME_P.txt), character number.
speaker 葵 = 0, 1
speaker 僕 = 1, 2
narrator 0

; Value variables 0..999 belong to the game being played.
var 答え = 0
)";

constexpr const char* kStart = R"(; はじまりの丘: the starter game's story. Two scenes and one choice.
include "common.txt"

SUBTITLE "はじまりの丘"            ; shown in the save slots
BGMPLAY "BGM01", 0, 1, 1000       ; music: don't wait, loop, 1 s fade-in

; Scene 1. Layer commands build the hidden set of layers; OVERLAP shows it.
LYIMAGE L_BG, "BG_DAY"
OVERLAP FX_FADE, 999
MESTXKINSOKU 1
MWO                               ; open the message window
MESRUN MR_BACKLOG                 ; keep the lines for the backlog
LPT                               ; a save point

　丘の上に、やわらかな風が吹いていた。

; After OVERLAP the hidden set is built again from nothing: the background
; goes back on layer 0, then the character on layer 1.
LYIMAGE L_BG, "BG_DAY"
LYIMAGE L_CHARA, "CH_GIRL"
LYPOS L_CHARA, 280, 60, 0
OVERLAP FX_FADE, 499

【葵:v_aoi001】「こんにちは。いい風ですね」

; A choice: two buttons of choices/SEL_P.txt just above the message window
; (the question stays readable), clicked through hitmaps/SEL_HIT.txt.
SELMAKE 0, 1, 200, 360, 0, 1, 2, 3, 4
SELMAKE 1, 1, 200, 400, 5, 6, 7, 8, 9
SELRUN 答え, 2, "SEL_P", "SEL_HIT"
IF 答え == 1, *夜まで

【僕】「うん。少し歩こうか」
JP *夜

*夜まで
【僕】「日が暮れるまで、ここにいよう」

*夜
; Scene 2.
LPT
LYIMAGE L_BG, "BG_NIGHT"
LYIMAGE L_CHARA, "CH_GIRL"
LYPOS L_CHARA, 280, 60, 0
OVERLAP FX_FADE, 999
SEPLAY "SE01", 0, 0
【葵】「また、あした」
MWC
BGMSTOP 1, 2000
END
)";

constexpr const char* kMesWnd = R"(; The message window's look (layout section 3).
; Parts picture (pictures/GAME_P.png, parts listed in GAME_P.txt), button
; hit map ("": the parts' shapes), name plates (names/NAME_P.txt).
LAYOUT 3, 0, "GAME_P"
LAYOUT 3, 1, ""
LAYOUT 3, 2, "NAME_P"
; Button positions: 0 VOICE, 1 BACK, 2 NEXT, 3 QSAVE, 4 QLOAD, 5 SAVE,
; 6 LOAD, 7 SKIP, 8 AUTO, 9 CONFIG, 10 TITLE, 11 EXIT
LAYOUT 3, 30, 730, 533
LAYOUT 3, 31, 730, 552
LAYOUT 3, 32, 730, 571
LAYOUT 3, 33, 678, 476
LAYOUT 3, 34, 678, 495
LAYOUT 3, 35, 678, 514
LAYOUT 3, 36, 678, 533
LAYOUT 3, 37, 678, 552
LAYOUT 3, 38, 678, 571
LAYOUT 3, 39, 730, 476
LAYOUT 3, 40, 730, 495
LAYOUT 3, 41, 730, 514
; Part numbers of each button (five states; check boxes ten)
LAYOUT 3, 50, 2, 3, 4, 5, 6
LAYOUT 3, 51, 7, 8, 9, 10, 11
LAYOUT 3, 52, 12, 13, 14, 15, 16
LAYOUT 3, 53, 17, 18, 19, 20, 21
LAYOUT 3, 54, 22, 23, 24, 25, 26
LAYOUT 3, 55, 27, 28, 29, 30, 31
LAYOUT 3, 56, 68, 69, 70, 71, 72
LAYOUT 3, 57, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41
LAYOUT 3, 58, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51
LAYOUT 3, 59, 52, 53, 54, 55, 56
LAYOUT 3, 60, 57, 58, 59, 60, 61
LAYOUT 3, 61, 62, 63, 64, 65, 66
; Open and close time, page scroll time, auto mode (per character, least, most)
LAYOUT 3, 90, 500
LAYOUT 3, 91, 400
LAYOUT 3, 92, 100, 2000, 8000
; Text area (x, y, width, height in the window), line gap, letter gap, size
LAYOUT 3, 110, 8, 8, 645, 116
LAYOUT 3, 111, 4
LAYOUT 3, 112, 1
LAYOUT 3, 113, 24
; Window position, open/close slide, name plate position, wait mark (part, x, y)
LAYOUT 3, 114, 15, 469
LAYOUT 3, 115, 200
LAYOUT 3, 116, 15, 433
LAYOUT 3, 117, 67, 632, 574
)";

bool WriteText(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(text.data(), std::streamsize(text.size()));
    return bool(f);
}

bool WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    return WriteText(path, std::string(bytes.begin(), bytes.end()));
}

// A picture drawn by a function of the pixel position (RGBA bytes).
std::vector<uint8_t> Draw(int w, int h, const std::function<uint32_t(int, int)>& pixel) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4), png;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = pixel(x, y);  // 0xAARRGGBB
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(c >> 16);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c);
            p[3] = uint8_t(c >> 24);
        }
    pngio::EncodeRGBA(rgba.data(), w, h, png);
    return png;
}

uint32_t Mix(uint32_t a, uint32_t b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    uint32_t out = 0xFF000000;
    for (int sh = 0; sh < 24; sh += 8) {
        const double ca = double((a >> sh) & 255), cb = double((b >> sh) & 255);
        out |= uint32_t(std::lround(ca + (cb - ca) * t)) << sh;
    }
    return out;
}

// Sky above a hill; night adds stars.
std::vector<uint8_t> Landscape(bool night) {
    const uint32_t top = night ? 0x0A1030 : 0x6FA8E8, horizon = night ? 0x2A3260 : 0xDCEBFA;
    const uint32_t hill = night ? 0x1C3020 : 0x5C9A48, hillFar = night ? 0x14241A : 0x86B870;
    return Draw(800, 600, [=](int x, int y) {
        const double h1 = 380 + 40 * std::sin(x / 160.0), h2 = 430 + 30 * std::cos(x / 110.0 + 1);
        if (y > h2) return Mix(hill, 0xFF000000 | (hill & 0xFEFEFE) >> 1, (y - h2) / 200.0);
        if (y > h1) return hillFar | 0xFF000000;
        uint32_t sky = Mix(top, horizon, y / 420.0);
        if (night && ((x * 7919 + y * 104729) % 1553) == 0) sky = 0xFFF0F0FF;
        return sky;
    });
}

// A girl's silhouette in soft colours on a clear background.
std::vector<uint8_t> Character() {
    return Draw(240, 540, [](int x, int y) -> uint32_t {
        const double cx = 120, headY = 110;
        const double dh = std::hypot((x - cx) / 62.0, (y - headY) / 70.0);
        if (dh <= 1.0) {
            if (y < headY - 10 || std::fabs(x - cx) > 48) return 0xFF2A1E2E;  // hair
            return 0xFFF6E2D4;                                             // face
        }
        if (y >= 175 && y < 540) {
            const double half = 40 + (y - 175) * 0.22;
            if (std::fabs(x - cx) <= half) return y < 200 ? 0xFFF6E2D4 : (y < 330 ? 0xFFE8EEF8 : 0xFF5A6A9A);
        }
        return 0x00000000;
    });
}

// Notes as frequencies (0: rest), each `beat` seconds, with a soft envelope.
bool Melody(const std::vector<double>& notes, double beat, double amp, genogg::Pcm& pcm) {
    pcm = genogg::Pcm();
    for (double f : notes) {
        genogg::Pcm note;
        if (!genogg::MakeTone(pcm.rate, pcm.channels, beat, f > 0 ? f : 1.0, f > 0 ? amp : 0.0, note)) return false;
        const size_t frames = note.samples.size() / size_t(pcm.channels);
        for (size_t i = 0; i < frames; ++i) {
            const double t = double(i) / double(frames);
            const double env = std::min(1.0, t * 20) * (1.0 - t * 0.6);
            for (int c = 0; c < pcm.channels; ++c) note.samples[i * size_t(pcm.channels) + size_t(c)] *= float(env);
        }
        pcm.samples.insert(pcm.samples.end(), note.samples.begin(), note.samples.end());
    }
    return true;
}

bool WriteSound(const fs::path& path, const std::vector<double>& notes, double beat, double amp) {
    genogg::Pcm pcm;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    return Melody(notes, beat, amp, pcm) && genogg::EncodeOgg(pcm, path.string(), 0.3f);
}

}  // namespace

bool WriteStarterGame(const std::string& folder, std::string& error) {
    const fs::path root(folder);
    std::error_code ec;
    if (fs::exists(root, ec) && !(fs::is_directory(root, ec) && fs::is_empty(root, ec))) {
        error = folder + " already exists and is not empty; name a new folder";
        return false;
    }
    genart::EnsureFonts();
    genart::ArtPicture parts;
    std::vector<uint8_t> partsPng;
    std::string partsElements;
    if (!genart::DrawGameParts(parts) || !genart::ToPng(parts, partsPng, partsElements)) {
        error = "cannot draw the message window's parts (is the font IPAGothic installed?)";
        return false;
    }
    // C5 D5 E5 G5 A5 ... a short phrase that loops.
    const std::vector<double> tune = {523.3, 587.3, 659.3, 784.0, 659.3, 587.3, 523.3, 0,
                                      440.0, 523.3, 587.3, 659.3, 587.3, 523.3, 440.0, 0};
    const bool ok = WriteText(root / "game.ini", kProject) && WriteText(root / "README.txt", kReadme) &&
                    WriteText(root / "scenario/START.txt", kStart) && WriteText(root / "scenario/MESWND.txt", kMesWnd) &&
                    WriteText(root / "scenario/include/common.txt", kCommon) &&
                    WriteBytes(root / "pictures/BG_DAY.png", Landscape(false)) &&
                    WriteBytes(root / "pictures/BG_NIGHT.png", Landscape(true)) &&
                    WriteBytes(root / "pictures/CH_GIRL.png", Character()) &&
                    WriteBytes(root / "pictures/GAME_P.png", partsPng) &&
                    WriteText(root / "pictures/GAME_P.txt", "# x y width height of each part, from part 0\n" + partsElements) &&
                    WriteText(root / "names/NAME_P.txt", "# One name plate per line; the line number (from 0) is the plate number.\n葵\n僕\n") &&
                    WriteText(root / "choices/SEL_P.txt", "# One choice per line: label i has parts 5i (normal) to 5i+4.\n少し歩こう\n夜までここにいる\n") &&
                    WriteText(root / "hitmaps/SEL_HIT.txt", "# REGION X Y WIDTH HEIGHT: where each choice is clicked.\n0 200 360 400 32\n1 200 400 400 32\n") &&
                    WriteSound(root / "bgm/BGM01.ogg", tune, 0.36, 0.18) &&
                    WriteSound(root / "se/SE01.ogg", {1318.5, 1760.0}, 0.12, 0.25) &&
                    WriteSound(root / "voice/v_aoi001.ogg", {660, 740, 700, 0, 620, 700}, 0.14, 0.3);
    if (!ok) {
        error = "cannot write the starter game into " + folder;
        return false;
    }
    return true;
}

}  // namespace gamebuild
