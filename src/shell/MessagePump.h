#pragma once
// One pass of the message loop as the process entry runs it: at most one
// waiting message handed to the main window's procedure, then the window's
// idle step (a frame when one is due). Tests, tools and fuzz harnesses that
// run the engine make the same pass, so they run it as players do.

// False once the quit message has arrived (`exitCode`, when given, then
// holds its code); true otherwise.
bool PumpOnce(int* exitCode = nullptr);
