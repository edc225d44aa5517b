// novel-tool hitmap: a hit map for any button layout, from a list of
// "REGION X Y WIDTH HEIGHT" lines.

#include <fstream>
#include <cstdio>
#include <iterator>

#include "Command.h"
#include "gamebuild/HitMapMaker.h"

namespace {

int Run(const std::vector<std::string>& args) {
    // Exactly two arguments are taken: the layout file and the output path.
    if (args.size() != 2) return tool::Fail("hitmap: usage: hitmap LAYOUT.txt OUT.DAT");
    std::ifstream in(args[0], std::ios::binary);
    if (!in) return tool::Fail("hitmap: cannot read " + args[0]);
    // The file is read whole in binary mode, so its bytes reach MakeHitMap as they are.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> bytes;
    std::string error;
    if (!gamebuild::MakeHitMap(args[0], text, bytes, error)) return tool::Fail("hitmap: " + error);
    // The bitmap goes to OUT.DAT.tmp first. OUT.DAT is replaced only after the whole file has been
    // written.
    const std::string temp = args[1] + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // A failed write sets the stream state, which is checked before the block ends.
        if (!out) return tool::Fail("hitmap: cannot write " + args[1]);
    }
    if (std::rename(temp.c_str(), args[1].c_str()) != 0) return tool::Fail("hitmap: cannot write " + args[1]);
    return 0;
}

// The static Registrar adds the command to the list that main searches and prints in its help.
tool::Registrar r({"hitmap", "LAYOUT.txt OUT.DAT",
                   "make a hit map (8-bit 800 x 600 bitmap of button numbers) from \"REGION X Y WIDTH HEIGHT\" lines; "
                   "later lines paint over earlier ones, 255 is no button",
                   &Run});

}  // namespace
