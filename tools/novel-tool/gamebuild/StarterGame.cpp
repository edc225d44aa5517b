/*
 * Writes the starter game's source tree: fixed texts for the project, the theme, the README, the
 * scripts and the name lists, plus pictures painted pixel by pixel and sounds synthesised note by
 * note. Draw turns a colour function into PNG bytes, and Mix, Landscape and Character feed it;
 * Melody builds PCM that WriteSound encodes as Ogg. WriteStarterGame refuses a non-empty folder,
 * then writes the texts first and the binary files after, stopping at the first failed write. The
 * pictures and sounds the scripts name (BG_DAY, CH_GIRL, CG_SUNSET, BG_NIGHT, BGM01, BGM02, SE01,
 * v_aoi001) are the ones written at its end, while the system screens' pictures are left to the
 * theme.
 */
#include "gamebuild/StarterGame.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "ogg/OggEncode.h"
#include "resource/Png.h"

namespace fs = std::filesystem;

namespace gamebuild {

namespace {

// game.ini: its Name matches theme.ini's Title, so the project name and the drawn logo agree.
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

// theme.ini: the colours are six hex digits with no alpha. The Captions keys name the entries of
// TITLE.txt's menu (START, LOAD, OPTION, OMAKE, END), the music room's BGM01 and BGM02 and the
// scene SCENE01, so renaming a file or a menu entry means renaming its key here too.
constexpr const char* kTheme = R"(; The look of every system screen. novel-tool build draws the title, the
; question, save/load, option and extras screens, the message window, the
; name plates and the choice buttons from it, at the places the layout files
; of scenario/ give (docs/authoring.md, "Themes"). Change a colour, build
; again. A picture of the same name in pictures/ (pictures/TITLE.png ...)
; or a hit map in data/ replaces the drawn one.
[Theme]
; Colours as #RRGGBB: focus rims, headings and what is chosen; button faces;
; labels; screen backgrounds; panels and the message window.
Accent=#FFE9A8
Button=#2C3A5C
Text=#F0F4FF
Background=#0A1020
Panel=#1C2848
; The message window's opacity (0 clear to 255 solid), the corners' radius
; (0 to 16) and the font of every drawn label.
WindowOpacity=200
Radius=8
Font=IPAGothic
; The title's logo (the project's Name when left out) and a line under it.
Title=はじまりの丘
Subtitle=風の吹く午後の物語

[Captions]
; The title menu's buttons, by what each entry opens (TITLE.txt).
START=はじめから
LOAD=つづきから
OPTION=設定
OMAKE=おまけ
END=終了
; The extras: character buttons (group 0 is Character1), music titles and
; scene captions by file name.
Character1=葵
Music.BGM02=丘の上で
Music.BGM01=やわらかな風
Scene.SCENE01=夕暮れの丘
)";

// README.txt: the paths it lists follow the texts table and the binary files written by
// WriteStarterGame, except movies/OP.mpg, which is never written.
constexpr const char* kReadme = R"(The starter game of novel-tool new.

  novel-tool build . ../game      make the game folder (six archives, Novel.ini)
  novel --game ../game            play it
  novel-tool check ../game        walk every route and check every name

