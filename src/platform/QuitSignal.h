#pragma once
// The system asking the game to end: SIGTERM (log-out, shutdown, a service
// stop), SIGINT (Ctrl+C) and SIGHUP (the terminal or session going away).
// These are a clean quit, never a question: the frame loop sees
// QuitRequested() and ends the game as at a normal exit.
//
// While the engine thread waits inside a modal message box it cannot see the
// request. Then, after a short grace, a watcher thread runs the settings
// hook (the files a normal exit writes) and ends the process with status 0;
// the engine thread, should the box close meanwhile, parks until then. A box
// shown by a forked process ends with the game.

namespace plat {

// Installs the handlers for the whole process and starts the watcher. Call
// once, from the engine thread, before the window opens.
void CatchQuitSignals();

// True once one of the signals arrived.
bool QuitRequested();

// Writes what a normal exit writes (settings, flags). Run by the watcher on
// its own thread while the engine thread is parked inside a message box, so
// it reads engine state that nothing changes meanwhile. Null for none.
using QuitHook = void (*)();
void SetQuitHook(QuitHook hook);

// Internal to the platform layer: the message box marks the engine thread
// as parked while it waits for the player.
class ModalWait {
public:
    ModalWait();
    ~ModalWait();
    ModalWait(const ModalWait&) = delete;
    ModalWait& operator=(const ModalWait&) = delete;
};

}  // namespace plat
