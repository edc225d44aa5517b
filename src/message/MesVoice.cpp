/*
 * Passes the message window's voice calls on to the voice and music players it holds. When there
 * is no voice player, Play reports success without sound.
 */
#include "message/MesVoice.h"

#include "base/Trace.h"
#include "sound/BGMBuffer.h"
#include "sound/VoiceBuffer.h"

bool MesVoicePlayer::Play(const char* name) {
    Trace("MesVoicePlayer::Play");
    if (!mpVoice) return true;
    if (!mpVoice->Read(name)) return false;
    mpVoice->Play(0, false);
    return true;
}

void MesVoicePlayer::Stop() {
    Trace("MesVoicePlayer::Stop");
    if (mpVoice) mpVoice->Stop(0);
}

// Reads the voice player's playing flag directly, and is false when there is no player.
bool MesVoicePlayer::IsPlaying() { return mpVoice && mpVoice->mPlaying; }

void MesVoicePlayer::SetSmall(bool on) {
    Trace("MesVoicePlayer::SetSmall");
    if (mpMusic) mpMusic->mSmall = on;
}