game.ini                the project file
theme.ini               colours, font and captions of every system screen
scenario/START.txt      the story (the title's START plays it)
scenario/SCENE01.txt    the scene the extras replay (unlocked by the story)
scenario/TITLE.txt      the title screen: menu, music, opening movie
scenario/MESWND.txt     the message window: buttons, text area
scenario/SAVELOAD.txt   the save and load screens: buttons and slots
scenario/OPTION.txt     the option screen: test sound and voice, characters
scenario/OMAKE.txt      the extras: music room, characters
scenario/CGLIST.txt     the gallery's pictures; SCENELIST.txt its scenes
scenario/CGVIEW.txt     how the gallery shows a picture
scenario/include/       names shared by the scripts
pictures/*.png          backgrounds, the character, the gallery picture
names/NAME_P.txt        the name plates, one name per line, drawn by the builder
names/NAME.txt          the option screen's character names
choices/SEL_P.txt       the choice buttons, one label per line, drawn by the builder
hitmaps/SEL_HIT.txt     where the choice buttons are clicked
bgm/ se/ voice/         music, sound effects and voices (Ogg Vorbis)
movies/OP.mpg           an opening movie, once you make one (see TITLE.txt)

Every system screen's pictures are drawn from theme.ini: to replace one,
put a PNG of the same name in pictures/ (the build lists none of them; the
names are in each layout file and in docs/authoring.md).
docs/authoring.md in the engine's source explains every part.
)";

// scenario/include/common.txt, included by START.txt and SCENE01.txt. The speaker numbers must
// follow the line order of the name files, counted from 0 after their comment line: 葵 is plate 0
// and character 1, 僕 is plate 1 and character 2, and character 0 is the narrator line ナレーション.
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

; Speakers: name plate number (line of names/NAME_P.txt), character number
; (line of names/NAME.txt: the option screen's per-character settings).
speaker 葵 = 0, 1
speaker 僕 = 1, 2
narrator 0

; Value variables 0..999 belong to the game being played.
var 答え = 0
)";

// scenario/START.txt. The choice's two SELMAKE rows use parts 0..4 and 5..9, which are labels 0
// and 1 of SEL_P.txt under its 5i rule. Their places, 200,360 and 200,400, are the two regions of
// SEL_HIT.txt. When SELRUN leaves 答え at 1, the IF takes the *夜まで route, the only one that shows
// CG_SUNSET and opens it for the gallery. Both routes reach *夜, which opens SCENE01.
constexpr const char* kStart = R"(; はじまりの丘: the starter game's story. Two scenes, one choice, two endings.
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
; The sunset: a picture of the gallery (CGLIST.txt), opened for the extras.
LYIMAGE L_BG, "CG_SUNSET"
OVERLAP FX_FADE, 999
SETCGFLAG "CG_SUNSET"
【葵】「きれい……。この景色、忘れません」

*夜
; Scene 2: the extras may replay it from now on (SCENELIST.txt).
SETSCENEFLAG "SCENE01"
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

constexpr const char* kScene01 = R"(; The scene the extras replay (SCENELIST.txt); its END returns to the extras.
include "common.txt"

BGMPLAY "BGM01", 0, 1, 1000
LYIMAGE L_BG, "BG_NIGHT"
LYIMAGE L_CHARA, "CH_GIRL"
LYPOS L_CHARA, 280, 60, 0
OVERLAP FX_FADE, 999
MWO
【葵】「また、あした」
【僕】「うん。また、あした」
MWC
BGMSTOP 1, 1000
END
)";

// scenario/TITLE.txt. The arrow-key rows wrap: entry 0's up goes to 4, entry 4's down goes to 0,
// and Tab steps to the next entry, with 4 going back to 0. The five button places are 45 pixels
// apart, from y 370 to 550.
constexpr const char* kTitle = R"(; The title screen (layout section 0; docs/authoring.md, "The title screen").
; Its pictures are drawn from theme.ini under these names; a PNG of the
; same name in pictures/ replaces one.
; The first and second title pictures, the menu picture (each with a rule
; picture for its fade, "" a plain fade).
LAYOUT 0, 0, "TITLE01", "", "TITLE02", "", "TITLE", ""
; The logo (part 0) and the buttons' parts; the buttons' hit map.
LAYOUT 0, 1, "TITLE_P"
LAYOUT 0, 2, "TITLE_C.BMP"
; The title music.
LAYOUT 0, 3, "BGM02"
; The opening movie, played before the title pictures. Put movies/OP.mpg in
; the tree (docs/authoring.md, "Movies") and use the second line instead.
LAYOUT 0, 4, ""
; LAYOUT 0, 4, "OP.MPG"
; The menu: entry, fade (-1 the screen's own), what it opens.
LAYOUT 0, 5, 0, -1, "START"
LAYOUT 0, 5, 1, -1, "LOAD"
LAYOUT 0, 5, 2, -1, "OPTION"
LAYOUT 0, 5, 3, -1, "OMAKE"
LAYOUT 0, 5, 4, -1, "END"
; The buttons' places (the drawn buttons and their hit map follow them).
LAYOUT 0, 20, 600, 370
LAYOUT 0, 21, 600, 415
LAYOUT 0, 22, 600, 460
LAYOUT 0, 23, 600, 505
LAYOUT 0, 24, 600, 550
; Arrow keys: row, up, down, left, right, Tab (-1 none).
LAYOUT 0, 40, 0, 4, 1, -1, -1, 1
LAYOUT 0, 41, 0, 0, 2, -1, -1, 2
LAYOUT 0, 42, 0, 1, 3, -1, -1, 3
LAYOUT 0, 43, 0, 2, 4, -1, -1, 4
LAYOUT 0, 44, 0, 3, 0, -1, -1, 0
; The logo's place, how much it grows while it appears, and how long (ms).
LAYOUT 0, 50, 90, 40, 168, 60, 1000
)";

// scenario/MESWND.txt. The twelve button places form two columns, at x 678 and x 730, each
// stepping 19 pixels from y 476 to 571: a 2 by 6 grid beside the text area, which is 645 wide from
// x 8.
constexpr const char* kMesWnd = R"(; The message window's look (layout section 3).
; Parts picture (drawn from theme.ini; parts listed in docs/authoring.md),
; button hit map ("": the parts' shapes), name plates (names/NAME_P.txt).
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

// scenario/SAVELOAD.txt. Slots 56..69 are fourteen places in two columns of seven (x 14 and 406, y
// from 60 in steps of 76). They match row 210's 14 slots per page, and its 5 pages match the five
// page buttons 51..55. ThemeRows appends the theme's rows after this text at build time.
constexpr const char* kSaveLoad = R"(; The save and load screens (layout section 4). Their pictures, the slots'
; caption colours and fonts come from theme.ini; a row written here wins.
LAYOUT 4, 0, "SL_SAVE"
LAYOUT 4, 1, "SL_LOAD"
LAYOUT 4, 2, "SL_P"
LAYOUT 4, 3, "SL_C.BMP"
; Places: 50 the return button, 51..55 the page buttons, 56.. the slots.
LAYOUT 4, 50, 676, 14
LAYOUT 4, 51, 250, 16
LAYOUT 4, 52, 296, 16
LAYOUT 4, 53, 342, 16
LAYOUT 4, 54, 388, 16
LAYOUT 4, 55, 434, 16
LAYOUT 4, 56, 14, 60
LAYOUT 4, 57, 14, 136
LAYOUT 4, 58, 14, 212
LAYOUT 4, 59, 14, 288
LAYOUT 4, 60, 14, 364
LAYOUT 4, 61, 14, 440
LAYOUT 4, 62, 14, 516
LAYOUT 4, 63, 406, 60
LAYOUT 4, 64, 406, 136
LAYOUT 4, 65, 406, 212
LAYOUT 4, 66, 406, 288
LAYOUT 4, 67, 406, 364
LAYOUT 4, 68, 406, 440
LAYOUT 4, 69, 406, 516
; Pages and slots per page; the thumbnail's place in a slot.
LAYOUT 4, 210, 5, 14
LAYOUT 4, 242, 292, 5, 80, 60
)";

// scenario/OPTION.txt. Row 211's count of 3 is the number of names in names/NAME.txt after its
// comment line. SE01 and v_aoi001 are the sound and voice WriteStarterGame synthesises.
constexpr const char* kOption = R"(; The option screen (layout section 2): pictures drawn from theme.ini.
; The test sound and voice of the volume buttons.
LAYOUT 2, 3, "SE01"
LAYOUT 2, 4, "v_aoi001"
; Page 1 has parts of its own; page 0's next-page button takes parts 110..114.
LAYOUT 2, 6, "OPTION2_P"
LAYOUT 2, 109, 110, 111, 112, 113, 114
; Characters with settings of their own: the lines of names/NAME.txt.
LAYOUT 2, 211, 3
LAYOUT 2, 216, 114, 309
; The narrator (character 0) has no voice switch.
LAYOUT 2, 217, 0, 0
; The sample of the text colours.
LAYOUT 2, 213, "この色で文字が表示されます。"
)";

// scenario/OMAKE.txt: the music room plays BGM02, then BGM01, both written by WriteSound. Its one
// character button per mode matches group 0, the only group CGLIST.txt and SCENELIST.txt use.
constexpr const char* kOmake = R"(; The extras (layout section 5): gallery, scenes and music room, drawn from
; theme.ini. The music room's pieces, in order:
LAYOUT 5, 1, 0, "BGM02"
LAYOUT 5, 1, 1, "BGM01"
; One character button in each mode (group 0 of CGLIST.txt and SCENELIST.txt).
LAYOUT 5, 1200, 1
LAYOUT 5, 1201, 1
; Items open only once the story has shown them.
LAYOUT 5, 1500, 0
)";

// scenario/CGLIST.txt: CG_SUNSET is both pictures/CG_SUNSET.png and the name START.txt's SETCGFLAG
// opens.
constexpr const char* kCgList = R"(; The gallery: cgrow group, "PICTURE", "VARIANT"...; SETCGFLAG "PICTURE"
; in the story opens it. Group 0 is the extras' first character button.
cgrow 0, "CG_SUNSET"
)";

// scenario/SCENELIST.txt: SCENE01 names scenario/SCENE01.txt and the flag START.txt sets.
constexpr const char* kSceneList = R"(; The scenes the extras replay: scene group, "SCENARIO"; SETSCENEFLAG
; "SCENARIO" in the story opens it.
scene 0, "SCENE01"
)";

// scenario/CGVIEW.txt. 枚数 is declared as variable 0, the one the extras fill with the count, and
// 表示 counts up from 0 through the image slots. With a count of 2 it shows slots 0 and 1, then 表示
// reaches 2 and the loop ends; with a count of 0 it ends at once. A right click or a cancel also
// ends it.
constexpr const char* kCgView = R"(; How the gallery shows a picture (OMAKE.txt id 1400): the extras put the
; seen variants in image slots 0, 1 ... and their count in variable 0. A click
; shows the next one; a right click or Esc returns.
var 枚数 = 0
var 表示 = 3
var 左 = 4
var 右 = 5
var 決定 = 6
var 取消 = 7
var 空白 = 8
MOV 表示, 0
*次
IF 表示 >= 枚数, *戻る
LYIMAGE 0, 表示
OVERLAP 1, 299
ATIMES -1
AWAIT 1, 左, 右, 決定, 取消, 空白
IF 右 == 1, *戻る
IF 取消 == 1, *戻る
MOV 表示, 表示 + 1
JP *次
*戻る
END
)";

// Makes the parent folders first and discards their error through ec. A folder that could not be
// made shows up as a failed stream, so the returned flag covers both cases. Binary mode writes the
// text byte for byte, with no line-ending conversion.
bool WriteText(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(text.data(), std::streamsize(text.size()));
    return bool(f);
}

// Binary data goes through WriteText as a string copy of the same bytes.
bool WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    return WriteText(path, std::string(bytes.begin(), bytes.end()));
}

// A picture drawn by a function of the pixel position (RGBA bytes).
std::vector<uint8_t> Draw(int w, int h, const std::function<uint32_t(int, int)>& pixel) {
    // rgba holds w*h pixels of four bytes each, in row order; png receives the encoded file.
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4), png;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The callback returns 0xAARRGGBB, which is split into R, G, B, A bytes, the order
            // EncodeRGBA reads. For 0x80FF0000 the bytes are FF 00 00 80, a half-transparent red.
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

// Blends the red, green and blue bytes of a and b linearly by t, clamped to 0..1, and rounds. The
// result is always opaque, whatever the inputs' top bytes: Mix(0x000000, 0x0000FF, 0.5) gives blue
// 127.5, rounded to 128, so 0xFF000080.
uint32_t Mix(uint32_t a, uint32_t b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    uint32_t out = 0xFF000000;
    for (int sh = 0; sh < 24; sh += 8) {
        const double ca = double((a >> sh) & 255), cb = double((b >> sh) & 255);
        out |= uint32_t(std::lround(ca + (cb - ca) * t)) << sh;
    }
    return out;
}

// Sky above a hill: day, night (with stars) or sunset (with the sun low).
enum class Sky { kDay, kNight, kSunset };
// Paints 800x600 from the bottom up: the near hill below h2, the far hill between h1 and h2, and a
// sky gradient above. Along x, h1 swings between 340 and 420 and h2 between 400 and 460. The
// colour constants carry no alpha; Mix and the OR with 0xFF000000 make every pixel opaque.
std::vector<uint8_t> Landscape(Sky kind) {
    const bool night = kind == Sky::kNight, sunset = kind == Sky::kSunset;
    const uint32_t top = night ? 0x0A1030 : sunset ? 0x3A2A5A : 0x6FA8E8;
    const uint32_t horizon = night ? 0x2A3260 : sunset ? 0xF8A060 : 0xDCEBFA;
    const uint32_t hill = night ? 0x1C3020 : sunset ? 0x3A2A30 : 0x5C9A48;
    const uint32_t hillFar = night ? 0x14241A : sunset ? 0x5A3A40 : 0x86B870;
    return Draw(800, 600, [=](int x, int y) {
        const double h1 = 380 + 40 * std::sin(x / 160.0), h2 = 430 + 30 * std::cos(x / 110.0 + 1);
        // The sun is a disc of radius 46 around (520, 360), drawn only above h1, so the far hill's
        // edge cuts it off: at x 520, h1 is about 376.
        if (sunset && y <= h1 && std::hypot(x - 520.0, y - 360.0) < 46) return 0xFFFFE0A0u;
        // Clearing each byte's low bit before the shift halves every channel without one spilling
        // into the next, so 0x5C9A48 becomes 0x2E4D24. The near hill darkens toward that colour
        // over the 200 rows below h2.
        if (y > h2) return Mix(hill, 0xFF000000 | (hill & 0xFEFEFE) >> 1, (y - h2) / 200.0);
        if (y > h1) return hillFar | 0xFF000000;
        uint32_t sky = Mix(top, horizon, y / 420.0);
        // Stars: a sky pixel turns white when the weighted sum of x and y is a multiple of 1553,
        // which scatters rare points; the corner (0, 0) is always one.
        if (night && ((x * 7919 + y * 104729) % 1553) == 0) sky = 0xFFF0F0FF;
        return sky;
    });
}

// A girl's silhouette in soft colours on a clear background.
std::vector<uint8_t> Character() {
    // A 240x540 picture. The head is an ellipse centred at (120, 110), with hair above y 100 and
    // beyond 48 pixels from the centre line. Below y 175 the body widens 0.22 pixels per row on
    // each side, from 40 to about 120 at the last row, the picture's full half-width. It is skin
    // to y 200, then a light and a dark band; every other pixel is fully transparent.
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
    // Starts from a fresh Pcm, so its default rate and channel count drive every note. Samples are
    // interleaved, one float per channel per frame.
    pcm = genogg::Pcm();
    for (double f : notes) {
        genogg::Pcm note;
        // A rest is a tone of amplitude 0 (asked for at 1 Hz), so it takes a full beat of silence
        // like any other note. A failed tone ends the melody with false.
        if (!genogg::MakeTone(pcm.rate, pcm.channels, beat, f > 0 ? f : 1.0, f > 0 ? amp : 0.0, note)) return false;
        const size_t frames = note.samples.size() / size_t(pcm.channels);
        for (size_t i = 0; i < frames; ++i) {
            const double t = double(i) / double(frames);
            // The envelope rises linearly over the first 5% of the note (t*20 reaches 1 at t
            // 0.05), then falls to 0.4 at the end. At t 0.5 it is 1 x 0.7 = 0.7.
            const double env = std::min(1.0, t * 20) * (1.0 - t * 0.6);
            for (int c = 0; c < pcm.channels; ++c) note.samples[i * size_t(pcm.channels) + size_t(c)] *= float(env);
        }
        pcm.samples.insert(pcm.samples.end(), note.samples.begin(), note.samples.end());
    }
    return true;
}

// The sound lasts the note count times beat: BGM01's 16 notes at 0.36 s make 5.76 s, BGM02's 16 at
// 0.5 s make 8 s, and SE01's two at 0.12 s make 0.24 s. Encoding runs only if every tone was made.
bool WriteSound(const fs::path& path, const std::vector<double>& notes, double beat, double amp) {
    genogg::Pcm pcm;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    return Melody(notes, beat, amp, pcm) && genogg::EncodeOgg(pcm, path.string(), 0.3f);
}

}  // namespace

// A missing folder or an empty directory is accepted. An existing file or a non-empty directory is
// refused before anything is written.
bool WriteStarterGame(const std::string& folder, std::string& error) {
    const fs::path root(folder);
    std::error_code ec;
    if (fs::exists(root, ec) && !(fs::is_directory(root, ec) && fs::is_empty(root, ec))) {
        error = folder + " already exists and is not empty; name a new folder";
        return false;
    }
    // C5 D5 E5 G5 A5 ... a short phrase that loops; the title's is slower and lower.
    const std::vector<double> tune = {523.3, 587.3, 659.3, 784.0, 659.3, 587.3, 523.3, 0,
                                      440.0, 523.3, 587.3, 659.3, 587.3, 523.3, 440.0, 0};
    const std::vector<double> titleTune = {392.0, 440.0, 523.3, 0, 440.0, 392.0, 329.6, 0,
                                           349.2, 392.0, 440.0, 392.0, 349.2, 329.6, 293.7, 0};
    // Paths relative to root with their contents: the scripts above go to scenario/, and the short
    // name, choice and hit-map files are written inline.
    const struct {
        const char* path;
        const char* text;
    } texts[] = {
        {"game.ini", kProject},
        {"theme.ini", kTheme},
        {"README.txt", kReadme},
        {"scenario/START.txt", kStart},
        {"scenario/SCENE01.txt", kScene01},
        {"scenario/TITLE.txt", kTitle},
        {"scenario/MESWND.txt", kMesWnd},
        {"scenario/SAVELOAD.txt", kSaveLoad},
        {"scenario/OPTION.txt", kOption},
        {"scenario/OMAKE.txt", kOmake},
        {"scenario/CGLIST.txt", kCgList},
        {"scenario/SCENELIST.txt", kSceneList},
        {"scenario/CGVIEW.txt", kCgView},
        {"scenario/include/common.txt", kCommon},
        {"names/NAME_P.txt", "# One name plate per line; the line number (from 0) is the plate number.\n葵\n僕\n"},
        {"names/NAME.txt", "# The option screen's characters, one per line from character 0 (the narrator).\nナレーション\n葵\n僕\n"},
        {"choices/SEL_P.txt", "# One choice per line: label i has parts 5i (normal) to 5i+4.\n少し歩こう\n夜までここにいる\n"},
        {"hitmaps/SEL_HIT.txt", "# REGION X Y WIDTH HEIGHT: where each choice is clicked.\n0 200 360 400 32\n1 200 400 400 32\n"},
    };
    bool ok = true;
    // The ok && chain stops writing at the first failure, so a failed run can leave the tree
    // partly written; the error then names only the folder.
    for (const auto& t : texts) ok = ok && WriteText(root / t.path, t.text);
    // The binary files follow the texts in the same chain: the four pictures and the four sounds
    // whose names the scripts use.
    ok = ok && WriteBytes(root / "pictures/BG_DAY.png", Landscape(Sky::kDay)) &&
         WriteBytes(root / "pictures/BG_NIGHT.png", Landscape(Sky::kNight)) &&
         WriteBytes(root / "pictures/CG_SUNSET.png", Landscape(Sky::kSunset)) &&
         WriteBytes(root / "pictures/CH_GIRL.png", Character()) &&
         WriteSound(root / "bgm/BGM01.ogg", tune, 0.36, 0.18) &&
         WriteSound(root / "bgm/BGM02.ogg", titleTune, 0.5, 0.16) &&
         WriteSound(root / "se/SE01.ogg", {1318.5, 1760.0}, 0.12, 0.25) &&
         WriteSound(root / "voice/v_aoi001.ogg", {660, 740, 700, 0, 620, 700}, 0.14, 0.3);
    if (!ok) {
        error = "cannot write the starter game into " + folder;
        return false;
    }
    return true;
}

}  // namespace gamebuild
