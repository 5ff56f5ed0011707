// What the screen holds besides this program's own windows: whether another program (the other of Orvanta
// and Pellinor, say the call log that stays on top in the middle of the screen) keeps a window above the
// others. Asked of the window manager on X11; elsewhere nothing is known and the answer is no.
#pragma once

// True when a shown window of another process stands in the window manager's stay-on-top layer.
bool AnotherProgramKeepsAWindowOnTop();
