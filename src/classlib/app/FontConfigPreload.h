#pragma once
// Reads the system's font configuration on a thread of its own while the
// application object connects to the display.
//
// The first text the program measures makes Qt load the font configuration:
// a hundred configuration files parsed and the cache of every font folder
// mapped, several milliseconds of the start that nothing else waits for
// while the application object talks to the display server. Made before the
// application object and waited for after it, the loading runs beside it;
// the font library keeps one configuration for the process, so Qt finds it
// loaded.
#include <thread>

class TFontConfigPreload {
public:
    TFontConfigPreload();
    // Waits for the thread when Wait was not called.
    ~TFontConfigPreload();
    TFontConfigPreload(const TFontConfigPreload&) = delete;
    TFontConfigPreload& operator=(const TFontConfigPreload&) = delete;

    // Returns once the configuration is loaded. Call it before the first
    // font is used: a second loading started meanwhile would do the work
    // again (the library keeps whichever finishes first).
    void Wait();

private:
    std::thread FThread;
};
