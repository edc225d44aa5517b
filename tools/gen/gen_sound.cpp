// Generates the demo game's sounds as Ogg Vorbis files, deterministically:
//   gen_sound music SCORE.txt OUT.OGG     a piece from a note list (looped seamlessly)
//   gen_sound se EFFECT.txt OUT.OGG       an effect from a list of segments
//   (music and effects are mastered to a -3 dBFS peak; a "peak DB" line sets another)
//   gen_sound wav IN.wav OUT.OGG          encodes a 16-bit PCM WAV (speech)
//   gen_sound tone OUT.OGG RATE CHANNELS SECONDS FREQ [AMP] [--comment=TAG=VALUE]...
//       [--comment-bytes=N] [--page-bytes=N] [--serial=N]    a sine (tests and fuzz
//       seeds: extra comments, a comment of N bytes, pages of about N bytes, a serial)
// Score: "tempo BPM", "rate HZ", then "track WAVE VOLUME" lines each followed
// by NOTE BEATS pairs (C4, F#3, Bb5, R for a rest); tracks repeat to the
// length of the longest one. Effect: one segment per line,
// "tone WAVE F0 F1 MS VOLUME" (a sweep) or "noise MS VOLUME" or "rest MS".
// Waves: sine, square, tri, saw. '#' starts a comment.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ogg/OggEncode.h"

namespace {

using genogg::EncodeOgg;
using genogg::Pcm;

constexpr double kPi = 3.14159265358979323846;

double Wave(const std::string& kind, double phase) {  // phase in cycles
    const double p = phase - std::floor(phase);
    if (kind == "square") return p < 0.5 ? 1.0 : -1.0;
    if (kind == "tri") return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    if (kind == "saw") return 2 * p - 1;
    return std::sin(2 * kPi * p);
}

// Semitones from A4 of a note name like C4, F#3, Bb5; false for others.
bool NoteFreq(const std::string& name, double& freq) {
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.empty() || name[0] < 'A' || name[0] > 'G') return false;
    int semi = base[name[0] - 'A'];
    size_t i = 1;
    if (i < name.size() && name[i] == '#') ++semi, ++i;
    else if (i < name.size() && name[i] == 'b') --semi, ++i;
    if (i >= name.size()) return false;
    const int octave = std::atoi(name.c_str() + i);
    const int fromA4 = (octave - 4) * 12 + semi - 9;
    freq = 440.0 * std::pow(2.0, fromA4 / 12.0);
    return true;
}

struct Note {
    double freq;  // 0: rest
    double beats;
};
struct Track {
    std::string wave = "sine";
    double volume = 0.2;
    double pan = 0.0;  // -1 left .. 1 right
    std::vector<Note> notes;
    double Beats() const {
        double b = 0;
        for (const Note& n : notes) b += n.beats;
        return b;
    }
};

std::string StripComment(const std::string& line) {
    const size_t hash = line.find('#');
    return hash == std::string::npos ? line : line.substr(0, hash);
}

bool Music(const std::string& scorePath, Pcm& pcm) {
    std::ifstream in(scorePath);
    if (!in) return false;
    double tempo = 100;
    std::vector<Track> tracks;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ss(StripComment(line));
        std::string word;
        if (!(ss >> word)) continue;
        if (word == "peak") continue;  // read by MasterPeak
        if (word == "tempo") {
            ss >> tempo;
        } else if (word == "rate") {
            ss >> pcm.rate;
        } else if (word == "track") {
            Track t;
            ss >> t.wave >> t.volume;
            if (!(ss >> t.pan)) t.pan = 0;
            tracks.push_back(t);
        } else {
            if (tracks.empty()) return false;
            std::string note = word, beats;
            do {
                if (!(ss >> beats)) return false;
                Note n {0, std::atof(beats.c_str())};
                if (note != "R" && !NoteFreq(note, n.freq)) {
                    std::fprintf(stderr, "gen_sound: bad note %s\n", note.c_str());
                    return false;
                }
                tracks.back().notes.push_back(n);
            } while (ss >> note);
        }
    }
    double beats = 0;
    for (const Track& t : tracks) beats = std::max(beats, t.Beats());
    if (beats <= 0) return false;
    const double secondsPerBeat = 60.0 / tempo;
    const size_t frames = size_t(beats * secondsPerBeat * pcm.rate);
    pcm.channels = 2;
    pcm.samples.assign(frames * 2, 0.0f);
    for (const Track& t : tracks) {
        const double trackBeats = t.Beats();
        if (trackBeats <= 0) continue;
        const double gl = t.volume * std::sqrt((1 - t.pan) / 2), gr = t.volume * std::sqrt((1 + t.pan) / 2);
        double start = 0;
        for (int rep = 0; start < beats - 1e-9; ++rep) {
            for (const Note& n : t.notes) {
                if (start >= beats - 1e-9) break;
                const size_t s0 = size_t(start * secondsPerBeat * pcm.rate);
                const size_t len = size_t(n.beats * secondsPerBeat * pcm.rate);
                start += n.beats;
                if (n.freq <= 0) continue;
                const double attack = 0.01 * pcm.rate, release = std::min(0.08 * pcm.rate, len * 0.3);
                for (size_t i = 0; i < len && s0 + i < frames; ++i) {
                    double env = 1.0;
                    if (i < attack) env = i / attack;
                    else if (i > len - release) env = (len - i) / release;
                    env *= 0.75 + 0.25 * std::exp(-double(i) / (0.2 * pcm.rate));
                    const double v = env * Wave(t.wave, n.freq * double(i) / pcm.rate);
                    pcm.samples[(s0 + i) * 2] += float(v * gl);
                    pcm.samples[(s0 + i) * 2 + 1] += float(v * gr);
                }
            }
        }
    }
    return true;
}

