/*
 * Runs the scenario compiler and dump on files. CompileScenarioFile compiles a script to bytes,
 * scrambles them if asked, writes them under a temporary name and renames that over the target,
 * then writes the line map if one is requested. DumpScenarioFile reads a whole file and hands its
 * bytes and base name to DumpScenario, prefixing any error with the path.
 */
#include "snrc/SnrFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "format/Scramble.h"
#include "snrc/SnrCompiler.h"
#include "snrc/SnrDumper.h"

namespace snrc {

bool CompileScenarioFile(const std::string& in, const std::string& out, const CompileOptions& options,
                         std::string& diagnostics, std::string& error) {
    diagnostics.clear();
    error.clear();
    Compiler compiler(options.includeDirs);
    std::vector<uint8_t> bytes;
    if (!compiler.CompileFile(in, bytes)) {
        for (const Diagnostic& d : compiler.GetDiagnostics()) diagnostics += FormatDiagnostic(d);
        const size_t n = compiler.GetDiagnostics().size();
        error = std::to_string(n) + (n == 1 ? " error" : " errors") + " in " + in + "; nothing written";
        return false;
    }
    if (options.scramble)
        ScrambleBlocks(bytes, options.key.empty() ? std::string_view(GetScrambleKey()) : std::string_view(options.key));

    // The scenario reaches `out` only through the rename below, so a failed write removes the
    // temporary and leaves any earlier `out` untouched.
    const std::string tmp = out + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!f) {
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            error = "cannot write " + out;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, out, ec);
    if (ec) {
        error = "cannot write " + out + ": " + ec.message();
        return false;
    }
    // The line map goes straight to its path after the scenario is in place, so a failure here
    // returns false with `out` already replaced.
    if (!options.lineMap.empty()) {
        const std::vector<uint8_t> map = compiler.GetLineMap().Write();
        std::ofstream f(options.lineMap, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(map.data()), std::streamsize(map.size()));
        if (!f) {
            error = "cannot write " + options.lineMap;
            return false;
        }
    }
    return true;
}

bool DumpScenarioFile(const std::string& path, std::string_view key, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    const std::string data = s.str();
    // With no separator find_last_of gives npos, and npos + 1 wraps to 0, so a bare "x.snr" keeps
    // its whole text.
    const std::string name = path.substr(path.find_last_of("/\\") + 1);
    if (!DumpScenario(name, std::vector<uint8_t>(data.begin(), data.end()), key, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace snrc
