// novel-tool snr-compile: compiles a scenario script (docs/script.md) into a
// compiled scenario file for the MSD archive.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Command.h"
#include "format/Scramble.h"
#include "snrc/SnrCompiler.h"

namespace {

int Run(const std::vector<std::string>& args) {
    bool scramble = false;
    std::string key;
    std::vector<std::string> includes, files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--scramble") {
            scramble = true;
        } else if (a == "--key" && i + 1 < args.size()) {
            key = args[++i];
        } else if (a == "-I" && i + 1 < args.size()) {
            includes.push_back(args[++i]);
        } else if (a.rfind("-I", 0) == 0 && a.size() > 2) {
            includes.push_back(a.substr(2));
        } else if (!a.empty() && a[0] == '-') {
            return tool::Fail("snr-compile: unknown option " + a);
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return tool::Fail("usage: snr-compile [--scramble] [--key TEXT] [-I DIR] IN.txt OUT.MSD");

    snrc::Compiler compiler(includes);
    std::vector<uint8_t> out;
    if (!compiler.CompileFile(files[0], out)) {
        for (const snrc::Diagnostic& d : compiler.GetDiagnostics())
            std::fputs(snrc::FormatDiagnostic(d).c_str(), stderr);
        const size_t n = compiler.GetDiagnostics().size();
        return tool::Fail(std::to_string(n) + (n == 1 ? " error" : " errors") + " in " + files[0] +
                          "; nothing written");
    }
    if (scramble) ScrambleBlocks(out, key.empty() ? std::string_view(GetScrambleKey()) : std::string_view(key));

    // Written under a temporary name and renamed, so a failed write never
    // leaves a half file behind.
    const std::string tmp = files[1] + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
        if (!f) {
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return tool::Fail("cannot write " + files[1]);
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, files[1], ec);
    if (ec) return tool::Fail("cannot write " + files[1] + ": " + ec.message());
    return 0;
}

tool::Registrar r({"snr-compile", "[--scramble] [--key TEXT] [-I DIR] IN.txt OUT.MSD",
                   "compile a scenario script (see docs/script.md) into a scenario file", &Run});

}  // namespace