// The peak a file is mastered to, in dBFS: its "peak DB" line, else -3.
double MasterPeak(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ss(StripComment(line));
        std::string word;
        double db = 0;
        if (ss >> word && word == "peak" && ss >> db) return std::min(db, 0.0);
    }
    return -3.0;
}

bool Effect(const std::string& path, Pcm& pcm) {
    std::ifstream in(path);
    if (!in) return false;
    pcm.channels = 2;
    uint32_t noise = 22222;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ss(StripComment(line));
        std::string kind;
        if (!(ss >> kind)) continue;
        if (kind == "rate") {
            ss >> pcm.rate;
            continue;
        }
        if (kind == "peak") continue;  // read by MasterPeak
        std::string wave = "sine";
        double f0 = 0, f1 = 0, ms = 0, vol = 0;
        if (kind == "tone") ss >> wave >> f0 >> f1 >> ms >> vol;
        else if (kind == "noise") ss >> ms >> vol;
        else if (kind == "rest") ss >> ms;
        else return false;
        const size_t len = size_t(ms * pcm.rate / 1000);
        double phase = 0;
        for (size_t i = 0; i < len; ++i) {
            const double t = double(i) / std::max<size_t>(len, 1);
            const double env = std::min(1.0, i / (0.005 * pcm.rate)) * (1.0 - t) * (1.0 - t);
            double v = 0;
            if (kind == "tone") {
                phase += (f0 + (f1 - f0) * t) / pcm.rate;
                v = Wave(wave, phase);
            } else if (kind == "noise") {
                noise = noise * 214013u + 2531011u;
                v = double((noise >> 16) & 0x7FFF) / 16383.5 - 1.0;
            }
            pcm.samples.push_back(float(v * vol * env));
            pcm.samples.push_back(float(v * vol * env));
        }
    }
    return !pcm.samples.empty();
}

uint32_t LE32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t LE16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

bool ReadWav(const std::string& path, Pcm& pcm) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
        return false;
    size_t pos = 12;
    int bits = 0;
    while (pos + 8 <= d.size()) {
        const uint32_t size = LE32(&d[pos + 4]);
        const size_t body = pos + 8;
        const size_t avail = std::min<size_t>(size, d.size() - body);  // espeak leaves sizes open
        if (std::memcmp(&d[pos], "fmt ", 4) == 0 && avail >= 16) {
            pcm.channels = LE16(&d[body + 2]);
            pcm.rate = int(LE32(&d[body + 4]));
            bits = LE16(&d[body + 14]);
        } else if (std::memcmp(&d[pos], "data", 4) == 0) {
            if (bits != 16 || pcm.channels < 1) return false;
            for (size_t i = 0; i + 1 < avail; i += 2) pcm.samples.push_back(int16_t(LE16(&d[body + i])) / 32768.0f);
            return true;
        }
        pos = body + avail + (avail & 1);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    genogg::Layout layout;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--comment=", 0) == 0) layout.comments.push_back(a.substr(10));
        else if (a.rfind("--comment-bytes=", 0) == 0) layout.commentBytes = size_t(std::atol(a.c_str() + 16));
        else if (a.rfind("--page-bytes=", 0) == 0) layout.pageBytes = std::atoi(a.c_str() + 13);
        else if (a.rfind("--serial=", 0) == 0) layout.serial = std::atoi(a.c_str() + 9);
        else argv[kept++] = argv[i];
    }
    argc = kept;
    if (argc < 3) {
        std::fprintf(stderr, "usage: gen_sound music|se|wav IN OUT | tone OUT RATE CHANNELS SECONDS FREQ [AMP]\n");
        return 2;
    }
    const std::string mode = argv[1];
    Pcm pcm;
    std::string out;
    bool ok = false;
    if (mode == "tone" && argc >= 7) {
        out = argv[2];
        const double amp = argc >= 8 ? std::atof(argv[7]) : 0.5;
        ok = genogg::MakeTone(std::atoi(argv[3]), std::atoi(argv[4]), std::atof(argv[5]), std::atof(argv[6]), amp,
                              pcm);
    } else if (argc >= 4) {
        out = argv[3];
        if (mode == "music") ok = Music(argv[2], pcm);
        else if (mode == "se") ok = Effect(argv[2], pcm);
        else if (mode == "wav") ok = ReadWav(argv[2], pcm);
    }
    if (!ok) {
        std::fprintf(stderr, "gen_sound: cannot make %s from %s\n", mode.c_str(), argv[2]);
        return 1;
    }
    // Music and effects are mastered to a peak of -3 dBFS (or their own
    // "peak" line), so the game is as loud as players expect at full volume
    // and keeps headroom for mixing.
    if (mode == "music" || mode == "se") {
        float peak = 0.0f;
        for (float s : pcm.samples) peak = std::max(peak, std::fabs(s));
        const float target = float(std::pow(10.0, MasterPeak(argv[2]) / 20.0));
        if (peak > 0.0f)
            for (float& s : pcm.samples) s *= target / peak;
    }
    for (float& s : pcm.samples) s = std::max(-1.0f, std::min(1.0f, s));
    if (!EncodeOgg(pcm, out, mode == "wav" ? 0.3f : 0.4f, layout)) {
        std::fprintf(stderr, "gen_sound: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
