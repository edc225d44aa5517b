#pragma once
// The voice as the message window and the scenario screen use it: play a
// line's voice file, stop it, ask whether it still plays, and lower the music
// while it does. The base class is "no voice player": nothing plays and
// nothing is reported. MesVoicePlayer drives the real voice and music
// players. The main window's GetMesVoice gives the one in use.

#include <cstdint>

class CVoiceBuffer;
class CBGMBuffer;

class MesVoice {
public:
    virtual ~MesVoice() = default;
    // False when the file cannot be read (the caller reports it); true when
    // it plays, or when there is no voice player at all.
    virtual bool Play(const char* name) { return true; }
    virtual void Stop() {}
    virtual bool IsPlaying() { return false; }
    // The music is lowered while a voice plays.
    virtual void SetSmall(bool on) {}
};

class MesVoicePlayer : public MesVoice {
public:
    MesVoicePlayer(CVoiceBuffer* voice, CBGMBuffer* music) : mpVoice(voice), mpMusic(music) {}
    bool Play(const char* name) override;
    void Stop() override;
    bool IsPlaying() override;
    void SetSmall(bool on) override;

private:
    CVoiceBuffer* mpVoice;
    CBGMBuffer* mpMusic;
};
